#pragma once

#include <QString>

class QWidget;

// The program's one kind of message: modal, titled "確認", a warning icon and an OK button.
void showWarning(QWidget *parent, const QString &text);

// A file that could not be read or written: what was being done, then the reason naming the file.
void showFileProblem(QWidget *parent, const QString &what, const QString &reason);

// What could not be opened, then the address, which can be selected and copied.
void showAddressToOpen(QWidget *parent, const QString &what, const QString &address);
