/*
 * Tests the settings file from both ends: the number texts in it, loading, saving, and what
 * remains when reading or writing fails. LoadSettings and SaveSettings work on a ProgramState and
 * a WindowSettings, which describe() turns into lines of text for comparison. window() and state()
 * derive expected values from the defaults, while the two fill functions hold one example as saved
 * and as read back. Failures are provoked by FailureSetup or by a file size limit, and their tests
 * check the reason given. Those that save or limit the size also list what the directory holds
 * afterwards.
 */
#include "storage/settingsfile.h"
#include "storage/settingsnumber.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/testenvironment.h"
#include "tests/support/testfiles.h"

#include <bit>
#include <cmath>
#include <limits>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
// Both types are used as test columns, and QFETCH must name exactly the type that addColumn was
// given.
Q_DECLARE_METATYPE(ProgramState)
Q_DECLARE_METATYPE(WindowSettings)

namespace {

const QString SettingsName = QString::fromLatin1(SettingsFileName);

// Every saved and loaded value as "name=value", so that a failing comparison names the field.
QStringList describe(const ProgramState &s, const WindowSettings &w)
{
    // Shows line breaks as visible \r and \n, so a failing comparison stays on one line and tells
    // CR LF from a lone LF.
    const auto text = [](const QString &value) {
        return QString(value).replace(u'\r', u"\\r"_s).replace(u'\n', u"\\n"_s);
    };
    // Nine significant digits tell any two different floats apart, so a position off by one step
    // shows up. Loaded values are compared through this list alone: a new field must be added
    // here, or its tests pass whatever it holds.
    return {u"position.left="_s + QString::number(w.position.left, 'g', 9),
            u"position.top="_s + QString::number(w.position.top, 'g', 9),
            u"url="_s + text(w.url),
            u"brState="_s + QString::number(int(w.brState)),
            u"widthOptionsShown="_s + QString::number(w.widthOptionsShown),
            u"httpsImages="_s + QString::number(w.httpsImages),
            u"A8ImageLinkOrg="_s + text(s.A8ImageLinkOrg),
            u"A8TextLinkOrg="_s + text(s.A8TextLinkOrg),
            u"A8MailLinkOrg="_s + text(s.A8MailLinkOrg),
            u"A8matImage="_s + text(s.A8matImage),
            u"A8matText="_s + text(s.A8matText),
            u"A8matMail="_s + text(s.A8matMail),
            u"KakuninStamp="_s + text(s.KakuninStamp),
            u"KakuninDone="_s + QString::number(s.KakuninDone),
            u"KakuninNext="_s + QString::number(s.KakuninNext)};
}

template <typename Change> WindowSettings window(Change change)
{
    // Starts from the defaults, so an expected value names just the fields that a row changes and
    // follows along if a default changes.
    WindowSettings w;
    change(w);
    return w;
}

template <typename Change> ProgramState state(Change change)
{
    ProgramState s;
    change(s);
    return s;
}

// Loading this stamp by itself sets KakuninDone; the rows with other stamps keep the text but
// leave the flag false.
const QString ValidStamp = u"09080705032420"_s;
// Floats whose own shortest digits, read as a double first, round to the neighbouring float.
const float TrickyFloat = std::bit_cast<float>(0x15AE43FDu);
// One bit pattern above TrickyFloat, hence the next larger float. It is written as 7.038531E-26,
// so TrickyFloat needs one digit more, 7.0385307E-26, to be read back as itself.
const float TrickyNeighbour = std::bit_cast<float>(0x15AE43FEu);

// The values behind the committed saved_https.txt; saved.txt holds the same but for its last line, as
// a copy of the program without the https box wrote it.
void fillSavedExample(ProgramState &s, WindowSettings &w)
{
    // Sets each field that describe() lists, so a field lost in saving or loading cannot hide
    // behind a default that was left in place.
    w.position.left = 1500;
    w.position.top = -240.5f;
    // The blanks and the tab around the URL are there to be trimmed on reading; saving has to
    // accept them.
    w.url = u" \thttps://item.rakuten.co.jp/shop/item-01/?x=1  "_s;
    w.brState = BrState::Checked;
    w.widthOptionsShown = true;
    w.httpsImages = true;
    // Contains both a CR LF, after the opening tag, and a lone CR, after the closing one. Reading
    // turns both into CR LF.
    s.A8ImageLinkOrg =
        u"<a href=\"https://px.a8.net/svt/ejp?a8mat=IMG1\" rel=\"nofollow\">\r\n"
        "<img border=\"0\" alt=\"\" src=\"https://x.example/p.jpg\"></a>\r"
        "<img border=\"0\" width=\"1\" height=\"1\" src=\"https://www10.a8.net/0.gif?a8mat=IMG1\" "
        "alt=\"\">"_s;
    // The wave dash, the circled digit and the full-width minus exist in CP932; the last character
    // of the title does not and is lost in saving.
    s.A8TextLinkOrg =
        u"<a href=\"https://px.a8.net/svt/ejp?a8mat=TXT1\" "
        u"rel=\"nofollow\">楽天市場～テスト①－\U0001F600</a>\r\n"
        "<img border=\"0\" width=\"1\" height=\"1\" src=\"https://www10.a8.net/0.gif?a8mat=TXT1\" "
        "alt=\"\">"_s;
    s.A8MailLinkOrg = u"https://px.a8.net/svt/ejp?a8mat=MAIL1"_s;
    s.A8matImage = u"IMG1"_s;
    s.A8matText = u"TXT1"_s;
    s.A8matMail = u"MAIL1"_s;
    s.KakuninStamp = ValidStamp;
    s.KakuninDone = true;
    s.KakuninNext = 0;
}

// The saved example as reading the file gives it back: line breaks as CR LF, the character that
// CP932 lacks as "?", the URL trimmed.
void fillSavedExampleAsRead(ProgramState &s, WindowSettings &w)
{
    fillSavedExample(s, w);
    // In this text </a> is followed by the lone CR alone. On A8TextLinkOrg, where a CR LF follows
    // </a>, the same replacement would double the LF.
    s.A8ImageLinkOrg.replace(u"</a>\r"_s, u"</a>\r\n"_s);
    // The character is a surrogate pair in the QString but comes back as a single question mark.
    // The link log writes a numeric reference in such a case; the settings file does not.
    s.A8TextLinkOrg.replace(u"\U0001F600"_s, u"?"_s);
    w.url = u"https://item.rakuten.co.jp/shop/item-01/?x=1"_s;
}

} // namespace

