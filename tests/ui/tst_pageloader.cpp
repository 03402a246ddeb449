/*
 * Drives a hidden browser page and two preview views against a web server running inside the test
 * process, and checks what comes back. A load call blocks in a nested event loop and returns an
 * outcome, which loadDisplay turns into the status, title and picture list that the window shows.
 * Tests with a _data method run once per row of it. The server and its request log last for the
 * whole run, while the loader is made anew for each test function and row. Page results arrive
 * asynchronously, so the checks wait on signals or poll with a limit.
 */
#include "core/imageharvest.h"
#include "core/linkbuilder.h"
#include "core/webstandard.h"
#include "tests/testenvironment.h"
#include "tests/ui/fixtureserver.h"
#include "tests/ui/processtree.h"
#include "ui/pageloader.h"
#include "ui/previewwriter.h"

#include <memory>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

// Lets PageLoad travel in a QVariant, which the test tables need to hold it as a column and to
// fetch it back.
Q_DECLARE_METATYPE(PageLoad)

namespace {

// Serves both as the loader's usual time-out and as the limit for polling. It is an upper bound: a
// wait ends as soon as its condition holds, so a large value costs time only when something fails.
constexpr int WebWaitMs = 20000;

// A port on which nothing listens: taken from the system, then given back.
quint16 closedPort()
{
    // Port 0 asks the system for any free port. A result of 0 means that not even this probe could
    // listen.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// Runs the script in the page and spins the event loop until the answer comes, which makes the
// asynchronous call usable in a plain comparison. The application world sees the same document as
// the page but not the page's script variables, and the setting that turns off a page's own
// JavaScript does not reach it.
QString runScript(QWebEnginePage *page, const QString &script)
{
    // Differs from an empty string on purpose: a test that expects "" must fail, not pass, when
    // the script never answers.
    QString result = u"<no answer>"_qs;
    bool answered = false;
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant &value) {
        result = value.toString();
        answered = true;
    });
    if (!QTest::qWaitFor([&] { return answered; }, WebWaitMs))
        qWarning("script gave no answer");
    return result;
}

// Gives the markup as the engine serialises it from the parsed document, not the text that was
// handed in. It stays empty when no answer comes within the limit.
QString documentMarkup(QWebEnginePage *page)
{
    QString markup;
    bool answered = false;
    page->toHtml([&](const QString &html) {
        markup = html;
        answered = true;
    });
    if (!QTest::qWaitFor([&] { return answered; }, WebWaitMs))
        qWarning("no markup came back");
    return markup;
}

// The same page in a browser on the screen: a shown view of a desktop window's size, with the
// browser's default settings. Its HTML once the document is complete, or "" when it does not load.
QString shownDocument(const QUrl &url)
{
    // Declared before the view so that it is destroyed after it: a page must not outlive its
    // profile. Without a storage name the profile is off the record, so nothing is carried over
    // from one row to the next.
    QWebEngineProfile profile;
    QWebEngineView view;
    // The view is the page's parent, so the page goes when the view goes, still ahead of the
    // profile.
    view.setPage(new QWebEnginePage(&profile, &view));
    view.resize(1024, 768);
    view.show();
    // Has to exist before the load starts, or a quick finish would be missed.
    QSignalSpy finished(&view, &QWebEngineView::loadFinished);
    view.load(url);
    // The order matters: the spy holds a signal to look at only when the wait succeeded. The first
    // argument of loadFinished tells whether the load went well.
    if (!finished.wait(WebWaitMs) || !finished.first().first().toBool())
        return {};
    return runScript(view.page(), u"document.documentElement.outerHTML"_qs);
}

// The size of the box around the strongly red pixels of the view as drawn; empty when there is none.
QSize redBox(QWidget *view)
{
    // The size is counted in pixels of the grabbed image. Uniting with a null rectangle gives the
    // other one, so the box starts at the first red pixel and grows: red from 0 to 39 in both
    // directions gives 40 x 40. With no red at all the rectangle stays null and its size is 0 x 0,
    // which the preview test compares against.
    const QImage image = view->grab().toImage();
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box.size();
}

} // namespace

// Slots ending in _data fill the table for the slot of the same name without that ending. Qt Test
// calls initTestCase once, and init and cleanup around each row.
class TestPageLoader final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void browserSwitches_data();
    void browserSwitches();
    void hiddenBrowser();
    void loadsPage_data();
    void loadsPage();
    void loadsDocumentsThatAreNoPages_data();
    void loadsDocumentsThatAreNoPages();
    void failures_data();
    void failures();
    void rendererGoneWhileReading();
    void jumpInsideLoadedPage();
    void timesOut();
    void leavesNothingRunning_data();
    void leavesNothingRunning();
    void sameDocumentAsShownPage_data();
    void sameDocumentAsShownPage();
    void secondLoadDuringWait();
    void cancelAllEndsEveryWait();
    void refusesWindowsAndDownloads();
    void deniesPermissions();
    void showsOutcome_data();
    void showsOutcome();

    void previewText();
    void previewShowsPicture();
    void previewRunsNoScript();

