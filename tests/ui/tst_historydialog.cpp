// The history window as the user drives it: opened from the main window, the records of the fixture
// log folder (see tst_linkhistory.cpp), the search, the copy buttons, "このURLを読み込む", a file that
// cannot be read, the link check against the loopback server with its stop and its report, and how it
// looks on a dark desktop.

#include "core/linkbuilder.h"
#include "storage/linklog.h"
#include "tests/support/colours.h"
#include "tests/support/fixtureserver.h"
#include "tests/support/modalscript.h"
#include "tests/support/testenvironment.h"
#include "tests/support/webwait.h"
#include "tests/support/windowtest.h"
#include "ui/appearance.h"
#include "ui/historydialog.h"

#include <memory>
#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;
using namespace uitest;

namespace {

// Drives the history window through its own widgets, found by object name, and compares what the
// table model, labels and clipboard then hold. Cases that need the window alone build an Opened on
// a temporary folder; those that go through the main window use Started, with a ModalScript set up
// before the click to act on the modal dialog. One loopback server, whose routes are set in
// initTestCase, serves the whole run, so request checks compare with a count taken just before the
// step under test. writeLog dates its records in rising order, so its last URL becomes row 0.
constexpr int ShortTimeoutMs = 500;
// The values are used as column numbers of the table's model, counted from 0, so their order must
// match the model's: cell(6, Title) reads column 1.
enum Column
{
    Date,
    Title,
    Url,
    Links,
    Check,
};

// A history window opened on its own on a working folder, with the checks it keeps.
class Opened
{
public:
    explicit Opened(const QString &folder, int checkTimeoutMs = ShortTimeoutMs)
    {
        dialog = std::make_unique<HistoryDialog>(
            folder, HistoryDependencies{loopbackNetworkAccess, checkTimeoutMs}, checks);
        dialog->show();
        // Kept as a result, not asserted: a QVERIFY here would leave only the constructor and the
        // test would run on. A test that depends on the window being on screen checks it.
        exposed = QTest::qWaitForWindowExposed(dialog.get());
    }

    // Gives null unless a descendant has both this object name and a type that casts to T.
    template <class T> T *child(const QString &name) const { return dialog->findChild<T *>(name); }
    QTableView *table() const { return child<QTableView>(u"tblHistory"_s); }
    QAbstractItemModel *model() const { return table()->model(); }
    int rows() const { return model()->rowCount(); }
    // An item without data for the role gives an empty string, so "" means either no value or an
    // empty text.
    QString cell(int row, int column, int role = Qt::DisplayRole) const
    {
        return model()->index(row, column).data(role).toString();
    }
    // Reads from the top row down, so the result shows both the present filter and the order of
    // the rows.
    QStringList column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < rows(); ++row)
            texts << cell(row, column);
        return texts;
    }
    QPushButton *button(const QString &name) const { return child<QPushButton>(name); }
    // Types on from an emptied box, so the filter also passes through each prefix: "polo" gives
    // "p", "po", "pol", "polo". An empty text only clears the box, which brings all records back.
    void search(const QString &text) const
    {
        QLineEdit *box = child<QLineEdit>(u"txtSearch"_s);
        box->clear();
        // One key a character, as kana and kanji come from an input method.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // The row counts among those shown now; after a search the same number can mean another
    // record.
    void choose(int row) const { table()->selectRow(row); }
    // The stop button is enabled just while a check runs, so it serves as the sign to wait on.
    bool checkRunning() const { return button(u"cmdStopCheck"_s)->isEnabled(); }

    // Declared before the dialog: members are destroyed in reverse order, so the window goes first
    // and the results it was given outlive it.
    LinkChecks checks;
    std::unique_ptr<HistoryDialog> dialog;
    bool exposed = false;
};

// A working folder holding the fixture log files.
std::unique_ptr<QTemporaryDir> fixtureFolder()
{
    // Null tells the caller that the copy failed, as QVERIFY cannot return from a function with a
    // result. The folder is deleted with the pointer, so a test keeps it longer than the window
    // opened on it.
    auto dir = std::make_unique<QTemporaryDir>();
    if (!copyFixtureFolder(u"history"_s, dir->path()))
        dir.reset();
    return dir;
}

