#pragma once

#include <QString>

// The engine switches that every page of this process is to run with, merged into the text of the
// engine's switches from the environment (QTWEBENGINE_CHROMIUM_FLAGS, "" when unset): the user's own
// switches stay, and the features join the last feature list, the one the engine takes.
QString withBrowserSwitches(const QString &switches);