private:
    // Returns text and not a QUrl because the loader takes an address as text, including text that
    // is no valid address.
    QString url(const QString &path) const { return m_server.url(path).toString(); }

    // Its request log keeps growing over all tests, so a test that counts requests must take the
    // number before its own load and compare.
    FixtureServer m_server;
    // Declared after the server, so it is destroyed first. Between tests it is null.
    std::unique_ptr<PageLoader> m_loader;
};

// Sets up the routes that all tests share. serveFixture hands back the route it made, so status,
// delay, headers or the kind of answer can be changed in the same statement.
void TestPageLoader::initTestCase()
{
    // As in the program: before the first page is made.
    useBrowserSwitches();
    QVERIFY(m_server.listen());
    m_server.serveFixture(u"/product_eucjp.html"_qs, u"product_eucjp.html"_qs, "text/html; charset=EUC-JP");
    m_server.serveFixture(u"/sjis.html"_qs, u"sjis.html"_qs, "text/html; charset=Shift_JIS");
    m_server.serveFixture(u"/attributes.html"_qs, u"attributes.html"_qs, "text/html; charset=utf-8");
    m_server.serveFixture(u"/bare.html"_qs, u"bare.html"_qs, "text/html; charset=utf-8");
    // Has a body in spite of its status; the route at the end of this method has the same status
    // and none. The first counts as a completed load, the second as a failed one.
    m_server.serveFixture(u"/not_found.html"_qs, u"not_found.html"_qs, "text/html; charset=utf-8").status =
        404;
    m_server.serveFixture(u"/notes.txt"_qs, u"notes.txt"_qs, "text/plain; charset=utf-8");
    m_server.serveFixture(u"/red40.png"_qs, u"red40.png"_qs, "image/png");
    m_server.serveFixture(u"/dot.gif"_qs, u"dot.gif"_qs, "image/gif");
    m_server.serveFixture(u"/popup.html"_qs, u"popup.html"_qs, "text/html; charset=utf-8");
    m_server.serveFixture(u"/permission.html"_qs, u"permission.html"_qs, "text/html; charset=utf-8");
    // Each page is served under its own file name. The gallery pages are loaded twice by a test,
    // once by the loader and once in a shown view.
    for (const QString &page :
         {u"busy.html"_qs, u"busy_timer.html"_qs, u"gallery_picture.html"_qs, u"gallery_lazy.html"_qs,
          u"gallery_scroll.html"_qs, u"gallery_measure.html"_qs, u"gallery_resize.html"_qs,
          u"gallery_margin.html"_qs, u"gallery_far.html"_qs})
        m_server.serveFixture(u"/"_qs + page, page, "text/html; charset=utf-8");
    m_server.serveFixture(u"/gallery.js"_qs, u"gallery.js"_qs, "text/javascript");
    // Holds a page's completion back long enough for what a browser does on its first frames.
    m_server.serveFixture(u"/hold.gif"_qs, u"dot.gif"_qs, "image/gif").delayMs = 500;
    // The delay leaves room for timers that fire 200 to 400 ms into the load, so they find the
    // loader still waiting.
    m_server.serveFixture(u"/slow.html"_qs, u"bare.html"_qs, "text/html; charset=utf-8").delayMs = 3000;
    // The request is accepted but gets no answer, so a load of it can end only by time-out, by
    // cancelling or by another load taking its place.
    m_server.serveFixture(u"/never.html"_qs, u"bare.html"_qs, "text/html").answer =
        FixtureServer::Answer::Never;
    m_server.serveFixture(u"/refuse.html"_qs, u"bare.html"_qs, "text/html").answer =
        FixtureServer::Answer::Refuse;
    m_server.serveFixture(u"/attachment.txt"_qs, u"notes.txt"_qs, "text/plain")
        .headers.append(
            std::pair<QByteArray, QByteArray>("Content-Disposition", "attachment; filename=\"notes.txt\""));
    // Nothing but the status is set, so the answer carries no page for the browser to show.
    FixtureServer::Route emptyNotFound;
    emptyNotFound.status = 404;
    m_server.setRoute(u"/empty404.html"_qs, emptyNotFound);
}

void TestPageLoader::init()
{
    // A fresh loader brings back the full time-out and drops connections made to the old one, so a
    // test may change both without undoing it.
    m_loader = std::make_unique<PageLoader>(WebWaitMs);
}

void TestPageLoader::cleanup()
{
    // Ends the loader while the event loop and the server are still there, before the next row
    // builds its own.
    m_loader.reset();
}

