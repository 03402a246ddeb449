/*
 * Claims a working folder through one QLockFile. The constructor only fixes the path and the stale
 * time; acquire() makes the attempt and turns QLockFile's error into an outcome. reason() reads
 * the error that attempt left behind, so it has a text only after acquire() failed.
 */
#include "storage/workingfolderlock.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

// m_path is declared before m_file, so it is already set when m_file is built from it.
WorkingFolderLock::WorkingFolderLock(const QString &directory, std::chrono::milliseconds unidentifiedAfter)
    : m_path(QDir(directory).filePath(QString::fromLatin1(WorkingFolderLockName))), m_file(m_path)
{
    m_file.setStaleLockTime(unidentifiedAfter);
}

WorkingFolderLock::~WorkingFolderLock() = default; // QLockFile removes a file it holds

WorkingFolderLock::Outcome WorkingFolderLock::acquire()
{
    if (m_file.tryLock(0))
        return Outcome::Held;
    return m_file.error() == QLockFile::LockFailedError ? Outcome::HeldElsewhere : Outcome::Unavailable;
}

WorkingFolderLock::Holder WorkingFolderLock::holder() const
{
    Holder holder;
    QString application;
    if (!m_file.getLockInfo(&holder.pid, &holder.hostName, &application))
        return {};
    return holder;
}

QString WorkingFolderLock::reason() const
{
    const QString file = QDir::toNativeSeparators(m_path);
    switch (m_file.error()) {
    case QLockFile::PermissionError:
        return u"「%1」を作成できませんでした（フォルダーに書き込めません）。"_s.arg(file);
    case QLockFile::UnknownError:
        return u"「%1」を作成できませんでした（ディスクがいっぱいか、書き込めません）。"_s.arg(file);
    // A lock held elsewhere is no creation failure, so it gets an empty text.
    case QLockFile::NoError:
    case QLockFile::LockFailedError:
        break;
    }
    return {};
}
