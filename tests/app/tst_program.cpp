// The built program, started the way a user starts it from a terminal: the command line and a start
// without a display answer without a window, a working folder serves one running copy at a time, and
// the signals that end a session end the program as its close box does.

#include "storage/settingsfile.h"
#include "storage/workingfolderlock.h"
#include "tests/support/testenvironment.h"
#include "tests/support/testfiles.h"

#include <csignal>
#include <memory>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Program = QString::fromUtf8(LANVORO_PROGRAM);
const QString AlreadyRunning = u"この作業フォルダーでは、Lanvoro がすでに起動しています。"_s;
constexpr int StartMs = 20000;

// The test's environment without any way to reach a display.
QProcessEnvironment noDisplayEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        environment.remove(name);
    return environment;
}

struct Finished
{
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QString out;
    QString err;
};

Finished runToEnd(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(Program, arguments);
    if (!process.waitForFinished(StartMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus(), process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// A copy that keeps running (it waits at its first dialog or box) until the test kills it.
class RunningCopy final
{
public:
    explicit RunningCopy(const QString &folder)
    {
        m_process.setWorkingDirectory(folder);
        // The window system's own option passes through the command line.
        m_process.setProcessEnvironment(noDisplayEnvironment());
        QObject::connect(&m_process, &QProcess::readyReadStandardError,
                         [this] { m_err += QString::fromUtf8(m_process.readAllStandardError()); });
        m_process.start(Program, {u"-platform"_s, u"offscreen"_s});
    }
    ~RunningCopy() { kill(); }

    qint64 pid() const { return m_pid; }
    const QString &err() const { return m_err; }
    bool running() const { return m_process.state() == QProcess::Running; }

    bool started()
    {
        if (!m_process.waitForStarted(StartMs))
            return false;
        m_pid = m_process.processId();
        return true;
    }

    // Sends `signal` and waits for the end; false if the copy keeps running.
    bool endWith(int signal)
    {
        ::kill(static_cast<pid_t>(m_pid), signal);
        return m_process.waitForFinished(StartMs);
    }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    int exitCode() const { return m_process.exitCode(); }

    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(StartMs);
    }

private:
    QProcess m_process;
    QString m_err;
    qint64 m_pid = 0;
};

// The process number that the folder's lock file names; 0 without one.
qint64 lockHolder(const QString &folder)
{
    return readFile(QDir(folder).filePath(QString::fromLatin1(WorkingFolderLockName)))
        .split('\n')
        .first()
        .trimmed()
        .toLongLong();
}

// Whether the process has a handler of its own for `signal` (Linux names the caught signals in its
// status file as a hexadecimal mask).
bool catches(qint64 pid, int signal)
{
    const QList<QByteArray> lines = readFile(u"/proc/%1/status"_s.arg(pid)).split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1U;
    }
    return false;
}

QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

class TestProgram final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commandLine_data();
    void commandLine();
    void withoutDisplay_data();
    void withoutDisplay();
    void heldFolderIsLeftUntouched();
    void killedCopyDoesNotBlockTheFolder();
    void copiesInTwoFolders();
    void endingSignalSavesTheSettings_data();
    void endingSignalSavesTheSettings();
};

void TestProgram::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out"); // how standard output starts
    QTest::addColumn<QString>("err"); // a part of standard error

    const QString usage = u"使い方: lanvoro [オプション]\n"_s;
    const QString version = u"Lanvoro "_s + QString::fromUtf8(LANVORO_VERSION) + u"\n"_s;
    QTest::newRow("--help") << QStringList{u"--help"_s} << 0 << usage << u""_s;
    QTest::newRow("-h") << QStringList{u"-h"_s} << 0 << usage << u""_s;
    QTest::newRow("--version") << QStringList{u"--version"_s} << 0 << version << u""_s;
    QTest::newRow("help with a Qt option")
        << QStringList{u"-style"_s, u"fusion"_s, u"--help"_s} << 0 << usage << u""_s;
    QTest::newRow("unknown option") << QStringList{u"--bogus"_s} << 2 << u""_s
                                    << u"lanvoro: 不明なオプションです: --bogus\n"_s;
    QTest::newRow("an argument") << QStringList{u"page.html"_s} << 2 << u""_s
                                 << u"lanvoro: 引数は受け付けません: page.html\n"_s;
    QTest::newRow("missing value") << QStringList{u"-platform"_s} << 2 << u""_s << u"-platform\n"_s;
}

// All of these answer without a display, and without a window.
void TestProgram::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);

    const Finished run = runToEnd(arguments, noDisplayEnvironment());
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.code, code);
    QVERIFY2(out.isEmpty() ? run.out.isEmpty() : run.out.startsWith(out), qPrintable(run.out));
    QVERIFY2(err.isEmpty() ? run.err.isEmpty() : run.err.contains(err), qPrintable(run.err));
    if (code == 0 && arguments.contains(u"--version"_s))
        QCOMPARE(run.out, out);
}

void TestProgram::withoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("details");

    QTest::newRow("no display variable")
        << QStringList{} << u""_s << u""_s << u"DISPLAY も WAYLAND_DISPLAY も設定されていません"_s;
    QTest::newRow("X display that nobody serves")
        << QStringList{} << u"DISPLAY"_s << u":64999"_s << u"DISPLAY=:64999"_s;
    QTest::newRow("-platform xcb") << QStringList{u"-platform"_s, u"xcb"_s} << u""_s << u""_s
                                   << u"表示方式 xcb、"_s;
    QTest::newRow("no such platform plugin")
        << QStringList{} << u"QT_QPA_PLATFORM"_s << u"nosuchplatform"_s << u"表示方式 nosuchplatform、"_s;
}

