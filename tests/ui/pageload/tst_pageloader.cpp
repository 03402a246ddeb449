/*
 * Drives PageLoader against a FixtureServer and checks what each load returns: the outcome, the
 * failure with its detail, and the HTML with the title and pictures drawn from it. The server's
 * routes are set up once for the whole run, while every test starts with a new loader. A load runs
 * an event loop until it ends, so a test that has to act in the middle of one starts a timer or
 * connects a signal beforehand. Tests that count requests compare with a count taken earlier in
 * the same test. The last two tests turn to PreviewWriter and the views it fills.
 */
#include "core/imageharvest.h"
#include "core/linkbuilder.h"
#include "core/webstandard.h"
#include "tests/support/fixtureserver.h"
#include "tests/support/processtree.h"
#include "tests/support/testenvironment.h"
#include "tests/support/webwait.h"
#include "ui/pageload/pageloader.h"
#include "ui/pageload/previewwriter.h"

#include <memory>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

using namespace Qt::Literals::StringLiterals;

// These enums travel through addColumn and QFETCH as data columns; the macro has to stand outside
// the namespace below.
Q_DECLARE_METATYPE(PageLoad)
Q_DECLARE_METATYPE(LoadFailure)

namespace {

// The same page in a browser on the screen: a shown view of a desktop window's size, with the
// browser's default settings. Its HTML once the document is complete, or "" when it does not load.
QString shownDocument(const QUrl &url)
{
    // Declared before the view, so that it is destroyed after the view and the page the view owns:
    // a profile must outlive its pages. Without a storage name it is off the record, so no cache
    // on disk influences the comparison.
    QWebEngineProfile profile;
    QWebEngineView view;
    view.setPage(new QWebEnginePage(&profile, &view));
    view.resize(1024, 768);
    view.show();
    // Watching starts before the load, so that an early signal is not missed.
    QSignalSpy finished(&view, &QWebEngineView::loadFinished);
    view.load(url);
    // The first wait ends on a time-out, the second check on a load that reported false; the
    // caller sees "" for both.
    if (!finished.wait(WebWaitMs) || !finished.first().first().toBool())
        return {};
    // outerHTML begins at the html element and leaves the doctype out, which makes it comparable
    // with the loader's HTML; loadsPage checks that this begins the same way.
    return runScript(view.page(), u"document.documentElement.outerHTML"_s).value_or(QString());
}

// The size of the box around the strongly red pixels of the view as drawn; empty when there is none.
QSize redBox(QWidget *view)
{
    const QImage image = view->grab().toImage();
    // Uniting an empty rectangle with another gives the other, so the first red pixel starts the
    // box and later ones stretch it: pixels at (0,0) and (39,39) give 40 x 40. Without a red pixel
    // the size stays 0 x 0.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // The limits leave room for small shifts of colour but drop edges blended with white:
            // (220,40,40) counts, (255,128,128) does not.
            if (qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box.size();
}

} // namespace

// Qt Test runs a function that has a _data twin once for each row, with init() and cleanup()
// around every row, so rows share the server but not the loader.
class TestPageLoader final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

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

    void previewShowsPicture();
    void previewRunsNoScript();

private:
    QString url(const QString &path) const { return m_server.url(path).toString(); }
    // The page of the next load, or of the load under way.
    QWebEnginePage *page() const { return m_loader->findChild<QWebEnginePage *>(u"WebBrowser1"_s); }
    // The default time-out is long enough that a test which does not ask for a shorter one fails
    // on a real hang rather than on a slow machine.
    LoadOutcome load(const QString &urlText, int timeoutMs = WebWaitMs) const
    {
        return m_loader->load(urlText, timeoutMs);
    }

    FixtureServer m_server;
    std::unique_ptr<PageLoader> m_loader;
};