// Each row gives the switches already set by the user and the text expected after the program's
// own feature is merged in.
void TestPageLoader::browserSwitches_data()
{
    QTest::addColumn<QString>("switches"); // from the environment
    QTest::addColumn<QString>("merged");

    const QString deferred = u"DeferBeginMainFrameDuringLoading"_qs;
    QTest::newRow("none") << QString() << u"--enable-features="_qs + deferred;
    // The leading blank and the doubled blank are dropped: the result has one blank between
    // switches.
    QTest::newRow("others kept") << u" --lang=ja  --disable-gpu"_qs
                                 << u"--lang=ja --disable-gpu --enable-features="_qs + deferred;
    QTest::newRow("into the user's features") << u"--enable-features=A,B --lang=ja"_qs
                                              << u"--enable-features=A,B,"_qs + deferred + u" --lang=ja"_qs;
    // Adding to the first list would have no effect, since a later switch of the same name
    // replaces an earlier one.
    QTest::newRow("into the last list, the one the engine takes")
        << u"--enable-features=A --enable-features=B"_qs
        << u"--enable-features=A --enable-features=B,"_qs + deferred;
    QTest::newRow("empty list") << u"--enable-features="_qs << u"--enable-features="_qs + deferred;
    // The feature is found although it is not the last in the list, and the text comes back
    // unchanged instead of naming it twice.
    QTest::newRow("there already") << u"--enable-features="_qs + deferred + u",A"_qs
                                   << u"--enable-features="_qs + deferred + u",A"_qs;
}

void TestPageLoader::browserSwitches()
{
    QFETCH(QString, switches);
    QFETCH(QString, merged);

    QCOMPARE(withBrowserSwitches(switches), merged);
}

// Checks the state before any load: a private profile of its own, scripts switched on because
// product pages build pictures with them, and no page reported as loaded.
void TestPageLoader::hiddenBrowser()
{
    QWebEnginePage *page = m_loader->page();
    QCOMPARE(page->objectName(), u"WebBrowser1"_qs);
    QVERIFY(page->profile()->isOffTheRecord());
    QVERIFY(page->profile() != QWebEngineProfile::defaultProfile());
    QVERIFY(page->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));
    QVERIFY(!m_loader->pageLoaded());
}

void TestPageLoader::loadsPage_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("pictures");

    // The JSON value counts, and the picture that the page's script builds comes twice: once as the
    // element it made, once in the script's own text. https and relative addresses do not count.
    QTest::newRow("EUC-JP product page")
        << u"/product_eucjp.html"_qs << u"【楽天市場】国産ひのき まな板 30cm 日本製：木工房たなか"_qs
        << QStringList{u"http://127.0.0.1:1/cabinet/ld.jpg"_qs,    u"http://127.0.0.1:1/cabinet/main.jpg"_qs,
                       u"http://127.0.0.1:1/cabinet/built.jpg"_qs, u"http://127.0.0.1:1/cabinet/built.jpg"_qs,
                       u"HTTP://127.0.0.1:1/CABINET/UPPER.JPG"_qs, u"http://127.0.0.1:1/cabinet/side.gif"_qs,
                       u"http://127.0.0.1:1/cabinet/logo.png"_qs};
    // In Shift_JIS the second byte of some characters equals the ASCII backslash: ソ is 83 5C and 表
    // is 95 5C. Code that handled the page byte by byte would damage the title and the picture's
    // address.
    QTest::newRow("Shift_JIS page, trail bytes 0x5C")
        << u"/sjis.html"_qs << u"ソフト表示能力テスト：十字型ソース"_qs
        << QStringList{u"http://127.0.0.1:1/表示/ソ.jpg"_qs};
    QTest::newRow("unquoted and single-quoted attributes")
        << u"/attributes.html"_qs << u"attributes"_qs
        << QStringList{u"http://127.0.0.1:1/unquoted.jpg"_qs, u"http://127.0.0.1:1/double.gif"_qs,
                       u"http://127.0.0.1:1/single.png"_qs};
    QTest::newRow("no title, no picture") << u"/bare.html"_qs << QString() << QStringList();
    QTest::newRow("404 with a page of the server's")
        << u"/not_found.html"_qs << u"404 ページが見つかりません"_qs
        << QStringList{u"http://127.0.0.1:1/err/404.png"_qs};
}

void TestPageLoader::loadsPage()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QFETCH(QStringList, pictures);

    // Connected before the load, because load returns only after the signal has been sent. Exactly
    // one is expected, even for pages whose scripts change the document.
    QSignalSpy completions(m_loader.get(), &PageLoader::documentComplete);
    const LoadOutcome outcome = m_loader->load(url(path));

    QCOMPARE(outcome.result, PageLoad::Completed);
    QVERIFY(m_loader->pageLoaded());
    QCOMPARE(completions.count(), 1);
    QVERIFY2(outcome.html.startsWith(u"<html"), qPrintable(outcome.html.left(80)));
    QVERIFY(outcome.html.endsWith(u"</html>"));
    const LoadDisplay display = loadDisplay(outcome);
    QCOMPARE(display.status, u"OK"_qs);
    // The optional must be set even for a page without a title: set but empty clears the title
    // box, while an unset one would leave the old title there.
    QCOMPARE(display.title, std::optional<QString>(title));
    // Compares order and repeats too. On failure the message shows the list that was found and the
    // whole document.
    QVERIFY2(display.pictures == pictures,
             qPrintable(display.pictures.join(u'\n') + u"\n"_qs + outcome.html));
}

