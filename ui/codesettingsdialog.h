#pragma once

#include "storage/programstate.h"
#include "ui/shell.h"

#include <array>
#include <memory>
#include <QDialog>
#include <QPoint>

class QLabel;
class QPlainTextEdit;

namespace Ui {
class CodeSettingsDialog;
}

// "A8matコード設定": the user pastes the three official links; the codes are extracted as they
// change and stored with the links on "更新". Cancel and the close box store nothing.
class CodeSettingsDialog final : public QDialog
{
    Q_OBJECT

public:
    // Opens 300 twips right of and below `ownerTopLeft`, the main window's position; its help labels
    // open their page with `openUrl`.
    CodeSettingsDialog(ProgramState &state, QPoint ownerTopLeft, UrlOpener openUrl,
                       QWidget *parent = nullptr);
    ~CodeSettingsDialog() override;

private Q_SLOTS:
    void onUpdateClicked();

private:
    void extractCode(int slot);

    static constexpr int SlotCount = 3; // image, text, mail link

    std::unique_ptr<Ui::CodeSettingsDialog> m_ui;
    ProgramState &m_state;
    std::array<QPlainTextEdit *, SlotCount> m_boxes{};
    std::array<QLabel *, SlotCount> m_codes{};
};
