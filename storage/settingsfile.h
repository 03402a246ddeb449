#pragma once

#include "storage/fileresult.h"
#include "storage/programstate.h"

#include <QString>

inline constexpr auto SettingsFileName = "LanvoroSettings.txt";

// The main window's values that the settings file keeps.
struct WindowSettings
{
    float left = 100; // twips
    float top = 100;  // twips
    QString txtUrl;
    int chkBr = 1; // 0 unchecked, 1 checked, 2 grayed
    bool picSizeVisible = false;
};

struct LoadResult
{
    enum class Status
    {
        Read,         // the file was read (or created, then read)
        CreateFailed, // it was missing and could not be created: start values stay
        ReadFailed,   // it exists but could not be read: start values stay, it must not be overwritten
    };
    Status status = Status::Read;
    QString reason; // for the user: the file and the cause

    bool ok() const { return status == Status::Read; }
};

// Reads LanvoroSettings.txt in `directory` into state and window, creating it with its one start line
// when it is missing. A line break inside a value is kept in the file as a lone LF and comes back as
// CR LF; a value comes back trimmed and cut at its first "|".
LoadResult LoadSettings(const QString &directory, ProgramState &state, WindowSettings &window);

// Rewrites the whole file with its thirteen lines; the old file stays whole when writing fails.
FileResult SaveSettings(const QString &directory, const ProgramState &state, const WindowSettings &window);