// Slots named numberValue and numberText stand beside free functions under test, so calls to the
// free numberValue inside the class need a leading ::.
class TestSettingsFile final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numberValue_data();
    void numberValue();
    void numberText_data();
    void numberText();
    void numberTextReadsBackForEveryFloat();
    void firstStartCreatesFile();
    void load_data();
    void load();
    void saveMatchesFixture();
    void roundTrip_data();
    void roundTrip();
    void loadFailure_data();
    void loadFailure();
    void saveFailureKeepsOldFile_data();
    void saveFailureKeepsOldFile();
    void saveOnFullDiskKeepsOldFile_data();
    void saveOnFullDiskKeepsOldFile();
    void firstStartOnFullDiskCreatesNothing_data();
    void firstStartOnFullDiskCreatesNothing();
    void saveKeepsLinkAndPermissions_data();
    void saveKeepsLinkAndPermissions();
};

// Rows for reading a number from a field. Blanks, tabs and line feeds are skipped, the longest
// start that forms a number counts, and text without one gives 0 rather than an error.
void TestSettingsFile::numberValue_data()
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("value");
    QTest::newRow("whole") << u"250"_s << 250.0;
    QTest::newRow("negative fraction") << u"-12.5"_s << -12.5;
    QTest::newRow("plus sign") << u"+3"_s << 3.0;
    // Skipping also works between digits: 1, 5, 0 and 0 join to 1500. A carriage return is not
    // skipped but ends the number, as a row below shows.
    QTest::newRow("blanks tabs and line feeds skipped") << u" 1 5\t0\n0 "_s << 1500.0;
    QTest::newRow("blank after the sign") << u"- 7"_s << -7.0;
    QTest::newRow("no digits before the point") << u".5"_s << 0.5;
    QTest::newRow("no digits after the point") << u"5."_s << 5.0;
    QTest::newRow("exponent E") << u"1.5E3"_s << 1500.0;
    QTest::newRow("exponent lower-case e") << u"1.5e+3"_s << 1500.0;
    QTest::newRow("exponent D") << u"2D2"_s << 200.0;
    QTest::newRow("exponent lower-case d, negative") << u"25d-2"_s << 0.25;
    // An exponent letter without digits after it is dropped along with its sign, and the 4 before
    // it stands.
    QTest::newRow("exponent letter without digits") << u"4E"_s << 4.0;
    QTest::newRow("exponent sign without digits") << u"4E-x"_s << 4.0;
    QTest::newRow("stops at a letter") << u"12abc"_s << 12.0;
    QTest::newRow("stops at a second point") << u"1.2.3"_s << 1.2;
    QTest::newRow("comma is no decimal separator") << u"1,5"_s << 1.0;
    QTest::newRow("carriage return stops") << u"1\r2"_s << 1.0;
    QTest::newRow("not a number") << u"abc"_s << 0.0;
    QTest::newRow("empty") << u""_s << 0.0;
    QTest::newRow("sign only") << u"-"_s << 0.0;
    QTest::newRow("point only") << u"."_s << 0.0;
    QTest::newRow("two signs") << u"--1"_s << 0.0;
    // Reads the 0 and stops at the x, so the result is 0 and not 16.
    QTest::newRow("hex prefix") << u"0x10"_s << 0.0;
    QTest::newRow("full-width digits") << u"１２"_s << 0.0;
    // Overflow gives an infinity instead of an error. The load rows expect a position that large
    // to be ignored.
    QTest::newRow("overflow") << u"1E999"_s << inf;
    QTest::newRow("negative overflow") << u"-1E999"_s << -inf;
    QTest::newRow("huge exponent") << u"1E99999999999999999999"_s << inf;
    QTest::newRow("underflow") << u"1E-999"_s << 0.0;
    // The zeros must not count as magnitude: 0.0001 is 1e-4, and 1e-4 times 1e310 is 1e306, which
    // a double can hold although 1e310 alone would overflow.
    QTest::newRow("leading zeros before overflow") << u"000.0001E310"_s << 1e306;
    // The 1 stands at place 100002 after the point, so the value is 10^(100005 - 100002) = 1000.
    // Cutting the exponent off at some limit before counting the zeros would give a wrong result.
    QTest::newRow("more leading zeros than any exponent limit")
        << u"."_s + QString(100001, u'0') + u"1e100005"_s << 1000.0;
    // The mirror case: 10^100005 times 10^-100002 is 1000, with the minus sign kept.
    QTest::newRow("more whole digits than any exponent limit")
        << u"-1"_s + QString(100005, u'0') + u"D-100002"_s << -1000.0;
    // 1 + 2^-53 lies halfway between 1 and the next double; a digit far beyond it decides.
    const QString halfway = u"1.00000000000000011102230246251565404236316680908203125"_s;
    QTest::newRow("halfway goes to the even double") << halfway << 1.0;
    // The deciding 1 comes after 100000 zeros. A reader that drops digits past some length would
    // see an exact tie and give 1.0.
    QTest::newRow("a digit far beyond halfway rounds up")
        << halfway + QString(100000, u'0') + u"1"_s << std::nextafter(1.0, 2.0);
    // Zero stays zero for any exponent; multiplying it by an infinite power of ten would give NaN.
    QTest::newRow("zeros only, huge exponent") << u"0.000E99999999999999999999"_s << 0.0;
    QTest::newRow("huge negative exponent") << u"9E-99999999999999999999"_s << 0.0;
}

