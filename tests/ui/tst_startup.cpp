// The main window's start-up and shut-down: which dialogs a start shows, in which order and alone,
// what the code status says, and that every way of closing saves the settings exactly once.

#include "tests/support/filesizelimit.h"
#include "tests/support/modalscript.h"
#include "tests/support/testenvironment.h"
#include "tests/support/windowtest.h"
#include "ui/appearance.h"
#include "ui/mainwindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QWebEngineView>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;
using namespace uitest;

namespace {

// Top-level windows on the screen other than `except`.
QStringList visibleWindows(const QWidget *except = nullptr)
{
    QStringList names;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window != except)
            names << window->objectName();
    }
    return names;
}

// Without the named button, QVERIFY2 marks the test as failed but leaves just this function, and
// the caller goes on. click() runs the connected slots before it returns.
void click(QWidget *parent, const char *buttonName)
{
    auto *button = parent->findChild<QPushButton *>(QString::fromLatin1(buttonName));
    QVERIFY2(button, buttonName);
    button->click();
}

QString statusText(const MainWindow &window)
{
    auto *panel = window.findChild<QLabel *>(u"STB1_panel1"_s);
    return panel ? panel->text() : u"(no status panel)"_s;
}

// Asks isHidden(), not isVisible(): the tests call this on a window that has not been shown, where
// isVisible() is false for every child, while isHidden() still tells whether the label itself was
// hidden.
bool warningShown(const MainWindow &window, int index)
{
    auto *label = window.findChild<QLabel *>(u"lblEx_"_s + QString::number(index));
    return label && !label->isHidden();
}

} // namespace

// Qt Test runs initTestCase() first and then the other private slots in the order declared here; a
// slot ending in _data fills a table, and the slot of the same name runs once for each row of it.
class TestStartup final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void firstStartShowsEachDialogAlone();
    void dialogsAtStart_data();
    void dialogsAtStart();
    void disclaimerAnswers_data();
    void disclaimerAnswers();
    void codeStatus_data();
    void codeStatus();
    void closingSavesOnce_data();
    void closingSavesOnce();
    void httpsBoxIsKept_data();
    void httpsBoxIsKept();
    void savedPosition_data();
    void savedPosition();
    void unreadableSettingsAreNotOverwritten();
    void settingsUncreatableOnFullDiskAreReported();
    void unwritableSettingsAreReported();
};

void TestStartup::initTestCase()
{
    ui::installFonts();
}

// Starts from an empty folder and a default ProgramState, so both dialogs come up. runLoadStep()
// does not return while one is open, so the script has to be ready before it is called.
void TestStartup::firstStartShowsEachDialogAlone()
{
    QTemporaryDir dir;
    ProgramState state;
    MainWindow window(state, dir.path(), testDependencies());
    auto *preview = window.findChild<QWebEngineView *>(u"WebBrowser2"_s);
    QStringList alone;
    QUrl previewDuringDisclaimer;
    ModalScript script;
    script
        .dialog(u"Kakunin"_s,
                [&](QDialog *dialog) {
                    // Recorded here and compared later, because a QCOMPARE inside the lambda would
                    // return from the lambda alone and let the test run on. The main window is not
                    // excluded, so it would be listed if it were already on the screen.
                    alone << visibleWindows(dialog).join(u',');
                    previewDuringDisclaimer = preview->url();
                    click(dialog, "Command1");
                })
        .dialog(u"GetA8mat"_s, [&](QDialog *dialog) {
            alone << visibleWindows(dialog).join(u',');
            // Boxes 0 and 2 get links made from the codes IMG1 and MAIL3; box 1 is left alone,
            // which is why the status below expects [Nothing] in the middle and the second
            // warning.
            dialog->findChild<QPlainTextEdit *>(u"txtA8LinkOrg_0"_s)
                ->setPlainText(officialImageLink(u"IMG1"_s));
            dialog->findChild<QPlainTextEdit *>(u"txtA8LinkOrg_2"_s)
                ->setPlainText(officialMailLink(u"MAIL3"_s));
            click(dialog, "cmdOk");
        });

    QVERIFY(window.runLoadStep());
    QVERIFY2(script.failures().isEmpty(), qPrintable(script.failures()));
    QVERIFY(script.done());
    QCOMPARE(alone, QStringList({u""_s, u""_s}));
    QVERIFY(!window.isVisible());
    // The previews are blanked after the disclaimer, before the code settings.
    QVERIFY(previewDuringDisclaimer.isEmpty());
    QCOMPARE(preview->url(), QUrl(u"about:blank"_s));
    QCOMPARE(window.findChild<QWebEngineView *>(u"WebBrowser3"_s)->url(), QUrl(u"about:blank"_s));
    QCOMPARE(statusText(window), codeStatusText(u"[IMG1]"_s, u"[Nothing]"_s, u"[MAIL3]"_s));
    QVERIFY(!warningShown(window, 0));
    QVERIFY(warningShown(window, 1));
    QVERIFY(!warningShown(window, 2));
    // The window has not been closed yet, so the file comes from the load step itself: a start
    // that finds no settings creates them.
    QVERIFY(QFile::exists(settingsPath(dir)));
}

