/*
 * Converts window positions between twips and pixels and tests whether a title bar at such a
 * position can still be grabbed; out-of-range input becomes a far-off pixel, which that test can
 * then reject.
 */
#include "ui/twips.h"

#include <algorithm>
#include <cmath>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>

namespace {

// Far outside any desktop, yet well inside int: huge or non-finite saved values end up here.
constexpr double FarAway = 1'000'000;
constexpr int TitleBarHeight = 24;
constexpr int MinimumGrip = 40;

int toPixel(float twips)
{
    const double pixels = double(twips) / TwipsPerPixel;
    // NaN would pass through clamp and has no defined lround result; minus infinity also lands at
    // plus 1,000,000 here.
    if (!std::isfinite(pixels))
        return int(FarAway);
    return int(std::lround(std::clamp(pixels, -FarAway, FarAway)));
}

} // namespace

QPoint pixelsOf(TwipsPosition position)
{
    return {toPixel(position.left), toPixel(position.top)};
}

TwipsPosition twipsOf(QPoint pixels)
{
    return {float(pixels.x() * TwipsPerPixel), float(pixels.y() * TwipsPerPixel)};
}

bool titleBarReachable(QPoint topLeft, QSize frameSize)
{
    const QRect titleBar(topLeft, QSize(frameSize.width(), TitleBarHeight));
    const QList<QScreen *> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(), [&](const QScreen *screen) {
        const QRect shown = screen->availableGeometry().intersected(titleBar);
        // One screen alone must show 40 pixels across and 24 / 3 = 8 down; parts on two screens
        // are not added up.
        return shown.width() >= MinimumGrip && shown.height() >= TitleBarHeight / 3;
    });
}

TwipsPosition startPositionOnPrimaryScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen the corner is (0, 0), leaving just the default offset.
    const QPoint corner = screen ? screen->availableGeometry().topLeft() : QPoint();
    const TwipsPosition offset;
    return {offset.left + float(corner.x() * TwipsPerPixel), offset.top + float(corner.y() * TwipsPerPixel)};
}