void TestPageLoader::initTestCase()
{
    // As in the program: before the first page is made.
    useBrowserSwitches();
    QVERIFY(m_server.listen());
    m_server.serveShopPages();
    m_server.serveFixture(u"/attributes.html"_s, u"attributes.html"_s, "text/html; charset=utf-8");
    m_server.serveFixture(u"/bare.html"_s, u"bare.html"_s, "text/html; charset=utf-8");
    // serveFixture hands back the route it made, so a status, delay, answer or header can be set
    // on it directly. This 404 carries a body and therefore counts as a page, unlike the one
    // without a body below.
    m_server.serveFixture(u"/not_found.html"_s, u"not_found.html"_s, "text/html; charset=utf-8").status = 404;
    m_server.serveFixture(u"/notes.txt"_s, u"notes.txt"_s, "text/plain; charset=utf-8");
    m_server.serveFixture(u"/dot.gif"_s, u"dot.gif"_s, "image/gif");
    m_server.serveFixture(u"/popup.html"_s, u"popup.html"_s, "text/html; charset=utf-8");
    m_server.serveFixture(u"/permission.html"_s, u"permission.html"_s, "text/html; charset=utf-8");
    // Each of these is served under its own file name, so a row's path names its fixture.
    for (const QString &page : {u"busy.html"_s, u"busy_timer.html"_s, u"gallery_picture.html"_s,
                                u"gallery_lazy.html"_s, u"gallery_scroll.html"_s, u"gallery_measure.html"_s,
                                u"gallery_resize.html"_s, u"gallery_margin.html"_s, u"gallery_far.html"_s})
        m_server.serveFixture(u"/"_s + page, page, "text/html; charset=utf-8");
    m_server.serveFixture(u"/gallery.js"_s, u"gallery.js"_s, "text/javascript");
    // Holds a page's completion back long enough for what a browser does on its first frames.
    m_server.serveFixture(u"/hold.gif"_s, u"dot.gif"_s, "image/gif").delayMs = 500;
    // The connection is closed without an answer, which the browser reports as an empty response;
    // the fixture named here is never delivered.
    m_server.serveFixture(u"/refuse.html"_s, u"bare.html"_s, "text/html").answer =
        FixtureServer::Answer::Refuse;
    // The same text is shown as a page under /notes.txt; the Content-Disposition header alone
    // turns it into a download.
    m_server.serveFixture(u"/attachment.txt"_s, u"notes.txt"_s, "text/plain")
        .headers.append(
            std::pair<QByteArray, QByteArray>("Content-Disposition", "attachment; filename=\"notes.txt\""));
    // A route without a body. With status 404 the browser has nothing to show and the load fails;
    // with 204, below, it drops the navigation.
    FixtureServer::Route emptyNotFound;
    emptyNotFound.status = 404;
    m_server.setRoute(u"/empty404.html"_s, emptyNotFound);
    FixtureServer::Route noContent;
    noContent.status = 204;
    m_server.setRoute(u"/nocontent.html"_s, noContent);
}

void TestPageLoader::init()
{
    m_loader = std::make_unique<PageLoader>();
}

// Without this the last loader would live until the test object itself is destroyed, after all
// tests have ended.
void TestPageLoader::cleanup()
{
    m_loader.reset();
}

void TestPageLoader::hiddenBrowser()
{
    // The page is there before any load, so a test can attach a spy to it first.
    QWebEnginePage *page = this->page();
    QVERIFY(page);
    // An off-the-record profile keeps cookies and cache in memory, and a profile apart from the
    // default one shares nothing with other views that use that one.
    QVERIFY(page->profile()->isOffTheRecord());
    QVERIFY(page->profile() != QWebEngineProfile::defaultProfile());
    QVERIFY(page->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));

    // Each load has a page of its own; the one that served gives up the name.
    QCOMPARE(load(url(u"/bare.html"_s)).result, PageLoad::Completed);
    // findChildren goes through all descendants, so a count of 1 means that no used page still
    // answers to the name, even if it has not been deleted yet.
    QCOMPARE(m_loader->findChildren<QWebEnginePage *>(u"WebBrowser1"_s).size(), 1);
    // The old pointer is only compared, never followed, as its page may be gone by now.
    QVERIFY(this->page() != page);
}

