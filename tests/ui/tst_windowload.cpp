// The load command, the drop and the previews as the main window runs them, against a loopback server.

#include "tests/support/fixtureserver.h"
#include "tests/support/testenvironment.h"
#include "tests/support/webwait.h"
#include "tests/support/windowtest.h"
#include "ui/appearance.h"
#include "ui/pageload/pageloader.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QStatusBar>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace uitest;

namespace {

// Expected titles of /product_eucjp.html and /sjis.html once decoded. Comparing Japanese text
// makes a load that picks the wrong character set fail, not only one that finds no title.
const QString EucJpTitle = u"【楽天市場】国産ひのき まな板 30cm 日本製：木工房たなか"_s;
const QString SjisTitle = u"ソフト表示能力テスト：十字型ソース"_s;

// Keeps row order and repeated entries, so comparing two results also checks the order of the
// pictures and the duplicates.
QStringList listTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

// Drives a real main window through its widgets and reads the outcome back from the same widgets.
// One server lives for the whole class, while init() and cleanup() give each test and each data
// row a window of its own. The tests check results straight after load(), without polling; only
// the previews, which the browser fills in later, are waited for.
class TestWindowLoad final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void loadFillsTitleAndList();
    void httpsBoxReadsThePageAgain();
    void failedLoadKeepsTitle_data();
    void failedLoadKeepsTitle();
    void keysInUrlBox_data();
    void keysInUrlBox();
    void secondLoadDuringWait();
    void drop_data();
    void drop();
    void previewRefresh();
    void widthOptionWithoutSelection();
    void closingDuringWait();

private:
    QString url(const QString &path) const { return m_server.url(path).toString(); }
    QLineEdit *line(const QString &name) const { return m_run->child<QLineEdit>(name); }
    QListWidget *list() const { return m_run->child<QListWidget>(u"List1"_s); }
    QString status() const { return m_run->child<QLabel>(u"LblStatus"_s)->text(); }
    // Whether the preview's document holds the text; nullopt while the browser gives no answer.
    std::optional<bool> previewHolds(const QString &name, const QString &text) const
    {
        const std::optional<QString> markup = pageMarkup(m_run->child<QWebEngineView>(name)->page());
        // The explicit type is needed because bool and nullopt have no common type in a
        // conditional. An absent answer equals neither true nor false, so a retrying comparison
        // keeps waiting in both directions.
        return markup ? std::optional<bool>(markup->contains(text)) : std::nullopt;
    }
    // Goes through the URL box and the button as a user would. The click returns only when the
    // load has ended, yet events run meanwhile: a timer started before the call can fire inside
    // it.
    void load(const QString &urlText)
    {
        line(u"txtUrl"_s)->setText(urlText);
        m_run->click(u"cmdLoad"_s);
    }

    FixtureServer m_server;
    // Owns the running window; the helpers above dereference it, so they work only between init()
    // and cleanup().
    std::unique_ptr<Started> m_run;
};

void TestWindowLoad::initTestCase()
{
    ui::installFonts();
    QVERIFY(m_server.listen());
    m_server.serveShopPages();
    // The attachment header is what turns this plain text into a download; the "download" row of
    // failedLoadKeepsTitle depends on it.
    m_server.serveFixture(u"/attachment.txt"_s, u"notes.txt"_s, "text/plain")
        .headers.append(
            std::pair<QByteArray, QByteArray>("Content-Disposition", "attachment; filename=\"notes.txt\""));
}

void TestWindowLoad::init()
{
    m_run = std::make_unique<Started>();
    // A failure here makes Qt Test skip the test function, so no test runs against a window that
    // did not start.
    QVERIFY(m_run->started);
    QVERIFY(m_run->exposed);
}

void TestWindowLoad::cleanup()
{
    m_run.reset();
}