// The rows vary two independent conditions. The disclaimer is left out when the file holds a valid
// stamp together with kakuninNext 0; the code settings are left out when at least one code is set,
// whichever it is. When both conditions fail, both dialogs appear, the disclaimer first.
void TestStartup::dialogsAtStart_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QStringList>("dialogs");

    const QString stamp = u"kakunin | "_s + validStamp();
    QTest::newRow("accepted, not again, a code set") << quietStart() << QStringList();
    QTest::newRow("accepted, not again, only the mail code")
        << QStringList{stamp, u"kakuninNext | 0"_s, u"a8matmail | m"_s} << QStringList();
    QTest::newRow("accepted, not again, no code")
        << QStringList{stamp, u"kakuninNext | 0"_s} << QStringList{u"GetA8mat"_s};
    QTest::newRow("accepted, to be shown again")
        << QStringList{stamp, u"kakuninNext | 1"_s, u"a8mattext | t"_s} << QStringList{u"Kakunin"_s};
    QTest::newRow("no stamp") << QStringList{u"a8mattext | t"_s} << QStringList{u"Kakunin"_s};
    QTest::newRow("stamp not valid") << QStringList{u"kakunin | 99999999999999"_s, u"a8mattext | t"_s}
                                     << QStringList{u"Kakunin"_s};
    QTest::newRow("nothing accepted, nothing set")
        << QStringList{u"SizeChangeVisible | 0"_s} << QStringList{u"Kakunin"_s, u"GetA8mat"_s};
}

void TestStartup::dialogsAtStart()
{
    QFETCH(QStringList, settings);
    QFETCH(QStringList, dialogs);
    QTemporaryDir dir;
    writeSettings(dir, settings);
    ProgramState state;
    MainWindow window(state, dir.path(), testDependencies());
    ModalScript script;
    // The close box: the disclaimer lets the run go on, the code settings store nothing.
    for (const QString &name : dialogs)
        script.dialog(name, [](QDialog *dialog) { dialog->close(); });

    QVERIFY(window.runLoadStep());
    QVERIFY2(script.failures().isEmpty(), qPrintable(script.failures()));
    QCOMPARE(script.seen(), dialogs);
}