void TestPageLoader::loadsPage_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    // The expected addresses are on port 1, which the browser refuses to contact, so the pictures
    // fail at once and need no files on the server. Only their addresses in the document matter.
    QTest::addColumn<QStringList>("pictures");

    // The JSON value counts, and the picture that the page's script builds comes twice: once as the
    // element it made, once in the script's own text. https and relative addresses do not count.
    QTest::newRow("EUC-JP product page")
        << u"/product_eucjp.html"_s << u"【楽天市場】国産ひのき まな板 30cm 日本製：木工房たなか"_s
        << QStringList{u"http://127.0.0.1:1/cabinet/ld.jpg"_s,    u"http://127.0.0.1:1/cabinet/main.jpg"_s,
                       u"http://127.0.0.1:1/cabinet/built.jpg"_s, u"http://127.0.0.1:1/cabinet/built.jpg"_s,
                       u"HTTP://127.0.0.1:1/CABINET/UPPER.JPG"_s, u"http://127.0.0.1:1/cabinet/side.gif"_s,
                       u"http://127.0.0.1:1/cabinet/logo.png"_s};
    // In Shift_JIS, 表 is 0x95 0x5C and ソ is 0x83 0x5C, and 0x5C alone is a backslash. Decoding
    // byte by byte would spoil both the title and the picture's address.
    QTest::newRow("Shift_JIS page, trail bytes 0x5C")
        << u"/sjis.html"_s << u"ソフト表示能力テスト：十字型ソース"_s
        << QStringList{u"http://127.0.0.1:1/表示/ソ.jpg"_s};
    QTest::newRow("unquoted and single-quoted attributes")
        << u"/attributes.html"_s << u"attributes"_s
        << QStringList{u"http://127.0.0.1:1/unquoted.jpg"_s, u"http://127.0.0.1:1/double.gif"_s,
                       u"http://127.0.0.1:1/single.png"_s};
    // The empty title is still a value: loadsPage wraps it in an optional, so the display must
    // hold an empty string and not nullopt.
    QTest::newRow("no title, no picture") << u"/bare.html"_s << QString() << QStringList();
    // An error status does not fail a load by itself: as the server sent a document with it, the
    // result is Completed with that document's title and picture.
    QTest::newRow("404 with a page of the server's")
        << u"/not_found.html"_s << u"404 ページが見つかりません"_s
        << QStringList{u"http://127.0.0.1:1/err/404.png"_s};
}

void TestPageLoader::loadsPage()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QFETCH(QStringList, pictures);

    QSignalSpy completions(m_loader.get(), &PageLoader::documentComplete);
    const LoadOutcome outcome = load(url(path));

    QCOMPARE(outcome.result, PageLoad::Completed);
    QCOMPARE(outcome.failure, LoadFailure::None);
    // One load announces one completed document, even when scripts change the page afterwards.
    QCOMPARE(completions.count(), 1);
    QVERIFY2(outcome.html.startsWith(u"<html"), qPrintable(outcome.html.left(80)));
    QVERIFY(outcome.html.endsWith(u"</html>"));
    const LoadDisplay display = loadDisplay(outcome);
    QCOMPARE(display.title, std::optional<QString>(title));
    // The lists must agree in order and in repeated entries too. On a mismatch the message gives
    // the pictures found and the whole document they came from.
    QVERIFY2(display.pictures == pictures, qPrintable(display.pictures.join(u'\n') + u"\n"_s + outcome.html));
}

void TestPageLoader::loadsDocumentsThatAreNoPages_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shownText"); // in the document the browser makes around it
    QTest::addColumn<bool>("listsItself");  // the picture's own URL comes into the list

    // For a bare picture the browser builds a document with an img element that points to the
    // picture itself, which is why the address that was loaded turns up in the list.
    QTest::newRow("PNG") << u"/red40.png"_s << u"<img"_s << true;
    QTest::newRow("GIF") << u"/dot.gif"_s << u"<img"_s << true;
    QTest::newRow("plain text") << u"/notes.txt"_s << u"二行目"_s << false;
}

