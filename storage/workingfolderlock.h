#pragma once

#include <chrono>
#include <QLockFile>
#include <QString>

// A hidden file beside the settings file; its name can never be taken for the settings file itself.
inline constexpr auto WorkingFolderLockName = ".LanvoroSettings.lock";

// The claim of one running copy on its working folder, held from before the settings are read until the
// program ends: two copies in one folder would each rewrite the settings file at exit, and the last one
// would drop what the other saved. A copy that was killed leaves its lock file behind; the next start
// finds that no process of the program holds it any more and takes the folder over.
class WorkingFolderLock final
{
public:
    enum class Outcome
    {
        Held,          // this copy holds the folder
        HeldElsewhere, // another running copy holds it
        Unavailable,   // no lock file can be made here (a read-only folder, a full disk)
    };

    struct Holder
    {
        qint64 pid = 0;
        QString hostName; // empty when it could not be read
    };

    // A lock file whose holder cannot be identified (cut short when its copy was killed while writing
    // it) counts as left over once it is older than `unidentifiedAfter`. A live holder keeps its claim
    // however old the file: it holds an exclusive file lock on it, which is checked before removal.
    explicit WorkingFolderLock(const QString &directory,
                               std::chrono::milliseconds unidentifiedAfter = std::chrono::seconds(30));
    ~WorkingFolderLock();

    WorkingFolderLock(const WorkingFolderLock &) = delete;
    WorkingFolderLock &operator=(const WorkingFolderLock &) = delete;

    // Never waits: a folder held by a running copy answers HeldElsewhere at once.
    Outcome acquire();

    // Who holds the folder, after acquire() answered HeldElsewhere.
    Holder holder() const;
    QString path() const { return m_path; }
    // For the user, after acquire() answered Unavailable.
    QString reason() const;

private:
    const QString m_path;
    QLockFile m_file;
};