// Writes one day's log of whole records, one for each product URL, titled by their paths.
void writeLog(const QString &folder, const QStringList &urls)
{
    QString text;
    // Each record is one second later than the one before, which fixes the order of the rows.
    // QTime takes seconds up to 59, so a list may hold at most 60 URLs.
    int second = 0;
    for (const QString &url : urls) {
        // A URL ending in /item-404/ gets the title "/item-404/", so a row can be told by its
        // title.
        const QString title = QUrl(url).path();
        text += linkLogRecord(
            QDateTime(QDate(2024, 6, 1), QTime(9, 0, second++)),
            {makeImageLink(u"I", url, u""), makeTextLink(u"T", url, title), makeMailLink(u"M", url)});
    }
    QDir(folder).mkpath(u"log"_s);
    // The file name carries the same day as the records in it. A failed write marks the test as
    // failed but returns from this helper only.
    QVERIFY(
        writeFile(QDir(folder).filePath(u"log/log20240601.txt"_s), encodeCp932(text, questionMarkFallback)));
}

} // namespace

class TestHistoryDialog final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the other slots. A slot ending in _data is no test of its own:
    // it supplies the rows for the slot of the same name without the suffix.
    void initTestCase();
    void opensFromTheMainWindow();
    void mainWindowButton();
    void recordsNewestFirst();
    void search_data();
    void search();
    void searchKeepsTheChosenRecord();
    void copy_data();
    void copy();
    void loadUrlLoadsInTheMainWindow();
    void unreadableFileIsNamedInOneLine();
    void noRecords();
    void linkCheck();
    void checkCoversTheShownRecordsOnly();
    void stopCheck();
    void checksStayForTheRun();
    void lightOnADarkDesktop();
    void everyControlHasAJapaneseName();

private:
    // Shared by all tests, so its list of requested paths keeps growing; tests look only at what
    // was added after their own starting count.
    FixtureServer m_server;
    QString url(const QString &path) const { return m_server.url(path).toString(); }
};

void TestHistoryDialog::initTestCase()
{
    ui::installFonts();
    QVERIFY(m_server.listen());
    m_server.serveShopPages();
    FixtureServer::Route ok;
    ok.body = "<html><title>ok</title></html>";
    m_server.setRoute(u"/item-ok/"_s, ok);
    FixtureServer::Route gone = ok;
    gone.status = 410;
    m_server.setRoute(u"/item-410/"_s, gone);
    // The redirect leads to a page that answers, so following it costs a second request, which
    // linkCheck counts as /shop-top.html.
    FixtureServer::Route moved = ok;
    moved.status = 302;
    moved.headers = {{"Location", "/shop-top.html"}};
    m_server.setRoute(u"/item-moved/"_s, moved);
    m_server.setRoute(u"/shop-top.html"_s, ok);
}

void TestHistoryDialog::opensFromTheMainWindow()
{
    Started s;
    QVERIFY(s.started && s.exposed);
    QVERIFY(copyFixtureFolder(u"history"_s, s.dir.path()));
    // The second round shows that the window opens again, with the same records, after it has been
    // closed once.
    for (int opening = 0; opening < 2; ++opening) {
        // No row count can be -1, so a script that never reached the table is not mistaken for an
        // empty one.
        int rows = -1;
        ModalScript script;
        // Runs while the click below is still waiting for the modal dialog, so it must be set up
        // first, and it must close the dialog for that click to return.
        script.dialog(u"frmHistory"_s, [&rows, &s](QDialog *dialog) {
            QCOMPARE(dialog->windowTitle(), u"作成履歴"_s);
            QVERIFY(dialog->isModal());
            QCOMPARE(dialog->parentWidget(), s.window.get());
            rows = dialog->findChild<QTableView *>(u"tblHistory"_s)->model()->rowCount();
            dialog->findChild<QPushButton *>(u"cmdClose"_s)->click();
        });
        s.click(u"cmdHistory"_s);
        QVERIFY2(script.failures().isEmpty(), qPrintable(script.failures()));
        QVERIFY(script.done());
        QCOMPARE(rows, 8);
    }
    // A closed window must not stay on as a child of the main window, or one more would pile up at
    // each opening.
    QVERIFY(s.window->findChildren<HistoryDialog *>().isEmpty());
}

