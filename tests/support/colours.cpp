/*
 * Measures how far apart two colours are for a reader and supplies a dark palette built from
 * constants, so that a check does not depend on the desktop it runs on. contrast() reduces each
 * colour to one luminance and takes the ratio of the two; no state is kept between calls.
 */
#include "tests/support/colours.h"

#include <algorithm>
#include <cmath>

namespace {

// WCAG 2 relative luminance.
double luminance(const QColor &colour)
{
    // Undoes the sRGB curve for a channel in 0..1; the straight piece covers the darkest values.
    // For 53 of 255: 0.208 goes through the power branch and gives about 0.036.
    const auto linear = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

} // namespace

double contrast(const QColor &a, const QColor &b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    // The lighter colour is always the numerator, so the order of the arguments does not matter.
    // The 0.05 also keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// A palette as a dark desktop theme sets it for every program.
QPalette darkDesktopPalette()
{
    QPalette palette;
    const QColor window(53, 53, 53);
    const QColor base(35, 35, 35);
    const QColor white(240, 240, 240);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, white);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, white);
    palette.setColor(QPalette::PlaceholderText, QColor(127, 127, 127));
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, white);
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::Light, QColor(80, 80, 80));
    palette.setColor(QPalette::Midlight, QColor(66, 66, 66));
    palette.setColor(QPalette::Mid, QColor(40, 40, 40));
    palette.setColor(QPalette::Dark, QColor(25, 25, 25));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    palette.setColor(QPalette::Link, QColor(42, 130, 218));
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, white);
    // Must follow the calls above: setColor() without a group writes all groups and would
    // overwrite these greys.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(127, 127, 127));
    return palette;
}
