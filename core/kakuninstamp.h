#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

// The acceptance stamp: second, minute, hour, day, month, year in century and century, two digits
// each, no separators.
QString MakeKakuninStamp(const QDateTime &localTime);

// A plausibility test of the stamp's fields (never compared with today): years 2005 to 2050.
bool DateCheck(QStringView stamp);
