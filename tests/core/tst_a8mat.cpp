/*
 * Checks how a code is cut out of pasted link text, when two of three codes count as duplicates,
 * and what a commit writes into the settings record. Each `_data` slot fills a table, and Qt Test
 * runs the slot of the same name once per row, fetching the columns by name. The tables are where
 * the rules are pinned down; the slots hold only the call and the comparisons.
 */
#include "core/a8mat.h"
#include "tests/support/testenvironment.h"

using namespace Qt::Literals::StringLiterals;

using OptionalCode = std::optional<QString>;
// Qt Test keeps table cells by meta type, so a type has to be declared here before it can be a
// column.
Q_DECLARE_METATYPE(OptionalCode)
Q_DECLARE_METATYPE(A8matCommit)

namespace {

// The code stands in it twice: in the link, ended by `&a8ejpredirect`, and in the pixel image,
// ended only by a quote. The expected result comes from the first.
const QString OfficialImageLink =
    u"<a "
    u"href=\"https://px.a8.net/svt/"
    u"ejp?a8mat=2HFE3N+6VFM3M+2HOM+6AZAQ&a8ejpredirect=http%3A%2F%2Fitem.rakuten.co.jp%2F\" "
    u"rel=\"nofollow\">\r\n"
    "<img src=\"http://x/1.jpg\" border=\"0\"></a>\r\n"
    "<img border=\"0\" width=\"1\" height=\"1\" src=\"https://www17.a8.net/0.gif?a8mat=2HFE3N+6VFM3M+2HOM+6AZAQ\" alt=\"\">"_s;

} // namespace

class TestA8mat final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void extract_data();
    void extract();
    void duplicate_data();
    void duplicate();
    void commit_data();
    void commit();
};

// The start key is `a8mat=` in any case. The code ends at `&a8ejpredirect` or, without that, at
// the next equals sign; with neither there is no code.
void TestA8mat::extract_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<OptionalCode>("expected");
    QTest::newRow("official image link") << OfficialImageLink << OptionalCode(u"2HFE3N+6VFM3M+2HOM+6AZAQ"_s);
    QTest::newRow("mail link") << u"  http://px.a8.net/svt/ejp?a8mat=ABC&a8ejpredirect=x\t"_s
                               << OptionalCode(u"ABC"_s);
    QTest::newRow("empty") << u""_s << OptionalCode();
    QTest::newRow("blanks and tabs") << u" \t \t "_s << OptionalCode();
    QTest::newRow("keys in capitals, code keeps case")
        << u"A8MAT=AbC&A8EJPREDIRECT=x"_s << OptionalCode(u"AbC"_s);
    QTest::newRow("mixed case keys") << u"x?A8mAt=q1&A8EjpRedirect"_s << OptionalCode(u"q1"_s);
    // An empty code is a result of its own: the optional holds an empty string, which does not
    // compare equal to the empty optional of the rows without a match.
    QTest::newRow("empty code") << u"a8mat=&a8ejpredirect=x"_s << OptionalCode(u""_s);
    QTest::newRow("falls back to next equals") << u"a8mat=QQ&x=1"_s << OptionalCode(u"QQ&x"_s);
    // Without the redirect key the code runs to the next equals sign, here the one after `alt`, so
    // the quote and the attribute name come along.
    QTest::newRow("impression pixel only")
        << u"<img border=\"0\" width=\"1\" height=\"1\" src=\"http://www10.a8.net/0.gif?a8mat=ZZ\" alt=\"\">"_s
        << OptionalCode(u"ZZ\" alt"_s);
    QTest::newRow("no end at all") << u"a8mat=ZZ"_s << OptionalCode();
    QTest::newRow("no start key") << u"http://example/"_s << OptionalCode();
    QTest::newRow("first start key counts")
        << u"a8mat=ONE&a8ejpredirect a8mat=TWO&a8ejpredirect"_s << OptionalCode(u"ONE"_s);
    // Lowercasing U+0130 can give two code units. A position found in a lowercased copy would then
    // be one too far for the original text and miss the `K`.
    QTest::newRow("dotted capital I before key") << u"\u0130a8mat=K&a8ejpredirect"_s << OptionalCode(u"K"_s);
    // The key starts at index 40000, beyond what a signed 16-bit position can hold.
    QTest::newRow("longer than 32766")
        << QString(40000, u'x') + u"a8mat=LONG&a8ejpredirect"_s << OptionalCode(u"LONG"_s);
}

