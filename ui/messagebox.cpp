#include "ui/messagebox.h"

#include "ui/appearance.h"

#include <QMessageBox>

using namespace Qt::Literals::StringLiterals;

void showWarning(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, u"確認"_s, text, QMessageBox::Ok, parent);
    ui::applyLightDesign(&box);
    box.exec();
}

void showFileProblem(QWidget *parent, const QString &what, const QString &reason)
{
    showWarning(parent, reason.isEmpty() ? what : what + u"\n\n"_s + reason);
}
