/*
 * Checks the conversion between Unicode text and CP932 bytes in both directions. Encoding takes a
 * fallback that supplies the bytes for a character CP932 lacks, while decoding puts U+FFFD in
 * place of bytes it cannot read. Tables of chosen cases cover pairs that convert both ways, text
 * that needs the fallback, and bytes that are damaged or only decode. A final sweep encodes each
 * 16-bit unit and decodes the result, to catch characters that would silently turn into others.
 */
#include "storage/cp932.h"
#include "tests/support/testenvironment.h"

using namespace Qt::Literals::StringLiterals;

class TestCp932 final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mapsBothWays_data();
    void mapsBothWays();
    void replacesUnmappable_data();
    void replacesUnmappable();
    void decodes_data();
    void decodes();
    void everyCharacterReadsBackOrIsUnmappable_data();
    void everyCharacterReadsBackOrIsUnmappable();
};

// Characters that CP932 holds, and their bytes.
void TestCp932::mapsBothWays_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // The bytes 81 60 pair with U+FF5E, the full-width tilde, and not with U+301C, which Unicode
    // names wave dash.
    QTest::newRow("wave dash") << QByteArray("\x81\x60") << QString(QChar(0xFF5E));
    QTest::newRow("full-width hyphen-minus") << QByteArray("\x81\x7C") << QString(QChar(0xFF0D));
    QTest::newRow("backslash stays a backslash") << QByteArray("\x5C") << u"\\"_s;
    QTest::newRow("circled digit one") << QByteArray("\x87\x40") << QString(QChar(0x2460));
    QTest::newRow("ascii with control characters") << QByteArray("a|b\r\n\t~\x7F") << u"a|b\r\n\t~\x7F"_s;
    // The single bytes A1 to DF map in order to U+FF61 to U+FF9F, so the two ends fix the range.
    QTest::newRow("half-width katakana ends") << QByteArray("\xA1\xDF") << u"\uFF61\uFF9F"_s;
    QTest::newRow("kanji") << QByteArray("\x8A\x79\x93\x56\x8E\x73\x8F\xEA") << u"楽天市場"_s;
    QTest::newRow("user-defined area") << QByteArray("\xF0\x40") << QString(QChar(0xE000));
    // Three characters here have more than one byte form, and these rows fix the one the encoder
    // must write. The other forms are in decodes_data(), as they can be tested in one direction
    // only: 87 90 also reads as U+2252, but U+2252 is written as 81 E0.
    QTest::newRow("approximately equal, in the JIS row") << QByteArray("\x81\xE0") << QString(QChar(0x2252));
    QTest::newRow("small roman numeral one, in the IBM rows")
        << QByteArray("\xFA\x40") << QString(QChar(0x2170));
    QTest::newRow("numero sign, in the NEC row") << QByteArray("\x87\x82") << QString(QChar(0x2116));
    // The second byte, 7C, is also the code of a pipe, so a search for pipes in the raw bytes
    // would cut this character in half.
    QTest::newRow("pair whose trail is a pipe") << QByteArray("\x83\x7C") << u"ポ"_s;
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestCp932::mapsBothWays()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(encodeCp932(text, questionMarkFallback), bytes);
    QCOMPARE(decodeCp932(bytes), text);
}

void TestCp932::replacesUnmappable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("questionMarks");
    QTest::addColumn<QByteArray>("references");
    // The fallback receives the whole code point, not its two surrogates: U+1F600 gives one
    // question mark, or the decimal reference 128512.
    QTest::newRow("emoji between letters")
        << u"a\U0001F600b"_s << QByteArray("a?b") << QByteArray("a&#128512;b");
    QTest::newRow("yen sign") << u"\u00A5"_s << QByteArray("?") << QByteArray("&#165;");
    QTest::newRow("unpaired high surrogate")
        << QString(QChar(0xD800)) + u"x"_s << QByteArray("?x") << QByteArray("&#55296;x");
    // A low surrogate followed by a high one is no pair, so the fallback runs for each: DC00 is
    // 56320 and D800 is 55296.
    QTest::newRow("surrogates in the wrong order")
        << QString(QChar(0xDC00)) + QChar(0xD800) << QByteArray("??") << QByteArray("&#56320;&#55296;");
    QTest::newRow("high surrogate at the end")
        << u"\u6F22"_s + QChar(0xD83D) << QByteArray("\x8A\xBF?") << QByteArray("\x8A\xBF&#55357;");
    QTest::newRow("characters after an unmappable one")
        << u"\U0001F600\u30C6\u00A5\u6F22"_s << QByteArray("?\x83\x65?\x8A\xBF")
        << QByteArray("&#128512;\x83\x65&#165;\x8A\xBF");
    QTest::newRow("replacement character")
        << QString(QChar::ReplacementCharacter) << QByteArray("?") << QByteArray("&#65533;");
    // Written as the numero sign's bytes, U+F86F would read back as U+2116, a different character.
    // It therefore counts as unmappable.
    QTest::newRow("private use character whose bytes decode to the numero sign")
        << u"a\uF86Fb"_s << QByteArray("a?b") << QByteArray("a&#63599;b");
}

