#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QPaintDevice;

// How a text is shown whole, readably, in a given width: on one line at its designed font when it
// fits there, else on one line at a smaller size of that font, down to SmallestOneLine points, else on
// two lines, broken at a blank, at the largest size that two lines allow. Beyond two lines of
// MinimumPointSize the text is cut.
struct TextFit
{
    static constexpr qreal SmallestOneLine = 7;
    static constexpr qreal MinimumPointSize = 6;

    QFont font;
    QStringList lines;
};

// `width` is the room for the text; an indented text starts half an "x" of its font in, as a framed
// QLabel draws it. The fonts are measured for `device`.
TextFit fitText(const QString &text, const QFont &designed, qreal width, bool indented,
                const QPaintDevice *device);

// Half an "x" of the font when the text is indented, else 0.
qreal textIndent(const QFont &font, bool indented, const QPaintDevice *device);
