#include "ui/mainwindow.h"

#include "core/copytext.h"
#include "core/freedmemory.h"
#include "core/imageharvest.h"
#include "core/linkbuilder.h"
#include "core/webstandard.h"
#include "ui/appearance.h"
#include "ui/boundedtextdelegate.h"
#include "ui/codesettingsdialog.h"
#include "ui/disclaimerdialog.h"
#include "ui/enterpressesbutton.h"
#include "ui/fittinglabel.h"
#include "ui/historydialog.h"
#include "ui/linebox.h"
#include "ui/messagebox.h"
#include "ui/outputboxes.h"
#include "ui/pageload/pageloader.h"
#include "ui/pageload/previewwriter.h"
#include "ui/shell.h"
#include "ui/textbox.h"
#include "ui_mainwindow.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMimeData>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolTip>
#include <QUrl>
#include <QWebEngineView>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int OptionCount = 15;
constexpr int LogoSize = 120;

// Captions of LblStatus.
constexpr QStringView StatusLoading = u"Loading";
constexpr QStringView StatusOk = u"OK";
constexpr QStringView StatusTimeout = u"Timeout";
constexpr QStringView StatusError = u"Error";

// How long the status bar shows why a load failed before the code status comes back.
constexpr int ReasonShownMs = 5000;
// How long a copy button says that it copied.
constexpr int CopiedTipMs = 1500;

// LblStatus once the wait has ended; a cancelled wait has no caption of its own.
QString statusCaption(PageLoad result)
{
    switch (result) {
    case PageLoad::Completed:
        return StatusOk.toString();
    case PageLoad::TimedOut:
        return StatusTimeout.toString();
    case PageLoad::Failed:
        return StatusError.toString();
    case PageLoad::Cancelled:
        break;
    }
    return {};
}

// chkBr's check state for each BrState, in the order of their numbers.
constexpr std::array<Qt::CheckState, 3> BrCheckStates{Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};

BrState brState(const QCheckBox *box)
{
    const auto found = std::find(BrCheckStates.begin(), BrCheckStates.end(), box->checkState());
    return BrState(found - BrCheckStates.begin());
}

Qt::CheckState checkStateOf(BrState state)
{
    return BrCheckStates[std::size_t(state)];
}

// Text that stands for a URL: a dropped file (even one that offers its path as text) is no URL.
bool isDroppedUrlText(const QMimeData *data)
{
    if (!data->hasText())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::none_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
}

// A code counts as set when it is more than blanks.
bool isCodeSet(const QString &code)
{
    return !TrimBlank(code).isEmpty();
}

} // namespace

void showLoadDisplay(const LoadDisplay &display, LineBox *title, QListWidget *list)
{
    list->clear();
    if (display.title)
        title->setText(*display.title);
    list->addItems(display.pictures);
    list->setCurrentRow(-1);
}