void TestPageLoader::loadsDocumentsThatAreNoPages()
{
    QFETCH(QString, path);
    QFETCH(QString, shownText);
    QFETCH(bool, listsItself);

    const LoadOutcome outcome = load(url(path));

    QCOMPARE(outcome.result, PageLoad::Completed);
    QVERIFY2(outcome.html.contains(shownText), qPrintable(outcome.html));
    QCOMPARE(loadDisplay(outcome).pictures, listsItself ? QStringList{url(path)} : QStringList());
}

void TestPageLoader::failures_data()
{
    QTest::addColumn<QString>("urlText"); // "%1" stands for the server's origin
    QTest::addColumn<bool>("reachesServer");
    QTest::addColumn<LoadFailure>("failure");
    QTest::addColumn<QString>("detail");

    QTest::newRow("refused connection")
        << u"http://127.0.0.1:"_s + QString::number(closedPort()) + u"/item/"_s << false
        << LoadFailure::Refused << QString();
    // The .invalid domain is reserved and never resolves, so the row does not depend on the
    // network.
    QTest::newRow("host not found") << u"http://nothere.invalid/item/"_s << false << LoadFailure::HostNotFound
                                    << QString();
    // Chromium blocks this port before it connects, so the failure is not Refused but Other, with
    // the browser's own error name as the detail.
    QTest::newRow("port the browser keeps away from")
        << u"http://127.0.0.1:1/item/"_s << false << LoadFailure::Other << u"net::ERR_UNSAFE_PORT"_s;
    QTest::newRow("connection closed without answer")
        << u"%1/refuse.html"_s << true << LoadFailure::Other << u"net::ERR_EMPTY_RESPONSE"_s;
    // For HttpStatus the detail is the bare status number; for Other it is the net:: name.
    QTest::newRow("404 without a body")
        << u"%1/empty404.html"_s << true << LoadFailure::HttpStatus << u"404"_s;
    // The server is reached here, as only the answer's header shows that a download is meant.
    QTest::newRow("answer is a download")
        << u"%1/attachment.txt"_s << true << LoadFailure::Download << QString();
    // Stopped like a download, but no download follows.
    QTest::newRow("answer without content")
        << u"%1/nocontent.html"_s << true << LoadFailure::Other << u"net::ERR_ABORTED"_s;
    // From here on the text itself is turned down before a request is made. Nothing or only blanks
    // is NoAddress; an address without a host, or with a scheme that is not the web's, is
    // NotWebAddress.
    QTest::newRow("empty text") << QString() << false << LoadFailure::NoAddress << QString();
    QTest::newRow("blanks only") << u"  \t "_s << false << LoadFailure::NoAddress << QString();
    QTest::newRow("no host") << u"http://"_s << false << LoadFailure::NotWebAddress << QString();
    QTest::newRow("script URL") << u"javascript:document.title='x'"_s << false << LoadFailure::NotWebAddress
                                << QString();
    QTest::newRow("data URL") << u"data:text/html,<title>x</title>"_s << false << LoadFailure::NotWebAddress
                              << QString();
}

void TestPageLoader::failures()
{
    QFETCH(QString, urlText);
    QFETCH(bool, reachesServer);
    QFETCH(LoadFailure, failure);
    QFETCH(QString, detail);
    const QString origin = u"http://127.0.0.1:"_s + QString::number(m_server.port());
    // Taken before the load, so that requests from earlier rows do not count.
    const qsizetype requestsBefore = m_server.requestedPaths().size();

    // replace() changes urlText itself; a row without "%1" goes in as it stands.
    const LoadOutcome outcome = load(urlText.replace(u"%1"_s, origin));

    QCOMPARE(outcome.result, PageLoad::Failed);
    QCOMPARE(outcome.html, QString());
    QCOMPARE(outcome.failure, failure);
    QCOMPARE(outcome.detail, detail);
    // Compares two truths: at least one new request where the server should be reached, none where
    // it should not.
    QCOMPARE(m_server.requestedPaths().size() > requestsBefore, reachesServer);
}