// For a bare picture the browser makes a document with an img element whose source is the address
// itself, so harvesting that document finds the address. Plain text gets a document without a
// picture.
void TestPageLoader::loadsDocumentsThatAreNoPages_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shownText"); // in the document the browser makes around it
    QTest::addColumn<bool>("listsItself");  // the picture's own URL comes into the list

    QTest::newRow("PNG") << u"/red40.png"_qs << u"<img"_qs << true;
    QTest::newRow("GIF") << u"/dot.gif"_qs << u"<img"_qs << true;
    QTest::newRow("plain text") << u"/notes.txt"_qs << u"二行目"_qs << false;
}

void TestPageLoader::loadsDocumentsThatAreNoPages()
{
    QFETCH(QString, path);
    QFETCH(QString, shownText);
    QFETCH(bool, listsItself);

    const LoadOutcome outcome = m_loader->load(url(path));

    QCOMPARE(outcome.result, PageLoad::Completed);
    QVERIFY2(outcome.html.contains(shownText), qPrintable(outcome.html));
    const LoadDisplay display = loadDisplay(outcome);
    QCOMPARE(display.status, u"OK"_qs);
    QCOMPARE(display.pictures, listsItself ? QStringList{url(path)} : QStringList());
}

// The second column separates addresses turned down before any request goes to the test server
// from those where the server is asked and its answer makes the load fail.
void TestPageLoader::failures_data()
{
    QTest::addColumn<QString>("urlText"); // "%1" stands for the server's origin
    QTest::addColumn<bool>("reachesServer");

    // The port is looked up while the table is built, and nothing listens there when the row runs,
    // so the system refuses the connection.
    QTest::newRow("refused connection")
        << u"http://127.0.0.1:"_qs + QString::number(closedPort()) + u"/item/"_qs << false;
    // Port 1 is on the browser engine's list of blocked ports, so the load fails without a
    // connection being tried. The fixtures use the same port for pictures that need an address but
    // no content.
    QTest::newRow("port the browser keeps away from") << u"http://127.0.0.1:1/item/"_qs << false;
    QTest::newRow("connection closed without answer") << u"%1/refuse.html"_qs << true;
    QTest::newRow("404 without a body") << u"%1/empty404.html"_qs << true;
    QTest::newRow("answer is a download") << u"%1/attachment.txt"_qs << true;
    QTest::newRow("empty text") << QString() << false;
    QTest::newRow("blanks only") << u"  \t "_qs << false;
    QTest::newRow("no host") << u"http://"_qs << false;
    QTest::newRow("script URL") << u"javascript:document.title='x'"_qs << false;
    QTest::newRow("data URL") << u"data:text/html,<title>x</title>"_qs << false;
}

void TestPageLoader::failures()
{
    QFETCH(QString, urlText);
    QFETCH(bool, reachesServer);
    const QString origin = u"http://127.0.0.1:"_qs + QString::number(m_server.port());
    const qsizetype requestsBefore = m_server.requestedPaths().size();

    // Rows without the placeholder pass through unchanged, so the empty and the blank text reach
    // the loader as they are.
    const LoadOutcome outcome = m_loader->load(urlText.replace(u"%1"_qs, origin));

    QCOMPARE(outcome.result, PageLoad::Failed);
    QCOMPARE(outcome.html, QString());
    QCOMPARE(loadDisplay(outcome).status, u"Error"_qs);
    // Compares two truth values, so it works both ways: a row marked false also fails if a request
    // did reach the server.
    QCOMPARE(m_server.requestedPaths().size() > requestsBefore, reachesServer);
}

// Covers the gap between the document being complete and its HTML being read. The load must then
// end as Failed instead of waiting for an answer that cannot come, and the loader must be able to
// load again.
void TestPageLoader::rendererGoneWhileReading()
{
    QSignalSpy gone(m_loader->page(), &QWebEnginePage::renderProcessTerminated);
    const QMetaObject::Connection kill = connect(m_loader.get(), &PageLoader::documentComplete, this, [this] {
        m_loader->page()->load(QUrl(u"chrome://kill"_qs));
    });

    QCOMPARE(m_loader->load(url(u"/bare.html"_qs)).result, PageLoad::Failed);

    QCOMPARE(gone.count(), 1);
    // Without this the next load would have its renderer killed as well.
    disconnect(kill);
    QCOMPARE(m_loader->load(url(u"/attributes.html"_qs)).result, PageLoad::Completed);
}

