#include "core/webstandard.h"
#include "tests/support/testenvironment.h"

class TestWebStandard final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void trimBlank_data();
    void trimBlank();
    void trimBlankLeavesArgument();
    void percentEncode_data();
    void percentEncode();
    void percentEncodeTrimsCallersVariable();
    void encodeRedirectUrl_data();
    void encodeRedirectUrl();
    void getHtmlTitle_data();
    void getHtmlTitle();
    void longTexts();
};

void TestWebStandard::trimBlank_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("spaces around") << u"  ab "_qs << u"ab"_qs;
    QTest::newRow("tabs around") << u"\t\tab\t"_qs << u"ab"_qs;
    QTest::newRow("spaces inside outer tabs stay") << u"\t ab \t"_qs << u" ab "_qs;
    QTest::newRow("inner tab stays") << u" \ta\tb\t "_qs << u"a\tb"_qs;
    QTest::newRow("tab space tab") << u"\t \t"_qs << u" "_qs;
    QTest::newRow("space tab space") << u" \t "_qs << u""_qs;
    QTest::newRow("tabs only") << u"\t\t\t"_qs << u""_qs;
    QTest::newRow("single tab") << u"\t"_qs << u""_qs;
    QTest::newRow("spaces only") << u"   "_qs << u""_qs;
    QTest::newRow("empty") << u""_qs << u""_qs;
    QTest::newRow("line breaks are ordinary") << u"ab\r\n"_qs << u"ab\r\n"_qs;
    QTest::newRow("leading line break") << u"\n ab"_qs << u"\n ab"_qs;
    QTest::newRow("ideographic space stays") << u"\u3000ab\u3000"_qs << u"\u3000ab\u3000"_qs;
    QTest::newRow("no blanks") << u"a b"_qs << u"a b"_qs;
}

void TestWebStandard::trimBlank()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(TrimBlank(input), expected);
}

void TestWebStandard::trimBlankLeavesArgument()
{
    const QString text = u"  x  "_qs;
    TrimBlank(text);
    QCOMPARE(text, u"  x  "_qs);
}

void TestWebStandard::percentEncode_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("colon") << u":"_qs << u"%3A"_qs;
    QTest::newRow("slash") << u"/"_qs << u"%2F"_qs;
    QTest::newRow("empty") << u""_qs << u""_qs;
    QTest::newRow("blanks only") << u" \t "_qs << u""_qs;
    QTest::newRow("ascii") << u"a:b"_qs << u"%61%3A%62"_qs;
    QTest::newRow("two-byte character") << u"あ"_qs << u"%A4%A2"_qs;
    QTest::newRow("half-width katakana") << u"ｱ"_qs << u"%8E%B1"_qs;
    QTest::newRow("unmappable becomes question mark") << u"a\U0001F600b"_qs << u"%61%3F%62"_qs;
    QTest::newRow("characters after an unmappable one")
        << u"\U0001F600テ\U0001F600あ"_qs << u"%3F%A5%C6%3F%A4%A2"_qs;
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << u"%3F"_qs;
    QTest::newRow("trimmed first") << u" / "_qs << u"%2F"_qs;
}

void TestWebStandard::percentEncode()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(PercentEncode(input), expected);
}

void TestWebStandard::percentEncodeTrimsCallersVariable()
{
    QString variable = u" : "_qs;
    QCOMPARE(PercentEncode(variable), u"%3A"_qs);
    QCOMPARE(variable, u":"_qs);
}

void TestWebStandard::encodeRedirectUrl_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("example") << u"a:b/c"_qs << u"a%3Ab%2Fc"_qs;
    QTest::newRow("empty") << u""_qs << u""_qs;
    QTest::newRow("nothing to encode") << u"abc"_qs << u"abc"_qs;
    QTest::newRow("product url") << u"http://item.rakuten.co.jp/shop/item-1/?a=b&c=%20#x"_qs
                                 << u"http%3A%2F%2Fitem.rakuten.co.jp%2Fshop%2Fitem-1%2F?a=b&c=%20#x"_qs;
    QTest::newRow("not trimmed, non-ascii copied") << u" 楽天:\t"_qs << u" 楽天%3A\t"_qs;
}

void TestWebStandard::encodeRedirectUrl()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(EncodeRedirectUrl(input), expected);
}

void TestWebStandard::getHtmlTitle_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << u"<html><title>Ab</title></html>"_qs << u"Ab"_qs;
    QTest::newRow("upper-case tags") << u"<TITLE>Ab</TITLE>"_qs << u"Ab"_qs;
    QTest::newRow("mixed case keeps own case") << u"<TiTlE>aB</tItLe>"_qs << u"aB"_qs;
    QTest::newRow("attributes") << u"<title lang=\"ja\">X</title>"_qs << u"X"_qs;
    QTest::newRow("empty title") << u"<title></title>"_qs << u""_qs;
    QTest::newRow("first of two") << u"<title>1</title><title>2</title>"_qs << u"1"_qs;
    QTest::newRow("in a comment first") << u"<!-- <title>c</title> --><title>t</title>"_qs << u"c"_qs;
    QTest::newRow("longer tag name") << u"<titles>x</title>"_qs << u"x"_qs;
    QTest::newRow("blanks and breaks kept")
        << u"<title>\r\n  楽天 &amp; x \t</title>"_qs << u"\r\n  楽天 &amp; x \t"_qs;
    QTest::newRow("no title") << u"<html></html>"_qs << u""_qs;
    QTest::newRow("no close tag") << u"<title>abc"_qs << u""_qs;
    QTest::newRow("no greater-than") << u"<title"_qs << u""_qs;
    QTest::newRow("empty") << u""_qs << u""_qs;
    // U+0130 lower-cases to two characters in full case mapping; positions must stay aligned.
    QTest::newRow("dotted capital I before") << u"\u0130\u0130<title>Ok</title>"_qs << u"Ok"_qs;
    QTest::newRow("dotted capital I in tag") << u"<t\u0130tle>Ok</t\u0130tle>"_qs << u"Ok"_qs;
    QTest::newRow("surrogates before") << u"\U0001F600<title>😀</title>"_qs << u"😀"_qs;
}

void TestWebStandard::getHtmlTitle()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(GetHtmlTitle(html), expected);
}

void TestWebStandard::longTexts()
{
    const QString body(40000, u'x');
    QCOMPARE(TrimBlank(u"  "_qs + body + u"\t"_qs), body);
    QCOMPARE(EncodeRedirectUrl(body + u":"_qs), body + u"%3A"_qs);
    QString wide = QString(20000, QChar(u'あ'));
    QCOMPARE(PercentEncode(wide), QString(u"%A4%A2"_qs).repeated(20000));
    QCOMPARE(GetHtmlTitle(body + u"<title>"_qs + body + u"</title>"_qs), body);
}

LANVORO_TEST_CORE_MAIN(TestWebStandard)
#include "tst_webstandard.moc"
