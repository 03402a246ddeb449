/*
 * Lists the recorded links in a searchable table, copies them, hands an address back to the caller
 * and checks the shown addresses. HistoryModel holds the records and the filter, so table rows are
 * positions in the filtered list and change with each search. LinkChecker reports each result by
 * signal; the result goes into m_checks and the model is then told which address is done.
 * Selection, search and the start or end of a check all go through updateButtons(), which works
 * out every button's state anew from the model and the checker.
 */
#include "ui/historydialog.h"

#include "core/copytext.h"
#include "storage/linkhistory.h"
#include "ui/appearance.h"
#include "ui/boundedtextdelegate.h"
#include "ui/enterpressesbutton.h"
#include "ui/historymodel.h"
#include "ui/outputboxes.h"
#include "ui_historydialog.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QResizeEvent>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// The widest text a column shows, with room around it.
int columnWidth(const QFontMetrics &metrics, QStringView sample)
{
    // Three average characters of extra width leave room for the cell's margins.
    return metrics.horizontalAdvance(sample.toString()) + 3 * metrics.averageCharWidth();
}

} // namespace

HistoryDialog::HistoryDialog(const QString &workingDirectory, HistoryDependencies dependencies,
                             LinkChecks &checks, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMaximizeButtonHint),
      m_ui(std::make_unique<Ui::HistoryDialog>()), m_checks(checks)
{
    m_ui->setupUi(this);
    ui::applyLightDesign(this);
    pressFocusedButtonWithEnter(this);
    ui::setTextColour(m_ui->lblUnreadable, ui::NoteRed);
    m_checker = new LinkChecker(std::move(dependencies.networkAccess), dependencies.checkTimeoutMs, this);

    // The history is read right here, before the dialog can appear, so the wait cursor covers the
    // delay.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_model = new HistoryModel(ReadLinkHistory(workingDirectory), m_checks, this);
    QGuiApplication::restoreOverrideCursor();

    // The order matters: setModel() gives the table the selection model that connectControls()
    // connects to, and updateButtons() needs both the model and the checker.
    setUpTable();
    connectControls();
    showCount();
    showUnreadable();
    updateButtons();
    // The search box's clear button is Qt's own and has no name for assistive technology.
    for (QToolButton *clear : m_ui->txtSearch->findChildren<QToolButton *>())
        clear->setAccessibleName(u"検索の文字を消す"_s);
    m_ui->txtSearch->setFocus();
}

HistoryDialog::~HistoryDialog()
{
    // The checker is a child object and is deleted only after m_ui is gone, so it is stopped while
    // the widgets its signals lead to still exist.
    m_checker->stop();
}

void HistoryDialog::setUpTable()
{
    QTableView *table = m_ui->tblHistory;
    table->setModel(m_model);
    // Rows of one height and columns of set widths: nothing measures a hundred thousand rows.
    QHeaderView *rows = table->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView *columns = table->horizontalHeader();
    columns->setHighlightSections(false);
    columns->setSectionResizeMode(QHeaderView::Interactive);
    // Comes after the call for all columns, which would otherwise overwrite it. The title takes
    // the width the other columns leave.
    columns->setSectionResizeMode(HistoryModel::TitleColumn, QHeaderView::Stretch);
    // A title may be megabytes long; the style would lay it out whole for every row it draws.
    table->setItemDelegateForColumn(HistoryModel::TitleColumn, new BoundedTextDelegate(table));
    const QFontMetrics metrics = fontMetrics();
    table->setColumnWidth(HistoryModel::DateColumn, columnWidth(metrics, u"2024/05/06 07:08:09"));
    table->setColumnWidth(HistoryModel::UrlColumn,
                          columnWidth(metrics, u"https://item.rakuten.co.jp/shop/item/"));
    table->setColumnWidth(HistoryModel::LinksColumn, columnWidth(metrics, u"画像・テキスト・メール"));
    table->setColumnWidth(HistoryModel::CheckColumn, columnWidth(metrics, u"別のページへ転送"));
}

void HistoryDialog::connectControls()
{
    connect(m_ui->txtSearch, &QLineEdit::textChanged, this, &HistoryDialog::onSearchChanged);
    connect(m_ui->tblHistory->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &HistoryDialog::updateButtons);
    connect(m_ui->cmdCopyImage, &QPushButton::clicked, this, [this] { copyLink(CopyButton::Image); });
    connect(m_ui->cmdCopyText, &QPushButton::clicked, this, [this] { copyLink(CopyButton::Text); });
    connect(m_ui->cmdCopyMail, &QPushButton::clicked, this, [this] { copyLink(CopyButton::Mail); });
    connect(m_ui->cmdLoadUrl, &QPushButton::clicked, this, &HistoryDialog::onLoadUrlClicked);
    connect(m_ui->cmdCheck, &QPushButton::clicked, this, &HistoryDialog::onCheckClicked);
    connect(m_ui->cmdStopCheck, &QPushButton::clicked, this, &HistoryDialog::onStopClicked);
    connect(m_ui->cmdCopyResults, &QPushButton::clicked, this,
            [this] { putOnClipboard(m_model->checkReport()); });
    connect(m_ui->cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_checker, &LinkChecker::checked, this, &HistoryDialog::onChecked);
    connect(m_checker, &LinkChecker::finished, this, &HistoryDialog::onCheckFinished);
}

