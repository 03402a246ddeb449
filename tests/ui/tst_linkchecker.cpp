// The link check against the loopback server: each kind of answer, redirects, time-outs and refused
// connections, what the requests carry, at most four at a time, and stopping.

#include "tests/support/fixtureserver.h"
#include "tests/support/testenvironment.h"
#include "tests/support/webwait.h"
#include "tests/support/windowtest.h"
#include "ui/linkchecker.h"

#include <QSignalSpy>

using namespace Qt::Literals::StringLiterals;
using namespace uitest;
// Runs link checks against a loopback HTTP server and compares the verdict, the detail text and
// the exact requests for each kind of answer. The shop's routes are installed once before the
// first test, and tests that need others add their own. The one server serves every test, so its
// record of requests keeps growing: a test notes the record's size first and then looks only at
// what was added. Each test makes its own checker, watches it through the checked and finished
// signals, and must connect these before start, which can finish before it returns.
Q_DECLARE_METATYPE(LinkCheck)

namespace {

// The row "never answered" expects this limit in its detail text: 500 ms reads there as 0.5 秒.
// Changing the number means changing that text too.
constexpr int ShortTimeoutMs = 500;

// With no location the route gets no Location header. answer(302, "/shop-top.html") yields a
// redirect, answer(404) a plain page with that status.
FixtureServer::Route answer(int status, const QByteArray &location = {})
{
    FixtureServer::Route route;
    route.status = status;
    route.body = "<html><title>t</title></html>";
    if (!location.isEmpty())
        route.headers = {{"Location", location}};
    return route;
}

// A route whose request arrives and is recorded but gets no reply, so the checker's own time limit
// has to end the wait.
FixtureServer::Route never()
{
    FixtureServer::Route route;
    route.answer = FixtureServer::Answer::Never;
    return route;
}

// The product pages of a small shop, and what a check finds at each.
void serveShop(FixtureServer &server)
{
    server.setRoute(u"/item-ok/"_s, answer(200));
    server.setRoute(u"/item-404/"_s, answer(404));
    server.setRoute(u"/item-410/"_s, answer(410));
    server.setRoute(u"/item-500/"_s, answer(500));
    server.setRoute(u"/item-moved/"_s, answer(302, "/shop-top.html"));
    server.setRoute(u"/shop-top.html"_s, answer(200));
    // The paths with and without the last slash are separate routes, so the redirect costs a
    // second request, yet the link counts as valid and not as moved.
    server.setRoute(u"/item-slash"_s, answer(301, "/item-slash/"));
    server.setRoute(u"/item-slash/"_s, answer(200));
    server.setRoute(u"/item-gone-elsewhere/"_s, answer(302, "/removed.html"));
    server.setRoute(u"/removed.html"_s, answer(404));
    // The page redirects to itself, so only the checker's limit on redirects ends this check.
    server.setRoute(u"/item-loop/"_s, answer(302, "/item-loop/"));
    server.setRoute(u"/item-file/"_s, answer(302, "file:///etc/passwd"));
    server.setRoute(u"/item-never/"_s, never());
    FixtureServer::Route refuse;
    refuse.answer = FixtureServer::Answer::Refuse;
    server.setRoute(u"/item-refused/"_s, refuse);
}

// Runs a check of the URLs to its end; the results by URL.
QHash<QString, LinkCheck> checkAll(LinkChecker &checker, const QStringList &urls)
{
    QHash<QString, LinkCheck> results;
    // Context object of the connection below. Declared after the hash, it is destroyed first and
    // cuts the connection, so a checker used again later cannot write into a hash that is gone.
    const QObject collecting;
    QObject::connect(
        &checker, &LinkChecker::checked, &collecting,
        [&results](const QString &url, const LinkCheck &result) { results.insert(url, result); });
    // The spy has to exist before start: an empty list, for one, finishes inside that call.
    QSignalSpy finished(&checker, &LinkChecker::finished);
    checker.start(urls);
    // Waiting after the signal has already come would sit out the whole time limit. When the wait
    // itself runs out, the results so far are returned, and the caller notices by a missing URL.
    if (finished.isEmpty())
        finished.wait(WebWaitMs);
    return results;
}

} // namespace