void TestHistoryDialog::mainWindowButton()
{
    Started s;
    QVERIFY(s.started && s.exposed);
    QPushButton *button = s.child<QPushButton>(u"cmdHistory"_s);
    QCOMPARE(button->text(), u"作成履歴"_s);
    QCOMPARE(button->parentWidget()->objectName(), u"Picture5"_s);
    QVERIFY(button->parentWidget()->rect().contains(button->geometry()));
    // geometry() is relative to the parent, so only direct children of the same parent can be
    // compared with the button.
    for (const QWidget *other : button->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other != button)
            QVERIFY2(!other->geometry().intersects(button->geometry()), qPrintable(other->objectName()));
    }
    QVERIFY(!button->accessibleName().isEmpty());
    QVERIFY(!button->toolTip().isEmpty());
}

void TestHistoryDialog::recordsNewestFirst()
{
    const auto dir = fixtureFolder();
    QVERIFY(dir);
    const Opened o(dir->path());
    QVERIFY(o.exposed);
    // The record with a date but no time keeps its place between 20:00:00 and 09:00:00 of its day.
    // Sorting by the shown text would move it below both.
    QCOMPARE(o.column(Date),
             (QStringList{u"2024/01/10 08:00:00"_s, u"2024/01/09 00:00:01"_s, u"2024/01/07 23:59:58"_s,
                          u"2024/01/06 20:00:00"_s, u"2024/01/06"_s, u"2024/01/06 09:00:00"_s,
                          u"2024/01/05 18:30:15"_s, u"2024/01/05 10:00:00"_s}));
    // The title holds a line break in the log: the cell shows it as a space to stay on one line,
    // while the tooltip keeps the CR LF.
    QCOMPARE(o.cell(6, Title), u"ｷﾞﾌﾄ ﾎﾞｯｸｽ 限定"_s);
    QCOMPARE(o.cell(6, Title, Qt::ToolTipRole), u"ｷﾞﾌﾄ ﾎﾞｯｸｽ\r\n限定"_s);
    QCOMPARE(o.cell(6, Url), u"https://item.rakuten.co.jp/shop-b/box-2/?variant=1&x=%E3%81%82"_s);
    QCOMPARE(o.cell(0, Links), u"画像・テキスト"_s);
    QCOMPARE(o.cell(1, Links), u"画像・テキスト・メール"_s);
    // A record not yet checked has an empty cell, not a state of its own.
    QCOMPARE(o.cell(1, Check), u""_s);
    QCOMPARE(o.child<QLabel>(u"lblCount"_s)->text(), u"全 8 件"_s);
    QVERIFY(!o.child<QLabel>(u"lblUnreadable"_s)->isVisible());
}

void TestHistoryDialog::search_data()
{
    // The titles are listed in the order shown, newest first, so a row checks the order of the
    // filtered list as well as its content.
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("count");

    QTest::newRow("part of a title") << u"詰め合わせ"_s
                                     << QStringList{u"パン 詰め合わせ"_s,
                                                    u"【送料無料】ギフトセット 詰め合わせ"_s}
                                     << u"8 件中 2 件"_s;
    QTest::newRow("part of a URL") << u"shop-f"_s << QStringList{u"時計"_s} << u"8 件中 1 件"_s;
    QTest::newRow("full-width against half-width, either case")
        << u"polo"_s << QStringList{u"ＰＯＬＯ シャツ"_s} << u"8 件中 1 件"_s;
    // Half-width ｷﾞ is two characters, letter and voiced mark, where full-width ギ is one.
    // Comparing character by character would miss the first title, so both sides need folding to
    // one form.
    QTest::newRow("half-width katakana found by full-width")
        << u"ギフト"_s << QStringList{u"ｷﾞﾌﾄ ﾎﾞｯｸｽ 限定"_s, u"【送料無料】ギフトセット 詰め合わせ"_s}
        << u"8 件中 2 件"_s;
    QTest::newRow("nothing found") << u"存在しない"_s << QStringList{} << u"8 件中 0 件"_s;
}

void TestHistoryDialog::search()
{
    QFETCH(QString, query);
    QFETCH(QStringList, titles);
    QFETCH(QString, count);
    const auto dir = fixtureFolder();
    QVERIFY(dir);
    const Opened o(dir->path());
    o.search(query);
    QCOMPARE(o.column(Title), titles);
    QCOMPARE(o.child<QLabel>(u"lblCount"_s)->text(), count);
    o.search(u""_s);
    QCOMPARE(o.rows(), 8);
    QCOMPARE(o.child<QLabel>(u"lblCount"_s)->text(), u"全 8 件"_s);
}