void TestPageLoader::rendererGoneWhileReading()
{
    // page() names another page after the load, so the spy has to be attached to this one
    // beforehand.
    QSignalSpy gone(page(), &QWebEnginePage::renderProcessTerminated);
    const QMetaObject::Connection kill = connect(m_loader.get(), &PageLoader::documentComplete, this,
                                                 [this] { page()->load(QUrl(u"chrome://kill"_s)); });

    const LoadOutcome outcome = load(url(u"/bare.html"_s));

    QCOMPARE(outcome.result, PageLoad::Failed);
    QCOMPARE(outcome.failure, LoadFailure::RendererEnded);
    QCOMPARE(gone.count(), 1);
    // Left connected, this would also kill the renderer of the next load, which has to succeed.
    disconnect(kill);
    QCOMPARE(load(url(u"/attributes.html"_s)).result, PageLoad::Completed);
}

void TestPageLoader::jumpInsideLoadedPage()
{
    const LoadOutcome page = load(url(u"/attributes.html"_s));
    QCOMPARE(page.result, PageLoad::Completed);
    const qsizetype requests = m_server.requestedPaths().size();

    // Only the fragment differs from the page just loaded, so the result comes from the document
    // already there: the same HTML, and no further request.
    const LoadOutcome jump = load(url(u"/attributes.html#part"_s));

    QCOMPARE(jump.result, PageLoad::Completed);
    QCOMPARE(jump.html, page.html);
    QCOMPARE(m_server.requestedPaths().size(), requests);
    // A fragment on a different address is no jump, and the page is loaded in the ordinary way.
    QCOMPARE(load(url(u"/bare.html#part"_s)).result, PageLoad::Completed);
}

void TestPageLoader::timesOut()
{
    QSignalSpy completions(m_loader.get(), &PageLoader::documentComplete);
    // A limit of 300 ms keeps the test short; a load that gets no answer would otherwise take the
    // full WebWaitMs.
    const LoadOutcome outcome = load(url(u"/never.html"_s), 300);
    QCOMPARE(outcome.result, PageLoad::TimedOut);
    QCOMPARE(outcome.failure, LoadFailure::TimedOut);
    // A load that timed out must not announce a document.
    QCOMPARE(completions.count(), 0);
    // Stopping a load can take some turns of the event loop, so the state is polled rather than
    // checked once.
    QTRY_VERIFY_WITH_TIMEOUT(!page()->isLoading(), WebWaitMs);

    // The loader is ready for the next page.
    QCOMPARE(load(url(u"/attributes.html"_s)).result, PageLoad::Completed);
}

void TestPageLoader::leavesNothingRunning_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<PageLoad>("result");

    // The script blocks the renderer, so the load cannot complete and only the time-out ends it.
    // The next row does complete, and its renderer has to end although its timer would go on.
    QTest::newRow("script that never yields") << u"/busy.html"_s << 1000 << PageLoad::TimedOut;
    QTest::newRow("timer that keeps a core busy")
        << u"/busy_timer.html"_s << WebWaitMs << PageLoad::Completed;
}

void TestPageLoader::leavesNothingRunning()
{
    QFETCH(QString, path);
    QFETCH(int, timeoutMs);
    QFETCH(PageLoad, result);
    // Made from the page of the coming load and before it starts: the look-up samples the
    // renderer's pid every 20 ms while the load runs the event loop.
    auto lookUp = std::make_unique<proctree::RendererLookUp>(page());

    QCOMPARE(load(url(path), timeoutMs).result, result);

    // The pids are copied out before the look-up is dropped.
    const QList<qint64> renderers = lookUp->pids();
    lookUp.reset();
    // With an empty list the loop below would pass without checking a single process.
    QVERIFY(!renderers.isEmpty());
    // A process ends some time after its page is given up, so each pid is polled; a zombie counts
    // as ended.
    for (const qint64 pid : renderers)
        QTRY_VERIFY_WITH_TIMEOUT(!proctree::processRuns(pid), WebWaitMs);
    // Every product page is on the same host: the next one loads as usual.
    const LoadOutcome next = load(url(u"/attributes.html"_s));
    QCOMPARE(next.result, PageLoad::Completed);
    QCOMPARE(GetHtmlTitle(next.html), u"attributes"_s);
}

