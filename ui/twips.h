#pragma once

#include <QPoint>
#include <QSize>

// Positions are kept in twips (1/1440 inch), 15 to a pixel at 96 dpi.
inline constexpr int TwipsPerPixel = 15;

// A window position in twips as the settings hold it, and the pixel position it stands for.
struct TwipsPosition
{
    float left = 100;
    float top = 100;

    // Whole pixels; a value too large for the screen coordinates gives an off-screen point.
    QPoint pixels() const;
    static TwipsPosition fromPixels(QPoint point);
};

// True when some screen shows enough of the title bar of a window of `frameSize` at `topLeft` for the
// user to grab it.
bool titleBarReachable(QPoint topLeft, QSize frameSize);

// The start position, 100, 100 twips from the primary screen's usable top-left corner.
TwipsPosition startPositionOnPrimaryScreen();