void TestWindowLoad::loadFillsTitleAndList()
{
    // Fills the preview box before the load, so that the check further down can tell a kept
    // address from one that was never there.
    m_run->choosePicture({url(u"/red40.png"_s)}, 0);
    QCOMPARE(m_run->box(u"txtTextPrev"_s)->toPlainText(), url(u"/red40.png"_s));

    load(url(u"/product_eucjp.html"_s));

    QCOMPARE(status(), u"OK"_s);
    QCOMPARE(m_run->title()->text(), EucJpTitle);
    const QStringList pictures = listTexts(list());
    // Seven, because the page's https picture is left out while chkHttps is unticked.
    QCOMPARE(pictures.size(), 7);
    QCOMPARE(pictures.first(), u"http://127.0.0.1:1/cabinet/ld.jpg"_s);
    QCOMPARE(pictures.last(), u"http://127.0.0.1:1/cabinet/logo.png"_s);
    QVERIFY(list()->selectedItems().isEmpty());
    // The picture chosen from the page before stays in the preview box.
    QCOMPARE(m_run->box(u"txtTextPrev"_s)->toPlainText(), url(u"/red40.png"_s));
    // No override cursor left means that the load took back the wait cursor it had set.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// The box makes the list again from the page shown, without loading it again; the refilled list is a
// new one, as after a load: nothing in it is selected, the previews and the title stay.
void TestWindowLoad::httpsBoxReadsThePageAgain()
{
    const QString base = u"http://127.0.0.1:1/cabinet/"_s;
    // The page's own order: built.jpg stays listed twice and the upper-case address keeps its
    // case.
    const QStringList httpOnly{base + u"ld.jpg"_s,
                               base + u"main.jpg"_s,
                               base + u"built.jpg"_s,
                               base + u"built.jpg"_s,
                               u"HTTP://127.0.0.1:1/CABINET/UPPER.JPG"_s,
                               base + u"side.gif"_s,
                               base + u"logo.png"_s};
    QStringList withHttps = httpOnly;
    // Index 2 lies between main.jpg and the first built.jpg, so ticking the box must put the
    // picture at its place in the page, not at the end.
    withHttps.insert(2, u"https://127.0.0.1:1/cabinet/secure.jpg"_s);
    auto *box = m_run->child<QCheckBox>(u"chkHttps"_s);
    QVERIFY(!box->isChecked());
    load(url(u"/product_eucjp.html"_s));
    QCOMPARE(listTexts(list()), httpOnly);
    // A title typed by the user differs from the page's, so a refill that wrote the title again
    // would show.
    m_run->title()->setText(u"ユーザーの題"_s);
    list()->setCurrentRow(1);
    const QString chosen = m_run->box(u"txtTextPrev"_s)->toPlainText();
    QCOMPARE(chosen, base + u"main.jpg"_s);
    // The server's record runs on over all tests, so it is copied here and compared after the
    // click; an equal list means that nothing was requested again.
    const QStringList requests = m_server.requestedPaths();

    // A real mouse click near the left edge, at half height, where the tick mark is drawn; the
    // later click() calls only toggle the box.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QVERIFY(box->isChecked());
    QCOMPARE(listTexts(list()), withHttps);
    QVERIFY(list()->selectedItems().isEmpty());
    QCOMPARE(m_run->box(u"txtTextPrev"_s)->toPlainText(), chosen);
    QCOMPARE(m_run->title()->text(), u"ユーザーの題"_s);
    QCOMPARE(status(), u"OK"_s);
    QCOMPARE(m_server.requestedPaths(), requests);

    box->click();
    QCOMPARE(listTexts(list()), httpOnly);
    // A load takes the box as it stands.
    box->click();
    load(url(u"/product_eucjp.html"_s));
    QCOMPARE(listTexts(list()), withHttps);
}

void TestWindowLoad::failedLoadKeepsTitle_data()
{
    QTest::addColumn<QString>("urlText");
    QTest::addColumn<QString>("expectedStatus");
    QTest::addColumn<QString>("reason");
    QTest::newRow("time-out") << u"/never.html"_s << u"Timeout"_s << u"0.8 秒以内に読み込めませんでした"_s;
    // The message is specific to a refusal, so the port must be one where nothing listens.
    QTest::newRow("refused connection") << u"http://127.0.0.1:"_s + QString::number(closedPort()) + u"/"_s
                                        << u"Error"_s << u"接続できませんでした（サーバーが拒否しました）"_s;
    // The top-level domain .invalid is reserved and never resolves, so this row needs no network.
    QTest::newRow("host not found") << u"http://nothere.invalid/"_s << u"Error"_s
                                    << u"サーバーが見つかりません"_s;
    QTest::newRow("download") << u"/attachment.txt"_s << u"Error"_s
                              << u"ダウンロードになるページは読み込みません"_s;
    QTest::newRow("not a web page") << u"ftp://127.0.0.1/item"_s << u"Error"_s
                                    << u"http と https のページだけ読み込みます"_s;
}

// The caption stays the short code; the reason is the caption's tooltip and description, and shows in
// the status bar for a while. A load that succeeds takes it away again.
void TestWindowLoad::failedLoadKeepsTitle()
{
    QFETCH(QString, urlText);
    QFETCH(QString, expectedStatus);
    QFETCH(QString, reason);
    MainWindowDependencies quickTimeOut = testDependencies();
    // 800 ms gives the "0.8 秒" in the time-out row's reason; the two must change together.
    quickTimeOut.loadTimeoutMs = 800;
    // Replaces the window from init(). The new one is built before the assignment destroys the old
    // one, so both exist for a moment.
    m_run = std::make_unique<Started>(QStringList{}, quickTimeOut);
    load(url(u"/product_eucjp.html"_s));
    // Shows that the list was filled, so that the count of 0 after the failed load means it was
    // emptied.
    QCOMPARE(list()->count(), 7);
    m_run->title()->setText(u"ユーザーの題"_s);
    auto *caption = m_run->child<QLabel>(u"LblStatus"_s);
    auto *bar = m_run->child<QStatusBar>(u"STB1"_s);

    // Rows starting with a slash are paths on the fixture server; the others are complete
    // addresses and go in unchanged.
    load(urlText.startsWith(u'/') ? url(urlText) : urlText);

    QCOMPARE(status(), expectedStatus);
    QCOMPARE(caption->toolTip(), reason);
    QCOMPARE(caption->accessibleDescription(), reason);
    QCOMPARE(bar->currentMessage(), reason);
    QCOMPARE(m_run->title()->text(), u"ユーザーの題"_s);
    QCOMPARE(list()->count(), 0);
    // The empty list belongs to no page: the box does not bring back the pictures of the one before.
    m_run->child<QCheckBox>(u"chkHttps"_s)->click();
    QCOMPARE(list()->count(), 0);

    load(url(u"/sjis.html"_s));
    QCOMPARE(status(), u"OK"_s);
    QCOMPARE(caption->toolTip(), QString());
    QCOMPARE(caption->accessibleDescription(), QString());
    QCOMPARE(bar->currentMessage(), QString());
}

void TestWindowLoad::keysInUrlBox_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<bool>("loads");
    QTest::newRow("Return") << Qt::Key_Return << true;
    QTest::newRow("Enter of the keypad") << Qt::Key_Enter << true;
    QTest::newRow("Escape") << Qt::Key_Escape << false;
}