MainWindow::MainWindow(ProgramState &state, const QString &workingDirectory,
                       MainWindowDependencies dependencies, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_ui(std::make_unique<Ui::MainWindow>()), m_state(state), m_workingDirectory(workingDirectory),
      m_dependencies(std::move(dependencies))
{
    m_ui->setupUi(this);
    ui::applyLightDesign(this);
    pressFocusedButtonWithEnter(this);
    setFixedSize(size());
    m_loader = new PageLoader(this);
    m_previews = new PreviewWriter(m_ui->WebBrowser2, m_ui->WebBrowser3, this);
    setUpControls();
    connectControls();
}

MainWindow::~MainWindow() = default;

void MainWindow::setUpControls()
{
    ui::setBackground(m_ui->Picture5, Qt::white);
    // The desktop's window background is that of text boxes (Base); Window is the grey of dialogs.
    ui::setBackground(m_ui->Picture6, palette().color(QPalette::Base));
    // The etched rule under step 4: a line in the dark shadow colour above a white one.
    ui::setBackground(m_ui->Line1, palette().color(QPalette::Shadow));
    ui::setBackground(m_ui->Line2, Qt::white);
    m_ui->Picture6->setPixmap(ui::logoPixmap(LogoSize, devicePixelRatioF()));
    ui::applyLinkStyle(m_ui->lblLanvoro);
    ui::applyLinkStyle(m_ui->Label1);
    for (QLabel *warning : {m_ui->lblEx_0, m_ui->lblEx_1, m_ui->lblEx_2})
        ui::applyWarningStyle(warning);

    QPalette preview = m_ui->txtTextPrev->palette();
    preview.setColor(QPalette::Base, preview.color(QPalette::Button));
    m_ui->txtTextPrev->setPalette(preview);
    for (TextBox *box : {m_ui->txtTextPrev, m_ui->txtA8ImageLink, m_ui->txtA8TextLink, m_ui->txtA8MailLink})
        box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A page may hold a hundred thousand picture URLs: rows of one height, each measured and drawn
    // from a bounded part of its text.
    m_ui->List1->setItemDelegate(new BoundedTextDelegate(m_ui->List1));
    // A list view does not offer its tooltip to assistive technology by itself.
    m_ui->List1->setAccessibleDescription(m_ui->List1->toolTip());

    m_statusPanel = new FittingLabel(m_ui->STB1);
    m_statusPanel->setObjectName(u"STB1_panel1"_s);
    // Its name is the code status itself, so that a screen reader hears it change.
    m_statusPanel->setAccessibleDescription(u"A8mat コードの設定状況"_s);
    m_statusPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_statusPanel->setDesignedFont(font());
    m_ui->STB1->addWidget(m_statusPanel, 1);
    m_statusBarGeometry = m_ui->STB1->geometry();

    m_divSizeGroup = new QButtonGroup(this);
    const std::array<QRadioButton *, OptionCount> options{
        m_ui->optDivSize_0,  m_ui->optDivSize_1,  m_ui->optDivSize_2,  m_ui->optDivSize_3,
        m_ui->optDivSize_4,  m_ui->optDivSize_5,  m_ui->optDivSize_6,  m_ui->optDivSize_7,
        m_ui->optDivSize_8,  m_ui->optDivSize_9,  m_ui->optDivSize_10, m_ui->optDivSize_11,
        m_ui->optDivSize_12, m_ui->optDivSize_13, m_ui->optDivSize_14};
    for (int i = 0; i < OptionCount; ++i)
        m_divSizeGroup->addButton(options[i], i);
    // Tab stops at the chosen width only and the arrow keys choose another, as in any group of
    // options; the buttons keep this up once they are in their group, but the designed choice was
    // made before the group was complete.
    for (QRadioButton *option : options) {
        const Qt::FocusPolicy policy = option->focusPolicy();
        option->setFocusPolicy(option->isChecked() ? Qt::FocusPolicy(policy | Qt::TabFocus)
                                                   : Qt::FocusPolicy(policy & ~Qt::TabFocus));
    }

    m_copyButtons = new QButtonGroup(this);
    m_copyButtons->setExclusive(false);
    m_copyButtons->addButton(m_ui->Command6_0, int(CopyButton::Image));
    m_copyButtons->addButton(m_ui->Command6_1, int(CopyButton::Text));
    m_copyButtons->addButton(m_ui->Command6_2, int(CopyButton::ImageAndText));
    m_copyButtons->addButton(m_ui->Command6_3, int(CopyButton::Mail));

    // A drop anywhere on the window is a URL to load, also over a text box; and the one-line boxes take
    // a text of any length, as the links are built from them unchanged.
    for (QWidget *box :
         std::initializer_list<QWidget *>{m_ui->txtUrl, m_ui->txtTitle, m_ui->txtTextPrev,
                                          m_ui->txtA8ImageLink, m_ui->txtA8TextLink, m_ui->txtA8MailLink})
        box->setAcceptDrops(false);
    m_ui->txtUrl->setMaxLength(std::numeric_limits<int>::max());

    // A click selects the whole link and places no caret.
    m_ui->txtA8ImageLink->setReportsClicks(true);
    m_ui->txtA8TextLink->setReportsClicks(true);
}

void MainWindow::connectControls()
{
    connect(m_ui->cmdLoad, &QPushButton::clicked, this, &MainWindow::onCmdLoadClicked);
    // As in a browser's address bar.
    connect(m_ui->txtUrl, &QLineEdit::returnPressed, this, &MainWindow::onCmdLoadClicked);
    connect(m_ui->List1, &QListWidget::itemSelectionChanged, this, &MainWindow::onList1Clicked);
    connect(m_ui->chkHttps, &QCheckBox::toggled, this, &MainWindow::onChkHttpsToggled);
    connect(m_divSizeGroup, &QButtonGroup::idClicked, this, &MainWindow::onOptDivSizeClicked);
    connect(m_ui->Command5, &QPushButton::clicked, this, &MainWindow::onCreateClicked);
    connect(m_copyButtons, &QButtonGroup::idClicked, this, &MainWindow::onCopyClicked);
    connect(m_ui->Command4, &QPushButton::clicked, this, &MainWindow::onCodeSettingsClicked);
    connect(m_ui->cmdHistory, &QPushButton::clicked, this, &MainWindow::onHistoryClicked);
    connect(m_ui->Command3, &QPushButton::clicked, this, &MainWindow::close);
    connect(m_ui->txtA8MailLink, &QPlainTextEdit::textChanged, this, &MainWindow::onMailLinkChanged);
    connect(m_statusPanel, &FittingLabel::drawnLinesChanged, this, &MainWindow::placeStatusBar);
    for (TextBox *box : {m_ui->txtA8ImageLink, m_ui->txtA8TextLink})
        connect(box, &TextBox::clicked, this, [box] { trimAndSelectAll(box); });
    connect(m_ui->lblLanvoro, &ClickLabel::clicked, this,
            [this] { openHelpPage(this, m_dependencies.openUrl, {}); });
    connect(m_ui->Label1, &ClickLabel::clicked, this,
            [this] { openHelpPage(this, m_dependencies.openUrl, u"doc003.html"_s); });
    // A grayed state comes only from the settings file; the user's clicks toggle checked and unchecked.
    connect(m_ui->chkBr, &QCheckBox::clicked, this, [this] { m_ui->chkBr->setTristate(false); });
}

bool MainWindow::runLoadStep()
{
    loadSettings();
    if (!m_state.KakuninDone && !showDisclaimer()) {
        unload();
        return false;
    }
    m_previews->blank();
    ShowCodeStatus();
    if (m_state.A8matImage.isEmpty() && m_state.A8matText.isEmpty() && m_state.A8matMail.isEmpty())
        showCodeSettings();
    return true;
}

void MainWindow::loadSettings()
{
    WindowSettings settings; // the start values, where the file sets nothing else
    const FileResult result = LoadSettings(m_workingDirectory, m_state, settings);
    applyWindowSettings(settings);
    switch (result.status) {
    case FileResult::Status::Done:
    case FileResult::Status::WriteFailed:
        return;
    case FileResult::Status::CreateFailed:
        showFileProblem(dialogParent(), u"設定ファイルを作成できませんでした。初期設定で起動します。"_s,
                        result.reason);
        return;
    case FileResult::Status::ReadFailed:
        m_keepSettingsFile = true;
        showFileProblem(dialogParent(),
                        u"設定ファイルを読み込めませんでした。初期設定で起動します。"
                        u"このファイルは終了時にも上書きしません。"_s,
                        result.reason);
        return;
    }
}

void MainWindow::applyWindowSettings(const WindowSettings &settings)
{
    placeWindow(settings.position);
    m_ui->txtUrl->setText(settings.url);
    m_ui->chkBr->setCheckState(checkStateOf(settings.brState));
    if (settings.widthOptionsShown)
        m_ui->picSize->show();
    m_ui->chkHttps->setChecked(settings.httpsImages);
}

WindowSettings MainWindow::windowSettings() const
{
    return {windowPosition(), m_ui->txtUrl->text(), brState(m_ui->chkBr), !m_ui->picSize->isHidden(),
            m_ui->chkHttps->isChecked()};
}

void MainWindow::placeWindow(TwipsPosition position)
{
    if (!titleBarReachable(pixelsOf(position), frameGeometry().size()))
        position = startPositionOnPrimaryScreen();
    m_position = position;
    move(pixelsOf(position));
}

TwipsPosition MainWindow::windowPosition() const
{
    // Pixels are coarser than twips: while the window stands where the saved twips put it, those
    // twips are the position.
    return pos() == pixelsOf(m_position) ? m_position : twipsOf(pos());
}

bool MainWindow::showDisclaimer()
{
    DisclaimerDialog dialog(m_state, m_dependencies.clock, dialogParent());
    return dialog.exec() != DisclaimerDialog::Refused;
}

void MainWindow::showCodeSettings()
{
    CodeSettingsDialog dialog(m_state, pos(), m_dependencies.openUrl, dialogParent());
    dialog.exec();
    ShowCodeStatus();
}

void MainWindow::ShowCodeStatus()
{
    const std::array<const QString *, 3> codes{&m_state.A8matImage, &m_state.A8matText, &m_state.A8matMail};
    const std::array<QLabel *, 3> warnings{m_ui->lblEx_0, m_ui->lblEx_1, m_ui->lblEx_2};
    std::array<QString, 3> shown;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const bool set = isCodeSet(*codes[i]);
        shown[i] = set ? u'[' + *codes[i] + u']' : u"[Nothing]"_s;
        warnings[i]->setVisible(!set);
    }
    m_statusPanel->setText(u"A8mat 画像リンク用 = "_s + shown[0] + u" ／ テキストリンク用 = "_s + shown[1] +
                           u" ／ メールリンク用 = "_s + shown[2]);
}

