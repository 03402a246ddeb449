#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Whole-file operations on the local file system. Each one either does all of its work or leaves the
// file as it found it, and says why it failed in the user's words (see fileerror.h).

struct DiskFailure
{
    QString cause;      // "" when the operation succeeded
    bool opened = true; // false when the file could not even be opened or created

    bool failed() const { return !cause.isEmpty(); }
};

// All bytes of the file at `path`.
DiskFailure readWholeFile(const QString &path, QByteArray &bytes);

// Makes `bytes` the whole content of the file at `path`, or leaves the old file exactly as it was. The
// bytes go to a new file beside it, are synced to the disk and read back, and only then does the new
// file take the old one's name. A symbolic link is followed; a replaced file keeps its permissions.
DiskFailure replaceWholeFile(const QString &path, QByteArrayView bytes);

// Appends all of `bytes` to the file at `path`, created when missing, or nothing: an append that cannot
// be completed and synced is taken back, so that the file keeps its length from before (and a file this
// call created is removed again).
DiskFailure appendWhole(const QString &path, QByteArrayView bytes);
