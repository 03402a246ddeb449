#pragma once

#include "storage/settingsfile.h"

#include <QPoint>
#include <QSize>

// Positions are kept in twips (1/1440 inch), 15 to a pixel at 96 dpi.
inline constexpr int TwipsPerPixel = 15;

// The pixel position the twips stand for, in whole pixels; a value too large for the screen
// coordinates gives an off-screen point.
QPoint pixelsOf(TwipsPosition position);
TwipsPosition twipsOf(QPoint pixels);

// True when some screen shows enough of the title bar of a window of `frameSize` at `topLeft` for the
// user to grab it.
bool titleBarReachable(QPoint topLeft, QSize frameSize);

// The start position, 100, 100 twips from the primary screen's usable top-left corner.
TwipsPosition startPositionOnPrimaryScreen();