// The answer is read by its start and end: "yes" at the start presses Command1, "no" at the end
// Command2, a leading "escape" sends that key first, and "close" matches none of these and uses
// the close box. A new stamp is expected in the yes rows alone.
void TestStartup::disclaimerAnswers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("kakuninLine");
    QTest::addColumn<QString>("kakuninNextLine");

    const QString stamped = u"kakunin | "_s + MakeKakuninStamp(fixedNow());
    QTest::newRow("はい, ask again") << u"yes"_s << true << true << stamped << u"kakuninNext | 1"_s;
    QTest::newRow("はい, not again") << u"yes, unchecked"_s << true << true << stamped
                                     << u"kakuninNext | 0"_s;
    // The file has no kakuninNext line, so 0 is what gets saved when the dialog stored nothing,
    // although its box was checked. The old stamp is written back unchanged, and the run goes on
    // without counting as accepted.
    QTest::newRow("close box") << u"close"_s << true << false << u"kakunin | old"_s << u"kakuninNext | 0"_s;
    QTest::newRow("いいえ") << u"no"_s << false << false << u"kakunin | old"_s << u"kakuninNext | 0"_s;
    QTest::newRow("Escape is no answer, then いいえ")
        << u"escape, no"_s << false << false << u"kakunin | old"_s << u"kakuninNext | 0"_s;
}

void TestStartup::disclaimerAnswers()
{
    QFETCH(QString, answer);
    QFETCH(bool, runs);
    QFETCH(bool, accepted);
    QFETCH(QString, kakuninLine);
    QFETCH(QString, kakuninNextLine);
    QTemporaryDir dir;
    // Six lines, the number checked again before closing. The stamp "old" is not valid, so the
    // disclaimer appears; the mail code keeps the code settings dialog away, so the script needs a
    // single handler.
    writeSettings(dir, {u"Left | 1500"_s, u"txtUrl | http://shop.example/item"_s, u"chkBr | 0"_s,
                        u"a8matmail | m1"_s, u"kakunin | old"_s, u"SizeChangeVisible | 1"_s});
    ProgramState state;
    MainWindow window(state, dir.path(), testDependencies());
    // boxWasChecked starts false, so its check passes just when the handler ran and found the box
    // checked; openAfterEscape starts true, so the rows that send no Escape pass it.
    bool boxWasChecked = false;
    bool openAfterEscape = true;
    ModalScript script;
    script.dialog(u"Kakunin"_s, [&](QDialog *dialog) {
        if (answer.startsWith(u"escape"_s)) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            openAfterEscape = dialog->isVisible();
        }
        auto *next = dialog->findChild<QCheckBox *>(u"chkNext"_s);
        boxWasChecked = next->isChecked();
        if (answer == u"yes, unchecked"_s)
            next->setChecked(false);
        if (answer.startsWith(u"yes"_s))
            click(dialog, "Command1");
        else if (answer.endsWith(u"no"_s))
            click(dialog, "Command2");
        else
            dialog->close();
    });

    QCOMPARE(window.runLoadStep(), runs);
    QVERIFY2(script.failures().isEmpty(), qPrintable(script.failures()));
    QVERIFY(boxWasChecked);
    QVERIFY(openAfterEscape);
    QCOMPARE(state.KakuninDone, accepted);
    // A refused start has already saved by the time runLoadStep() returns false, so closing is
    // left to the rows that go on. Both ways must end with the full number of lines in the file.
    if (runs) {
        QCOMPARE(settingsLines(dir).size(), 6); // nothing is saved before the window closes
        window.close();
    }
    QVERIFY(!window.isVisible());
    const QStringList saved = settingsLines(dir);
    QCOMPARE(saved.size(), 14);
    // The spacing is compared too: Left and chkBr went into the file with one blank after the bar
    // and come back with two, while the txtUrl line keeps one.
    QCOMPARE(saved[0], u"Left |  1500"_s);
    QCOMPARE(saved[2], u"txtUrl | http://shop.example/item"_s);
    QCOMPARE(saved[3], u"chkBr |  0"_s);
    QCOMPARE(saved[9], u"a8matmail | m1"_s);
    QCOMPARE(saved[10], kakuninLine);
    QCOMPARE(saved[11], kakuninNextLine);
    QCOMPARE(saved[12], u"SizeChangeVisible | 1"_s);
    QCOMPARE(saved[13], u"HttpsImages | 0"_s);
}