void TestPageLoader::sameDocumentAsShownPage_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("gallery"); // the pictures the page's script adds in a browser

    const QString base = u"http://127.0.0.1:1/gallery/"_s;
    QTest::newRow("gallery after the main picture's load event")
        << u"/gallery_picture.html"_s << QStringList{base + u"picture-1.jpg"_s, base + u"picture-2.jpg"_s};
    QTest::newRow("lazy loading by an intersection observer")
        << u"/gallery_lazy.html"_s << QStringList{base + u"lazy-1.jpg"_s, base + u"lazy-2.jpg"_s};
    // A frame runs its scroll events before its animation frame callbacks.
    QTest::newRow("scroll handler and animation frame")
        << u"/gallery_scroll.html"_s << QStringList{base + u"scroll-1.jpg"_s, base + u"frame-1.jpg"_s};
    QTest::newRow("offsetWidth and getBoundingClientRect")
        << u"/gallery_measure.html"_s << QStringList{base + u"wide-1.jpg"_s, base + u"wide-2.jpg"_s};
    QTest::newRow("resize observer and a frame's resize event")
        << u"/gallery_resize.html"_s << QStringList{base + u"observed-1.jpg"_s, base + u"resize-400.jpg"_s};
    // Long text below the window, laid out later or with estimated heights, would move what comes
    // after it into or out of the observer's reach.
    QTest::newRow("lazy loading 1000 pixels ahead, after long text")
        << u"/gallery_margin.html"_s << QStringList{base + u"margin-1.jpg"_s};
    QTest::newRow("size and place of a block far below the window")
        << u"/gallery_far.html"_s << QStringList{base + u"far-1.jpg"_s, base + u"far-2.jpg"_s};
}

void TestPageLoader::sameDocumentAsShownPage()
{
    QFETCH(QString, path);
    QFETCH(QStringList, gallery);

    const LoadOutcome outcome = load(url(path));
    // The same address is loaded a second time, now in a visible window, as the reference for what
    // the hidden page should have become.
    const QString shown = shownDocument(m_server.url(path));

    QCOMPARE(outcome.result, PageLoad::Completed);
    QVERIFY2(!shown.isEmpty(), "the shown page did not load");
    // The shown page is checked first. If it lacks the gallery, the fixture or the browser is at
    // fault; if only the next check fails, the loader is. The exact comparison of the documents
    // comes last, as its message says least.
    QCOMPARE(HarvestImageUrls(shown).join(u" "), gallery.join(u" "));
    QCOMPARE(HarvestImageUrls(outcome.html).join(u" "), gallery.join(u" "));
    QCOMPARE(GetHtmlTitle(outcome.html), GetHtmlTitle(shown));
    QCOMPARE(outcome.html, shown);
}

void TestPageLoader::secondLoadDuringWait()
{
    QStringList finished;
    LoadOutcome inner;
    // The timer fires while the outer load below is still waiting, so the inner load runs nested
    // inside it. The outer call cannot return before the inner one has, which gives the order
    // inner, outer.
    QTimer::singleShot(300, this, [&] {
        inner = load(url(u"/attributes.html"_s));
        finished.append(u"inner"_s);
    });
    const LoadOutcome outer = load(url(u"/slow.html"_s));
    finished.append(u"outer"_s);

    QCOMPARE(finished, (QStringList{u"inner"_s, u"outer"_s}));
    QCOMPARE(inner.result, PageLoad::Completed);
    QCOMPARE(outer.result, PageLoad::Completed);
    QCOMPARE(GetHtmlTitle(inner.html), u"attributes"_s);
    // The second load takes the place of the first: the outer wait ends as Completed too, but with
    // the document of the inner address.
    QCOMPARE(outer.html, inner.html);
    // Shows that the outer load had really sent its request before it was replaced.
    QVERIFY(m_server.requestedPaths().contains(u"/slow.html"_s));
}