void TestSettingsFile::numberValue()
{
    QFETCH(QString, field);
    QFETCH(double, value);
    // Exactly: a fuzzy comparison would let a rounding fault of one step through.
    const double actual = ::numberValue(field);
    // Equal infinities pass this test too. The message uses 17 significant digits, enough to tell
    // any two doubles apart.
    QVERIFY2(actual == value,
             qPrintable(u"%1 instead of %2"_s.arg(actual, 0, 'g', 17).arg(value, 0, 'g', 17)));
}

// The first place holds the sign: a blank for zero and above, a minus below. Negative zero is
// written like zero, without a minus.
void TestSettingsFile::numberText_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 1500.0f << u" 1500"_s;
    QTest::newRow("negative whole") << -1500.0f << u"-1500"_s;
    QTest::newRow("zero") << 0.0f << u" 0"_s;
    QTest::newRow("negative zero") << -0.0f << u" 0"_s;
    QTest::newRow("fraction") << 100.5f << u" 100.5"_s;
    QTest::newRow("negative fraction") << -240.5f << u"-240.5"_s;
    QTest::newRow("one tenth") << 0.1f << u" 0.1"_s;
    QTest::newRow("eight significant digits") << 1234.5677f << u" 1234.5677"_s;
    // The exponent form is used where it is shorter, with a sign and at least two digits: 1E+20
    // takes 5 characters, the digits written out 21.
    QTest::newRow("large whole") << 1e20f << u" 1E+20"_s;
    QTest::newRow("small") << 1e-5f << u" 1E-05"_s;
    QTest::newRow("largest float") << std::numeric_limits<float>::max() << u" 3.4028235E+38"_s;
    // 33554448 is 2^25 + 16, where floats lie 4 apart. A rounded 33554450 would fall midway
    // between two of them, so the last digit matters.
    QTest::newRow("whole float beyond 2^25, every digit") << 33554448.0f << u" 33554448"_s;
    // 1.0995116E+12 and 1099511627776 both take 13 characters; on such a tie the digits are
    // written out.
    QTest::newRow("2^40, written out as long as with an exponent") << 1099511627776.0f << u" 1099511627776"_s;
    QTest::newRow("own shortest digits read as the neighbour") << TrickyFloat << u" 7.0385307E-26"_s;
    QTest::newRow("own shortest digits read as the neighbour, negative")
        << -TrickyFloat << u"-7.0385307E-26"_s;
    QTest::newRow("beside a float whose shortest digits fail") << TrickyNeighbour << u" 7.038531E-26"_s;
    QTest::newRow("beside a float whose shortest digits fail, negative")
        << -TrickyNeighbour << u"-7.038531E-26"_s;
}

void TestSettingsFile::numberText()
{
    QFETCH(float, value);
    QFETCH(QString, text);
    QCOMPARE(signedNumberText(value), text);
    // Reads the text as a double and then narrows it, the two roundings for which TrickyFloat
    // needs its extra digit.
    QCOMPARE(float(::numberValue(text)), value);
}

void TestSettingsFile::numberTextReadsBackForEveryFloat()
{
    // A spread of bit patterns over all signs, exponents and mantissas.
    for (quint64 bits = 0; bits <= 0xFFFFFFFFu; bits += 4093) {
        // The counter is 64 bits wide because a 32-bit one would wrap round and never exceed
        // 0xFFFFFFFF. Steps of 4093 give about 1.05 million patterns, and since the step is odd
        // the low bits vary as well.
        const float value = std::bit_cast<float>(quint32(bits));
        // Infinities and NaN are left out: they have no digits to read back, and a NaN differs
        // even from itself.
        if (!std::isfinite(value))
            continue;
        const QString text = signedNumberText(value);
        // The test is exact on purpose, since QCOMPARE on floats allows a small relative
        // difference that would cover a neighbouring float.
        if (float(::numberValue(text)) != value)
            QFAIL(qPrintable(u"%1 does not read back"_s.arg(text)));
    }
}

void TestSettingsFile::firstStartCreatesFile()
{
    QTemporaryDir dir;
    ProgramState s;
    WindowSettings w;
    const FileResult result = LoadSettings(dir.path(), s, w);
    QVERIFY2(result.ok(), qPrintable(result.reason));
    // A missing file is no failure: loading creates it with this one line and leaves both
    // structures at their defaults.
    QCOMPARE(readFile(dir.filePath(SettingsName)), QByteArray("SizeChangeVisible | 0\r\n"));
    QCOMPARE(describe(s, w), describe(ProgramState{}, WindowSettings{}));
}

