#pragma once

#include "core/logrecord.h"

#include <QString>
#include <vector>

// A log file that is there but could not be read.
struct UnreadableLog
{
    QString name;  // "log20240506.txt"
    QString cause; // in the user's words (see fileerror.h)
};

// Every record of a working folder's link log, read back; the files are only read.
struct LinkHistory
{
    // The log files' text, one after the other, oldest first (a file that ends without a line break
    // gets one); the records' spans point into it. A record that a file breaks off goes on in the
    // next file's first lines when they are no record of their own.
    QString text;
    std::vector<LogRecord> records; // newest first
    std::vector<UnreadableLog> unreadable;
    // Where each file begins in `text`, and its date as its name gives it ("2024/05/06").
    struct File
    {
        qsizetype start = 0;
        QString date;
    };
    std::vector<File> files;

    // The record's date and time as its first line gives it, or else its file's date ("2024/05/06").
    QString dateOf(const LogRecord &record) const;
};

// Reads every log/logYYYYMMDD.txt under `directory`, in the order of their dates. A file that cannot
// be read is named in `unreadable`, and the others are read all the same; no log folder is no record.
LinkHistory ReadLinkHistory(const QString &directory);
