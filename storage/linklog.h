#pragma once

#include "core/clock.h"
#include "storage/fileresult.h"

#include <QString>

// The three output boxes' texts, as they stand (CR LF line breaks).
struct LinkBoxes
{
    QString imageLink;
    QString textLink;
    QString mailLink;
};

// Appends one record to log/logYYYYMMDD.txt under `directory`: the file from the first clock reading,
// the time stamp from a second one.
FileResult AppendLinkLog(const QString &directory, const LinkBoxes &boxes, const Clock &clock);