// Each row gives the file's bytes and the state expected after loading them into default
// structures. Rows that expect start and startWindow show input that changes nothing.
void TestSettingsFile::load_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<ProgramState>("expectedState");
    QTest::addColumn<WindowSettings>("expectedWindow");
    const ProgramState start;
    const WindowSettings startWindow;

    QTest::newRow("empty file") << QByteArray() << start << startWindow;
    QTest::newRow("start line") << QByteArray("SizeChangeVisible | 0\r\n") << start << startWindow;
    // Key case does not matter, and padding on both sides of the pipe is removed.
    QTest::newRow("key in capitals, tab and blanks")
        << QByteArray("  LEFT\t|   250\r\n") << start
        << window([](WindowSettings &w) { w.position.left = 250; });
    QTest::newRow("padded keys in any case")
        << fixtureBytes(u"settings/padded.txt"_s) << state([](ProgramState &s) {
               s.A8ImageLinkOrg = u"img"_s;
               s.A8TextLinkOrg = u"text"_s;
               s.A8MailLinkOrg = u"mail"_s;
               s.A8matImage = u"s00000001"_s;
               s.A8matText = u"s00000002"_s;
               s.A8matMail = u"s00000003"_s;
               s.KakuninStamp = ValidStamp;
               s.KakuninDone = true;
           })
        << window([](WindowSettings &w) {
               w.position.left = 250;
               w.position.top = -75.25f;
               w.url = u"http://a.example/x?y=1"_s;
               w.brState = BrState::Unchecked;
               w.widthOptionsShown = true;
           });
    // The tab is outermost here, so the blank behind it survives the trimming and the key is "
    // Top", which matches nothing. In the row above, with blanks before the key and a tab behind
    // it, the key comes out bare.
    QTest::newRow("a blank inside a tab stays part of the key")
        << QByteArray("\t Top | 5\r\n") << start << startWindow;
    QTest::newRow("CR-only line ends, last line without one")
        << fixtureBytes(u"settings/crlines.txt"_s) << state([](ProgramState &s) { s.A8matMail = u"m1"_s; })
        << window([](WindowSettings &w) {
               w.position.left = 10;
               w.position.top = 20;
               w.url = u"http://cr.example/"_s;
               w.brState = BrState::Grayed;
           });
    // A lone LF does not end a line, so the word Top after it belongs to the URL and sets no
    // position. Inside the value the LF comes back as CR LF.
    QTest::newRow("lone LF stays inside its line")
        << fixtureBytes(u"settings/lonelf.txt"_s)
        << state([](ProgramState &s) { s.A8ImageLinkOrg = u"<a href=\"x\">\r\n<img src=\"y\"></a>"_s; })
        << window([](WindowSettings &w) {
               w.position.left = 12;
               w.url = u"http://a/\r\nTop"_s;
           });
    // Bytes that are not valid CP932 turn into U+FFFD, and the rest of the value and the other
    // lines still load.
    QTest::newRow("invalid CP932 bytes")
        << fixtureBytes(u"settings/invalidbytes.txt"_s) << state([](ProgramState &s) {
               s.A8matText = u"ab\uFFFDcd\uFFFD"_s;
               s.A8matMail = u"\uFFFD"_s;
               s.A8matImage = u"楽天"_s;
           })
        << window([](WindowSettings &w) { w.position.left = 7; });
    // A key has to match as a whole, so leftx is not Left. Of several fields the one after the
    // first pipe counts, here 5.
    QTest::newRow("unknown keys and extra fields")
        << QByteArray("foo | 1\r\nleftx | 2\r\nLeft | 5 | 7\r\n") << start
        << window([](WindowSettings &w) { w.position.left = 5; });
    // Without a pipe there is no value, and the line is ignored. That differs from an empty value,
    // which for some keys reads as the number 0.
    QTest::newRow("known keys without a pipe")
        << QByteArray("Left 250\r\ntxtUrl\r\nkakuninnext\r\n") << start << startWindow;
    QTest::newRow("blank lines") << QByteArray("\r\n  \r\n\t\r\nTop | 3\r\n") << start
                                 << window([](WindowSettings &w) { w.position.top = 3; });
    QTest::newRow("later line overrides") << QByteArray("Left | 1\r\nLeft | 2\r\n") << start
                                          << window([](WindowSettings &w) { w.position.left = 2; });
    QTest::newRow("url cut at its first pipe") << QByteArray("txtUrl | http://a/?x|y|z\r\n") << start
                                               << window([](WindowSettings &w) { w.url = u"http://a/?x"_s; });
    QTest::newRow("value may be empty") << QByteArray("txtUrl |\r\n") << start << startWindow;
    // Fractions round to the nearest whole number, halves to the even one: 0.5 gives 0, while 1.5
    // and 2.5 both give 2. The result then picks the state, 0 for Unchecked and 2 for Grayed.
    QTest::newRow("chkbr 0.5 rounds to 0")
        << QByteArray("chkbr | 0.5\r\n") << start
        << window([](WindowSettings &w) { w.brState = BrState::Unchecked; });
    QTest::newRow("chkbr 1.5 rounds to 2") << QByteArray("chkbr | 1.5\r\n") << start
                                           << window([](WindowSettings &w) { w.brState = BrState::Grayed; });
    QTest::newRow("chkbr 2.5 rounds to 2") << QByteArray("chkbr | 2.5\r\n") << start
                                           << window([](WindowSettings &w) { w.brState = BrState::Grayed; });
    // Text that is no number reads as 0, and 0 is a valid state, so the box is unchecked rather
    // than left alone.
    QTest::newRow("chkbr not a number unchecks")
        << QByteArray("chkbr | abc\r\n") << start
        << window([](WindowSettings &w) { w.brState = BrState::Unchecked; });
    // The 0 comes first so that the test can see the 7 being skipped: the box has to keep the
    // earlier line's state.
    QTest::newRow("chkbr 7 ignored") << QByteArray("chkbr | 0\r\nchkbr | 7\r\n") << start
                                     << window([](WindowSettings &w) { w.brState = BrState::Unchecked; });
    QTest::newRow("chkbr -1 ignored") << QByteArray("chkbr | -1\r\n") << start << startWindow;
    QTest::newRow("position not a number moves to 0")
        << QByteArray("Top | abc\r\nLeft | x1\r\n") << start << window([](WindowSettings &w) {
               w.position.top = 0;
               w.position.left = 0;
           });
    // 1E39 fits a double but exceeds the largest float, about 3.4E38; -1E999 is already infinite
    // as a double. Both leave the position as it was, unlike text, which moves it to 0.
    QTest::newRow("position beyond a float ignored")
        << QByteArray("Top | 1E39\r\nLeft | -1E999\r\n") << start << startWindow;
    QTest::newRow("sizechangevisible 0.5 shows")
        << QByteArray("sizechangevisible | 0.5\r\n") << start
        << window([](WindowSettings &w) { w.widthOptionsShown = true; });
    // This key can switch the options on but not off: a value above 0 shows them, anything else
    // changes nothing. That is why the later 0 has no effect.
    QTest::newRow("sizechangevisible 1 then 0 stays shown")
        << QByteArray("SizeChangeVisible | 1\r\nSizeChangeVisible | 0\r\n") << start
        << window([](WindowSettings &w) { w.widthOptionsShown = true; });
    QTest::newRow("sizechangevisible -1 hides nothing")
        << QByteArray("SizeChangeVisible | -1\r\n") << start << startWindow;
    const auto https = window([](WindowSettings &w) { w.httpsImages = true; });
    QTest::newRow("httpsimages 1 checks") << QByteArray("HttpsImages | 1\r\n") << start << https;
    QTest::newRow("httpsimages 0.5 checks") << QByteArray("httpsimages | 0.5\r\n") << start << https;
    QTest::newRow("httpsimages 0 leaves unchecked")
        << QByteArray("HttpsImages | 0\r\n") << start << startWindow;
    QTest::newRow("httpsimages -1 leaves unchecked")
        << QByteArray("HttpsImages | -1\r\n") << start << startWindow;
    QTest::newRow("httpsimages not a number leaves unchecked")
        << QByteArray("HTTPSIMAGES | yes\r\n") << start << startWindow;
    // Unlike SizeChangeVisible, the last line decides here, and a value of 0 or below unchecks the
    // box.
    QTest::newRow("httpsimages 1 then 0 unchecks")
        << QByteArray("HttpsImages | 1\r\nHttpsImages | 0\r\n") << start << startWindow;
    ProgramState example;
    WindowSettings exampleWindow;
    fillSavedExampleAsRead(example, exampleWindow);
    QTest::newRow("fourteen lines") << fixtureBytes(u"settings/saved_https.txt"_s) << example
                                    << exampleWindow;
    // The thirteen-line file has no line for the https box, so the box keeps its start value; the
    // other fields load alike from both fixtures.
    exampleWindow.httpsImages = false;
    QTest::newRow("thirteen lines of a copy without the https box")
        << fixtureBytes(u"settings/saved.txt"_s) << example << exampleWindow;
    QTest::newRow("kakunin valid") << QByteArray("kakunin | 09080705032420\r\n")
                                   << state([](ProgramState &s) {
                                          s.KakuninStamp = ValidStamp;
                                          s.KakuninDone = true;
                                      })
                                   << startWindow;
    QTest::newRow("kakunin empty") << QByteArray("kakunin | \r\n") << start << startWindow;
    // A stamp that is not accepted is still kept as text, but KakuninDone stays false.
    QTest::newRow("kakunin 13 characters")
        << QByteArray("kakunin | 0908070503242\r\n")
        << state([](ProgramState &s) { s.KakuninStamp = u"0908070503242"_s; }) << startWindow;
    QTest::newRow("kakunin kept when invalid")
        << QByteArray("kakunin | 00000001010420\r\n")
        << state([](ProgramState &s) { s.KakuninStamp = u"00000001010420"_s; }) << startWindow;
    // A kakuninNext of 1 takes back the acceptance that the valid stamp on the line before had
    // given, so KakuninDone is false here.
    const auto dueAgain = state([](ProgramState &s) {
        s.KakuninStamp = ValidStamp;
        s.KakuninNext = 1;
    });
    QTest::newRow("kakuninnext 1 after a valid stamp")
        << QByteArray("kakunin | 09080705032420\r\nkakuninNext | 1\r\n") << dueAgain << startWindow;
    QTest::newRow("kakuninnext 1.0 counts as 1")
        << QByteArray("kakunin | 09080705032420\r\nkakuninnext | 1.0\r\n") << dueAgain << startWindow;
    // Values other than 1 leave both the acceptance and KakuninNext untouched. The comparison is
    // on the number and not the text, which is why 1.0 above counts as 1.
    const auto accepted = state([](ProgramState &s) {
        s.KakuninStamp = ValidStamp;
        s.KakuninDone = true;
    });
    QTest::newRow("kakuninnext 2 has no effect")
        << QByteArray("kakunin | 09080705032420\r\nkakuninnext | 2\r\n") << accepted << startWindow;
    QTest::newRow("kakuninnext -1 has no effect")
        << QByteArray("kakunin | 09080705032420\r\nkakuninnext | -1\r\n") << accepted << startWindow;
    // The lines take effect in file order. The stamp now comes last and sets KakuninDone again,
    // while KakuninNext keeps its 1.
    QTest::newRow("kakunin after kakuninnext judges the stamp again")
        << QByteArray("kakuninnext | 1\r\nkakunin | 09080705032420\r\n") << state([](ProgramState &s) {
               s.KakuninStamp = ValidStamp;
               s.KakuninDone = true;
               s.KakuninNext = 1;
           })
        << startWindow;
}