void TestStartup::codeStatus_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mail");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QList<bool>>("warnings");

    QTest::newRow("all set") << u"i1"_s << u"t2"_s << u"m3"_s
                             << codeStatusText(u"[i1]"_s, u"[t2]"_s, u"[m3]"_s)
                             << QList<bool>{false, false, false};
    QTest::newRow("only the image code")
        << u"3ABC+DEF"_s << u""_s << u""_s << codeStatusText(u"[3ABC+DEF]"_s, u"[Nothing]"_s, u"[Nothing]"_s)
        << QList<bool>{false, true, true};
    QTest::newRow("blanks only count as nothing")
        << u" \t "_s << u"t"_s << u"\t"_s << codeStatusText(u"[Nothing]"_s, u"[t]"_s, u"[Nothing]"_s)
        << QList<bool>{true, false, true};
    QTest::newRow("blanks around a code stay inside the brackets")
        << u" i "_s << u"\tt"_s << u"m "_s << codeStatusText(u"[ i ]"_s, u"[\tt]"_s, u"[m ]"_s)
        << QList<bool>{false, false, false};
    QTest::newRow("markup is shown as text")
        << u"<b>x</b>"_s << u""_s << u""_s << codeStatusText(u"[<b>x</b>]"_s, u"[Nothing]"_s, u"[Nothing]"_s)
        << QList<bool>{false, true, true};
}

// Changes the codes in the shared ProgramState behind the window's back, then opens and cancels
// the code settings; the window has to read the state again afterwards to show them.
void TestStartup::codeStatus()
{
    QFETCH(QString, image);
    QFETCH(QString, text);
    QFETCH(QString, mail);
    QFETCH(QString, status);
    QFETCH(QList<bool>, warnings);
    QTemporaryDir dir;
    writeSettings(dir, quietStart());
    ProgramState state;
    MainWindow window(state, dir.path(), testDependencies());
    QVERIFY(window.runLoadStep());
    QCOMPARE(statusText(window), codeStatusText(u"[quiet]"_s, u"[Nothing]"_s, u"[Nothing]"_s));

    // Codes with blanks around them come only from the code settings dialog; cancelling it still
    // refreshes the status.
    state.A8matImage = image;
    state.A8matText = text;
    state.A8matMail = mail;
    ModalScript script;
    script.dialog(u"GetA8mat"_s, [](QDialog *dialog) { click(dialog, "Command3"); });
    click(&window, "Command4");
    QVERIFY2(script.failures().isEmpty(), qPrintable(script.failures()));
    QVERIFY(script.done());
    QCOMPARE(statusText(window), status);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(warningShown(window, i), warnings[i]);
    QCOMPARE(state.A8matImage, image);
}

void TestStartup::closingSavesOnce_data()
{
    QTest::addColumn<bool>("exitButton");
    QTest::newRow("exit button") << true;
    QTest::newRow("close box") << false;
}

// The file is deleted twice, so that its presence tells who wrote it: after the first close it
// must be back, after the later close event it must stay missing.
void TestStartup::closingSavesOnce()
{
    QFETCH(bool, exitButton);
    Started s({u"txtUrl |   http://a.example/x  "_s});
    QVERIFY(s.started && s.exposed);
    QVERIFY(QFile::remove(settingsPath(s.dir))); // nothing is saved while the program runs

    if (exitButton)
        s.click(u"Command3"_s);
    else
        s.window->close();
    QVERIFY(!s.window->isVisible());
    const QStringList saved = settingsLines(s.dir);
    QCOMPARE(saved.size(), 14);
    QCOMPARE(saved[2], u"txtUrl | http://a.example/x"_s);
    QCOMPARE(saved[7], u"a8matimage | quiet"_s);
    QCOMPARE(saved[11], u"kakuninNext | 0"_s);

    // A further close request (a session manager's, say) saves nothing more.
    QVERIFY(QFile::remove(settingsPath(s.dir)));
    QCloseEvent again;
    QCoreApplication::sendEvent(s.window.get(), &again);
    QVERIFY(!QFile::exists(settingsPath(s.dir)));
}