void TestHistoryDialog::searchKeepsTheChosenRecord()
{
    const auto dir = fixtureFolder();
    QVERIFY(dir);
    const Opened o(dir->path());
    o.choose(1);
    QCOMPARE(o.cell(1, Title), u"時計"_s);
    // The chosen record may move to another row when the list shrinks, so the selection is read
    // back from the selection model instead of from row 1.
    o.search(u"時"_s);
    const QModelIndexList chosen = o.table()->selectionModel()->selectedRows();
    QCOMPARE(chosen.size(), 1);
    // selectedRows() gives indexes in column 0, the date, which identifies the record here.
    QCOMPARE(chosen.first().data().toString(), u"2024/01/09 00:00:01"_s);
    // 時計 does not match, so the chosen record leaves the list. The selection must then be empty,
    // not pass to another row, and the copy button goes off with it.
    o.search(u"ｽﾞ"_s);
    QVERIFY(o.table()->selectionModel()->selectedRows().isEmpty());
    QVERIFY(!o.button(u"cmdCopyImage"_s)->isEnabled());
}

void TestHistoryDialog::copy_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("clipboard"); // "": the button is disabled

    // These must equal the codes in the fixture logs: the expected links are built anew from them
    // and compared with the copied text character for character.
    const QString I = u"3T9ZQK+6B1DXE+2HOM+BW8O1"_s;
    const QString T = u"3T9ZQK+6B1DXE+2HOM+BWGDT"_s;
    const QString M = u"3T9ZQK+6B1DXE+2HOM+BYLJL"_s;
    const QString clock = u"https://item.rakuten.co.jp/shop-f/clock/"_s;
    const QString polo = u"http://item.rakuten.co.jp/shop-c/polo/"_s;
    QTest::newRow("image link")
        << 1 << u"cmdCopyImage"_s
        << makeImageLink(
               I, clock,
               u"<img border=\"0\" alt=\"\" src=\"https://thumbnail.image.rakuten.co.jp/shop-f/clock.jpg\">"_s) +
               u"\r\n"_s;
    QTest::newRow("text link") << 1 << u"cmdCopyText"_s << makeTextLink(T, clock, u"時計"_s) + u"\r\n"_s;
    QTest::newRow("mail link") << 1 << u"cmdCopyMail"_s << makeMailLink(M, clock) + u"\r\n"_s;
    QTest::newRow("from a file with LF line ends: CR LF")
        << 5 << u"cmdCopyText"_s << makeTextLink(T, polo, u"ＰＯＬＯ シャツ"_s) + u"\r\n"_s;
    // Row 0 has image and text links only, so there is nothing for the mail button to copy.
    QTest::newRow("a record without its mail link") << 0 << u"cmdCopyMail"_s << u""_s;
}

void TestHistoryDialog::copy()
{
    QFETCH(int, row);
    QFETCH(QString, button);
    QFETCH(QString, clipboard);
    const auto dir = fixtureFolder();
    QVERIFY(dir);
    const Opened o(dir->path());
    // With no row chosen the button is off, so its state below comes from the choice alone.
    QVERIFY(!o.button(button)->isEnabled());
    o.choose(row);
    QCOMPARE(o.button(button)->isEnabled(), !clipboard.isEmpty());
    if (clipboard.isEmpty())
        return;
    // Replaces whatever an earlier data row left, so a click that copies nothing cannot pass.
    QGuiApplication::clipboard()->setText(u"before"_s);
    o.button(button)->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
}

void TestHistoryDialog::loadUrlLoadsInTheMainWindow()
{
    Started s;
    QVERIFY(s.started && s.exposed);
    const QString product = url(u"/product_eucjp.html"_s);
    // The product page is written last and is therefore the newest record, row 0, which the script
    // selects.
    writeLog(s.dir.path(), {url(u"/sjis.html"_s), product});
    ModalScript script;
    // The script does not close the dialog itself: the load button has to, or the click on
    // cmdHistory would not return.
    script.dialog(u"frmHistory"_s, [](QDialog *dialog) {
        dialog->findChild<QTableView *>(u"tblHistory"_s)->selectRow(0);
        dialog->findChild<QPushButton *>(u"cmdLoadUrl"_s)->click();
    });
    s.click(u"cmdHistory"_s);
    QVERIFY2(script.failures().isEmpty(), qPrintable(script.failures()));
    QCOMPARE(s.child<QLineEdit>(u"txtUrl"_s)->text(), product);
    QCOMPARE(s.title()->text(), u"【楽天市場】国産ひのき まな板 30cm 日本製：木工房たなか"_s);
    QCOMPARE(s.child<QLabel>(u"LblStatus"_s)->text(), u"OK"_s);
}

