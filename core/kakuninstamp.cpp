/*
 * Writes a local time as a 14-digit stamp, smallest unit first, and tests whether a text has
 * plausible fields in that same order. The two must agree on the order of the seven pairs.
 */
#include "core/kakuninstamp.h"

#include "core/webstandard.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

QString twoDigits(int value)
{
    return u"%1"_s.arg(value, 2, 10, QChar(u'0'));
}

// The number of the two ASCII digits at `at`, or -1.
int pieceAt(QStringView stamp, qsizetype at)
{
    const char16_t tens = stamp[at].unicode();
    const char16_t ones = stamp[at + 1].unicode();
    if (tens < u'0' || tens > u'9' || ones < u'0' || ones > u'9')
        return -1;
    return (tens - u'0') * 10 + (ones - u'0');
}

} // namespace

QString MakeKakuninStamp(const QDateTime &localTime)
{
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    const int century = date.year() / 100;
    const int yearInCentury = date.year() - 100 * century;
    // 5 March 2024, 14:07:09 gives "09071405032420": year 2024 splits into 24 and century 20.
    return twoDigits(time.second()) + twoDigits(time.minute()) + twoDigits(time.hour()) +
           twoDigits(date.day()) + twoDigits(date.month()) + twoDigits(yearInCentury) + twoDigits(century);
}

bool DateCheck(QStringView stamp)
{
    const QString s = TrimBlank(stamp);
    // Exactly 14 characters keep both reads of each pair in range below.
    if (s.size() != 14)
        return false;
    std::array<int, 7> piece{};
    for (int i = 0; i < 7; ++i) {
        piece[i] = pieceAt(s, 2 * i);
        if (piece[i] < 0)
            return false;
    }
    const auto [second, minute, hour, day, month, yearInCentury, century] = piece;
    const int year = yearInCentury + 100 * century;
    // Pieces are never negative here, so hour, minute and second need only upper limits; 60 passes
    // for the last two.
    return year >= 2005 && year <= 2050 && month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour <= 23 &&
           minute <= 60 && second <= 60;
}