void TestStartup::httpsBoxIsKept_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("checkedAtStart");
    QTest::addColumn<bool>("clicked");
    QTest::addColumn<QString>("savedLine");
    QTest::newRow("a file without the line") << QStringList{} << false << false << u"HttpsImages | 0"_s;
    QTest::newRow("checked in the file")
        << QStringList{u"HttpsImages | 1"_s} << true << false << u"HttpsImages | 1"_s;
    QTest::newRow("checked by the user")
        << QStringList{u"HttpsImages | 0"_s} << false << true << u"HttpsImages | 1"_s;
    // The key is in lower case and the value is 2, yet the box must start checked; the click then
    // unchecks it, and the line is saved under its usual spelling with 0.
    QTest::newRow("unchecked by the user")
        << QStringList{u"httpsimages | 2"_s} << true << true << u"HttpsImages | 0"_s;
}

// The box's state comes from the file and goes back to it as a line after the thirteen.
void TestStartup::httpsBoxIsKept()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, checkedAtStart);
    QFETCH(bool, clicked);
    QFETCH(QString, savedLine);
    Started s(lines);
    QVERIFY(s.started && s.exposed);
    auto *box = s.child<QCheckBox>(u"chkHttps"_s);
    QCOMPARE(box->isChecked(), checkedAtStart);
    // mouseClick() aims at the widget's centre by default, which can lie beyond the part of a
    // check box that reacts to clicks; a point near the left edge at half height does not depend
    // on the label's length.
    if (clicked)
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    s.window->close();
    const QStringList saved = settingsLines(s.dir);
    QCOMPARE(saved.size(), 14);
    QCOMPARE(saved[12], u"SizeChangeVisible | 0"_s);
    QCOMPARE(saved[13], savedLine);
}

// Positions are saved in units of fifteen to the pixel: 1500 and 750 give the point 100, 50. One
// coordinate off the screen replaces both: -3000 is 200 pixels above the top, so the usable 1500
// is dropped along with it.
void TestStartup::savedPosition_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QPoint>("pixels");
    QTest::addColumn<QString>("savedLeft");
    QTest::addColumn<QString>("savedTop");

    const QPoint corner = QGuiApplication::primaryScreen()->availableGeometry().topLeft();
    // The replacement lies 100 units from the corner of the usable screen area: 100 / 15 = 6.67,
    // rounded to the 7 pixels expected below. If that area starts 30 pixels down, Top becomes 100
    // + 30 * 15 = 550.
    const QString startLeft = u"Left |  "_s + QString::number(100 + corner.x() * 15);
    const QString startTop = u"Top |  "_s + QString::number(100 + corner.y() * 15);
    QTest::newRow("whole pixels") << u"1500"_s << u"750"_s << QPoint(100, 50) << u"Left |  1500"_s
                                  << u"Top |  750"_s;
    // 1507 / 15 = 100.47 and 752.5 / 15 = 50.17 fall between pixels. The window stands at 100, 50,
    // but the values saved are the ones read, not 1500 and 750, so starting and closing does not
    // shift the position.
    QTest::newRow("between pixels, kept as saved")
        << u"1507"_s << u"752.5"_s << QPoint(100, 50) << u"Left |  1507"_s << u"Top |  752.5"_s;
    QTest::newRow("far right") << u"3000000"_s << u"750"_s << corner + QPoint(7, 7) << startLeft << startTop;
    QTest::newRow("above the screen")
        << u"1500"_s << u"-3000"_s << corner + QPoint(7, 7) << startLeft << startTop;
    QTest::newRow("too large for any screen")
        << u"1E+30"_s << u"1E+30"_s << corner + QPoint(7, 7) << startLeft << startTop;
}

void TestStartup::savedPosition()
{
    QFETCH(QString, left);
    QFETCH(QString, top);
    QFETCH(QPoint, pixels);
    QFETCH(QString, savedLeft);
    QFETCH(QString, savedTop);
    QTemporaryDir dir;
    writeSettings(dir, quietStart({u"Left | "_s + left, u"Top | "_s + top}));
    ProgramState state;
    MainWindow window(state, dir.path(), testDependencies());
    QVERIFY(window.runLoadStep());
    QCOMPARE(window.pos(), pixels);
    window.close();
    const QStringList saved = settingsLines(dir);
    QCOMPARE(saved.value(0), savedLeft);
    QCOMPARE(saved.value(1), savedTop);
}

