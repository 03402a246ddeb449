#pragma once

#include <QDateTime>

#include <functional>

// The local clock, injectable so that tests can set the time.
using Clock = std::function<QDateTime()>;

Clock systemClock();
