/*
 * Turns the outcome of one lock attempt into a yes or no on whether the program may go on. When
 * another copy holds the folder, the holder's details are formatted once and used for both the
 * stderr line and the warning box. The lock object stays with the caller.
 */
#include "app/singlecopy.h"

#include "storage/workingfolderlock.h"
#include "ui/messagebox.h"

#include <cstdio>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

// Which copy holds the folder, for the user to find it: its process number, and its computer when
// that is another one (a shared home folder).
QString holderText(const WorkingFolderLock::Holder &holder)
{
    // Without a usable process number the text is empty, and the caller then drops the brackets
    // and the extra line.
    if (holder.pid <= 0)
        return {};
    QString text = u"プロセス番号 "_s + QString::number(holder.pid);
    if (!holder.hostName.isEmpty() && holder.hostName != QSysInfo::machineHostName())
        text += u"、コンピューター "_s + holder.hostName;
    return text;
}

void tellHeldElsewhere(const WorkingFolderLock &lock)
{
    // The folder is the parent of the lock's path: /home/a/x.lock gives /home/a.
    const QString folder = QDir::toNativeSeparators(QFileInfo(lock.path()).absolutePath());
    const QString holder = holderText(lock.holder());
    const QString running = u"この作業フォルダーでは、Lanvoro がすでに起動しています。"_s;
    std::fprintf(stderr, "lanvoro: %s %s%s\n", qPrintable(running), qPrintable(folder),
                 qPrintable(holder.isEmpty() ? QString() : u" ("_s + holder + u')'));
    showWarning(nullptr, running +
                             u"\n同じフォルダーで同時に使える Lanvoro は一つだけです。"
                             u"起動している Lanvoro を使うか、終了してからもう一度起動してください。\n\n"_s +
                             u"作業フォルダー: "_s + folder +
                             (holder.isEmpty() ? QString() : u"\n"_s + holder));
}

} // namespace

bool claimWorkingFolder(WorkingFolderLock &lock)
{
    switch (lock.acquire()) {
    case WorkingFolderLock::Outcome::Held:
        return true;
    case WorkingFolderLock::Outcome::HeldElsewhere:
        tellHeldElsewhere(lock);
        return false;
    case WorkingFolderLock::Outcome::Unavailable:
        std::fprintf(stderr, "lanvoro: %s\n", qPrintable(lock.reason()));
        return true;
    }
    // Reached only by a value outside the listed outcomes.
    return true;
}
