/*
 * Checks four text helpers against exact expected strings: trimming, percent-encoding, encoding of
 * a redirect URL and finding the title in HTML. Most checks are pairs, in which a _data slot fills
 * a table and its partner calls the helper once per row. Two separate checks look at the caller's
 * variable after the call, because TrimBlank leaves it alone while PercentEncode trims it in
 * place. The last one runs the four helpers on texts of tens of thousands of characters.
 */
#include "core/webstandard.h"
#include "tests/support/testenvironment.h"

using namespace Qt::Literals::StringLiterals;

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

// The rows fix an order: outer spaces go first, then outer tabs, and each step runs once. Swapping
// the steps or looping until nothing changes would break several of them.
void TestWebStandard::trimBlank_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("spaces around") << u"  ab "_s << u"ab"_s;
    QTest::newRow("tabs around") << u"\t\tab\t"_s << u"ab"_s;
    // No space is outermost, so the first step removes nothing; the tabs then go, and the spaces
    // they uncover stay.
    QTest::newRow("spaces inside outer tabs stay") << u"\t ab \t"_s << u" ab "_s;
    QTest::newRow("inner tab stays") << u" \ta\tb\t "_s << u"a\tb"_s;
    QTest::newRow("tab space tab") << u"\t \t"_s << u" "_s;
    // The spaces go first and leave a single tab, which the second step removes. In the row above,
    // the tabs go last and their space survives.
    QTest::newRow("space tab space") << u" \t "_s << u""_s;
    QTest::newRow("tabs only") << u"\t\t\t"_s << u""_s;
    QTest::newRow("single tab") << u"\t"_s << u""_s;
    QTest::newRow("spaces only") << u"   "_s << u""_s;
    QTest::newRow("empty") << u""_s << u""_s;
    QTest::newRow("line breaks are ordinary") << u"ab\r\n"_s << u"ab\r\n"_s;
    QTest::newRow("leading line break") << u"\n ab"_s << u"\n ab"_s;
    QTest::newRow("ideographic space stays") << u"\u3000ab\u3000"_s << u"\u3000ab\u3000"_s;
    QTest::newRow("no blanks") << u"a b"_s << u"a b"_s;
}

void TestWebStandard::trimBlank()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(TrimBlank(input), expected);
}

void TestWebStandard::trimBlankLeavesArgument()
{
    // The result is ignored here; only the argument is compared, and it must still have its
    // blanks.
    const QString text = u"  x  "_s;
    TrimBlank(text);
    QCOMPARE(text, u"  x  "_s);
}

void TestWebStandard::percentEncode_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("colon") << u":"_s << u"%3A"_s;
    QTest::newRow("slash") << u"/"_s << u"%2F"_s;
    QTest::newRow("empty") << u""_s << u""_s;
    QTest::newRow("blanks only") << u" \t "_s << u""_s;
    // Letters are encoded too, not just reserved characters: a, colon and b give 61, 3A and 62.
    QTest::newRow("ascii") << u"a:b"_s << u"%61%3A%62"_s;
    // The bytes are EUC-JP, not UTF-8, which would give three bytes for this character.
    QTest::newRow("two-byte character") << u"あ"_s << u"%A4%A2"_s;
    // In EUC-JP a half-width katakana takes two bytes, the prefix 8E and then its own code.
    QTest::newRow("half-width katakana") << u"ｱ"_s << u"%8E%B1"_s;
    // The emoji is two UTF-16 units but gives one question mark, itself encoded as %3F.
    QTest::newRow("unmappable becomes question mark") << u"a\U0001F600b"_s << u"%61%3F%62"_s;
    // A failed character must not disturb the ones after it: テ still gives A5 C6 and あ A4 A2.
    QTest::newRow("characters after an unmappable one")
        << u"\U0001F600テ\U0001F600あ"_s << u"%3F%A5%C6%3F%A4%A2"_s;
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << u"%3F"_s;
    QTest::newRow("trimmed first") << u" / "_s << u"%2F"_s;
}

void TestWebStandard::percentEncode()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(PercentEncode(input), expected);
}

