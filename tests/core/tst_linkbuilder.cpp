/*
 * Pins, character for character, the HTML that the link builder produces from a code, a product
 * URL, a title and an image tag. The image tag is made first, from an optional address and a width
 * caption, and makeImageLink then wraps a finished tag. The text link wraps the title in the same
 * way, whereas the mail link is the bare redirect URL. Line breaks and blanks count, as the
 * results are compared as whole strings.
 */
#include "core/linkbuilder.h"
#include "tests/support/testenvironment.h"

#include <optional>

using namespace Qt::Literals::StringLiterals;

using OptionalUrl = std::optional<QString>;
// The optional lets a row tell "no picture" from a picture whose address is empty, which give
// different tags.
Q_DECLARE_METATYPE(OptionalUrl)

class TestLinkBuilder final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaults();
    void imageTag_data();
    void imageTag();
    void links_data();
    void links();
    void previewText();
};

void TestLinkBuilder::defaults()
{
    // The network's fixed hosts; a build may override them.
    QCOMPARE(ClickRedirectBase, u"http://px.a8.net/svt/ejp?a8mat=");
    QCOMPARE(ImpressionPixelBase, u"http://www10.a8.net/0.gif?a8mat=");
}

void TestLinkBuilder::imageTag_data()
{
    QTest::addColumn<OptionalUrl>("url");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("expected");
    const QString u = u"http://a/1.jpg"_s;
    QTest::newRow("no width") << OptionalUrl(u) << NoWidthCaption.toString()
                              << u"<img border=\"0\" alt=\"\" src=\"http://a/1.jpg\">"_s;
    // With a width, a blank stands between the attribute and ">". Without one there is no such
    // blank.
    QTest::newRow("width 300") << OptionalUrl(u) << u"300"_s
                               << u"<img border=\"0\" alt=\"\" src=\"http://a/1.jpg\" width=\"300\" >"_s;
    // An empty caption has the same effect as NoWidthCaption: the width attribute is left out
    // altogether.
    QTest::newRow("no option selected")
        << OptionalUrl(u) << u""_s << u"<img border=\"0\" alt=\"\" src=\"http://a/1.jpg\">"_s;
    // Without an address the tag is empty and the width is ignored. The next row has an address
    // that is merely empty, and still gets an img element.
    QTest::newRow("no picture") << OptionalUrl() << u"300"_s << u""_s;
    QTest::newRow("empty entry still a picture")
        << OptionalUrl(u""_s) << NoWidthCaption.toString() << u"<img border=\"0\" alt=\"\" src=\"\">"_s;
}

void TestLinkBuilder::imageTag()
{
    QFETCH(OptionalUrl, url);
    QFETCH(QString, caption);
    QFETCH(QString, expected);
    QCOMPARE(MakeImageTag(url, caption), expected);
}

