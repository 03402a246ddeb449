#include "storage/diskfile.h"

#include "storage/fileerror.h"

#include <cerrno>
#include <fcntl.h>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Stands for "the bytes read back differ from those written" among the system's error numbers.
constexpr int ContentMismatch = -1;
// Stands for "a named pipe, socket or device has the file's name".
constexpr int NotRegularFile = -2;

QString causeOf(int error)
{
    switch (error) {
    case ContentMismatch:
        return fileMismatchCause();
    case NotRegularFile:
        return notRegularFileCause();
    default:
        return fileErrorCause(error);
    }
}

// Opens without waiting: a named pipe that nobody writes into (or reads from) would hold the open,
// and every read or write after it, for ever. Only files and folders pass; a folder fails at the
// first read or write with the system's own words.
int openFileOnly(const QByteArray &name, int flags, int &error)
{
    const int fd = ::open(name.constData(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = errno == ENXIO ? NotRegularFile : errno; // a pipe without a reader
        return -1;
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) {
        error = NotRegularFile;
        ::close(fd);
        return -1;
    }
    // Back to waiting reads and writes: a file on a slow disk may well take its time.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

DiskFailure failure(int error)
{
    return {causeOf(error), true};
}

DiskFailure notOpened(int error)
{
    return {causeOf(error), false};
}

// A file descriptor, closed when it goes.
class Descriptor final
{
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Closes now; returns 0 or the error number, since some file systems report a failed write only
    // here.
    int close() { return ::close(std::exchange(m_fd, -1)) == 0 ? 0 : errno; }

private:
    int m_fd = -1;
};

// Returns 0 or the error number of the write that failed.
int writeAll(int fd, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        done += written;
    }
    return 0;
}

// Reads from the file's current position to its end; returns 0 or the error number.
int readToEnd(int fd, QByteArray &bytes)
{
    struct stat info = {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0)
        bytes.reserve(qsizetype(info.st_size));
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            return 0;
        bytes.append(chunk, got);
    }
}

// Returns 0 or the error number; a file system that cannot sync (EINVAL) is no failure.
int syncError(int fd)
{
    return (::fsync(fd) == 0 || errno == EINVAL) ? 0 : errno;
}

// Writes all of `bytes` at the end of the file, syncs and closes it; returns 0 or the error number.
int appendError(Descriptor &file, QByteArrayView bytes)
{
    int error = writeAll(file.get(), bytes);
    if (!error)
        error = syncError(file.get());
    if (!error)
        error = file.close();
    return error;
}

int readBackError(int fd, QByteArrayView expected)
{
    QByteArray back;
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return errno;
    if (const int error = readToEnd(fd, back))
        return error;
    return back == expected ? 0 : ContentMismatch;
}

// Where the data of `path` lives: replacing a symbolic link's target keeps the link.
QString linkTarget(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

// The file written before it replaces the target. Where the system allows it is made without a name
// (O_TMPFILE), so that a program killed while writing leaves nothing behind; otherwise it is named like
// the target with a random tail, and removed again unless it replaced the target.
class ReplacementFile final
{
public:
    explicit ReplacementFile(const QString &target) : m_target(QFile::encodeName(target)) {}
    ~ReplacementFile()
    {
        if (!m_name.isEmpty())
            ::unlink(m_name.constData());
    }
    ReplacementFile(const ReplacementFile &) = delete;
    ReplacementFile &operator=(const ReplacementFile &) = delete;

    // Returns 0 or the error number.
    int create(mode_t mode)
    {
        const QByteArray directory = QFile::encodeName(QFileInfo(QFile::decodeName(m_target)).absolutePath());
        // The name is given through /proc, which must be there.
        if (::access("/proc/self/fd", X_OK) == 0)
            m_file.reset(::open(directory.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
        if (m_file.isOpen())
            return 0;
        return nameNew([&](const QByteArray &name) {
            m_file.reset(::open(name.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, mode));
            return m_file.isOpen();
        });
    }

    int fd() const { return m_file.get(); }

    // Gives the file the target's name, replacing the old file in one step; returns 0 or the error
    // number.
    int replaceTarget()
    {
        if (m_name.isEmpty()) {
            const QByteArray unnamed = "/proc/self/fd/" + QByteArray::number(m_file.get());
            if (const int error = nameNew([&](const QByteArray &name) {
                    return ::linkat(AT_FDCWD, unnamed.constData(), AT_FDCWD, name.constData(),
                                    AT_SYMLINK_FOLLOW) == 0;
                }))
                return error;
        }
        if (const int error = m_file.close())
            return error;
        if (::rename(m_name.constData(), m_target.constData()) != 0)
            return errno;
        m_name.clear();
        return 0;
    }

private:
    // Tries `make` with fresh names until one is not taken; returns 0 or the error number.
    template <typename Make> int nameNew(Make make)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray name =
                m_target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
            if (make(name)) {
                m_name = name;
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }

    QByteArray m_target;
    QByteArray m_name; // "" while the file has no name
    Descriptor m_file;
};

} // namespace

DiskFailure readWholeFile(const QString &path, QByteArray &bytes)
{
    int openError = 0;
    const Descriptor file(openFileOnly(QFile::encodeName(path), O_RDONLY, openError));
    if (!file.isOpen())
        return notOpened(openError);
    if (const int error = readToEnd(file.get(), bytes))
        return failure(error);
    return {};
}

DiskFailure replaceWholeFile(const QString &path, QByteArrayView bytes)
{
    const QString target = linkTarget(path);
    struct stat old = {};
    const bool replacing = ::stat(QFile::encodeName(target).constData(), &old) == 0;
    ReplacementFile file(target);
    // Until it has the old file's permissions, the new one is for this user only.
    if (const int error = file.create(replacing ? 0600 : 0666))
        return notOpened(error);
    // Some file systems (FAT) keep no permissions; that is no reason to lose the save.
    if (replacing)
        (void)::fchmod(file.fd(), old.st_mode & 07777);
    int error = writeAll(file.fd(), bytes);
    if (!error)
        error = syncError(file.fd());
    if (!error)
        error = readBackError(file.fd(), bytes);
    if (!error)
        error = file.replaceTarget();
    return error ? failure(error) : DiskFailure{};
}

DiskFailure appendWhole(const QString &path, QByteArrayView bytes)
{
    const QByteArray name = QFile::encodeName(path);
    int openError = 0;
    Descriptor file(openFileOnly(name, O_WRONLY | O_APPEND | O_CREAT | O_EXCL, openError));
    const bool created = file.isOpen();
    if (!created && openError == EEXIST)
        file.reset(openFileOnly(name, O_WRONLY | O_APPEND, openError));
    if (!file.isOpen())
        return notOpened(openError);
    const off_t before = ::lseek(file.get(), 0, SEEK_END);
    const int error = before < 0 ? errno : appendError(file, bytes);
    if (!error)
        return {};

    // The file keeps only what earlier appends completed; one that this call created goes again.
    bool takenBack = before < 0; // nothing was written
    if (created)
        takenBack = ::unlink(name.constData()) == 0;
    else if (!takenBack)
        takenBack =
            file.isOpen() ? ::ftruncate(file.get(), before) == 0 : ::truncate(name.constData(), before) == 0;
    DiskFailure result = failure(error);
    if (!takenBack)
        result.cause += partLeftBehindNote();
    return result;
}
