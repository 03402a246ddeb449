#pragma once

// The main of a benchmark of the windows: a private temporary home, headless Qt and the program's
// fonts, as in the window tests. `registerCases` runs once the application exists, before Google
// Benchmark reads its arguments.

#include "tests/support/testenvironment.h"
#include "ui/appearance.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace testenv {

// The seconds an action takes, the events it set off handled (the repaints it asked for, above all).
inline double secondsOf(const std::function<void()> &action)
{
    QElapsedTimer clock;
    clock.start();
    action();
    QCoreApplication::processEvents();
    return double(clock.nsecsElapsed()) / 1e9;
}

inline int runWindowBenchmarks(int argc, char **argv, const std::function<void()> &registerCases = {})
{
    QTemporaryDir home;
    prepare(home);
    GuiApplication app(argc, argv);
    ui::installFonts();
    if (registerCases)
        registerCases();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace testenv
