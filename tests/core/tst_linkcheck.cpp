// What the link check makes of where its requests ended: the item's page or another, and the state of
// each kind of answer.

#include "core/browserurl.h"
#include "core/linkcheck.h"
#include "tests/support/testenvironment.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The requested URL for the item page and answer tables. It has a query and a trailing slash so
// that rows can drop either one.
const QString Item = u"http://item.rakuten.co.jp/shop/item-1/?scid=af"_s;

} // namespace

// Three free functions are covered: isItemPage compares two URLs, answeredCheck turns a status and
// the URL reached into a state with a detail text, and browserUrl makes a requestable URL of typed
// text.
class TestLinkCheck final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void itemPage_data();
    void itemPage();
    void answered_data();
    void answered();
    void browserUrl_data();
    void browserUrl();
};

void TestLinkCheck::itemPage_data()
{
    QTest::addColumn<QString>("reached");
    QTest::addColumn<bool>("itemPage");

    QTest::newRow("the URL itself") << Item << true;
    // The scheme does not count, so a shop that sends http on to https still shows the item's
    // page.
    QTest::newRow("http to https") << u"https://item.rakuten.co.jp/shop/item-1/?scid=af"_s << true;
    QTest::newRow("the query dropped, a fragment added")
        << u"http://item.rakuten.co.jp/shop/item-1/#top"_s << true;
    QTest::newRow("the trailing slash removed") << u"http://item.rakuten.co.jp/shop/item-1"_s << true;
    // Host names are compared without regard to case, and port 80 is the same as no port for http.
    // Port 8080 in the last row makes it another page.
    QTest::newRow("the host in capitals, the default port named")
        << u"http://ITEM.Rakuten.co.jp:80/shop/item-1/"_s << true;
    // "%2D" is just another spelling of "-", so the paths are compared after decoding.
    QTest::newRow("the path percent-encoded") << u"http://item.rakuten.co.jp/shop/item%2D1/"_s << true;
    QTest::newRow("the shop's top page") << u"https://www.rakuten.co.jp/shop/"_s << false;
    QTest::newRow("another item of the shop") << u"https://item.rakuten.co.jp/shop/item-2/"_s << false;
    QTest::newRow("the shop's page on the same host") << u"https://item.rakuten.co.jp/shop/"_s << false;
    // One trailing slash more or less is tolerated, two are not.
    QTest::newRow("two slashes added") << u"http://item.rakuten.co.jp/shop/item-1//"_s << false;
    // Unlike the host, the path is case-sensitive.
    QTest::newRow("the path in capitals") << u"http://item.rakuten.co.jp/SHOP/item-1/"_s << false;
    QTest::newRow("another port") << u"http://item.rakuten.co.jp:8080/shop/item-1/"_s << false;
}

void TestLinkCheck::itemPage()
{
    QFETCH(QString, reached);
    QFETCH(bool, itemPage);
    QCOMPARE(isItemPage(QUrl(Item), QUrl(reached)), itemPage);
}

void TestLinkCheck::answered_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reached");
    QTest::addColumn<LinkState>("state");
    QTest::addColumn<QString>("detail");

    const QString elsewhere = u"https://www.rakuten.co.jp/shop/"_s;
    QTest::newRow("200 at the item") << 200 << Item << LinkState::Valid << u"HTTP 200"_s;
    QTest::newRow("204 at the item") << 204 << Item << LinkState::Valid << u"HTTP 204"_s;
    QTest::newRow("404") << 404 << Item << LinkState::Gone << u"HTTP 404"_s;
    QTest::newRow("410") << 410 << Item << LinkState::Gone << u"HTTP 410"_s;
    // The status is looked at before the address: a 404 means Gone even where the request ended on
    // another page. Only a successful answer from elsewhere counts as Moved.
    QTest::newRow("404 after a redirect elsewhere") << 404 << elsewhere << LinkState::Gone << u"HTTP 404"_s;
    // For a moved item the detail names the address reached instead of the status.
    QTest::newRow("200 elsewhere") << 200 << elsewhere << LinkState::Moved << u"転送先: "_s + elsewhere;
    QTest::newRow("500") << 500 << Item << LinkState::Unreachable << u"HTTP 500"_s;
    QTest::newRow("403") << 403 << Item << LinkState::Unreachable << u"HTTP 403"_s;
    // The 302 is the final answer here, since there was nowhere to go on to. It is not a success,
    // so reaching the item's own URL does not make the link Valid.
    QTest::newRow("a redirect without a Location") << 302 << Item << LinkState::Unreachable << u"HTTP 302"_s;
}

void TestLinkCheck::answered()
{
    QFETCH(int, status);
    QFETCH(QString, reached);
    QFETCH(LinkState, state);
    QFETCH(QString, detail);
    // The order is the URL requested, the status, then the URL reached. The two URLs have the same
    // type, so the compiler would not notice if they were swapped.
    const LinkCheck check = answeredCheck(QUrl(Item), status, QUrl(reached));
    QCOMPARE(check.state, state);
    QCOMPARE(check.detail, detail);
}

void TestLinkCheck::browserUrl_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("url"); // "": nothing to request

    QTest::newRow("http") << u"http://a.example/p"_s << u"http://a.example/p"_s;
    QTest::newRow("blanks around, no scheme") << u" a.example/p "_s << u"http://a.example/p"_s;
    // Local files must not be requested, whether written as a file URL or as a plain path. The
    // path must not be taken for a host that lacks its scheme either.
    QTest::newRow("a file") << u"file:///etc/passwd"_s << u""_s;
    QTest::newRow("a local path") << u"/etc/passwd"_s << u""_s;
    QTest::newRow("another scheme") << u"ftp://a.example/p"_s << u""_s;
    QTest::newRow("empty") << u""_s << u""_s;
}

void TestLinkCheck::browserUrl()
{
    QFETCH(QString, text);
    QFETCH(QString, url);
    // An empty QUrl turns into an empty string, which is how the rows write a refusal.
    QCOMPARE(::browserUrl(text).toString(), url);
}

LANVORO_TEST_CORE_MAIN(TestLinkCheck)
#include "tst_linkcheck.moc"