// Exit status 1 and one line that says why, instead of an abort and a page of plugin notes.
void TestProgram::withoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, variable);
    QFETCH(QString, value);
    QFETCH(QString, details);

    QTemporaryDir folder;
    QProcessEnvironment environment = noDisplayEnvironment();
    if (!variable.isEmpty())
        environment.insert(variable, value);
    QProcess process;
    process.setWorkingDirectory(folder.path());
    process.setProcessEnvironment(environment);
    process.start(Program, arguments);
    QVERIFY(process.waitForFinished(StartMs));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QVERIFY2(err.startsWith(u"lanvoro: 画面 (ディスプレイ) に接続できないため起動できません ("_s),
             qPrintable(err));
    QVERIFY2(err.contains(details), qPrintable(err));
    QVERIFY2(err.endsWith(u")\n"_s) && err.count(u'\n') == 1, qPrintable(err));
    QVERIFY(folderEntries(folder.path()).isEmpty());
}

// The claim comes before the settings are read: a start in a folder that a running copy holds creates
// no settings file, where an unclaimed start would have made one.
void TestProgram::heldFolderIsLeftUntouched()
{
    QTemporaryDir folder;
    WorkingFolderLock running(folder.path());
    QCOMPARE(running.acquire(), WorkingFolderLock::Outcome::Held);

    RunningCopy second(folder.path());
    QVERIFY(second.started());
    QTRY_VERIFY2_WITH_TIMEOUT(second.err().contains(AlreadyRunning), qPrintable(second.err()), StartMs);
    QVERIFY2(second.err().contains(QDir::toNativeSeparators(folder.path())), qPrintable(second.err()));
    QVERIFY2(second.err().contains(QString::number(QCoreApplication::applicationPid())),
             qPrintable(second.err()));
    QVERIFY(second.running()); // waiting at its box
    second.kill();
    QCOMPARE(folderEntries(folder.path()), QStringList{QString::fromLatin1(WorkingFolderLockName)});
    QCOMPARE(lockHolder(folder.path()), QCoreApplication::applicationPid());
}

void TestProgram::killedCopyDoesNotBlockTheFolder()
{
    QTemporaryDir folder;
    RunningCopy killed(folder.path());
    QVERIFY(killed.started());
    QTRY_COMPARE_WITH_TIMEOUT(lockHolder(folder.path()), killed.pid(), StartMs);
    killed.kill();
    QCOMPARE(lockHolder(folder.path()), killed.pid());

    RunningCopy next(folder.path());
    QVERIFY(next.started());
    QTRY_COMPARE_WITH_TIMEOUT(lockHolder(folder.path()), next.pid(), StartMs);
    QVERIFY2(!next.err().contains(AlreadyRunning), qPrintable(next.err()));
}

void TestProgram::copiesInTwoFolders()
{
    QTemporaryDir first;
    QTemporaryDir second;
    RunningCopy inFirst(first.path());
    RunningCopy inSecond(second.path());
    QVERIFY(inFirst.started());
    QVERIFY(inSecond.started());
    QTRY_COMPARE_WITH_TIMEOUT(lockHolder(first.path()), inFirst.pid(), StartMs);
    QTRY_COMPARE_WITH_TIMEOUT(lockHolder(second.path()), inSecond.pid(), StartMs);

    RunningCopy againInFirst(first.path());
    QVERIFY(againInFirst.started());
    QTRY_VERIFY2_WITH_TIMEOUT(againInFirst.err().contains(AlreadyRunning), qPrintable(againInFirst.err()),
                              StartMs);
    QVERIFY(inFirst.running());
    QVERIFY(inSecond.running());
    QVERIFY2(!inFirst.err().contains(AlreadyRunning) && !inSecond.err().contains(AlreadyRunning),
             qPrintable(inFirst.err() + inSecond.err()));
}

void TestProgram::endingSignalSavesTheSettings_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM, the session ends") << SIGTERM;
    QTest::newRow("SIGHUP, the terminal goes") << SIGHUP;
    QTest::newRow("SIGINT, Ctrl+C") << SIGINT;
}

// A copy at its main window, asked by a signal to end, saves its settings as its close box would (the
// file gains the line the program writes for the https box) and gives the folder back.
void TestProgram::endingSignalSavesTheSettings()
{
    QFETCH(int, signal);
    QTemporaryDir folder;
    const QString settings = QDir(folder.path()).filePath(u"LanvoroSettings.txt"_s);
    const QByteArray started = "Left |  0\r\nTop |  0\r\ntxtUrl | http://127.0.0.1:1/\r\nchkBr |  1\r\n"
                               "a8matimage | A\r\na8mattext | B\r\na8matmail | C\r\n"
                               "kakunin | 09080705032420\r\nkakuninNext | 0\r\n";
    QVERIFY(writeFile(settings, started));

    RunningCopy copy(folder.path());
    QVERIFY(copy.started());
    QTRY_VERIFY2_WITH_TIMEOUT(catches(copy.pid(), signal), qPrintable(copy.err()), StartMs);
    QVERIFY(copy.endWith(signal));
    QCOMPARE(copy.exitStatus(), QProcess::NormalExit);
    QCOMPARE(copy.exitCode(), 128 + signal);
    const QByteArray saved = readFile(settings);
    QVERIFY2(saved.startsWith("Left |  0\r\n") && saved.contains("\r\nHttpsImages | 0\r\n"),
             saved.constData());
    QVERIFY(!folderEntries(folder.path()).contains(QString::fromLatin1(WorkingFolderLockName)));
}

LANVORO_TEST_CORE_MAIN(TestProgram)
#include "tst_program.moc"