void TestHistoryDialog::unreadableFileIsNamedInOneLine()
{
    const auto dir = fixtureFolder();
    QVERIFY(dir);
    // A folder under a log file's name cannot be read as a file whatever the user's rights, unlike
    // a file with its permissions removed. mkpath fails if a file already has the name, so the
    // fixture must have no log for these two days.
    QVERIFY(QDir(dir->path()).mkpath(u"log/log20240109.txt"_s));
    QVERIFY(QDir(dir->path()).mkpath(u"log/log20240104.txt"_s));
    const Opened o(dir->path());
    const QLabel *line = o.child<QLabel>(u"lblUnreadable"_s);
    QVERIFY(line->isVisible());
    QVERIFY(!line->wordWrap());
    QVERIFY(!line->text().contains(u'\n'));
    // The line is cut to the width of the label, so the whole list of files and reasons is looked
    // for in the accessible description.
    QVERIFY(line->fontMetrics().horizontalAdvance(line->text()) <= line->width());
    // The files are named in order of date, although the later one was created first.
    QCOMPARE(line->accessibleDescription(),
             u"読み込めなかったログファイル: log20240104.txt（同じ名前のフォルダーがあります。）、"
             u"log20240109.txt（同じ名前のフォルダーがあります。）"_s);
    QVERIFY(line->text().startsWith(u"読み込めなかったログファイル: log20240104.txt"_s));
    // Files that cannot be read take nothing away from the records of the others.
    QCOMPARE(o.rows(), 8);
}

void TestHistoryDialog::noRecords()
{
    const QTemporaryDir empty;
    const Opened o(empty.path());
    QCOMPARE(o.rows(), 0);
    QCOMPARE(o.child<QLabel>(u"lblCount"_s)->text(), u"作成履歴はまだありません"_s);
    for (const QString &name : {u"cmdCheck"_s, u"cmdStopCheck"_s, u"cmdCopyResults"_s, u"cmdLoadUrl"_s})
        QVERIFY2(!o.button(name)->isEnabled(), qPrintable(name));
}

void TestHistoryDialog::linkCheck()
{
    const QTemporaryDir dir;
    // Six records but five different pages, as /item-ok/ comes first and last. The URL at index i
    // is shown in row 5 - i, so /item-404/ at index 1 is row 4.
    const QStringList urls{url(u"/item-ok/"_s),    url(u"/item-404/"_s),  url(u"/item-410/"_s),
                           url(u"/item-moved/"_s), url(u"/never.html"_s), url(u"/item-ok/"_s)};
    writeLog(dir.path(), urls);
    const Opened o(dir.path());
    const qsizetype before = m_server.requestedPaths().size();
    o.button(u"cmdCheck"_s)->click();
    // The check goes on in the event loop after the click returns, so the running state can be
    // seen here before the wait.
    QVERIFY(o.checkRunning());
    QVERIFY(!o.button(u"cmdCheck"_s)->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!o.checkRunning(), WebWaitMs);

    // Newest first: the last URL written is the first row; the same page is asked for once.
    QCOMPARE(o.column(Check), (QStringList{u"有効"_s, u"接続できません"_s, u"別のページへ転送"_s,
                                           u"商品なし"_s, u"商品なし"_s, u"有効"_s}));
    // Sorted because the order in which requests arrive is not fixed. Six paths are expected: five
    // different pages and the target of the redirect.
    QStringList asked = m_server.requestedPaths().mid(before);
    asked.sort();
    QCOMPARE(asked, (QStringList{u"/item-404/"_s, u"/item-410/"_s, u"/item-moved/"_s, u"/item-ok/"_s,
                                 u"/never.html"_s, u"/shop-top.html"_s}));
    QCOMPARE(o.cell(4, Check, Qt::ToolTipRole), u"HTTP 404"_s);
    QCOMPARE(o.cell(2, Check, Qt::ToolTipRole), u"転送先: "_s + url(u"/shop-top.html"_s));
    QSet<QRgb> colours;
    // These four rows hold the four different outcomes; a set of four colours proves that no two
    // share one.
    for (const int row : {0, 1, 2, 3})
        colours.insert(o.model()->index(row, Check).data(Qt::ForegroundRole).value<QColor>().rgb());
    QCOMPARE(colours.size(), 4);
    // The total counts pages asked for, not records: five for six rows.
    QCOMPARE(o.child<QProgressBar>(u"barCheck"_s)->text(), u"確認が終わりました（5 件）"_s);

    o.button(u"cmdCopyResults"_s)->click();
    const QStringList lines = QGuiApplication::clipboard()->text().split(u"\r\n"_s);
    QCOMPARE(lines.size(), 8); // a heading, six records, and nothing after the last line end
    QCOMPARE(lines[0], u"作成日時\tタイトル\t商品URL\t確認結果\t詳細"_s);
    QCOMPARE(lines[5],
             u"2024/06/01 09:00:01\t/item-404/\t"_s + url(u"/item-404/"_s) + u"\t商品なし\tHTTP 404"_s);
    // The time in the message is the timeout given to the window: 500 ms is reported as 0.5
    // seconds.
    QCOMPARE(lines[2], u"2024/06/01 09:00:04\t/never.html\t"_s + url(u"/never.html"_s) +
                           u"\t接続できません\t0.5 秒たっても応答がありません。"_s);
    QCOMPARE(lines[7], u""_s);
}