class TestLinkChecker final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void check_data();
    void check();
    void requestsCarryNoCookieAndABrowsersAgent();
    void atMostFourAtATimeUntilStopped();
    void emptyListFinishesAtOnce();

private:
    FixtureServer m_server;
};

// Qt Test runs this before the first test function; if the server cannot listen, the tests are not
// run at all.
void TestLinkChecker::initTestCase()
{
    QVERIFY(m_server.listen());
    serveShop(m_server);
}

void TestLinkChecker::check_data()
{
    QTest::addColumn<QString>("path"); // on the server; or a whole URL text
    QTest::addColumn<LinkState>("state");
    QTest::addColumn<QString>("detail"); // "%1" stands for the server's root
    QTest::addColumn<QStringList>("requests");

    QTest::newRow("200") << u"/item-ok/"_s << LinkState::Valid << u"HTTP 200"_s
                         << QStringList{u"/item-ok/"_s};
    QTest::newRow("404") << u"/item-404/"_s << LinkState::Gone << u"HTTP 404"_s
                         << QStringList{u"/item-404/"_s};
    QTest::newRow("410") << u"/item-410/"_s << LinkState::Gone << u"HTTP 410"_s
                         << QStringList{u"/item-410/"_s};
    QTest::newRow("500") << u"/item-500/"_s << LinkState::Unreachable << u"HTTP 500"_s
                         << QStringList{u"/item-500/"_s};
    // A moved link keeps its own state even though the target answers 200; the detail names the
    // target in full, so it needs the server's root put in for "%1".
    QTest::newRow("a redirect to another page")
        << u"/item-moved/"_s << LinkState::Moved << u"転送先: %1/shop-top.html"_s
        << QStringList{u"/item-moved/"_s, u"/shop-top.html"_s};
    QTest::newRow("a redirect that adds the trailing slash")
        << u"/item-slash"_s << LinkState::Valid << u"HTTP 200"_s
        << QStringList{u"/item-slash"_s, u"/item-slash/"_s};
    // The verdict comes from the last page reached: the redirect itself is fine, but its target
    // answers 404, so the link is gone and not moved.
    QTest::newRow("a redirect to a page that is gone")
        << u"/item-gone-elsewhere/"_s << LinkState::Gone << u"HTTP 404"_s
        << QStringList{u"/item-gone-elsewhere/"_s, u"/removed.html"_s};
    // Eleven requests: the first one and the ten redirects that are followed. The redirect in the
    // eleventh answer is over the limit.
    QTest::newRow("redirects without end")
        << u"/item-loop/"_s << LinkState::Unreachable << u"転送が 10 回を超えました。"_s
        << QStringList(11, u"/item-loop/"_s);
    QTest::newRow("a redirect to a file is not followed")
        << u"/item-file/"_s << LinkState::Unreachable << u"http・https 以外への転送です: file:///etc/passwd"_s
        << QStringList{u"/item-file/"_s};
    QTest::newRow("never answered") << u"/item-never/"_s << LinkState::Unreachable
                                    << u"0.5 秒たっても応答がありません。"_s
                                    << QStringList{u"/item-never/"_s};
    // The network access asks once more on a fresh connection, as a browser does.
    QTest::newRow("the connection closed without an answer")
        << u"/item-refused/"_s << LinkState::Unreachable << u"サーバーが応答せずに接続を閉じました。"_s
        << QStringList(2, u"/item-refused/"_s);
    QTest::newRow("a file URL is never requested")
        << u"file:///etc/passwd"_s << LinkState::Unreachable << u"http または https の URL ではありません。"_s
        << QStringList{};
}

void TestLinkChecker::check()
{
    QFETCH(QString, path);
    QFETCH(LinkState, state);
    QFETCH(QString, detail);
    QFETCH(QStringList, requests);
    const QString root = m_server.url(u""_s).toString();
    const QString url = path.startsWith(u'/') ? root + path : path;
    // Earlier rows have left their requests in the server's list, so the comparison below starts
    // at this position.
    const qsizetype before = m_server.requestedPaths().size();
    LinkChecker checker(loopbackNetworkAccess, ShortTimeoutMs);
    const QHash<QString, LinkCheck> results = checkAll(checker, {url});
    QVERIFY(results.contains(url));
    QCOMPARE(results[url].state, state);
    // The text is filled in only where it has a place marker, since QString::arg prints a warning
    // for a text without one.
    QCOMPARE(results[url].detail, detail.contains(u"%1"_s) ? detail.arg(root) : detail);
    // Order and repeats count too: a redirect followed twice, or a request after the verdict,
    // fails the row.
    QCOMPARE(m_server.requestedPaths().mid(before), requests);
    QVERIFY(!checker.isRunning());
}

