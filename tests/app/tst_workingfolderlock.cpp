// One running copy per working folder, between real processes: a child process holds a folder the way
// a running copy does, and the test process starts as the next copy would.

#include "storage/workingfolderlock.h"
#include "tests/support/testenvironment.h"
#include "tests/support/testfiles.h"

#include <chrono>
#include <csignal>
#include <QFile>
#include <QTemporaryDir>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Outcome = WorkingFolderLock::Outcome;

// A process that holds the lock of a folder until it is killed, as a running copy of the program does.
class Holder final
{
public:
    explicit Holder(const QString &directory)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive a test that failed on its way
            ::close(ready[0]);
            WorkingFolderLock lock(directory);
            const char answer = lock.acquire() == Outcome::Held ? 'y' : 'n';
            [[maybe_unused]] const auto written = ::write(ready[1], &answer, 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char answer = 0;
        m_holds = m_pid > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
    }
    ~Holder() { kill(); }

    bool holds() const { return m_holds; }
    qint64 pid() const { return m_pid; }

    // Ends it the hard way: it leaves its lock file behind.
    void kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }

private:
    pid_t m_pid = -1;
    bool m_holds = false;
};

QString lockPath(const QTemporaryDir &dir)
{
    return dir.filePath(QString::fromLatin1(WorkingFolderLockName));
}

} // namespace

class TestWorkingFolderLock final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondCopyIsRefused();
    void killedCopyLeavesNoBlockingLock();
    void liveHolderKeepsOldLock();
    void cutShortLockFile_data();
    void cutShortLockFile();
    void foldersAreIndependent();
    void endingReleasesTheFolder();
    void folderWithoutRoomForALock();
};

void TestWorkingFolderLock::secondCopyIsRefused()
{
    QTemporaryDir dir;
    Holder first(dir.path());
    QVERIFY(first.holds());

    WorkingFolderLock second(dir.path());
    QCOMPARE(second.acquire(), Outcome::HeldElsewhere);
    QCOMPARE(second.holder().pid, first.pid());
    // A refused start leaves the holder's lock in place.
    QVERIFY(QFile::exists(lockPath(dir)));
    WorkingFolderLock third(dir.path());
    QCOMPARE(third.acquire(), Outcome::HeldElsewhere);
}

void TestWorkingFolderLock::killedCopyLeavesNoBlockingLock()
{
    QTemporaryDir dir;
    Holder killed(dir.path());
    QVERIFY(killed.holds());
    killed.kill();
    QVERIFY(QFile::exists(lockPath(dir)));

    WorkingFolderLock next(dir.path());
    QCOMPARE(next.acquire(), Outcome::Held);
    WorkingFolderLock after(dir.path());
    QCOMPARE(after.acquire(), Outcome::HeldElsewhere);
    QCOMPARE(after.holder().pid, QCoreApplication::applicationPid());
}

// An unidentified lock file counts as left over after a while; the file of a live holder grows just as
// old while the program runs, and must still keep the folder.
void TestWorkingFolderLock::liveHolderKeepsOldLock()
{
    QTemporaryDir dir;
    Holder first(dir.path());
    QVERIFY(first.holds());
    std::this_thread::sleep_for(300ms);

    WorkingFolderLock second(dir.path(), 50ms);
    QCOMPARE(second.acquire(), Outcome::HeldElsewhere);
}

void TestWorkingFolderLock::cutShortLockFile_data()
{
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut inside the process number") << QByteArray("12");
    QTest::newRow("not a process number") << QByteArray("lanvoro\n");
}

// A copy killed while it wrote its lock file leaves one that names no process.
void TestWorkingFolderLock::cutShortLockFile()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    QVERIFY(writeFile(lockPath(dir), content));
    std::this_thread::sleep_for(100ms);

    WorkingFolderLock next(dir.path(), 50ms);
    QCOMPARE(next.acquire(), Outcome::Held);
}

void TestWorkingFolderLock::foldersAreIndependent()
{
    QTemporaryDir first;
    QTemporaryDir second;
    Holder inFirst(first.path());
    QVERIFY(inFirst.holds());
    Holder inSecond(second.path());
    QVERIFY(inSecond.holds());

    QTemporaryDir third;
    WorkingFolderLock inThird(third.path());
    QCOMPARE(inThird.acquire(), Outcome::Held);
}

void TestWorkingFolderLock::endingReleasesTheFolder()
{
    QTemporaryDir dir;
    {
        WorkingFolderLock running(dir.path());
        QCOMPARE(running.acquire(), Outcome::Held);
        QVERIFY(QFile::exists(lockPath(dir)));
    }
    QVERIFY(!QFile::exists(lockPath(dir)));
    Holder next(dir.path());
    QVERIFY(next.holds());
}

void TestWorkingFolderLock::folderWithoutRoomForALock()
{
    QTemporaryDir dir;
    WorkingFolderLock lock(dir.filePath(u"gone"_s));
    QCOMPARE(lock.acquire(), Outcome::Unavailable);
    QVERIFY2(lock.reason().contains(QString::fromLatin1(WorkingFolderLockName)), qPrintable(lock.reason()));
}

LANVORO_TEST_CORE_MAIN(TestWorkingFolderLock)
#include "tst_workingfolderlock.moc"