void TestHistoryDialog::checkCoversTheShownRecordsOnly()
{
    const QTemporaryDir dir;
    writeLog(dir.path(), {url(u"/item-ok/"_s), url(u"/item-410/"_s)});
    const Opened o(dir.path());
    o.search(u"item-410"_s);
    const qsizetype before = m_server.requestedPaths().size();
    o.button(u"cmdCheck"_s)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!o.checkRunning(), WebWaitMs);
    QCOMPARE(m_server.requestedPaths().mid(before), QStringList{u"/item-410/"_s});
    // Bringing the hidden record back shows that it was left unchecked, while the checked one
    // keeps its result through the change of filter.
    o.search(u""_s);
    QCOMPARE(o.column(Check), (QStringList{u"商品なし"_s, u""_s}));
}

void TestHistoryDialog::stopCheck()
{
    const QTemporaryDir dir;
    writeLog(dir.path(), {url(u"/never.html"_s), url(u"/item-ok/"_s)});
    // Long enough that the request cannot time out by itself before the stop button is pressed.
    const Opened o(dir.path(), 60000);
    const qsizetype before = m_server.requestedPaths().size();
    o.search(u"never"_s);
    o.button(u"cmdCheck"_s)->click();
    // Waits until the server has the request, so that the stop meets a check under way and not one
    // still to be sent.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestedPaths().size() - before, 1, WebWaitMs);
    QCOMPARE(o.cell(0, Check), u"確認中…"_s);
    o.button(u"cmdStopCheck"_s)->click();
    // No waiting here: the stop must take effect within the click.
    QVERIFY(!o.checkRunning());
    QVERIFY(o.button(u"cmdCheck"_s)->isEnabled());
    // A stopped check leaves no result, so the cell goes back to empty and, with no other record
    // checked, there is nothing to copy.
    QCOMPARE(o.cell(0, Check), u""_s);
    QCOMPARE(o.child<QProgressBar>(u"barCheck"_s)->text(), u"中止しました（0 / 1 件）"_s);
    QVERIFY(!o.button(u"cmdCopyResults"_s)->isEnabled());
}

void TestHistoryDialog::checksStayForTheRun()
{
    Started s({}, testDependencies(openNowhere, ShortTimeoutMs));
    QVERIFY(s.started && s.exposed);
    writeLog(s.dir.path(), {url(u"/item-410/"_s)});
    const auto button = [](QDialog *dialog, const QString &name) {
        return dialog->findChild<QPushButton *>(name);
    };
    {
        ModalScript first;
        // The first step starts the check and leaves the dialog open. The second has a condition,
        // so it closes the dialog only once the stop button is off and the result is in.
        first.dialog(u"frmHistory"_s, [&](QDialog *dialog) { button(dialog, u"cmdCheck"_s)->click(); })
            .dialog(
                u"frmHistory"_s, [](QDialog *dialog) { dialog->reject(); },
                [&](QDialog *dialog) { return !button(dialog, u"cmdStopCheck"_s)->isEnabled(); });
        s.click(u"cmdHistory"_s);
        QVERIFY2(first.failures().isEmpty(), qPrintable(first.failures()));
        QVERIFY(first.done());
    }

    // Counted between the two openings: the second window must show the result without asking the
    // server again.
    const qsizetype before = m_server.requestedPaths().size();
    QString shown;
    ModalScript second;
    second.dialog(u"frmHistory"_s, [&shown](QDialog *dialog) {
        // Read as soon as the new window opens, with no check started in it, so the text can only
        // come from results kept outside the closed dialog.
        shown = dialog->findChild<QTableView *>(u"tblHistory"_s)->model()->index(0, Check).data().toString();
        dialog->reject();
    });
    s.click(u"cmdHistory"_s);
    QVERIFY2(second.failures().isEmpty(), qPrintable(second.failures()));
    QCOMPARE(shown, u"商品なし"_s);
    QCOMPARE(m_server.requestedPaths().size(), before);
}