void TestSettingsFile::load()
{
    QFETCH(QByteArray, file);
    QFETCH(ProgramState, expectedState);
    QFETCH(WindowSettings, expectedWindow);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(SettingsName), file));
    ProgramState s;
    WindowSettings w;
    const FileResult result = LoadSettings(dir.path(), s, w);
    QVERIFY2(result.ok(), qPrintable(result.reason));
    QCOMPARE(describe(s, w), describe(expectedState, expectedWindow));
    // Loading an existing file must not rewrite it, not even to tidy its padding or its line ends.
    QCOMPARE(readFile(dir.filePath(SettingsName)), file);
}

void TestSettingsFile::saveMatchesFixture()
{
    QTemporaryDir dir;
    ProgramState s;
    WindowSettings w;
    fillSavedExample(s, w);
    const FileResult result = SaveSettings(dir.path(), s, w);
    QVERIFY2(result.ok(), qPrintable(result.reason));
    // Pins key order, number texts, encoding and line ends byte for byte. The row "fourteen lines"
    // in load_data() reads the same fixture, so both directions are tied to one format.
    QCOMPARE(readFile(dir.filePath(SettingsName)), fixtureBytes(u"settings/saved_https.txt"_s));
}

// Saved and loaded values have separate columns because a round trip is not an identity: breaks,
// padding, pipes and the kakunin fields can come back changed.
void TestSettingsFile::roundTrip_data()
{
    QTest::addColumn<ProgramState>("savedState");
    QTest::addColumn<WindowSettings>("savedWindow");
    QTest::addColumn<ProgramState>("loadedState");
    QTest::addColumn<WindowSettings>("loadedWindow");

    QTest::newRow("start values") << ProgramState{} << WindowSettings{} << ProgramState{} << WindowSettings{};

    ProgramState example;
    WindowSettings exampleWindow;
    fillSavedExample(example, exampleWindow);
    ProgramState exampleBack;
    WindowSettings exampleWindowBack;
    fillSavedExampleAsRead(exampleBack, exampleWindowBack);
    QTest::newRow("multi-line links come back whole, breaks as CR LF")
        << example << exampleWindow << exampleBack << exampleWindowBack;

    const auto dueAgain = state([](ProgramState &s) {
        s.KakuninStamp = ValidStamp;
        s.KakuninNext = 1;
    });
    // KakuninDone is true when saved but false when loaded, since the 1 cancels the stamp. This
    // works as long as the stamp's line is written before that of kakuninNext; the other way round
    // the stamp would count again.
    QTest::newRow("kakuninNext 1 leaves the disclaimer due") << state([](ProgramState &s) {
        s.KakuninStamp = ValidStamp;
        s.KakuninDone = true;
        s.KakuninNext = 1;
    }) << WindowSettings{} << dueAgain << WindowSettings{};

    // TrickyFloat reaches the file and back here, so a saver that wrote its shortest digits would
    // load the neighbour and fail the comparison.
    const auto positions = window([](WindowSettings &w) {
        w.position.left = -1500;
        w.position.top = TrickyFloat;
        w.brState = BrState::Grayed;
    });
    QTest::newRow("positions and grayed box") << ProgramState{} << positions << ProgramState{} << positions;
    const auto fractions = window([](WindowSettings &w) {
        w.position.left = 0.1f;
        w.position.top = 1e20f;
        w.brState = BrState::Unchecked;
    });
    QTest::newRow("fractions and unchecked box")
        << ProgramState{} << fractions << ProgramState{} << fractions;
    QTest::newRow("values are trimmed on reading")
        << state([](ProgramState &s) { s.A8matImage = u"  code\t"_s; }) << WindowSettings{}
        << state([](ProgramState &s) { s.A8matImage = u"code"_s; }) << WindowSettings{};
    // Saving does not escape a pipe, and reading takes the field up to the next one, so the rest
    // of the value is lost.
    QTest::newRow("value cut at its first pipe")
        << state([](ProgramState &s) { s.A8MailLinkOrg = u"http://a/?x|y"_s; }) << WindowSettings{}
        << state([](ProgramState &s) { s.A8MailLinkOrg = u"http://a/?x"_s; }) << WindowSettings{};
}