// An address that differs from the loaded one only after the # moves within the document and sends
// no request. The loader must still notice the end of such a load and return the same HTML, not
// wait until the time-out.
void TestPageLoader::jumpInsideLoadedPage()
{
    const LoadOutcome page = m_loader->load(url(u"/attributes.html"_qs));
    QCOMPARE(page.result, PageLoad::Completed);
    const qsizetype requests = m_server.requestedPaths().size();

    const LoadOutcome jump = m_loader->load(url(u"/attributes.html#part"_qs));

    QCOMPARE(jump.result, PageLoad::Completed);
    QCOMPARE(jump.html, page.html);
    QCOMPARE(m_server.requestedPaths().size(), requests);
    // The document differs this time, so the part after the # does not turn this into a jump: it
    // is an ordinary load.
    QCOMPARE(m_loader->load(url(u"/bare.html#part"_qs)).result, PageLoad::Completed);
}

// A time-out must also stop the page, not just the wait. Stopping is asynchronous, so the loading
// state is polled.
void TestPageLoader::timesOut()
{
    m_loader->setTimeoutMs(300);
    const LoadOutcome outcome = m_loader->load(url(u"/never.html"_qs));
    QCOMPARE(outcome.result, PageLoad::TimedOut);
    QCOMPARE(loadDisplay(outcome).status, u"Timeout"_qs);
    QVERIFY(!m_loader->pageLoaded());
    QTRY_VERIFY_WITH_TIMEOUT(!m_loader->page()->isLoading(), WebWaitMs);

    // The loader is ready for the next page.
    m_loader->setTimeoutMs(WebWaitMs);
    QCOMPARE(m_loader->load(url(u"/attributes.html"_qs)).result, PageLoad::Completed);
}

void TestPageLoader::leavesNothingRunning_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<PageLoad>("result");

    // The short time-out keeps this row quick, since the script lets the load end in no other way.
    // The other row completes and leaves its timer going.
    QTest::newRow("script that never yields") << u"/busy.html"_qs << 1000 << PageLoad::TimedOut;
    QTest::newRow("timer that keeps a core busy")
        << u"/busy_timer.html"_qs << WebWaitMs << PageLoad::Completed;
}

// After a load has ended, by completion or by time-out, the renderer processes that ran the page
// must end too, so that its scripts use no more processor time.
void TestPageLoader::leavesNothingRunning()
{
    QFETCH(QString, path);
    QFETCH(int, timeoutMs);
    QFETCH(PageLoad, result);
    auto lookUp = std::make_unique<proctree::RendererLookUp>(m_loader->page());
    m_loader->setTimeoutMs(timeoutMs);

    QCOMPARE(m_loader->load(url(path)).result, result);

    // Taken before the next load, as the processes of this page are the ones to follow.
    const QList<qint64> renderers = lookUp->pids();
    lookUp.reset();
    // With an empty list the loop below would check nothing and the test would pass without proof.
    QVERIFY(!renderers.isEmpty());
    for (const qint64 pid : renderers)
        QTRY_VERIFY_WITH_TIMEOUT(!proctree::processRuns(pid), WebWaitMs);
    // Every product page is on the same host: the next one loads as usual.
    m_loader->setTimeoutMs(WebWaitMs);
    const LoadOutcome next = m_loader->load(url(u"/attributes.html"_qs));
    QCOMPARE(next.result, PageLoad::Completed);
    QCOMPARE(GetHtmlTitle(next.html), u"attributes"_qs);
}

// Each row names a page whose script adds pictures only after something a browser does while
// laying out or drawing: an observer firing, a scroll event, an animation frame, a measured size.
// A hidden page that skipped those steps would miss them.
void TestPageLoader::sameDocumentAsShownPage_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("gallery"); // the pictures the page's script adds in a browser

    const QString base = u"http://127.0.0.1:1/gallery/"_qs;
    QTest::newRow("gallery after the main picture's load event")
        << u"/gallery_picture.html"_qs << QStringList{base + u"picture-1.jpg"_qs, base + u"picture-2.jpg"_qs};
    QTest::newRow("lazy loading by an intersection observer")
        << u"/gallery_lazy.html"_qs << QStringList{base + u"lazy-1.jpg"_qs, base + u"lazy-2.jpg"_qs};
    // A frame runs its scroll events before its animation frame callbacks.
    QTest::newRow("scroll handler and animation frame")
        << u"/gallery_scroll.html"_qs << QStringList{base + u"scroll-1.jpg"_qs, base + u"frame-1.jpg"_qs};
    QTest::newRow("offsetWidth and getBoundingClientRect")
        << u"/gallery_measure.html"_qs << QStringList{base + u"wide-1.jpg"_qs, base + u"wide-2.jpg"_qs};
    QTest::newRow("resize observer and a frame's resize event")
        << u"/gallery_resize.html"_qs
        << QStringList{base + u"observed-1.jpg"_qs, base + u"resize-400.jpg"_qs};
    // Long text below the window, laid out later or with estimated heights, would move what comes
    // after it into or out of the observer's reach.
    QTest::newRow("lazy loading 1000 pixels ahead, after long text")
        << u"/gallery_margin.html"_qs << QStringList{base + u"margin-1.jpg"_qs};
    QTest::newRow("size and place of a block far below the window")
        << u"/gallery_far.html"_qs << QStringList{base + u"far-1.jpg"_qs, base + u"far-2.jpg"_qs};
}

