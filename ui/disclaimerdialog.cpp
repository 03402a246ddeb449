/*
 * Shows the terms and turns the answer into an exec() result, writing to the shared ProgramState
 * on acceptance alone. The caller tells the three outcomes apart by that result, and finds the
 * state already updated when it is Accepted.
 */
#include "ui/disclaimerdialog.h"

#include "core/kakuninstamp.h"
#include "ui/appearance.h"
#include "ui/enterpressesbutton.h"
#include "ui/escapeguard.h"
#include "ui_disclaimerdialog.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The text of Label1: five lines, each ending in a line break.
QString bodyText()
{
    return u"このプログラムはA8および楽天市場とは一切関係なく、唯一の機能であるリンク作成も公式の方法では"
           u"ありません。保証も一切ありません。\n"
           u"ご利用される場合はご自身の責任においてご利用ください。ご不安な方はA8と楽天市場が提供している"
           u"「個別商品広告（画像・テキスト・メール）作成ツール」をご利用ください。\n"
           u"このプログラムを利用した事による不具合や、作成したリンクコードの不具合など、このプログラムを利用"
           u"した"
           u"ことに関する全ての不具合や損害などについて、当方では一切の責任を負いかねますのでご了承願います。"
           u"\n"
           u"\n"
           u"上記内容をご了承いただけない場合は「いいえ」をクリックして終了して下さい。\n"_s;
}

} // namespace

DisclaimerDialog::DisclaimerDialog(ProgramState &state, Clock clock, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::DisclaimerDialog>()), m_state(state), m_clock(std::move(clock))
{
    m_ui->setupUi(this);
    ui::applyLightDesign(this);
    pressFocusedButtonWithEnter(this);
    ignoreEscape(this);
    ui::setBackground(m_ui->Picture1, Qt::white);
    m_ui->Label1->setFont(ui::pGothic(14.25));
    // The closing line break would only add an empty row below the label's last one.
    m_ui->Label1->setText(bodyText().chopped(1));
    connect(m_ui->Command1, &QPushButton::clicked, this, &DisclaimerDialog::onAcceptClicked);
    // QDialog::reject() would give the same result as the close box, so refusal ends with its own
    // value, 2.
    connect(m_ui->Command2, &QPushButton::clicked, this, [this] { done(Refused); });
}

// The generated form class is complete only in this source file, and m_ui needs it complete to
// delete it.
DisclaimerDialog::~DisclaimerDialog() = default;

void DisclaimerDialog::onAcceptClicked()
{
    // The state is written before accept(), which ends exec(). The clock is read at the click, so
    // the stamp does not date from when the dialog was opened.
    m_state.KakuninDone = true;
    m_state.KakuninStamp = MakeKakuninStamp(m_clock());
    m_state.KakuninNext = m_ui->chkNext->isChecked() ? 1 : 0;
    accept();
}
