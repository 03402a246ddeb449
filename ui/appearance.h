#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QStringView>

class QLabel;
class QWidget;

namespace ui {

// The font family the windows name; substituted by the Japanese gothic fonts this system has, then by
// the colour emoji font.
inline constexpr QStringView PGothic = u"ＭＳ Ｐゴシック";

// Registers the substitutions for PGothic; call once before the first window is created.
void installFonts();

QFont pGothic(qreal pointSize, bool bold = false);

// The program icon and the logo, both drawn from the one vector picture.
QIcon programIcon();
QPixmap logoPixmap(int size, qreal devicePixelRatio);

// The light colours the windows are designed in: window grey, white boxes, black text. A window that
// sets it looks as designed on any desktop, a dark one included, and keeps it when the desktop's
// theme changes while it is open (every colour of every group is its own).
QPalette lightDesignPalette();
// Gives a window, a dialog or a message box the light design, once its controls are made; they take
// it from there.
void applyLightDesign(QWidget *window);

// Blue, bold, underlined, a pointing hand: a label that opens a page when clicked.
void applyLinkStyle(QLabel *label);
// Red and right-aligned: the "code not set" warnings.
void applyWarningStyle(QLabel *label);
// The dark red of headings and notes that call for attention (not the pure red of the warnings).
inline constexpr QColor NoteRed(192, 0, 0);

void setTextColour(QWidget *widget, const QColor &colour);
void setBackground(QWidget *widget, const QColor &colour);

} // namespace ui