// The status bar keeps its bottom edge at the window's; when the code panel needs two lines, the bar
// grows upwards into the room under the output area.
void MainWindow::placeStatusBar()
{
    QStatusBar *bar = m_ui->STB1;
    bar->layout()->activate();
    const int margins = bar->height() - m_statusPanel->height();
    QRect geometry = m_statusBarGeometry;
    geometry.setTop(geometry.bottom() + 1 -
                    std::max(geometry.height(), m_statusPanel->neededHeight() + margins));
    bar->setGeometry(geometry);
}

QString MainWindow::MakeImageTag() const
{
    const QList<QListWidgetItem *> selected = m_ui->List1->selectedItems();
    const std::optional<QString> picture =
        selected.isEmpty() ? std::nullopt : std::optional<QString>(selected.first()->text());
    const QAbstractButton *option = m_divSizeGroup->checkedButton(); // the group is exclusive
    return ::MakeImageTag(picture, option ? option->text() : QString());
}

void MainWindow::onCreateClicked()
{
    if (!isCodeSet(m_state.A8matImage) && !isCodeSet(m_state.A8matText) && !isCodeSet(m_state.A8matMail)) {
        showWarning(this, u"A8matコードが設定されていません"_s);
        return;
    }
    createLinks();
    const FileResult logged = AppendLinkLog(m_workingDirectory, linkBoxes(), m_dependencies.clock);
    if (!logged.ok())
        showFileProblem(this, u"リンクを作成しましたが、ログファイルに記録できませんでした。"_s,
                        logged.reason);
}

