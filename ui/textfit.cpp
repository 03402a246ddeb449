#include "ui/textfit.h"

#include <QFontMetricsF>
#include <QPaintDevice>

namespace {

constexpr qreal SizeStep = 0.5;

// The text broken in two at the last blank that leaves a first line no wider than `room`, or no
// lines when no such blank leaves a second line that fits as well.
QStringList twoLines(const QString &text, const QFontMetricsF &metrics, qreal room)
{
    for (qsizetype blank = text.lastIndexOf(u' '); blank > 0; blank = text.lastIndexOf(u' ', blank - 1)) {
        const QString first = text.left(blank);
        if (metrics.horizontalAdvance(first) > room)
            continue;
        const QString second = text.mid(blank + 1);
        if (metrics.horizontalAdvance(second) <= room)
            return {first, second};
        break;
    }
    return {};
}

// The room left for the text in `width` at this font.
qreal roomAt(const QFont &font, qreal width, bool indented, const QPaintDevice *device)
{
    return width - textIndent(font, indented, device);
}

} // namespace

qreal textIndent(const QFont &font, bool indented, const QPaintDevice *device)
{
    return indented ? QFontMetricsF(font, device).horizontalAdvance(u'x') / 2 : 0;
}

TextFit fitText(const QString &text, const QFont &designed, qreal width, bool indented,
                const QPaintDevice *device)
{
    TextFit fit{designed, {text}};
    if (designed.pointSizeF() <= 0)
        return fit;
    for (qreal size = designed.pointSizeF(); size >= TextFit::SmallestOneLine; size -= SizeStep) {
        fit.font.setPointSizeF(size);
        if (QFontMetricsF(fit.font, device).horizontalAdvance(text) <=
            roomAt(fit.font, width, indented, device))
            return fit;
    }
    for (qreal size = designed.pointSizeF(); size >= TextFit::MinimumPointSize; size -= SizeStep) {
        fit.font.setPointSizeF(size);
        const QFontMetricsF metrics(fit.font, device);
        if (QStringList lines = twoLines(text, metrics, roomAt(fit.font, width, indented, device));
            !lines.isEmpty()) {
            fit.lines = std::move(lines);
            return fit;
        }
    }
    fit.font.setPointSizeF(TextFit::MinimumPointSize);
    return fit;
}