// A failed read is reported first, then the start goes on with the state it was given, and closing
// must leave what stands in the file's place alone.
void TestStartup::unreadableSettingsAreNotOverwritten()
{
    // A folder in the file's place: it exists, but cannot be read as a file.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QString::fromLatin1(SettingsFileName)));
    ProgramState state;
    state.A8matImage = u"kept"_s; // so that no code settings dialog is shown
    MainWindow window(state, dir.path(), testDependencies());
    QString shown;
    ModalScript script;
    script.messageStartingWith(u"設定ファイルを読み込めませんでした。"_s, &shown)
        .dialog(u"Kakunin"_s, [](QDialog *dialog) { click(dialog, "Command1"); });
    QVERIFY(window.runLoadStep());
    QVERIFY2(script.failures().isEmpty(), qPrintable(script.failures()));
    QVERIFY2(shown.contains(QString::fromLatin1(SettingsFileName)), qPrintable(shown));
    window.close();
    QVERIFY(QFileInfo(settingsPath(dir)).isDir());
}

void TestStartup::settingsUncreatableOnFullDiskAreReported()
{
    QTemporaryDir dir;
    ProgramState state; // accepted and a code set: the message is the only modal window
    state.KakuninStamp = validStamp();
    state.KakuninDone = true;
    state.A8matImage = u"kept"_s;
    MainWindow window(state, dir.path(), testDependencies());
    QString shown;
    ModalScript script;
    script.messageStartingWith(u"設定ファイルを作成できませんでした。"_s, &shown);
    {
        // No file can grow: the first start cannot write the start line. The first event the message's
        // loop handles gives the room back, before the previews start their renderers.
        testfiles::ScopedFileSizeLimit full(0);
        QVERIFY(full.active());
        // The timer cannot fire before an event loop runs, and the message's loop comes after the
        // write has failed. It holds `full` by reference, so it has to fire before the block ends,
        // which is why runLoadStep() is called inside it.
        QTimer::singleShot(0, &window, [&full] { full.lift(); });
        QVERIFY(window.runLoadStep());
    }
    QVERIFY2(script.failures().isEmpty(), qPrintable(script.failures()));
    QVERIFY(script.done());
    QVERIFY2(shown.contains(QString::fromLatin1(SettingsFileName)), qPrintable(shown));
    QVERIFY2(shown.endsWith(testfiles::FileTooLargeCause), qPrintable(shown));
    // A failed write must not leave an empty or cut file behind, which the next start would find
    // as its settings.
    QVERIFY(!QFile::exists(settingsPath(dir)));
    // With room again, closing saves the whole file.
    window.close();
    QCOMPARE(settingsLines(dir).size(), 14);
}

// The file is readable at the start and is then replaced by a folder of the same name, so the load
// step succeeds and the write at closing fails.
void TestStartup::unwritableSettingsAreReported()
{
    QTemporaryDir dir;
    writeSettings(dir, quietStart());
    ProgramState state;
    MainWindow window(state, dir.path(), testDependencies());
    QVERIFY(window.runLoadStep());
    QVERIFY(QFile::remove(settingsPath(dir)));
    QVERIFY(QDir(dir.path()).mkdir(QString::fromLatin1(SettingsFileName)));
    QString shown;
    ModalScript script;
    script.messageStartingWith(u"設定を保存できませんでした。"_s, &shown);
    window.close();
    QVERIFY2(script.failures().isEmpty(), qPrintable(script.failures()));
    QVERIFY(script.done());
    QVERIFY2(shown.contains(QString::fromLatin1(SettingsFileName)), qPrintable(shown));
}

LANVORO_TEST_GUI_MAIN(TestStartup)
#include "tst_startup.moc"