void MainWindow::createLinks()
{
    if (isCodeSet(m_state.A8matImage))
        m_ui->txtA8ImageLink->setText(
            makeImageLink(m_state.A8matImage, m_ui->txtUrl->text(), MakeImageTag()));
    if (isCodeSet(m_state.A8matText))
        m_ui->txtA8TextLink->setText(
            makeTextLink(m_state.A8matText, m_ui->txtUrl->text(), m_ui->txtTitle->text()));
    if (isCodeSet(m_state.A8matMail))
        m_ui->txtA8MailLink->setText(makeMailLink(m_state.A8matMail, m_ui->txtUrl->text()));
}

LinkBoxes MainWindow::linkBoxes() const
{
    return {m_ui->txtA8ImageLink->text(), m_ui->txtA8TextLink->text(), m_ui->txtA8MailLink->text()};
}

void MainWindow::onCopyClicked(int index)
{
    if (!putOnClipboard(copyText(CopyButton(index), linkBoxes(), brState(m_ui->chkBr)))) {
        showWarning(this, u"クリップボードにコピーできませんでした。もう一度コピーしてください。"_s);
        return;
    }
    // Said at the button, briefly, where the user looks.
    QAbstractButton *button = m_copyButtons->button(index);
    QToolTip::showText(button->mapToGlobal(QPoint(0, button->height())), u"コピーしました"_s, button, {},
                       CopiedTipMs);
}

void MainWindow::onMailLinkChanged()
{
    trimAndSelectAll(m_ui->txtA8MailLink);
}

void MainWindow::onCodeSettingsClicked()
{
    showCodeSettings();
}