// Loads the page once through the loader and once in a visible window, and expects the same
// document down to the last character.
void TestPageLoader::sameDocumentAsShownPage()
{
    QFETCH(QString, path);
    QFETCH(QStringList, gallery);

    const LoadOutcome outcome = m_loader->load(url(path));
    const QString shown = shownDocument(m_server.url(path));

    QCOMPARE(outcome.result, PageLoad::Completed);
    QVERIFY2(!shown.isEmpty(), "the shown page did not load");
    // The shown page comes first: if it lacks the gallery, the fixture or the environment is at
    // fault and not the loader. The lists are joined so that a failure prints the addresses.
    QCOMPARE(HarvestImageUrls(shown).join(u" "), gallery.join(u" "));
    QCOMPARE(HarvestImageUrls(outcome.html).join(u" "), gallery.join(u" "));
    QCOMPARE(GetHtmlTitle(outcome.html), GetHtmlTitle(shown));
    QCOMPARE(outcome.html, shown);
}

// The timer fires 300 ms into the wait for the slow page, so the inner load runs on top of the
// outer call and replaces its page. Both calls share one browser page, so both return the document
// that was loaded last.
void TestPageLoader::secondLoadDuringWait()
{
    QStringList finished;
    LoadOutcome inner;
    QTimer::singleShot(300, this, [&] {
        inner = m_loader->load(url(u"/attributes.html"_qs));
        finished.append(u"inner"_qs);
    });
    const LoadOutcome outer = m_loader->load(url(u"/slow.html"_qs));
    finished.append(u"outer"_qs);

    // The outer call cannot return before the inner one, which sits above it on the call stack.
    QCOMPARE(finished, (QStringList{u"inner"_qs, u"outer"_qs}));
    QCOMPARE(inner.result, PageLoad::Completed);
    QCOMPARE(outer.result, PageLoad::Completed);
    QCOMPARE(GetHtmlTitle(inner.html), u"attributes"_qs);
    QCOMPARE(outer.html, inner.html);
    // Shows that the outer load had really been under way and was not dropped before its request.
    QVERIFY(m_server.requestedPaths().contains(u"/slow.html"_qs));
}

// Two waits are stacked: the slow page from the start, and at 200 ms a page that never answers. At
// about 400 ms one cancelAll has to end both, long before the slow page's answer is due at 3000
// ms.
void TestPageLoader::cancelAllEndsEveryWait()
{
    // With the full time-out, only the cancel can end these waits early.
    LoadOutcome inner;
    QTimer::singleShot(200, this, [&] {
        // Must be armed before the load on the next line, because that call blocks until the
        // cancel comes.
        QTimer::singleShot(200, this, [&] { m_loader->cancelAll(); });
        inner = m_loader->load(url(u"/never.html"_qs));
    });
    const LoadOutcome outer = m_loader->load(url(u"/slow.html"_qs));

    QCOMPARE(inner.result, PageLoad::Cancelled);
    QCOMPARE(outer.result, PageLoad::Cancelled);
    QTRY_VERIFY_WITH_TIMEOUT(!m_loader->page()->isLoading(), WebWaitMs);
    m_loader->cancelAll(); // nothing to cancel: no effect
    QCOMPARE(m_loader->load(url(u"/bare.html"_qs)).result, PageLoad::Completed);
}