void TestA8mat::extract()
{
    QFETCH(QString, pasted);
    QFETCH(OptionalCode, expected);
    QCOMPARE(ExtractA8mat(pasted), expected);
}

void TestA8mat::duplicate_data()
{
    QTest::addColumn<QString>("c0");
    QTest::addColumn<QString>("c1");
    QTest::addColumn<QString>("c2");
    QTest::addColumn<bool>("expected");
    QTest::newRow("all different") << u"a"_s << u"b"_s << u"c"_s << false;
    QTest::newRow("0 and 1") << u"a"_s << u"a"_s << u"c"_s << true;
    QTest::newRow("0 and 2") << u"a"_s << u""_s << u"a"_s << true;
    QTest::newRow("1 and 2") << u""_s << u"b"_s << u"b"_s << true;
    QTest::newRow("case differs") << u"a"_s << u"A"_s << u""_s << false;
    QTest::newRow("all empty") << u""_s << u""_s << u""_s << false;
    // Slots of nothing but spaces count as empty and never clash, while the equal tabs in the last
    // row do.
    QTest::newRow("spaces only") << u"  "_s << u"  "_s << u""_s << false;
    // Blanks around a code are not trimmed before comparing, so `a ` and `a` differ.
    QTest::newRow("blanks differ") << u"a "_s << u"a"_s << u""_s << false;
    QTest::newRow("equal with blanks") << u" a"_s << u" a"_s << u""_s << true;
    QTest::newRow("tabs are not spaces") << u"\t"_s << u"\t"_s << u""_s << true;
}

void TestA8mat::duplicate()
{
    QFETCH(QString, c0);
    QFETCH(QString, c1);
    QFETCH(QString, c2);
    QFETCH(bool, expected);
    QCOMPARE(HasDuplicateA8mat(c0, c1, c2), expected);
}

void TestA8mat::commit_data()
{
    QTest::addColumn<SlotTexts>("codes");
    QTest::addColumn<A8matCommit>("outcome");
    QTest::addColumn<bool>("stored");
    QTest::newRow("stored") << SlotTexts{u"a"_s, u"b"_s, u"c"_s} << A8matCommit::Stored << true;
    QTest::newRow("one set") << SlotTexts{u""_s, u""_s, u"c"_s} << A8matCommit::Stored << true;
    QTest::newRow("spaces count as set") << SlotTexts{u" "_s, u""_s, u""_s} << A8matCommit::Stored << true;
    // Nothing set is reported as its own outcome, yet the record is still written; only a
    // duplicate keeps the old one.
    QTest::newRow("none set") << SlotTexts{u""_s, u""_s, u""_s} << A8matCommit::NoneSet << true;
    QTest::newRow("duplicate") << SlotTexts{u"a"_s, u"a"_s, u"c"_s} << A8matCommit::Duplicate << false;
}

void TestA8mat::commit()
{
    QFETCH(SlotTexts, codes);
    QFETCH(A8matCommit, outcome);
    QFETCH(bool, stored);
    // The old values differ from all the new ones, so a field written despite a duplicate, or left
    // out of a store, shows up below.
    A8matRecord record{u"old0"_s, u"old1"_s, u"old2"_s, u"k0"_s, u"k1"_s, u"k2"_s};
    const A8matRecord before = record;
    // The leading blank and the line break must reach the record unchanged.
    const SlotTexts pasted{u" p0\r\nx"_s, u"p1"_s, u""_s};
    QCOMPARE(CommitA8matSettings(record, pasted, codes), outcome);
    // Both branches yield a temporary record, which the const reference keeps alive to the end of
    // the slot.
    const A8matRecord &expected =
        stored ? A8matRecord{pasted[0], pasted[1], pasted[2], codes[0], codes[1], codes[2]} : before;
    QCOMPARE(record.A8ImageLinkOrg, expected.A8ImageLinkOrg);
    QCOMPARE(record.A8TextLinkOrg, expected.A8TextLinkOrg);
    QCOMPARE(record.A8MailLinkOrg, expected.A8MailLinkOrg);
    QCOMPARE(record.A8matImage, expected.A8matImage);
    QCOMPARE(record.A8matText, expected.A8matText);
    QCOMPARE(record.A8matMail, expected.A8matMail);
}

LANVORO_TEST_CORE_MAIN(TestA8mat)
#include "tst_a8mat.moc"