// The history window; its "このURLを読み込む" closes it and loads the record's product page here.
void MainWindow::onHistoryClicked()
{
    QString urlToLoad;
    {
        HistoryDialog dialog(m_workingDirectory, m_dependencies.history, m_linkChecks, this);
        if (dialog.exec() == QDialog::Accepted)
            urlToLoad = dialog.urlToLoad();
    }
    // The window held every record of the log and its search index.
    returnFreedMemory();
    if (urlToLoad.isEmpty())
        return;
    m_ui->txtUrl->setText(urlToLoad);
    loadCommand();
}

void MainWindow::onCmdLoadClicked()
{
    loadCommand();
}

// Loads txtUrl into the hidden browser and fills the title and the picture list from the page. The
// wait runs a nested event loop, so a second load can run inside it; the outer one then shows the
// same page again.
void MainWindow::loadCommand()
{
    // Over every control, the text boxes and the hand-pointer labels included.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    showLoadStatus(StatusLoading.toString(), {});
    const LoadOutcome outcome = m_loader->load(m_ui->txtUrl->text(), m_dependencies.loadTimeoutMs);
    if (outcome.result != PageLoad::Cancelled)
        showLoadOutcome(outcome);
    QGuiApplication::restoreOverrideCursor();
}

// The caption of LblStatus and the reason behind it: the caption's tooltip and accessible
// description, and for a few seconds the status bar's message, which hides the code status only
// meanwhile.
void MainWindow::showLoadStatus(const QString &caption, const QString &reason)
{
    m_ui->LblStatus->setText(caption);
    m_ui->LblStatus->setToolTip(reason);
    m_ui->LblStatus->setAccessibleDescription(reason);
    if (reason.isEmpty())
        m_ui->STB1->clearMessage();
    else
        m_ui->STB1->showMessage(reason, ReasonShownMs);
}

void MainWindow::showLoadOutcome(const LoadOutcome &outcome)
{
    showLoadStatus(statusCaption(outcome.result), failureReason(outcome, m_dependencies.loadTimeoutMs));
    // Harvested with https once, so that the box can change the list without the page.
    LoadDisplay display = loadDisplay(outcome, ImageSchemes::HttpAndHttps);
    m_pagePictures = outcome.result == PageLoad::Completed ? std::optional(display.pictures) : std::nullopt;
    display.pictures = picturesTaken(display.pictures, imageSchemes());
    // Emptying the list is no choice of the user's: the previews keep the picture chosen before.
    const QSignalBlocker quietList(m_ui->List1);
    showLoadDisplay(display, m_ui->txtTitle, m_ui->List1);
}

ImageSchemes MainWindow::imageSchemes() const
{
    return m_ui->chkHttps->isChecked() ? ImageSchemes::HttpAndHttps : ImageSchemes::Http;
}

// The list of the page shown is made again, as a load would make it, and the title stays as the
// user left it: no entry is selected afterwards and the previews keep their picture.
void MainWindow::onChkHttpsToggled()
{
    if (!m_pagePictures)
        return;
    const QSignalBlocker quietList(m_ui->List1);
    showLoadDisplay({std::nullopt, picturesTaken(*m_pagePictures, imageSchemes())}, m_ui->txtTitle,
                    m_ui->List1);
}

void MainWindow::onList1Clicked()
{
    previewRefresh();
}

void MainWindow::onOptDivSizeClicked(int)
{
    if (!m_ui->List1->selectedItems().isEmpty())
        previewRefresh();
}

void MainWindow::previewRefresh()
{
    const QList<QListWidgetItem *> selected = m_ui->List1->selectedItems();
    if (!selected.isEmpty())
        m_ui->txtTextPrev->setText(selected.first()->text());
    m_previews->write(MakeImageTag());
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (isDroppedUrlText(event->mimeData()))
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    if (!isDroppedUrlText(event->mimeData()))
        return;
    event->acceptProposedAction();
    m_ui->txtUrl->setText(event->mimeData()->text());
    loadCommand();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    unload();
    event->accept();
}

void MainWindow::unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_loader->cancelAll();
    if (m_keepSettingsFile)
        return;
    const FileResult saved = SaveSettings(m_workingDirectory, m_state, windowSettings());
    if (!saved.ok())
        showFileProblem(dialogParent(), u"設定を保存できませんでした。"_s, saved.reason);
}

QWidget *MainWindow::dialogParent()
{
    // Before the window is shown, its dialogs stand alone on the screen.
    return isVisible() ? this : nullptr;
}
