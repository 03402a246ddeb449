// The start's claim on its working folder, as the user sees it: a folder that another copy holds is
// refused with the "確認" box, before anything in it is read or written.

#include "app/singlecopy.h"
#include "storage/workingfolderlock.h"
#include "tests/support/modalscript.h"
#include "tests/support/testenvironment.h"
#include "tests/support/windowtest.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;
using namespace uitest;

class TestSingleCopy final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void heldFolderIsRefusedWithABox();
    void freeFolderIsClaimedSilently();
};

void TestSingleCopy::heldFolderIsRefusedWithABox()
{
    QTemporaryDir dir;
    writeSettings(dir, quietStart());
    // Taken after the settings file is written and before the claim, so the comparison below shows
    // that a refused start did not rewrite it.
    const QByteArray before = readFile(settingsPath(dir));
    // The test process plays the running copy itself, which is why the box has to name its own
    // process number. The lock must stay in scope, as destroying it frees the folder.
    WorkingFolderLock running(dir.path());
    QCOMPARE(running.acquire(), WorkingFolderLock::Outcome::Held);

    WorkingFolderLock second(dir.path());
    QString shown;
    ModalScript script;
    // Set up before the claim, because the box opens and is answered while `claimWorkingFolder` is
    // still running.
    script.messageStartingWith(u"この作業フォルダーでは、Lanvoro がすでに起動しています。"_s, &shown);
    QVERIFY(!claimWorkingFolder(second));
    QVERIFY2(script.failures().isEmpty(), qPrintable(script.failures()));
    QVERIFY(script.done());
    QVERIFY2(shown.contains(QDir::toNativeSeparators(dir.path())), qPrintable(shown));
    QVERIFY2(shown.contains(QString::number(QCoreApplication::applicationPid())), qPrintable(shown));
    QCOMPARE(readFile(settingsPath(dir)), before);
    // An exact list with hidden entries, so a stray file fails it too; `entryList` sorts by name,
    // and the expected names follow that order.
    QCOMPARE(
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({QString::fromLatin1(WorkingFolderLockName), QString::fromLatin1(SettingsFileName)}));
}

void TestSingleCopy::freeFolderIsClaimedSilently()
{
    QTemporaryDir dir;
    WorkingFolderLock lock(dir.path());
    ModalScript script(500);
    QVERIFY(claimWorkingFolder(lock));
    QVERIFY2(script.failures().isEmpty(), qPrintable(script.failures()));
    // A second lock shows that the claim really took the folder and that `lock` keeps it after the
    // call.
    WorkingFolderLock other(dir.path());
    QCOMPARE(other.acquire(), WorkingFolderLock::Outcome::HeldElsewhere);
}

LANVORO_TEST_GUI_MAIN(TestSingleCopy)
#include "tst_singlecopy.moc"