void TestHistoryDialog::lightOnADarkDesktop()
{
    // The palette belongs to the whole application, so it is kept to be put back for the tests
    // that follow.
    const QPalette desktop = QApplication::palette();
    QApplication::setPalette(darkDesktopPalette());
    const QTemporaryDir dir;
    // One page for each of the four outcomes, so the loop over the rows below measures every state
    // colour that linkCheck tells apart.
    writeLog(dir.path(),
             {url(u"/item-ok/"_s), url(u"/item-410/"_s), url(u"/item-moved/"_s), url(u"/never.html"_s)});
    {
        // Built after the dark palette is set, as a user on such a desktop would open it, and
        // destroyed at the end of the block before the palette changes back.
        const Opened o(dir.path());
        o.button(u"cmdCheck"_s)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!o.checkRunning(), WebWaitMs);
        const QPalette table = o.table()->palette();
        QVERIFY(contrast(table.color(QPalette::Base), Qt::white) < 1.2);
        QVERIFY(contrast(table.color(QPalette::Text), table.color(QPalette::Base)) >= 7);
        QVERIFY(contrast(table.color(QPalette::Text), table.color(QPalette::AlternateBase)) >= 7);
        const QPalette window = o.dialog->palette();
        QVERIFY(contrast(window.color(QPalette::WindowText), window.color(QPalette::Window)) >= 7);
        QVERIFY(contrast(window.color(QPalette::ButtonText), window.color(QPalette::Button)) >= 7);
        for (int row = 0; row < o.rows(); ++row) {
            const QColor state = o.model()->index(row, Check).data(Qt::ForegroundRole).value<QColor>();
            QVERIFY2(contrast(state, table.color(QPalette::AlternateBase)) >= 4.5,
                     qPrintable(o.cell(row, Check)));
        }
        // The label is hidden here, as no file failed, but its palette can be read all the same.
        const QLabel *unreadable = o.child<QLabel>(u"lblUnreadable"_s);
        QVERIFY(contrast(unreadable->palette().color(QPalette::WindowText), window.color(QPalette::Window)) >=
                4.5);
    }
    QApplication::setPalette(desktop);
}

void TestHistoryDialog::everyControlHasAJapaneseName()
{
    const auto dir = fixtureFolder();
    QVERIFY(dir);
    // Gives the label for unreadable files something to report, so it is examined in use.
    QVERIFY(QDir(dir->path()).mkpath(u"log/log20240109.txt"_s));
    const Opened o(dir->path());
    const auto japanese = [](const QString &text) {
        // Kana, kanji and half-width katakana all lie at or above U+3000, Latin letters and digits
        // below it. One such character is enough, so a name mixing both passes.
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x3000; });
    };
    QVERIFY(japanese(o.dialog->accessibleName()));
    // Collected instead of failing at the first, so one run reports every control without a name.
    QStringList unnamed;
    for (QWidget *control : o.dialog->findChildren<QWidget *>()) {
        const bool isControl = qobject_cast<QAbstractButton *>(control) ||
                               qobject_cast<QLineEdit *>(control) ||
                               qobject_cast<QAbstractItemView *>(control) ||
                               qobject_cast<QProgressBar *>(control) || qobject_cast<QLabel *>(control);
        // Qt's own parts of a control (scroll bars, headers, the clear button) have no name of the form's.
        const QString name = control->objectName();
        if (isControl && !name.isEmpty() && !name.startsWith(u"qt_"_s) && !name.startsWith(u"_q_"_s) &&
            !japanese(control->accessibleName()))
            unnamed << name;
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u' ')));
}

LANVORO_TEST_GUI_MAIN(TestHistoryDialog)
#include "tst_historydialog.moc"
