// The command line as the program reads it before any window exists: its own two options, Qt's
// window-system options passed through, and everything else refused; and the line that explains a
// start without a display.

#include "app/commandline.h"
#include "app/windowsystemstart.h"
#include "tests/support/testenvironment.h"

using namespace Qt::Literals::StringLiterals;

// QTest stores a row's values by meta type, so the enum is declared as one for the "action" column
// that parse_data() fills and parse() fetches.
Q_DECLARE_METATYPE(CommandLine::Action)

class TestCommandLine final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest pairs these slots by name: the one ending in _data fills a table, and the one without
    // that ending runs once for each row.
    void parse_data();
    void parse();
    void noDisplayMessage_data();
    void noDisplayMessage();
};

// A row streams its values in the order of the columns and with exactly their types; QTest rejects
// a mismatch only at run time. parse() looks at refusedPart just in the rows that expect Refuse.
void TestCommandLine::parse_data()
{
    using Action = CommandLine::Action;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("refusedPart"); // what the refusal must name

    QTest::newRow("nothing") << QStringList{} << Action::Run << u""_s << u""_s;
    QTest::newRow("--help") << QStringList{u"--help"_s} << Action::ShowHelp << u""_s << u""_s;
    QTest::newRow("-h") << QStringList{u"-h"_s} << Action::ShowHelp << u""_s << u""_s;
    QTest::newRow("--version") << QStringList{u"--version"_s} << Action::ShowVersion << u""_s << u""_s;
    QTest::newRow("-v") << QStringList{u"-v"_s} << Action::ShowVersion << u""_s << u""_s;
    // "offscreen" has to be taken as the value of -platform here: on its own it would be a plain
    // argument, which is refused.
    QTest::newRow("help beside a Qt option")
        << QStringList{u"-platform"_s, u"offscreen"_s, u"--help"_s} << Action::ShowHelp << u""_s << u""_s;

    QTest::newRow("-platform value") << QStringList{u"-platform"_s, u"offscreen"_s} << Action::Run
                                     << u"offscreen"_s << u""_s;
    QTest::newRow("--platform value")
        << QStringList{u"--platform"_s, u"xcb"_s} << Action::Run << u"xcb"_s << u""_s;
    QTest::newRow("-style=value and -reverse")
        << QStringList{u"-style=fusion"_s, u"-reverse"_s} << Action::Run << u""_s << u""_s;
    // ":1", "800x600" and "x" pass only if each option before them takes the next argument as its
    // value; -nograb stands last and takes none.
    QTest::newRow("X11 options") << QStringList{u"-display"_s, u":1"_s, u"-geometry"_s, u"800x600"_s,
                                                u"-name"_s,    u"x"_s,  u"-nograb"_s}
                                 << Action::Run << u""_s << u""_s;
    // What follows --webEngineArgs is not judged: elsewhere "--disable-gpu" would have to be a
    // known option and "anything" would be refused as an argument.
    QTest::newRow("browser arguments after --webEngineArgs")
        << QStringList{u"--webEngineArgs"_s, u"--disable-gpu"_s, u"anything"_s} << Action::Run << u""_s
        << u""_s;

    QTest::newRow("unknown long option")
        << QStringList{u"--bogus"_s} << Action::Refuse << u""_s << u"不明なオプションです: --bogus"_s;
    QTest::newRow("unknown short option")
        << QStringList{u"-x"_s} << Action::Refuse << u""_s << u"不明なオプションです: -x"_s;
    QTest::newRow("unknown after a good one")
        << QStringList{u"-platform"_s, u"xcb"_s, u"--verbose=2"_s} << Action::Refuse << u""_s
        << u"不明なオプションです: --verbose=2"_s;
    // An unknown option wins over a request for help that comes after it, so a mistyped start is
    // refused and not answered with the help.
    QTest::newRow("unknown before --help")
        << QStringList{u"--bogus"_s, u"--help"_s} << Action::Refuse << u""_s << u"--bogus"_s;
    QTest::newRow("an argument") << QStringList{u"https://item.rakuten.co.jp/"_s} << Action::Refuse << u""_s
                                 << u"引数は受け付けません: https://item.rakuten.co.jp/"_s;
    // A dash with nothing behind it counts as an argument, not as an unknown option, and so gets
    // the other message.
    QTest::newRow("a lone dash") << QStringList{u"-"_s} << Action::Refuse << u""_s
                                 << u"引数は受け付けません: -"_s;
    QTest::newRow("an empty argument") << QStringList{u""_s} << Action::Refuse << u""_s << u"引数"_s;
    QTest::newRow("missing value") << QStringList{u"-platform"_s} << Action::Refuse << u""_s
                                   << u"値がありません: -platform"_s;
    // Qt reads only "-platform xcb"; the joined form would be accepted here and ignored there.
    QTest::newRow("value joined by =")
        << QStringList{u"-platform=xcb"_s} << Action::Refuse << u""_s << u"-platform=xcb"_s;
    // A flag with a value joined to it is not read as the bare flag: "--help=yes" is refused and
    // shows no help.
    QTest::newRow("a value for a flag")
        << QStringList{u"--help=yes"_s} << Action::Refuse << u""_s << u"--help=yes"_s;
    QTest::newRow("Qt debug options stay out")
        << QStringList{u"-qmljsdebugger=port:1234"_s} << Action::Refuse << u""_s << u"-qmljsdebugger"_s;
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, platform);
    QFETCH(QString, refusedPart);

    // The program's path goes in front as the first entry, as in the list a program receives; the
    // rows hold only what follows it.
    const CommandLine command = parseCommandLine(QStringList{u"/usr/bin/lanvoro"_s} + arguments);
    QCOMPARE(command.action, action);
    QCOMPARE(command.platform, platform);
    // A refusal starts with the program's name, contains the row's part and points to --help; with
    // any other action it must be empty. The refusal is also the failure message, since QVERIFY2
    // would not show the text by itself.
    if (action == CommandLine::Action::Refuse) {
        QVERIFY2(command.refusal.startsWith(u"lanvoro: "_s), qPrintable(command.refusal));
        QVERIFY2(command.refusal.contains(refusedPart), qPrintable(command.refusal));
        QVERIFY2(command.refusal.contains(u"lanvoro --help"_s), qPrintable(command.refusal));
    } else {
        QVERIFY(command.refusal.isEmpty());
    }
}