void TestPageLoader::refusesWindowsAndDownloads()
{
    QWebEngineProfile *profile = m_loader->page()->profile();
    QList<QWebEngineDownloadRequest::DownloadState> downloads;
    // Connected after the loader was built. Slots run in the order of connection, so a handler
    // that the loader has connected by then has already dealt with the download when its state is
    // noted here.
    connect(profile, &QWebEngineProfile::downloadRequested, this,
            [&](QWebEngineDownloadRequest *download) { downloads.append(download->state()); });

    // The page opens a window and clicks a link with a download attribute while it loads.
    const LoadOutcome page = m_loader->load(url(u"/popup.html"_qs));
    QCOMPARE(page.result, PageLoad::Completed);
    QCOMPARE(GetHtmlTitle(page.html), u"refused"_qs);
    // The download request may come after the page has completed, so it is waited for.
    QTRY_COMPARE_WITH_TIMEOUT(downloads.size(), 1, WebWaitMs);

    // An answer that is a download fails the load; its page is gone before the download could start.
    QCOMPARE(m_loader->load(url(u"/attachment.txt"_qs)).result, PageLoad::Failed);
    QCOMPARE(m_loader->load(url(u"/bare.html"_qs)).result, PageLoad::Completed);

    // Checked only now, after all three loads, so that a download reported late is covered too.
    for (const QWebEngineDownloadRequest::DownloadState state : std::as_const(downloads))
        QCOMPARE(state, QWebEngineDownloadRequest::DownloadCancelled);
    // The window's target was never even asked for, so the window was refused before it could
    // load.
    QVERIFY(!m_server.requestedPaths().contains(u"/popup-target.html"_qs));
    const QDir downloadDir(profile->downloadPath());
    // Hidden entries are listed as well, so a partly written file under a hidden name would show
    // up.
    QCOMPARE(downloadDir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// The page writes the answer it got into its title. The title "denied" together with one recorded
// request shows that the page did ask and was turned down, not that it never asked.
void TestPageLoader::deniesPermissions()
{
    // The page asks while it loads; its completion waits for a held picture.
    QSignalSpy asked(m_loader->page(), &QWebEnginePage::featurePermissionRequested);

    const LoadOutcome outcome = m_loader->load(url(u"/permission.html"_qs));

    QCOMPARE(outcome.result, PageLoad::Completed);
    QCOMPARE(GetHtmlTitle(outcome.html), u"denied"_qs);
    QCOMPARE(asked.count(), 1);
}

void TestPageLoader::showsOutcome_data()
{
    QTest::addColumn<PageLoad>("result");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("title"); // the box held "前の商品"
    QTest::addColumn<QStringList>("pictures");

    QTest::newRow("completed") << PageLoad::Completed
                               << u"<html><head><title>新しい商品</title></head><body>"
                                  u"<img src=\"http://a/2.jpg\"><img src=\"http://a/1.jpg\"></body></html>"_qs
                               << u"OK"_qs << u"新しい商品"_qs
                               << QStringList{u"http://a/2.jpg"_qs, u"http://a/1.jpg"_qs};
    // An empty document still counts as completed, so the old title is cleared. In the rows for
    // time-out, failure and cancelling the old title stays.
    QTest::newRow("completed, nothing in it")
        << PageLoad::Completed << QString() << u"OK"_qs << QString() << QStringList();
    QTest::newRow("timed out") << PageLoad::TimedOut << QString() << u"Timeout"_qs << u"前の商品"_qs
                               << QStringList();
    QTest::newRow("failed") << PageLoad::Failed << QString() << u"Error"_qs << u"前の商品"_qs
                            << QStringList();
    // A cancelled load leaves the status empty, neither "Error" nor the "Loading" that stood
    // there.
    QTest::newRow("cancelled") << PageLoad::Cancelled << QString() << QString() << u"前の商品"_qs
                               << QStringList();
}

void TestPageLoader::showsOutcome()
{
    QFETCH(PageLoad, result);
    QFETCH(QString, html);
    QFETCH(QString, status);
    QFETCH(QString, title);
    QFETCH(QStringList, pictures);
    // The widgets start out as an earlier page left them, with a title, two pictures and a
    // selected row, so that what is kept and what is cleared can be told apart.
    QLabel statusLabel(u"Loading"_qs);
    QLineEdit titleBox(u"前の商品"_qs);
    QListWidget list;
    list.addItems({u"http://old/1.jpg"_qs, u"http://old/2.jpg"_qs});
    list.setCurrentRow(1);

    showLoadDisplay(loadDisplay({result, html}), &statusLabel, &titleBox, &list);

    QCOMPARE(statusLabel.text(), status);
    QCOMPARE(titleBox.text(), title);
    QStringList shown;
    for (int row = 0; row < list.count(); ++row)
        shown.append(list.item(row)->text());
    QCOMPARE(shown, pictures);
    // The row selected before belonged to the old list. No row may be current afterwards, not even
    // the first of the new pictures.
    QCOMPARE(list.currentRow(), -1);
    QVERIFY(list.selectedItems().isEmpty());
}

// The tag goes into the body unchanged. An empty tag still gives a whole document, which is how a
// preview is emptied.
void TestPageLoader::previewText()
{
    QCOMPARE(PreviewWriter::previewText(u"<img src=\"http://a/1.jpg\" border=\"0\">"_qs),
             u"<HTML><BODY style=\"margin:0px;\"><img src=\"http://a/1.jpg\" border=\"0\"></BODY></HTML>"_qs);
    QCOMPARE(PreviewWriter::previewText(QString()), u"<HTML><BODY style=\"margin:0px;\"></BODY></HTML>"_qs);
}

void TestPageLoader::previewShowsPicture()
{
    // The sizes of the window's previews (8655 x 2055 and 3615 x 2055 twips).
    QWebEngineView actual;
    QWebEngineView quarter;
    // At 96 dots per inch a pixel is 15 twips: 8655 / 15 = 577, 2055 / 15 = 137 and 3615 / 15 =
    // 241.
    actual.resize(577, 137);
    quarter.resize(241, 137);
    PreviewWriter writer(&actual, &quarter);
    actual.show();
    quarter.show();
    QSignalSpy actualLoaded(&actual, &QWebEngineView::loadFinished);
    QSignalSpy quarterLoaded(&quarter, &QWebEngineView::loadFinished);

    const QString tag = MakeImageTag(url(u"/red40.png"_qs), NoWidthCaption);
    // Other tests fetch the same picture, so only a rise in the count shows that the preview asked
    // for it.
    const qsizetype requestsBefore = m_server.requestCount(u"/red40.png"_qs);
    writer.write(tag);

    QTRY_VERIFY_WITH_TIMEOUT(actualLoaded.count() == 1 && quarterLoaded.count() == 1, WebWaitMs);
    QVERIFY(m_server.requestCount(u"/red40.png"_qs) > requestsBefore);
    // Written in lower case although the preview text has BODY in capitals, because the engine
    // serialises element names that way.
    const QString body = u"<body style=\"margin:0px;\">"_qs + tag + u"</body>"_qs;
    QVERIFY2(documentMarkup(actual.page()).contains(body), qPrintable(documentMarkup(actual.page())));
    QVERIFY(documentMarkup(quarter.page()).contains(body));
    // The 40 x 40 picture, drawn at its size and at a quarter of it.
    QTRY_COMPARE_WITH_TIMEOUT(redBox(&actual), QSize(40, 40), WebWaitMs);
    // A quarter of 40 is 10. Polled, because the picture may be drawn some time after the load has
    // finished.
    QTRY_COMPARE_WITH_TIMEOUT(redBox(&quarter), QSize(10, 10), WebWaitMs);

    // A refresh with no picture chosen empties both; the quarter zoom stays for the next picture.
    writer.write(QString());
    // Waiting for the exact count ties the check to this write: each write must cause one finished
    // load per view, no more.
    QTRY_VERIFY_WITH_TIMEOUT(actualLoaded.count() == 2 && quarterLoaded.count() == 2, WebWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(redBox(&actual), QSize(0, 0), WebWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(redBox(&quarter), QSize(0, 0), WebWaitMs);
    writer.write(tag);
    QTRY_VERIFY_WITH_TIMEOUT(actualLoaded.count() == 3 && quarterLoaded.count() == 3, WebWaitMs);
    // Proves that the zoom survived the empty document in between; without it the box would be 40
    // wide.
    QTRY_COMPARE_WITH_TIMEOUT(redBox(&quarter), QSize(10, 10), WebWaitMs);

    // Unlike writing an empty text, this takes both views to about:blank, which is seen in their
    // address.
    writer.blank();
    QTRY_COMPARE_WITH_TIMEOUT(actual.url(), QUrl(u"about:blank"_qs), WebWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(quarter.url(), QUrl(u"about:blank"_qs), WebWaitMs);
}

// Offers two ways for a script to run, an error handler on a picture and a script element. Either
// would change the document's title.
void TestPageLoader::previewRunsNoScript()
{
    QWebEngineView actual;
    QWebEngineView quarter;
    PreviewWriter writer(&actual, &quarter);
    QSignalSpy actualLoaded(&actual, &QWebEngineView::loadFinished);
    QSignalSpy quarterLoaded(&quarter, &QWebEngineView::loadFinished);

    writer.write(
        u"<img src=\""_qs + url(u"/missing.png"_qs) +
        u"\" onerror=\"document.title='script ran'\"><script>document.title='script ran'</script>"_qs);

    QTRY_VERIFY_WITH_TIMEOUT(actualLoaded.count() == 1 && quarterLoaded.count() == 1, WebWaitMs);
    // No route is set up for this picture. The request shows that the markup was really processed
    // and the picture tried, so the error handler had its chance.
    QVERIFY(m_server.requestedPaths().contains(u"/missing.png"_qs));
    // An empty title is the proof. If the question itself got no answer, runScript would return
    // its placeholder text and the comparison would fail.
    QCOMPARE(runScript(quarter.page(), u"document.title"_qs), QString());
    QCOMPARE(runScript(actual.page(), u"document.title"_qs), QString());
    // Nor do they keep the pictures they showed on disk.
    QVERIFY(actual.page()->profile()->isOffTheRecord());
    QVERIFY(quarter.page()->profile()->isOffTheRecord());
}

LANVORO_TEST_GUI_MAIN(TestPageLoader)

#include "tst_pageloader.moc"
