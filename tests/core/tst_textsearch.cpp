// The search of the history: how texts are folded for comparing, and which entries a query finds.

#include "core/textsearch.h"
#include "tests/support/testenvironment.h"

using namespace Qt::Literals::StringLiterals;

// Qt Test runs folded() and matching() once for each row that the slot of the same name with _data
// adds, so a new case needs only a new row.
class TestTextSearch final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void folded_data();
    void folded();
    void matching_data();
    void matching();
};

void TestTextSearch::folded_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");

    QTest::newRow("ASCII letters") << u"Rakuten ITEM 42"_s << u"rakuten item 42"_s;
    QTest::newRow("full-width letters, digits and signs") << u"ＡＢｃ１２３！～"_s << u"abc123!~"_s;
    // A voiced mark joins the kana before it: the two characters ｷﾞ become the one ギ. The 11
    // characters here fold to 9, so positions in folded text are not positions in the source.
    QTest::newRow("half-width katakana") << u"ｷﾞﾌﾄｾｯﾄ ﾊﾟﾝ"_s << u"ギフトセット パン"_s;
    QTest::newRow("a voiced mark that no kana takes stays a mark") << u"ｱﾞ"_s << u"ア\u3099"_s;
    QTest::newRow("kana, kanji and full-width kana as they are")
        << u"送料無料ギフトぎふと"_s << u"送料無料ギフトぎふと"_s;
    // Blanks are replaced one for one and not merged, so CR LF leaves two spaces between c and d.
    QTest::newRow("ideographic space, TAB and line breaks") << u"a\u3000b\tc\r\nd"_s << u"a b c  d"_s;
    QTest::newRow("other letters with case") << u"ÄÖÜ Ω"_s << u"äöü ω"_s;
    QTest::newRow("a character beyond the BMP") << u"\U0001F600A"_s << u"\U0001F600a"_s;
}

void TestTextSearch::folded()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(searchFolded(text), folded);
}

void TestTextSearch::matching_data()
{
    QTest::addColumn<QList<QStringList>>("entries");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<qsizetype>>("found");

    // The expected numbers below are positions in this list, so reordering it changes the rows
    // that use it.
    const QList<QStringList> shop{
        {u"【送料無料】ギフトセット"_s, u"https://item.rakuten.co.jp/shop-a/gift-1/"_s},
        {u"ＰＯＬＯ シャツ"_s, u"https://item.rakuten.co.jp/shop-b/polo/"_s},
        {u"ｷﾞﾌﾄ ﾎﾞｯｸｽ"_s, u"https://item.rakuten.co.jp/shop-a/box/"_s},
    };
    QTest::newRow("empty query: every entry") << shop << u""_s << QList<qsizetype>{0, 1, 2};
    // Blanks at the ends are dropped, which leaves nothing to look for, the same as an empty
    // query.
    QTest::newRow("blanks only: every entry") << shop << u" \u3000"_s << QList<qsizetype>{0, 1, 2};
    QTest::newRow("in a title") << shop << u"シャツ"_s << QList<qsizetype>{1};
    QTest::newRow("in a URL") << shop << u"shop-a"_s << QList<qsizetype>{0, 2};
    QTest::newRow("case-insensitive, full-width against half-width")
        << shop << u"polo"_s << QList<qsizetype>{1};
    QTest::newRow("full-width query") << shop << u"ｓｈｏｐ－ｂ"_s << QList<qsizetype>{1};
    QTest::newRow("half-width and full-width katakana alike")
        << shop << u"ギフト"_s << QList<qsizetype>{0, 2};
    // The URL of entry 0 holds "/gift-1/" with no blanks around it, so the hit depends on trimming
    // the query.
    QTest::newRow("blanks at the query's ends do not count") << shop << u" gift "_s << QList<qsizetype>{0};
    QTest::newRow("one hit per entry though it holds the text twice")
        << QList<QStringList>{{u"aa"_s, u"aa"_s}, {u"b"_s, u"aa"_s}} << u"a"_s << QList<qsizetype>{0, 1};
    // Fields joined without a separator would read "abcd" and wrongly contain "bc".
    QTest::newRow("no match across the end of a field")
        << QList<QStringList>{{u"ab"_s, u"cd"_s}, {u"x"_s, u"y"_s}} << u"bc"_s << QList<qsizetype>{};
    // A blank between entries would not do as a separator either: "ab cd" contains "b c".
    QTest::newRow("no match across the end of an entry")
        << QList<QStringList>{{u"ab"_s}, {u"cd"_s}} << u"b c"_s << QList<qsizetype>{};
    QTest::newRow("the last entry") << shop << u"box"_s << QList<qsizetype>{2};
    QTest::newRow("nothing") << shop << u"zzz"_s << QList<qsizetype>{};
}

void TestTextSearch::matching()
{
    QFETCH(QList<QStringList>, entries);
    QFETCH(QString, query);
    QFETCH(QList<qsizetype>, found);
    SearchIndex index;
    // Entries go in by row order, which gives them the positions that matching() reports. The
    // number of fields in a braced list is fixed in the source, hence one call for each size; a
    // row's entry must have one or two fields.
    for (const QStringList &fields : entries) {
        if (fields.size() == 1)
            index.add({fields[0]});
        else
            index.add({fields[0], fields[1]});
    }
    const std::vector<qsizetype> hits = index.matching(query);
    // The comparison includes order, so hits must come in ascending position.
    QCOMPARE(QList<qsizetype>(hits.begin(), hits.end()), found);
}

LANVORO_TEST_CORE_MAIN(TestTextSearch)
#include "tst_textsearch.moc"