void TestWindowLoad::keysInUrlBox()
{
    QFETCH(Qt::Key, key);
    QFETCH(bool, loads);
    QLineEdit *box = line(u"txtUrl"_s);
    box->setText(url(u"/sjis.html"_s));
    box->setFocus();

    // The keypad's Enter arrives with the keypad modifier on a real keyboard, so the test sends it
    // too.
    QTest::keyClick(box, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);

    QCOMPARE(status(), loads ? u"OK"_s : QString());
    QCOMPARE(m_run->title()->text(), loads ? SjisTitle : QString());
    // Matters for the Escape row: the key must neither load nor close the window.
    QVERIFY(m_run->window->isVisible());
    QCOMPARE(box->text(), url(u"/sjis.html"_s));
}

void TestWindowLoad::secondLoadDuringWait()
{
    // Starts as a shape other than the expected one, so the last checks fail if the timer's code
    // never got that far.
    Qt::CursorShape duringWait = Qt::ArrowCursor;
    // Fires 300 ms into the wait of the load below and starts a second load inside the first. A
    // failed comparison in here leaves only the lambda, but is still recorded as a failure.
    QTimer::singleShot(300, this, [&] {
        QCOMPARE(status(), u"Loading"_s);
        duringWait = QGuiApplication::overrideCursor()->shape();
        load(url(u"/sjis.html"_s));
    });
    load(url(u"/slow.html"_s));

    // Reached after both loads have returned: the page asked for last must win, and the outer load
    // must not overwrite its status, title or list.
    QCOMPARE(status(), u"OK"_s);
    QCOMPARE(m_run->title()->text(), SjisTitle);
    QCOMPARE(listTexts(list()), QStringList{u"http://127.0.0.1:1/表示/ソ.jpg"_s});
    QCOMPARE(duringWait, Qt::WaitCursor);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr); // both loads gave the pointer back
}

void TestWindowLoad::drop_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<bool>("loads");
    QTest::newRow("text, blanks kept") << u"  %1 "_s << QList<QUrl>{} << true;
    // QLineEdit cuts text at 32767 characters by default. The address plus 40000 blanks goes
    // beyond that, and drop() compares the whole text.
    QTest::newRow("longer than a line box's default limit")
        << u"%1"_s + QString(40000, u' ') << QList<QUrl>{} << true;
    QTest::newRow("a link from a browser") << u"%1"_s << QList<QUrl>{QUrl(u"%1"_s)} << true;
    QTest::newRow("a file with its path as text")
        << u"/tmp/page.html"_s << QList<QUrl>{QUrl::fromLocalFile(u"/tmp/page.html"_s)} << false;
    QTest::newRow("a file only") << QString() << QList<QUrl>{QUrl::fromLocalFile(u"/tmp/a.txt"_s)} << false;
}