void TestPageLoader::cancelAllEndsEveryWait()
{
    // With the full time-out, only the cancel can end these waits early.
    LoadOutcome inner;
    // The outer load starts at 0 ms, the inner at about 200 and the cancel comes at about 400,
    // when both are waiting. The cancel's timer has to be started before the inner load, because
    // that call does not return until it is cancelled.
    QTimer::singleShot(200, this, [&] {
        QTimer::singleShot(200, this, [&] { m_loader->cancelAll(); });
        inner = load(url(u"/never.html"_s));
    });
    const LoadOutcome outer = load(url(u"/slow.html"_s));

    QCOMPARE(inner.result, PageLoad::Cancelled);
    QCOMPARE(outer.result, PageLoad::Cancelled);
    QTRY_VERIFY_WITH_TIMEOUT(!page()->isLoading(), WebWaitMs);
    m_loader->cancelAll(); // nothing to cancel: no effect
    // A cancel ends only the waits under way; a load started afterwards is not affected.
    QCOMPARE(load(url(u"/bare.html"_s)).result, PageLoad::Completed);
}

void TestPageLoader::refusesWindowsAndDownloads()
{
    // Taken once and used across three loads, each of which has its own page, so it is the profile
    // and not a page that is watched.
    QWebEngineProfile *profile = page()->profile();
    QList<QWebEngineDownloadRequest::DownloadState> downloads;
    // Slots run in the order they were connected, so this one records the state that handlers
    // connected earlier left: a refused download is already cancelled here.
    connect(profile, &QWebEngineProfile::downloadRequested, this,
            [&](QWebEngineDownloadRequest *download) { downloads.append(download->state()); });

    // The page opens a window and clicks a link with a download attribute while it loads.
    const LoadOutcome page = load(url(u"/popup.html"_s));
    QCOMPARE(page.result, PageLoad::Completed);
    QCOMPARE(GetHtmlTitle(page.html), u"refused"_s);
    // The request for the download may arrive after the load has returned, hence the wait.
    QTRY_COMPARE_WITH_TIMEOUT(downloads.size(), 1, WebWaitMs);

    // An answer that is a download fails the load; its page is gone before the download could start.
    QCOMPARE(load(url(u"/attachment.txt"_s)).result, PageLoad::Failed);
    QCOMPARE(load(url(u"/bare.html"_s)).result, PageLoad::Completed);

    // Covers whatever was recorded over all three loads, not only the first download.
    for (const QWebEngineDownloadRequest::DownloadState state : std::as_const(downloads))
        QCOMPARE(state, QWebEngineDownloadRequest::DownloadCancelled);
    // A window that had been let open would have asked the server for this page.
    QVERIFY(!m_server.requestedPaths().contains(u"/popup-target.html"_s));
    const QDir downloadDir(profile->downloadPath());
    // Hidden entries count as well, so a leftover under a dotted name would be found. A folder
    // that was never made also gives an empty list.
    QCOMPARE(downloadDir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void TestPageLoader::deniesPermissions()
{
    // The page asks while it loads; its completion waits for a held picture.
    QSignalSpy asked(page(), &QWebEnginePage::featurePermissionRequested);

    const LoadOutcome outcome = load(url(u"/permission.html"_s));

    QCOMPARE(outcome.result, PageLoad::Completed);
    QCOMPARE(GetHtmlTitle(outcome.html), u"denied"_s);
    // The title alone could not tell a refused request from one that was never made; the count
    // shows that the page asked, and asked once.
    QCOMPARE(asked.count(), 1);
}

void TestPageLoader::previewShowsPicture()
{
    // The sizes of the window's previews (8655 x 2055 and 3615 x 2055 twips).
    QWebEngineView actual;
    QWebEngineView quarter;
    // A pixel at 96 dpi is 15 twips, so 8655 x 2055 becomes 577 x 137, and 3615 becomes 241.
    actual.resize(577, 137);
    quarter.resize(241, 137);
    PreviewWriter writer(&actual, &quarter);
    actual.show();
    quarter.show();
    QSignalSpy actualLoaded(&actual, &QWebEngineView::loadFinished);
    QSignalSpy quarterLoaded(&quarter, &QWebEngineView::loadFinished);

    const QString tag = MakeImageTag(url(u"/red40.png"_s), NoWidthCaption);
    // Counted before the write, as other tests fetch the same picture.
    const qsizetype requestsBefore = m_server.requestCount(u"/red40.png"_s);
    writer.write(tag);

    // Each write must finish exactly one load in each view, so the expected counts below go 1, 2,
    // 3.
    QTRY_VERIFY_WITH_TIMEOUT(actualLoaded.count() == 1 && quarterLoaded.count() == 1, WebWaitMs);
    QVERIFY(m_server.requestCount(u"/red40.png"_s) > requestsBefore);
    // The tag must arrive unchanged and as the whole body; the zero margin keeps the picture in
    // the view's corner.
    const QString body = u"<body style=\"margin:0px;\">"_s + tag + u"</body>"_s;
    const QString actualMarkup = pageMarkup(actual.page()).value_or(QString());
    QVERIFY2(actualMarkup.contains(body), qPrintable(actualMarkup));
    QVERIFY(pageMarkup(quarter.page()).value_or(QString()).contains(body));
    // The 40 x 40 picture, drawn at its size and at a quarter of it.
    QTRY_COMPARE_WITH_TIMEOUT(redBox(&actual), QSize(40, 40), WebWaitMs);
    // A finished load is not yet a painted one, so the drawing is polled. A quarter of 40 is 10,
    // which shows that the second view is zoomed.
    QTRY_COMPARE_WITH_TIMEOUT(redBox(&quarter), QSize(10, 10), WebWaitMs);

    // A refresh with no picture chosen empties both; the quarter zoom stays for the next picture.
    writer.write(QString());
    QTRY_VERIFY_WITH_TIMEOUT(actualLoaded.count() == 2 && quarterLoaded.count() == 2, WebWaitMs);
    // A size of 0 x 0 means that no red pixel is left, so the old picture has gone from the
    // drawing and not just from the markup.
    QTRY_COMPARE_WITH_TIMEOUT(redBox(&actual), QSize(0, 0), WebWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(redBox(&quarter), QSize(0, 0), WebWaitMs);
    writer.write(tag);
    QTRY_VERIFY_WITH_TIMEOUT(actualLoaded.count() == 3 && quarterLoaded.count() == 3, WebWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(redBox(&quarter), QSize(10, 10), WebWaitMs);

    writer.blank();
    // After blank() the views leave the written document for about:blank itself, which the address
    // shows.
    QTRY_COMPARE_WITH_TIMEOUT(actual.url(), QUrl(u"about:blank"_s), WebWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(quarter.url(), QUrl(u"about:blank"_s), WebWaitMs);
}

void TestPageLoader::previewRunsNoScript()
{
    QWebEngineView actual;
    QWebEngineView quarter;
    PreviewWriter writer(&actual, &quarter);
    QSignalSpy actualLoaded(&actual, &QWebEngineView::loadFinished);
    QSignalSpy quarterLoaded(&quarter, &QWebEngineView::loadFinished);

    // Tries two ways to run a script: the error handler of a picture that has no route on the
    // server, and a script element. Either would change the title.
    writer.write(
        u"<img src=\""_s + url(u"/missing.png"_s) +
        u"\" onerror=\"document.title='script ran'\"><script>document.title='script ran'</script>"_s);

    QTRY_VERIFY_WITH_TIMEOUT(actualLoaded.count() == 1 && quarterLoaded.count() == 1, WebWaitMs);
    // The picture was asked for, so its error handler had its chance to run.
    QVERIFY(m_server.requestedPaths().contains(u"/missing.png"_s));
    // runScript works in a script world apart from the page's own, but both see the same document,
    // so it can read the title here. The expected value is an empty string; nullopt would mean
    // that no answer came.
    QCOMPARE(runScript(quarter.page(), u"document.title"_s), std::optional<QString>(QString()));
    QCOMPARE(runScript(actual.page(), u"document.title"_s), std::optional<QString>(QString()));
    // Nor do they keep the pictures they showed on disk.
    QVERIFY(actual.page()->profile()->isOffTheRecord());
    QVERIFY(quarter.page()->profile()->isOffTheRecord());
}

// The web views need the GUI variant of main. As the test class is declared in this source file,
// its moc output has to be included after it.
LANVORO_TEST_GUI_MAIN(TestPageLoader)

#include "tst_pageloader.moc"
