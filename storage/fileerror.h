#pragma once

#include <QString>

// The cause of a failed file operation in words a user understands, from the system's error number
// (errno): a full disk, a quota, a missing permission, a read-only place, a file too large, ...
QString fileErrorCause(int errorNumber);

// The cause when a file was written without an error but does not read back as written.
QString fileMismatchCause();

// The cause when the name is held by something else than a file or folder: a named pipe, a socket
// or a device, which the program neither reads nor writes.
QString notRegularFileCause();

// Added to the cause when a failed write could not be taken back, so that part of it stays in the file.
QString partLeftBehindNote();

// The reason shown to the user: what failed, with the file's path for "%1" in `what`, then the cause.
QString fileFailureReason(const QString &what, const QString &path, const QString &cause);