// `details` is only the part between the parentheses; noDisplayMessage() adds the fixed sentence
// around it before comparing.
void TestCommandLine::noDisplayMessage_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QString>("details");

    QTest::newRow("no display at all")
        << u""_s << QByteArray() << QByteArray() << u"DISPLAY も WAYLAND_DISPLAY も設定されていません"_s;
    QTest::newRow("an X display that does not answer")
        << u""_s << QByteArray(":9") << QByteArray() << u"DISPLAY=:9"_s;
    QTest::newRow("both set") << u""_s << QByteArray(":0") << QByteArray("wayland-0")
                              << u"DISPLAY=:0、WAYLAND_DISPLAY=wayland-0"_s;
    // The platform comes first and does not replace the note on the two variables, which follows
    // after "、".
    QTest::newRow("a platform asked for")
        << u"bogus"_s << QByteArray() << QByteArray()
        << u"表示方式 bogus、DISPLAY も WAYLAND_DISPLAY も設定されていません"_s;
}

void TestCommandLine::noDisplayMessage()
{
    QFETCH(QString, platform);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, wayland);
    QFETCH(QString, details);

    // The leading :: is needed: inside the class the plain name finds the test slot, which takes
    // no arguments and hides the function under test.
    const QString line = ::noDisplayMessage(platform, display, wayland);
    QCOMPARE(line, u"lanvoro: 画面 (ディスプレイ) に接続できないため起動できません ("_s + details + u')');
    // The line above already equals the expected text, so this also keeps a line break out of the
    // rows' own details.
    QVERIFY(!line.contains(u'\n'));
}

LANVORO_TEST_CORE_MAIN(TestCommandLine)
#include "tst_commandline.moc"
