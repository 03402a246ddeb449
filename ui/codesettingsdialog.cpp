/*
 * Turns pasted links into codes while they are edited and hands both to CommitA8matSettings() on
 * update. A slot number from 0 to 2 ties together a text box, its code label and its stored link.
 * Stored links enter through the same boxes as pasted ones, so one path, extractCode(), fills the
 * labels. The commit's answer decides whether the dialog closes or stays open under a warning.
 */
#include "ui/codesettingsdialog.h"

#include "core/a8mat.h"
#include "ui/appearance.h"
#include "ui/enterpressesbutton.h"
#include "ui/escapeguard.h"
#include "ui/messagebox.h"
#include "ui/shell.h"
#include "ui/twips.h"
#include "ui/widgettext.h"
#include "ui_codesettingsdialog.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int OwnerOffset = 300 / TwipsPerPixel;

} // namespace

CodeSettingsDialog::CodeSettingsDialog(ProgramState &state, QPoint ownerTopLeft, UrlOpener openUrl,
                                       QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_ui(std::make_unique<Ui::CodeSettingsDialog>()), m_state(state)
{
    m_ui->setupUi(this);
    ui::applyLightDesign(this);
    pressFocusedButtonWithEnter(this);
    setFixedSize(size());
    ignoreEscape(this);
    ui::applyLinkStyle(m_ui->Label1_3);
    ui::setTextColour(m_ui->Label4, ui::NoteRed);
    for (QLabel *caption : {m_ui->Label1_0, m_ui->Label1_1, m_ui->Label1_2})
        caption->adjustSize();

    m_boxes = {m_ui->txtA8LinkOrg_0, m_ui->txtA8LinkOrg_1, m_ui->txtA8LinkOrg_2};
    m_codes = {m_ui->lblA8Mat_0, m_ui->lblA8Mat_1, m_ui->lblA8Mat_2};
    // Connected before the boxes are filled below, so that filling them already runs the
    // extraction.
    for (int slot = 0; slot < SlotCount; ++slot)
        connect(m_boxes[slot], &QPlainTextEdit::textChanged, this, [this, slot] { extractCode(slot); });
    for (ClickLabel *help : {m_ui->Label1_0, m_ui->Label1_1, m_ui->Label1_2, m_ui->Label1_3})
        connect(help, &ClickLabel::clicked, this,
                [this, openUrl] { openHelpPage(this, openUrl, u"doc002.html#idx002"_s); });
    connect(m_ui->cmdOk, &QPushButton::clicked, this, &CodeSettingsDialog::onUpdateClicked);
    connect(m_ui->Command3, &QPushButton::clicked, this, &QDialog::reject);

    move(ownerTopLeft + QPoint(OwnerOffset, OwnerOffset));
    // The labels show what the stored links yield now, never the stored codes.
    setBoxText(m_boxes[0], m_state.A8ImageLinkOrg);
    setBoxText(m_boxes[1], m_state.A8TextLinkOrg);
    setBoxText(m_boxes[2], m_state.A8MailLinkOrg);
}

// Defined here because the header only declares Ui::CodeSettingsDialog, and unique_ptr needs the
// complete type to delete it.
CodeSettingsDialog::~CodeSettingsDialog() = default;

void CodeSettingsDialog::extractCode(int slot)
{
    // When no code is found, the label keeps the text it had.
    if (const std::optional<QString> code = ExtractA8mat(boxText(m_boxes[slot])))
        m_codes[slot]->setText(*code);
}

void CodeSettingsDialog::onUpdateClicked()
{
    const SlotTexts pasted{boxText(m_boxes[0]), boxText(m_boxes[1]), boxText(m_boxes[2])};
    // The codes are taken from the labels as shown, not extracted again, so what is committed is
    // what the user sees.
    const SlotTexts codes{m_codes[0]->text(), m_codes[1]->text(), m_codes[2]->text()};
    // Just the Stored case closes the dialog; after either warning the pasted texts are still
    // there to be corrected.
    switch (CommitA8matSettings(m_state, pasted, codes)) {
    case A8matCommit::Duplicate:
        showWarning(this, u"同じA8matコードが設定されています。もう一度リンクコードを見直してください"_s);
        return;
    case A8matCommit::NoneSet:
        showWarning(this, u"A8matコードが設定されていません｡"_s);
        return;
    case A8matCommit::Stored:
        accept();
        return;
    }
}