void TestWebStandard::percentEncodeTrimsCallersVariable()
{
    // The variable cannot be const, since the call writes the trimmed text back to it. The second
    // comparison has to follow the call to see that.
    QString variable = u" : "_s;
    QCOMPARE(PercentEncode(variable), u"%3A"_s);
    QCOMPARE(variable, u":"_s);
}

void TestWebStandard::encodeRedirectUrl_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("example") << u"a:b/c"_s << u"a%3Ab%2Fc"_s;
    QTest::newRow("empty") << u""_s << u""_s;
    QTest::newRow("nothing to encode") << u"abc"_s << u"abc"_s;
    // Only colons and slashes change. The query's signs stay, and so does the percent sign, so %20
    // does not become %2520.
    QTest::newRow("product url") << u"http://item.rakuten.co.jp/shop/item-1/?a=b&c=%20#x"_s
                                 << u"http%3A%2F%2Fitem.rakuten.co.jp%2Fshop%2Fitem-1%2F?a=b&c=%20#x"_s;
    QTest::newRow("not trimmed, non-ascii copied") << u" 楽天:\t"_s << u" 楽天%3A\t"_s;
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
    QTest::newRow("plain") << u"<html><title>Ab</title></html>"_s << u"Ab"_s;
    QTest::newRow("upper-case tags") << u"<TITLE>Ab</TITLE>"_s << u"Ab"_s;
    QTest::newRow("mixed case keeps own case") << u"<TiTlE>aB</tItLe>"_s << u"aB"_s;
    QTest::newRow("attributes") << u"<title lang=\"ja\">X</title>"_s << u"X"_s;
    QTest::newRow("empty title") << u"<title></title>"_s << u""_s;
    QTest::newRow("first of two") << u"<title>1</title><title>2</title>"_s << u"1"_s;
    // The search goes by text alone and knows nothing of comments, so the first opening tag wins
    // wherever it stands.
    QTest::newRow("in a comment first") << u"<!-- <title>c</title> --><title>t</title>"_s << u"c"_s;
    // The tag is matched by its beginning, "<title", and the text starts after the next
    // greater-than sign. That is also how attributes are skipped.
    QTest::newRow("longer tag name") << u"<titles>x</title>"_s << u"x"_s;
    // The text comes back raw: no trimming, and &amp; is not decoded.
    QTest::newRow("blanks and breaks kept")
        << u"<title>\r\n  楽天 &amp; x \t</title>"_s << u"\r\n  楽天 &amp; x \t"_s;
    QTest::newRow("no title") << u"<html></html>"_s << u""_s;
    QTest::newRow("no close tag") << u"<title>abc"_s << u""_s;
    QTest::newRow("no greater-than") << u"<title"_s << u""_s;
    QTest::newRow("empty") << u""_s << u""_s;
    // U+0130 lower-cases to two characters in full case mapping; positions must stay aligned.
    QTest::newRow("dotted capital I before") << u"\u0130\u0130<title>Ok</title>"_s << u"Ok"_s;
    // U+0130 lower-cases to a plain i when mapped one character to one, so this counts as a title
    // tag.
    QTest::newRow("dotted capital I in tag") << u"<t\u0130tle>Ok</t\u0130tle>"_s << u"Ok"_s;
    QTest::newRow("surrogates before") << u"\U0001F600<title>😀</title>"_s << u"😀"_s;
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
    QCOMPARE(TrimBlank(u"  "_s + body + u"\t"_s), body);
    QCOMPARE(EncodeRedirectUrl(body + u":"_s), body + u"%3A"_s);
    QString wide = QString(20000, QChar(u'あ'));
    // Each あ becomes two bytes of three characters each, so 20000 characters grow to 120000.
    QCOMPARE(PercentEncode(wide), QString(u"%A4%A2"_s).repeated(20000));
    QCOMPARE(GetHtmlTitle(body + u"<title>"_s + body + u"</title>"_s), body);
}

LANVORO_TEST_CORE_MAIN(TestWebStandard)
#include "tst_webstandard.moc"