// Chooses between three texts: no records at all, the total when the search excludes nothing, or
// both numbers, as in 7 found among 120.
void HistoryDialog::showCount()
{
    const qsizetype all = m_model->recordCount();
    if (all == 0)
        m_ui->lblCount->setText(u"作成履歴はまだありません"_s);
    else if (findsEverything(m_ui->txtSearch->text()))
        m_ui->lblCount->setText(u"全 %1 件"_s.arg(all));
    else
        m_ui->lblCount->setText(u"%1 件中 %2 件"_s.arg(all).arg(m_model->rowCount()));
}

void HistoryDialog::showUnreadable()
{
    const std::vector<UnreadableLog> &unreadable = m_model->unreadable();
    if (unreadable.empty())
        return;
    QStringList files;
    for (const UnreadableLog &log : unreadable)
        files << log.name + u"（"_s + log.cause + u"）"_s;
    m_unreadableText = u"読み込めなかったログファイル: "_s + files.join(u"、"_s);
    QLabel *line = m_ui->lblUnreadable;
    line->setToolTip(files.join(u'\n'));
    line->setAccessibleDescription(m_unreadableText);
    // A label otherwise asks for the width of its text, and a long list of files would keep the
    // dialog from being made narrower.
    line->setMinimumWidth(1);
    line->show();
    // The layout may not have given the line its final width yet; resizeEvent() cuts the text
    // again when the dialog's size changes.
    elideUnreadable();
}

void HistoryDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    elideUnreadable();
}

void HistoryDialog::elideUnreadable()
{
    QLabel *line = m_ui->lblUnreadable;
    // Cut from the whole text in m_unreadableText, never from the label's shortened one, so
    // widening the dialog brings the hidden part back.
    if (!m_unreadableText.isEmpty())
        line->setText(line->fontMetrics().elidedText(m_unreadableText, Qt::ElideRight, line->width()));
}

int HistoryDialog::selectedRow() const
{
    // Gives a row of the filtered list, or -1 without a selection; callers must test for that
    // before asking the model.
    const QModelIndexList rows = m_ui->tblHistory->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void HistoryDialog::updateButtons()
{
    const int row = selectedRow();
    const bool chosen = row >= 0;
    // The test of chosen comes first, so that row -1 never reaches the model.
    m_ui->cmdCopyImage->setEnabled(chosen && m_model->holds(row, LinkKind::Image));
    m_ui->cmdCopyText->setEnabled(chosen && m_model->holds(row, LinkKind::Text));
    m_ui->cmdCopyMail->setEnabled(chosen && m_model->holds(row, LinkKind::Mail));
    m_ui->cmdLoadUrl->setEnabled(chosen && !m_model->checkKey(row).isEmpty());
    const bool checking = m_checker->isRunning();
    // A check covers the shown rows, not the selected one, so it needs no selection but at least
    // one row.
    m_ui->cmdCheck->setEnabled(!checking && m_model->rowCount() > 0);
    m_ui->cmdStopCheck->setEnabled(checking);
    m_ui->cmdCopyResults->setEnabled(m_model->hasShownResults());
}

void HistoryDialog::onSearchChanged(const QString &text)
{
    const int row = selectedRow();
    // The row number loses its meaning once the filter changes, so the selection is remembered as
    // a record. If row 5 is chosen and the new search leaves its record first, row 0 is selected
    // afterwards.
    const qsizetype record = row >= 0 ? m_model->recordAt(row) : -1;
    m_model->setSearch(text);
    // A record that the search hides has no row, and then nothing is selected in its place.
    if (const int again = record >= 0 ? m_model->rowOf(record) : -1; again >= 0)
        m_ui->tblHistory->selectRow(again);
    showCount();
    updateButtons();
}

// The record's link as the main window's copy button of that link gives it.
void HistoryDialog::copyLink(CopyButton button)
{
    const int row = selectedRow();
    if (row >= 0)
        putOnClipboard(copyText(button, m_model->links(row), BrState::Unchecked));
}

void HistoryDialog::onLoadUrlClicked()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // Stored before accept() so that the address is in place when exec() returns. The dialog
    // itself loads nothing.
    m_urlToLoad = m_model->checkKey(row);
    accept();
}

void HistoryDialog::onCheckClicked()
{
    const QStringList urls = m_model->shownUrls();
    if (urls.isEmpty())
        return;
    // The rows are marked and the bar is set to zero before the checker starts, so that even an
    // immediate result finds both ready.
    m_model->setChecking(urls);
    QProgressBar *bar = m_ui->barCheck;
    bar->setRange(0, int(urls.size()));
    bar->setValue(0);
    bar->setFormat(u"%v / %m 件"_s);
    bar->show();
    m_checker->start(urls);
    // Called after start(), because the check and stop buttons follow isRunning().
    updateButtons();
}

void HistoryDialog::onStopClicked()
{
    m_checker->stop();
    // The bar keeps its value, so stopping after 3 of 10 addresses shows both numbers.
    endCheck(u"中止しました（%v / %m 件）"_s);
}

void HistoryDialog::onChecked(const QString &url, const LinkCheck &result)
{
    // The result is stored before the model hears of it, since checkDone() passes on just the
    // address.
    m_checks.insert(url, result);
    m_model->checkDone(url);
    // One step for each reported address; the range was set to the number of addresses handed to
    // the checker.
    m_ui->barCheck->setValue(m_ui->barCheck->value() + 1);
}

void HistoryDialog::onCheckFinished()
{
    endCheck(u"確認が終わりました（%m 件）"_s);
}

// Shared by a stopped and a completed check, which differ only in the bar's text. The empty list
// leaves no address marked as being checked.
void HistoryDialog::endCheck(const QString &barFormat)
{
    m_model->setChecking({});
    m_ui->barCheck->setFormat(barFormat);
    updateButtons();
}