void TestWindowLoad::drop()
{
    QFETCH(QString, text);
    QFETCH(QList<QUrl>, urls);
    QFETCH(bool, loads);
    const QString pageUrl = url(u"/sjis.html"_s);
    text.replace(u"%1"_s, pageUrl);
    QMimeData data;
    if (!urls.isEmpty()) {
        for (QUrl &dropped : urls)
            dropped = QUrl(dropped.toString().replace(u"%1"_s, pageUrl));
        data.setUrls(urls);
    }
    // Null, not merely empty, marks the row that sets no text; replacing in a null string leaves
    // it null.
    if (!text.isNull())
        data.setText(text); // after setUrls, which sets a text of its own
    // A known text, so that a refused drop can be seen to leave the box alone.
    line(u"txtUrl"_s)->setText(u"before"_s);

    // As a drag arrives: the window must take it on entering before the drop is delivered.
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_run->window.get(), &enter);
    QCOMPARE(enter.isAccepted(), loads);
    // Sent even when the entering was refused, so the rows with files also check that the drop
    // itself loads nothing.
    QDropEvent event(QPointF(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_run->window.get(), &event);

    if (loads) {
        QCOMPARE(line(u"txtUrl"_s)->text(), text);
        QCOMPARE(status(), u"OK"_s);
        QCOMPARE(m_run->title()->text(), SjisTitle);
    } else {
        QCOMPARE(line(u"txtUrl"_s)->text(), u"before"_s);
        QCOMPARE(status(), QString());
    }
}

void TestWindowLoad::previewRefresh()
{
    const QString picture = url(u"/red40.png"_s);
    const std::optional<bool> holds(true);
    const std::optional<bool> lacks(false);
    m_run->choosePicture({picture}, 0);
    QCOMPARE(m_run->box(u"txtTextPrev"_s)->toPlainText(), picture);
    // The browser sets its page asynchronously, so the check is repeated until the markup holds
    // the address or the time runs out.
    QTRY_COMPARE_WITH_TIMEOUT(previewHolds(u"WebBrowser2"_s, picture), holds, WebWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(previewHolds(u"WebBrowser3"_s, picture), holds, WebWaitMs);
    QCOMPARE(m_run->child<QWebEngineView>(u"WebBrowser3"_s)->zoomFactor(), 0.25);

    m_run->child<QRadioButton>(u"optDivSize_6"_s)->click(); // "300"
    QTRY_COMPARE_WITH_TIMEOUT(previewHolds(u"WebBrowser2"_s, u"width=\"300\""_s), holds, WebWaitMs);

    // A click with no entry selected: the previews go empty, the URL box keeps the picture.
    list()->clearSelection();
    QCOMPARE(m_run->box(u"txtTextPrev"_s)->toPlainText(), picture);
    // Waits for a definite "not there"; a browser that gives no answer does not pass for an
    // emptied preview.
    QTRY_COMPARE_WITH_TIMEOUT(previewHolds(u"WebBrowser2"_s, picture), lacks, WebWaitMs);
}

void TestWindowLoad::widthOptionWithoutSelection()
{
    m_run->choosePicture({u"http://a/1.jpg"_s}, -1);
    auto *box = m_run->box(u"txtTextPrev"_s);
    // A marker that no picture would produce: if the width option rewrote the box without a
    // selection, it would be gone.
    box->setPlainText(u"unchanged"_s);
    m_run->child<QRadioButton>(u"optDivSize_6"_s)->click();
    QCOMPARE(box->toPlainText(), u"unchanged"_s);
}

void TestWindowLoad::closingDuringWait()
{
    QElapsedTimer clock;
    clock.start();
    // Closes the window while load() below is still waiting for a page that never arrives. With
    // the window as context, the timer is dropped if the window is destroyed first.
    QTimer::singleShot(300, m_run->window.get(), &QWidget::close);
    load(url(u"/never.html"_s));

    // The limit is far above the 300 ms at which the window closes, which leaves room for a slow
    // machine.
    QVERIFY2(clock.elapsed() < 10000, "the wait did not end with the window");
    QVERIFY(!m_run->window->isVisible());
    // Closing in the middle of a load must still leave the complete settings, 14 lines.
    QCOMPARE(settingsLines(m_run->dir).size(), 14);
}

LANVORO_TEST_GUI_MAIN(TestWindowLoad)
#include "tst_windowload.moc"
