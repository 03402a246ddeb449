#pragma once

#include <QString>

// Outcome of reading, writing or appending a file. On failure the reason names the file and what
// failed, ready to be shown to the user.
struct FileResult
{
    enum class Status
    {
        Done,         // as asked; a missing settings file was created, then read
        CreateFailed, // the missing settings file could not be created: the start values stay
        ReadFailed,   // the file exists but could not be read: the start values stay; never overwrite it
        WriteFailed,  // it could not be opened or written whole; what it held before stays
    };

    Status status = Status::Done;
    QString reason;

    bool ok() const { return status == Status::Done; }
    static FileResult failure(Status status, const QString &why) { return {status, why}; }
};
