/*
 * Supplies a callable that reads the local time at each call.
 */
#include "core/clock.h"

Clock systemClock()
{
    return [] {
        return QDateTime::currentDateTime();
    };
}
