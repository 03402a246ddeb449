#pragma once

#include <QString>

// Outcome of a file operation: empty reason means success. The reason names the file and what failed,
// ready to be shown to the user.
struct FileResult
{
    QString reason;

    bool ok() const { return reason.isEmpty(); }
    static FileResult failure(const QString &why) { return {why}; }
};
