#pragma once

#include <QColor>
#include <QPalette>

// Colours as a reader sees them, for the tests of the windows' design on any desktop.

// WCAG 2 contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double contrast(const QColor &a, const QColor &b);

// A palette as a dark desktop theme sets it for every program.
QPalette darkDesktopPalette();
