#pragma once

#include "core/clock.h"
#include "core/linkbuilder.h"
#include "storage/fileresult.h"

#include <QDateTime>
#include <QString>

// Appends one record to log/logYYYYMMDD.txt under `directory`: the file from the first clock reading,
// the time stamp from a second one.
FileResult AppendLinkLog(const QString &directory, const LinkBoxes &boxes, const Clock &clock);

// The text of one record: the time stamp, then the three boxes' texts, each under its heading.
QString linkLogRecord(const QDateTime &stamp, const LinkBoxes &boxes);
