#pragma once

#include <functional>
#include <QDateTime>

// The local clock, injectable so that tests can set the time.
using Clock = std::function<QDateTime()>;

Clock systemClock();