void TestSettingsFile::roundTrip()
{
    QFETCH(ProgramState, savedState);
    QFETCH(WindowSettings, savedWindow);
    QFETCH(ProgramState, loadedState);
    QFETCH(WindowSettings, loadedWindow);
    QTemporaryDir dir;
    const FileResult saved = SaveSettings(dir.path(), savedState, savedWindow);
    QVERIFY2(saved.ok(), qPrintable(saved.reason));
    // Fresh structures, so that a value missing from the file shows as its default and not as what
    // was saved.
    ProgramState s;
    WindowSettings w;
    const FileResult loaded = LoadSettings(dir.path(), s, w);
    QVERIFY2(loaded.ok(), qPrintable(loaded.reason));
    QCOMPARE(describe(s, w), describe(loadedState, loadedWindow));
}

// What stands in the temporary directory before the operation.
enum class Setup
{
    DirectoryOfTheName,
    UnreadableFile,
    MissingDirectory,
    ReadOnlyDirectory,
    ReadOnlyDirectoryWithFile,
    PipeOfTheName,
};

namespace {

// The example that the save tests write has 1500 for Left, so finding these bytes again shows that
// the old file was not replaced.
const QByteArray OldContent = "Left |  42\r\n";
const QString NotRegularCause = u"通常のファイルではありません（名前付きパイプや装置です）。"_s;

// A temporary directory set up as `setup` says; its permissions are given back when it goes.
class FailureSetup final
{
public:
    // prepare() uses m_root, which therefore has to be declared, and so constructed, before
    // m_directory.
    explicit FailureSetup(Setup setup) : m_directory(prepare(setup)) {}
    ~FailureSetup()
    {
        // Runs before m_root is destroyed. Without write permission on its directory,
        // QTemporaryDir could not delete the files inside.
        QFile::setPermissions(m_root.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // The directory to pass, or "" when permissions do not stop this user (root).
    QString directory() const { return m_directory; }
    // Starts from the temporary directory itself, which differs from directory() when that one is
    // missing or empty.
    QString rootFile(const QString &name) const { return m_root.filePath(name); }
    QString root() const { return m_root.path(); }
    // How a reason starts that names the settings file.
    QString reasonStart() const { return u"設定ファイル「"_s + m_directory + u'/' + SettingsName + u'」'; }

private:
    // Returns the directory to hand to the function under test, or an empty string if the obstacle
    // could not be set up, in which case the test skips itself.
    QString prepare(Setup setup) const
    {
        const QString root = m_root.path();
        const QString settings = m_root.filePath(SettingsName);
        switch (setup) {
        case Setup::DirectoryOfTheName:
            QDir(root).mkdir(SettingsName);
            // Gives saveFailureKeepsOldFile() something to read back, to see that the folder was
            // left whole.
            writeFile(settings + u"/inside.txt"_s, OldContent);
            return root;
        case Setup::UnreadableFile:
            writeFile(settings, OldContent);
            QFile::setPermissions(settings, QFileDevice::WriteOwner);
            // Tries the obstacle out: where the open succeeds despite the missing read permission,
            // nothing would fail, so the empty string asks for a skip.
            return QFile(settings).open(QIODevice::ReadOnly) ? QString() : root;
        case Setup::MissingDirectory:
            return root + u"/missing"_s;
        // The file has to be written before the shared case below takes the write permission away.
        case Setup::ReadOnlyDirectoryWithFile:
            writeFile(settings, OldContent);
            [[fallthrough]];
        case Setup::ReadOnlyDirectory:
            // The execute permission stays, as without it the files inside could not be reached at
            // all and a different failure would be tested.
            QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            return writeFile(root + u"/probe"_s, {}) ? QString() : root;
        case Setup::PipeOfTheName:
            // No program writes into it: reading it would wait for ever.
            return ::mkfifo(QFile::encodeName(settings).constData(), 0600) == 0 ? root : QString();
        }
        // Each enumerator has returned by now; this line serves a value outside the enumeration.
        return root;
    }

    QTemporaryDir m_root;
    QString m_directory;
};

} // namespace

// The status follows from whether the name exists. With a folder, a pipe or a locked file there,
// reading fails; in a missing or read-only directory the file is absent, so loading tries to
// create it and that fails.
void TestSettingsFile::loadFailure_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<FileResult::Status>("status");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("cause");
    QTest::newRow("directory named like the file")
        << Setup::DirectoryOfTheName << FileResult::Status::ReadFailed << u"を読み込めませんでした。"_s
        << u"同じ名前のフォルダーがあります。"_s;
    QTest::newRow("unreadable file") << Setup::UnreadableFile << FileResult::Status::ReadFailed
                                     << u"を読み込めませんでした。"_s << u"アクセスする権限がありません。"_s;
    QTest::newRow("missing directory")
        << Setup::MissingDirectory << FileResult::Status::CreateFailed << u"を作成できませんでした。"_s
        << u"フォルダーまたはファイルが見つかりません。"_s;
    QTest::newRow("read-only directory")
        << Setup::ReadOnlyDirectory << FileResult::Status::CreateFailed << u"を作成できませんでした。"_s
        << u"アクセスする権限がありません。"_s;
    QTest::newRow("named pipe of the name") << Setup::PipeOfTheName << FileResult::Status::ReadFailed
                                            << u"を読み込めませんでした。"_s << NotRegularCause;
}

void TestSettingsFile::loadFailure()
{
    QFETCH(Setup, setup);
    QFETCH(FileResult::Status, status);
    QFETCH(QString, said);
    QFETCH(QString, cause);
    const FailureSetup files(setup);
    // Asked before anything is loaded, since with an empty directory name the call would test
    // something else.
    if (files.directory().isEmpty())
        QSKIP("permissions do not stop this user");
    ProgramState s;
    WindowSettings w;
    const FileResult result = LoadSettings(files.directory(), s, w);
    QCOMPARE(result.status, status);
    QCOMPARE(result.reason, files.reasonStart() + said + u"\n理由: "_s + cause);
    // A failed load leaves the caller's structures as they were, so the program can go on with its
    // start values.
    QCOMPARE(describe(s, w), describe(ProgramState{}, WindowSettings{}));
}

// The oldFile column holds a path below the temporary directory whose content must survive, or an
// empty string where nothing existed before.
void TestSettingsFile::saveFailureKeepsOldFile_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("oldFile");
    QTest::newRow("directory named like the file")
        << Setup::DirectoryOfTheName << SettingsName + u"/inside.txt"_s;
    QTest::newRow("read-only directory") << Setup::ReadOnlyDirectoryWithFile << SettingsName;
    QTest::newRow("missing directory") << Setup::MissingDirectory << QString();
}