void TestCp932::replacesUnmappable()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, questionMarks);
    QFETCH(QByteArray, references);
    QCOMPARE(encodeCp932(text, questionMarkFallback), questionMarks);
    QCOMPARE(encodeCp932(text, characterReferenceFallback), references);
}

// Invalid bytes each read as U+FFFD, and characters held in more than one row read as one.
void TestCp932::decodes_data()
{
    const QString bad(QChar::ReplacementCharacter);
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // The literal is split because a hex escape takes in all hex digits that follow, and b is one:
    // "\xFFb" would be a single escape.
    QTest::newRow("FF") << QByteArray("a\xFF"
                                      "b")
                        << u"a"_s + bad + u"b"_s;
    QTest::newRow("80") << QByteArray("\x80") << bad;
    QTest::newRow("A0") << QByteArray("\xA0") << bad;
    QTest::newRow("FD FE") << QByteArray("\xFD\xFE") << bad + bad;
    QTest::newRow("lone lead at the end") << QByteArray("a\x81") << u"a"_s + bad;
    // A blank cannot be a second byte, so only the lead is replaced and the blank is read again by
    // itself. Line breaks and separators thus survive a broken character before them.
    QTest::newRow("lead before a blank") << QByteArray("\x81 |") << bad + u" |"_s;
    QTest::newRow("lead before CR LF") << QByteArray("\x81\r\n") << bad + u"\r\n"_s;
    QTest::newRow("lead before DEL") << QByteArray("\x81\x7F") << bad + u"\x7F"_s;
    // FD cannot follow the lead E0 and is invalid alone, so each gives its own U+FFFD; B1 then
    // reads as a katakana.
    QTest::newRow("lead before a katakana byte") << QByteArray("\xE0\xFD\xB1") << bad + bad + u"\uFF71"_s;
    // 40 is a possible second byte, but the pair is unassigned. Only the lead is replaced, and the
    // ASCII byte stays as @.
    QTest::newRow("unassigned pair keeps its ascii trail") << QByteArray("\x85\x40") << bad + u"@"_s;
    QTest::newRow("unassigned pair keeps a pipe") << QByteArray("\xEB|x") << bad + u"|x"_s;
    // With a second byte outside ASCII, the unassigned pair is used up whole and gives one U+FFFD,
    // not two.
    QTest::newRow("unassigned pair with a high trail") << QByteArray("\x81\xAD"
                                                                     "a")
                                                       << bad + u"a"_s;
    QTest::newRow("valid pairs after an invalid one")
        << QByteArray("\x85\x40\x8A\x79\xFF\x93\x56") << bad + u"@\u697D"_s + bad + u"\u5929"_s;
    // Pairing runs from the left: 81 81 is U+FF1D, which leaves 60 as a grave accent. Starting one
    // byte later would find 81 60, another valid pair.
    QTest::newRow("a lead pairs with the byte after it") << QByteArray("\x81\x81\x60") << u"\uFF1D`"_s;
    // Characters that CP932 holds twice, or three times, in its NEC and IBM rows.
    QTest::newRow("approximately equal, NEC row") << QByteArray("\x87\x90") << QString(QChar(0x2252));
    QTest::newRow("small roman numeral one, NEC-selected IBM row")
        << QByteArray("\xEE\xEF") << QString(QChar(0x2170));
    QTest::newRow("not sign, NEC-selected IBM and IBM rows")
        << QByteArray("\xEE\xF9\xFA\x54") << QString(2, QChar(0xFFE2));
    QTest::newRow("numero sign, IBM row") << QByteArray("\xFA\x59") << QString(QChar(0x2116));
}

void TestCp932::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(decodeCp932(bytes), text);
}

void TestCp932::everyCharacterReadsBackOrIsUnmappable_data()
{
    QTest::addColumn<int>("first");
    // Sixteen rows of 0x1000 units cover U+0000 to U+FFFF, surrogates included, and a failure
    // names its range.
    for (int first = 0; first < 0x10000; first += 0x1000) {
        const QString range =
            u"U+%1..U+%2"_s.arg(first, 4, 16, QChar(u'0')).arg(first + 0xFFF, 4, 16, QChar(u'0'));
        QTest::newRow(qPrintable(range.toUpper())) << first;
    }
}

void TestCp932::everyCharacterReadsBackOrIsUnmappable()
{
    // An unmappable character gets the fallback's bytes, here none; every other one must come back.
    QFETCH(int, first);
    // Mismatches are gathered so that one run lists them all instead of stopping at the first.
    QStringList oneWay;
    for (int unit = first; unit < first + 0x1000; ++unit) {
        const QChar character{char16_t(unit)};
        // The empty fallback makes empty output the sign of an unmappable unit. With a question
        // mark instead, such units would look encoded and fail the comparison.
        const QByteArray bytes =
            encodeCp932(QStringView(&character, 1), [](char32_t) { return QByteArray(); });
        if (!bytes.isEmpty() && decodeCp932(bytes) != QString(character))
            oneWay << u"U+%1 as %2"_s.arg(QString::number(unit, 16).toUpper().rightJustified(4, u'0'))
                          .arg(QString::fromLatin1(bytes.toHex(' ')));
    }
    QVERIFY2(oneWay.isEmpty(), qPrintable(oneWay.join(u", "_s)));
}

LANVORO_TEST_CORE_MAIN(TestCp932)
#include "tst_cp932.moc"