void TestLinkBuilder::links_data()
{
    QTest::addColumn<QString>("urlText");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("imageLink");
    QTest::addColumn<QString>("textLink");
    QTest::addColumn<QString>("mailLink");

    const QString tag = u"<img border=\"0\" alt=\"\" src=\"http://a/1.jpg\">"_s;
    // In the product URL only ":" and "/" are encoded, as %3A and %2F. The image link has a line
    // break between the opening anchor and the tag, but the text link puts the title directly
    // behind the anchor. Both end with the counting pixel on a line of its own, and the mail link
    // has neither anchor nor pixel.
    QTest::newRow("product")
        << u"http://item.rakuten.co.jp/shop/x/"_s << u"商品 名"_s << tag
        << u"<a "
           u"href=\"http://px.a8.net/svt/"
           u"ejp?a8mat=CODE&a8ejpredirect=http%3A%2F%2Fitem.rakuten.co.jp%2Fshop%2Fx%2F\" "
           u"target=\"_blank\">\r\n"
           "<img border=\"0\" alt=\"\" src=\"http://a/1.jpg\"></a>\r\n"
           "<img border=\"0\" width=\"1\" height=\"1\" src=\"http://www10.a8.net/0.gif?a8mat=CODE\" alt=\"\">"_s
        << u"<a "
           u"href=\"http://px.a8.net/svt/"
           u"ejp?a8mat=CODE&a8ejpredirect=http%3A%2F%2Fitem.rakuten.co.jp%2Fshop%2Fx%2F\" "
           u"target=\"_blank\">商品 名</a>\r\n"
           "<img border=\"0\" width=\"1\" height=\"1\" src=\"http://www10.a8.net/0.gif?a8mat=CODE\" alt=\"\">"_s
        << u"http://px.a8.net/svt/ejp?a8mat=CODE&a8ejpredirect=http%3A%2F%2Fitem.rakuten.co.jp%2Fshop%2Fx%2F"_s;
    // Empty input is no error: the anchor and the pixel stay complete, with nothing behind
    // "a8ejpredirect=" and nothing between the tags.
    QTest::newRow("empty url, no picture")
        << u""_s << u""_s << u""_s
        << u"<a href=\"http://px.a8.net/svt/ejp?a8mat=CODE&a8ejpredirect=\" target=\"_blank\">\r\n</a>\r\n"
           "<img border=\"0\" width=\"1\" height=\"1\" src=\"http://www10.a8.net/0.gif?a8mat=CODE\" alt=\"\">"_s
        << u"<a href=\"http://px.a8.net/svt/ejp?a8mat=CODE&a8ejpredirect=\" target=\"_blank\"></a>\r\n"
           "<img border=\"0\" width=\"1\" height=\"1\" src=\"http://www10.a8.net/0.gif?a8mat=CODE\" alt=\"\">"_s
        << u"http://px.a8.net/svt/ejp?a8mat=CODE&a8ejpredirect="_s;
    // The characters "?", "&", "=", "%" and "#" and the blank at the end pass through as typed, so
    // "%41" does not turn into "%2541". The title is not escaped either: its markup, quotes and
    // line break reach the link unchanged.
    QTest::newRow("query characters unencoded, title markup kept")
        << u"a?b&c=%41#d "_s << u"<b>\"x\"</b>\r\ny"_s << u""_s
        << u"<a href=\"http://px.a8.net/svt/ejp?a8mat=CODE&a8ejpredirect=a?b&c=%41#d \" "
           u"target=\"_blank\">\r\n</a>\r\n"
           "<img border=\"0\" width=\"1\" height=\"1\" src=\"http://www10.a8.net/0.gif?a8mat=CODE\" alt=\"\">"_s
        << u"<a href=\"http://px.a8.net/svt/ejp?a8mat=CODE&a8ejpredirect=a?b&c=%41#d \" "
           u"target=\"_blank\"><b>\"x\"</b>\r\ny</a>\r\n"
           "<img border=\"0\" width=\"1\" height=\"1\" src=\"http://www10.a8.net/0.gif?a8mat=CODE\" alt=\"\">"_s
        << u"http://px.a8.net/svt/ejp?a8mat=CODE&a8ejpredirect=a?b&c=%41#d "_s;
}

void TestLinkBuilder::links()
{
    QFETCH(QString, urlText);
    QFETCH(QString, title);
    QFETCH(QString, tag);
    QFETCH(QString, imageLink);
    QFETCH(QString, textLink);
    QFETCH(QString, mailLink);
    // The same code has to appear twice in the image and text links, once in the redirect and once
    // in the pixel address.
    const QString code = u"CODE"_s;
    QCOMPARE(makeImageLink(code, urlText, tag), imageLink);
    QCOMPARE(makeTextLink(code, urlText, title), textLink);
    QCOMPARE(makeMailLink(code, urlText), mailLink);
    // A repeated call with equal arguments gives an equal link, so nothing carries over from one
    // call to the next.
    QCOMPARE(makeImageLink(code, urlText, tag), makeImageLink(code, urlText, tag));
}

void TestLinkBuilder::previewText()
{
    // The leading "::" is needed because the test method of the same name hides the free function
    // inside the class.
    QCOMPARE(::previewText(u"<img src=\"http://a/1.jpg\" border=\"0\">"),
             u"<HTML><BODY style=\"margin:0px;\"><img src=\"http://a/1.jpg\" border=\"0\"></BODY></HTML>"_s);
    // A null string still gives the complete empty page, so a preview without content has the same
    // margins.
    QCOMPARE(::previewText(QString()), u"<HTML><BODY style=\"margin:0px;\"></BODY></HTML>"_s);
}

LANVORO_TEST_CORE_MAIN(TestLinkBuilder)
#include "tst_linkbuilder.moc"