void TestSettingsFile::saveFailureKeepsOldFile()
{
    QFETCH(Setup, setup);
    QFETCH(QString, oldFile);
    const FailureSetup files(setup);
    if (files.directory().isEmpty())
        QSKIP("permissions do not stop this user");
    ProgramState s;
    WindowSettings w;
    fillSavedExample(s, w);
    const FileResult result = SaveSettings(files.directory(), s, w);
    QVERIFY(!result.ok());
    // Compares just the start of the reason, because the cause after it differs from row to row.
    QVERIFY2(result.reason.startsWith(files.reasonStart() + u"を保存できませんでした。\n理由: "_s),
             qPrintable(result.reason));
    if (!oldFile.isEmpty())
        QCOMPARE(readFile(files.rootFile(oldFile)), OldContent);
    // No temporary file is left behind.
    QCOMPARE(QDir(files.root()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             oldFile.isEmpty() ? QStringList() : QStringList{SettingsName});
}

namespace {

// A settings file of over 16 KB, beyond what a file buffers before it writes.
ProgramState largeState()
{
    ProgramState s;
    WindowSettings unused;
    fillSavedExample(s, unused);
    // ASCII takes one byte a character in CP932, so this line alone adds 40000 bytes.
    s.A8TextLinkOrg = QString(40000, u'x');
    return s;
}

// Measures the size by really saving into a directory of its own, without a limit, so the rows
// need no fixed byte count that a format change would invalidate.
qsizetype savedSize(const ProgramState &state, const WindowSettings &window)
{
    QTemporaryDir dir;
    // QVERIFY would not compile here, as it returns without a value; qFatal ends the run instead.
    if (!SaveSettings(dir.path(), state, window).ok())
        qFatal("cannot save into a temporary directory");
    return QFileInfo(dir.filePath(SettingsName)).size();
}

} // namespace

void TestSettingsFile::saveOnFullDiskKeepsOldFile_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<qint64>("limit"); // bytes that fit; negative: that many bytes short of the file
    QTest::newRow("small file, no byte fits") << false << qint64(0);
    QTest::newRow("small file, its first 100 bytes fit") << false << qint64(100);
    QTest::newRow("small file, all but its last byte fits") << false << qint64(-1);
    // The other lines come to far less than 20000 bytes, so the limit falls within the long run of
    // x.
    QTest::newRow("large file, its first 20000 bytes fit") << true << qint64(20000);
    QTest::newRow("large file, all but its last byte fits") << true << qint64(-1);
}

