#pragma once

#include "core/copytext.h"
#include "storage/fileresult.h"
#include "storage/programstate.h"

#include <QString>

inline constexpr auto SettingsFileName = "LanvoroSettings.txt";

// A window position in twips (1/1440 inch), as the settings hold it.
struct TwipsPosition
{
    float left = 100;
    float top = 100;
};

// The main window's values that the settings file keeps, holding the window's start values until the
// file says otherwise.
struct WindowSettings
{
    TwipsPosition position;
    QString url; // txtUrl
    BrState brState = BrState::Checked;
    bool widthOptionsShown = false; // picSize, the width options, hidden as designed
    bool httpsImages = false;       // chkHttps: the picture list takes https addresses too
};

// Reads LanvoroSettings.txt in `directory` into state and window, creating it with its one start line
// when it is missing; what the file does not set keeps the value it had. A line break inside a value is kept
// in the file as a lone LF and comes back as CR LF; a value comes back trimmed and cut at its first "|".
FileResult LoadSettings(const QString &directory, ProgramState &state, WindowSettings &window);

// Rewrites the whole file with its fourteen lines (the thirteen that every copy of the program reads,
// then "HttpsImages", a key that older copies ignore); the old file stays whole when writing fails.
FileResult SaveSettings(const QString &directory, const ProgramState &state, const WindowSettings &window);
