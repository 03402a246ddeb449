#include "storage/cp932.h"
#include "tests/testenvironment.h"

class TestCp932 final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mapsBothWays_data();
    void mapsBothWays();
    void replacesUnmappable_data();
    void replacesUnmappable();
    void decodesInvalidBytes_data();
    void decodesInvalidBytes();
};

void TestCp932::mapsBothWays_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("wave dash") << QByteArray("\x81\x60") << QString(QChar(0xFF5E));
    QTest::newRow("full-width hyphen-minus") << QByteArray("\x81\x7C") << QString(QChar(0xFF0D));
    QTest::newRow("backslash stays a backslash") << QByteArray("\x5C") << u"\\"_qs;
    QTest::newRow("circled digit one") << QByteArray("\x87\x40") << QString(QChar(0x2460));
    QTest::newRow("ascii with control characters") << QByteArray("a|b\r\n\t~\x7F") << u"a|b\r\n\t~\x7F"_qs;
    QTest::newRow("half-width katakana ends") << QByteArray("\xA1\xDF") << u"\uFF61\uFF9F"_qs;
    QTest::newRow("kanji") << QByteArray("\x8A\x79\x93\x56\x8E\x73\x8F\xEA") << u"楽天市場"_qs;
    QTest::newRow("user-defined area") << QByteArray("\xF0\x40") << QString(QChar(0xE000));
    QTest::newRow("pair whose trail is a pipe") << QByteArray("\x83\x7C") << u"ポ"_qs;
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestCp932::mapsBothWays()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(EncodeCp932(text, QuestionMarkFallback), bytes);
    QCOMPARE(DecodeCp932(bytes), text);
}

void TestCp932::replacesUnmappable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("questionMarks");
    QTest::addColumn<QByteArray>("references");
    QTest::newRow("emoji between letters")
        << u"a\U0001F600b"_qs << QByteArray("a?b") << QByteArray("a&#128512;b");
    QTest::newRow("yen sign") << u"\u00A5"_qs << QByteArray("?") << QByteArray("&#165;");
    QTest::newRow("unpaired high surrogate")
        << QString(QChar(0xD800)) + u"x"_qs << QByteArray("?x") << QByteArray("&#55296;x");
    QTest::newRow("surrogates in the wrong order")
        << QString(QChar(0xDC00)) + QChar(0xD800) << QByteArray("??") << QByteArray("&#56320;&#55296;");
    QTest::newRow("high surrogate at the end")
        << u"\u6F22"_qs + QChar(0xD83D) << QByteArray("\x8A\xBF?") << QByteArray("\x8A\xBF&#55357;");
    QTest::newRow("characters after an unmappable one")
        << u"\U0001F600\u30C6\u00A5\u6F22"_qs << QByteArray("?\x83\x65?\x8A\xBF")
        << QByteArray("&#128512;\x83\x65&#165;\x8A\xBF");
    QTest::newRow("replacement character")
        << QString(QChar::ReplacementCharacter) << QByteArray("?") << QByteArray("&#65533;");
}

void TestCp932::replacesUnmappable()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, questionMarks);
    QFETCH(QByteArray, references);
    QCOMPARE(EncodeCp932(text, QuestionMarkFallback), questionMarks);
    QCOMPARE(EncodeCp932(text, CharacterReferenceFallback), references);
}

void TestCp932::decodesInvalidBytes_data()
{
    const QString bad(QChar::ReplacementCharacter);
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("FF") << QByteArray("a\xFF"
                                      "b")
                        << u"a"_qs + bad + u"b"_qs;
    QTest::newRow("80") << QByteArray("\x80") << bad;
    QTest::newRow("A0") << QByteArray("\xA0") << bad;
    QTest::newRow("FD FE") << QByteArray("\xFD\xFE") << bad + bad;
    QTest::newRow("lone lead at the end") << QByteArray("a\x81") << u"a"_qs + bad;
    QTest::newRow("lead before a blank") << QByteArray("\x81 |") << bad + u" |"_qs;
    QTest::newRow("lead before CR LF") << QByteArray("\x81\r\n") << bad + u"\r\n"_qs;
    QTest::newRow("lead before DEL") << QByteArray("\x81\x7F") << bad + u"\x7F"_qs;
    QTest::newRow("lead before a katakana byte") << QByteArray("\xE0\xFD\xB1") << bad + bad + u"\uFF71"_qs;
    QTest::newRow("unassigned pair keeps its ascii trail") << QByteArray("\x85\x40") << bad + u"@"_qs;
    QTest::newRow("unassigned pair keeps a pipe") << QByteArray("\xEB|x") << bad + u"|x"_qs;
    QTest::newRow("unassigned pair with a high trail") << QByteArray("\x81\xAD"
                                                                     "a")
                                                       << bad + u"a"_qs;
    QTest::newRow("valid pairs after an invalid one")
        << QByteArray("\x85\x40\x8A\x79\xFF\x93\x56") << bad + u"@\u697D"_qs + bad + u"\u5929"_qs;
    QTest::newRow("a lead pairs with the byte after it") << QByteArray("\x81\x81\x60") << u"\uFF1D`"_qs;
}

void TestCp932::decodesInvalidBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(DecodeCp932(bytes), text);
}

LANVORO_TEST_CORE_MAIN(TestCp932)
#include "tst_cp932.moc"