void TestSettingsFile::saveOnFullDiskKeepsOldFile()
{
    QFETCH(bool, large);
    QFETCH(qint64, limit);
    ProgramState s;
    WindowSettings w;
    fillSavedExample(s, w);
    if (large)
        s = largeState();
    // Turns -1 into the file's size less one. It has to happen before the cast to rlim_t, which is
    // unsigned and would make an enormous limit of a negative number.
    if (limit < 0)
        limit += savedSize(s, w);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(SettingsName), OldContent));

    const QString said =
        testfiles::withFileSizeLimit(rlim_t(limit), [&] { return SaveSettings(dir.path(), s, w).reason; });
    QCOMPARE(said, u"設定ファイル「"_s + dir.filePath(SettingsName) +
                       u"」を保存できませんでした。\n理由: "_s + testfiles::FileTooLargeCause);
    QCOMPARE(readFile(dir.filePath(SettingsName)), OldContent);
    // Hidden entries are listed too, so a leftover temporary file shows up even if its name starts
    // with a dot.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList{SettingsName});
}

void TestSettingsFile::firstStartOnFullDiskCreatesNothing_data()
{
    QTest::addColumn<qint64>("limit");
    QTest::newRow("no byte fits") << qint64(0);
    // The start line is 23 bytes long with its CR LF, so 10 bytes break it off after "SizeChange".
    QTest::newRow("part of the start line fits") << qint64(10);
}

void TestSettingsFile::firstStartOnFullDiskCreatesNothing()
{
    QFETCH(qint64, limit);
    QTemporaryDir dir;
    // The call hands back a text, so the status, the check for start values and the reason are
    // joined into one string and compared afterwards.
    const QString said = testfiles::withFileSizeLimit(rlim_t(limit), [&] {
        ProgramState s;
        WindowSettings w;
        const FileResult result = LoadSettings(dir.path(), s, w);
        const bool startValues = describe(s, w) == describe(ProgramState{}, WindowSettings{});
        return QString::number(int(result.status)) + u' ' + QString::number(startValues) + u' ' +
               result.reason;
    });
    // The 1 between status and reason says that the structures kept their start values.
    QCOMPARE(said, QString::number(int(FileResult::Status::CreateFailed)) + u" 1 設定ファイル「"_s +
                       dir.filePath(SettingsName) + u"」を作成できませんでした。\n理由: "_s +
                       testfiles::FileTooLargeCause);
    // Not even a cut-off file may remain: at the next start it would pass for an existing settings
    // file and the start line would not be written.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList());
}

void TestSettingsFile::saveKeepsLinkAndPermissions_data()
{
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("a file of its own") << false;
    QTest::newRow("a symbolic link to a file elsewhere") << true;
}

void TestSettingsFile::saveKeepsLinkAndPermissions()
{
    QFETCH(bool, throughLink);
    QTemporaryDir dir;
    const QString settings = dir.filePath(SettingsName);
    // The file that holds the bytes: the link's target, or the settings file itself when there is
    // no link.
    const QString data = throughLink ? dir.filePath(u"elsewhere.txt"_s) : settings;
    QVERIFY(writeFile(data, OldContent));
    // Set explicitly, because the mode a new file gets depends on the umask.
    QVERIFY(::chmod(QFile::encodeName(data).constData(), 0640) == 0);
    if (throughLink)
        QVERIFY(QFile::link(data, settings));
    ProgramState s;
    WindowSettings w;
    fillSavedExample(s, w);
    const FileResult result = SaveSettings(dir.path(), s, w);
    QVERIFY2(result.ok(), qPrintable(result.reason));
    // Read from the target, so a save that replaced the link by a file of its own would still find
    // the old content here.
    QCOMPARE(readFile(data), fixtureBytes(u"settings/saved_https.txt"_s));
    QCOMPARE(QFileInfo(settings).isSymLink(), throughLink);
    struct stat info = {};
    QVERIFY(::stat(QFile::encodeName(data).constData(), &info) == 0);
    // The mask removes the file type from st_mode: a regular file's 0100640 becomes 0640. A
    // replacement file created with default permissions would normally differ.
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
}

// The include after this line supplies the moc output for the Q_OBJECT class above, which no
// header declares.
LANVORO_TEST_CORE_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