void TestLinkChecker::requestsCarryNoCookieAndABrowsersAgent()
{
    FixtureServer::Route cookie = answer(302, "/item-cookie");
    // Path=/ makes the cookie valid for every path on the server, so a client that kept it would
    // send it with the redirect's target and with the whole second check.
    cookie.headers.append(std::pair<QByteArray, QByteArray>("Set-Cookie", "session=abc; Path=/"));
    m_server.setRoute(u"/item-cookie/"_s, cookie);
    m_server.setRoute(u"/item-cookie"_s, answer(200));
    const qsizetype before = m_server.requestHeads().size();
    LinkChecker checker(loopbackNetworkAccess, ShortTimeoutMs);
    const QString url = m_server.url(u"/item-cookie/"_s).toString();
    // One network access serves both checks: the second would send what the first was given.
    QCOMPARE(checkAll(checker, {url})[url].state, LinkState::Valid);
    QCOMPARE(checkAll(checker, {url})[url].state, LinkState::Valid);

    const QList<QByteArray> heads = m_server.requestHeads().mid(before);
    // Two checks of two requests each: the redirecting page and its target. Fewer would mean that
    // the second check was not sent out in full.
    QCOMPARE(heads.size(), 4);
    for (const QByteArray &head : heads) {
        // Header names may come in either case, so the head is lowered first; the line break in
        // front ties the match to the start of a header line.
        QVERIFY2(!head.toLower().contains("\r\ncookie:"), head.constData());
        QVERIFY2(head.contains("\r\nUser-Agent: Mozilla/5.0 (X11; Linux x86_64)"), head.constData());
        QVERIFY2(head.startsWith("GET "), head.constData());
    }
}

void TestLinkChecker::atMostFourAtATimeUntilStopped()
{
    QStringList urls;
    // Six addresses, two above the limit of four, so that some are still waiting when the check is
    // stopped.
    for (int i = 0; i < 6; ++i) {
        const QString path = u"/slow-%1/"_s.arg(i);
        m_server.setRoute(path, never());
        urls << m_server.url(path).toString();
    }
    const qsizetype before = m_server.requestedPaths().size();
    // A minute, not the short limit: after 500 ms a time-out would free a place, and a fifth
    // request would go out while the test is still counting.
    LinkChecker checker(loopbackNetworkAccess, 60000);
    QSignalSpy checked(&checker, &LinkChecker::checked);
    QSignalSpy finished(&checker, &LinkChecker::finished);
    checker.start(urls);
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestedPaths().size() - before, 4, WebWaitMs);
    // The wait above ends as soon as the fourth request is in; this pause gives a fifth the time
    // to show up.
    QTest::qWait(300);
    QCOMPARE(m_server.requestedPaths().size() - before, 4);
    QVERIFY(checker.isRunning());

    checker.stop();
    QVERIFY(!checker.isRunning());
    // Stopping ends the four open requests. Were their places filled again, the two waiting
    // addresses would arrive during this pause.
    QTest::qWait(300);
    QCOMPARE(m_server.requestedPaths().size() - before, 4);
    // A stopped check reports nothing: no result for the addresses under way or waiting, and no
    // finished signal either.
    QCOMPARE(checked.size(), 0);
    QCOMPARE(finished.size(), 0);
}

void TestLinkChecker::emptyListFinishesAtOnce()
{
    LinkChecker checker(loopbackNetworkAccess, ShortTimeoutMs);
    QSignalSpy finished(&checker, &LinkChecker::finished);
    checker.start({});
    // Compared without running the event loop, so the signal must come from within start itself.
    // Code that connects after start would miss it.
    QCOMPARE(finished.size(), 1);
    QVERIFY(!checker.isRunning());
}

LANVORO_TEST_GUI_MAIN(TestLinkChecker)
#include "tst_linkchecker.moc"
