#pragma once

#include <QListWidget>

// A list of which one entry is chosen at a time, as in a single-choice list box: a click or key
// chooses another entry, but none takes the choice back (a click below the entries, Ctrl+click or
// Ctrl+Space on the chosen one), so the chosen picture cannot be lost by accident. The program
// itself still clears the choice when it fills the list anew.
class ChoiceList final : public QListWidget
{
    Q_OBJECT

public:
    explicit ChoiceList(QWidget *parent = nullptr);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
};
