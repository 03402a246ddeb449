#pragma once

#include "core/clock.h"
#include "storage/programstate.h"

#include <memory>
#include <QDialog>

namespace Ui {
class DisclaimerDialog;
}

// "「Lanvoro」の了承事項": the terms the user accepts before the program is used. "はい" records
// the acceptance; the close box lets this run go on without recording anything.
class DisclaimerDialog final : public QDialog
{
    Q_OBJECT

public:
    // exec() results: Accepted ("はい"), Closed (the close box), Refused ("いいえ": the program ends).
    enum Outcome
    {
        Closed = QDialog::Rejected,
        Accepted = QDialog::Accepted,
        Refused = 2,
    };

    DisclaimerDialog(ProgramState &state, Clock clock, QWidget *parent = nullptr);
    ~DisclaimerDialog() override;

private Q_SLOTS:
    void onAcceptClicked();

private:
    std::unique_ptr<Ui::DisclaimerDialog> m_ui;
    ProgramState &m_state;
    const Clock m_clock;
};
