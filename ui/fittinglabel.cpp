#include "ui/fittinglabel.h"

#include <algorithm>
#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>
#include <QtMath>
#include <utility>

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

} // namespace

FittingLabel::FittingLabel(QWidget *parent) : QLabel(parent), m_designed(font())
{
    setTextFormat(Qt::PlainText);
    // The text decides the font, not the width: the label takes the room its layout gives it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumWidth(0);
}

void FittingLabel::setText(const QString &text)
{
    QLabel::setText(text);
    setToolTip(text);
    fit();
}

void FittingLabel::setDesignedFont(const QFont &font)
{
    m_designed = font;
    fit();
}

int FittingLabel::neededHeight() const
{
    const QFontMetricsF metrics(font(), this);
    return qCeil(m_lines.size() * metrics.lineSpacing()) + 2 * (frameWidth() + margin());
}

void FittingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QFontMetricsF metrics(font(), this);
    const QRectF room =
        QRectF(contentsRect()).adjusted(indent(metrics) + margin(), margin(), -margin(), -margin());
    const qreal height = m_lines.size() * metrics.lineSpacing();
    qreal top = room.top() + (room.height() - height) / 2;
    painter.setPen(palette().color(foregroundRole()));
    for (const QString &line : m_lines) {
        painter.drawText(QRectF(room.left(), top, room.width(), metrics.lineSpacing()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        top += metrics.lineSpacing();
    }
}

void FittingLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        fit();
}

// A framed label indents its text by half an "x", as QLabel does.
qreal FittingLabel::indent(const QFontMetricsF &metrics) const
{
    return frameWidth() > 0 ? metrics.horizontalAdvance(u'x') / 2 : 0;
}

qreal FittingLabel::textRoom(const QFontMetricsF &metrics) const
{
    return contentsRect().width() - 2 * margin() - indent(metrics);
}

void FittingLabel::fit()
{
    const qsizetype lines = m_lines.size();
    QFont font = m_designed;
    m_lines = QStringList{text()};
    // Beyond two lines of the smallest size the text is cut; the tooltip still holds it whole.
    if (font.pointSizeF() > 0 && !fitsOneLine(font) && !fitsTwoLines(font))
        font.setPointSizeF(MinimumPointSize);
    setFont(font);
    update();
    if (m_lines.size() != lines)
        Q_EMIT drawnLinesChanged();
}

// Sets the largest size, down to SmallestOneLine, that holds the text on one line.
bool FittingLabel::fitsOneLine(QFont &font) const
{
    for (qreal size = m_designed.pointSizeF(); size >= SmallestOneLine; size -= SizeStep) {
        font.setPointSizeF(size);
        const QFontMetricsF metrics(font, this);
        if (metrics.horizontalAdvance(text()) <= textRoom(metrics))
            return true;
    }
    return false;
}

// Sets the largest size, down to MinimumPointSize, that holds the text on two lines, and the lines.
bool FittingLabel::fitsTwoLines(QFont &font)
{
    for (qreal size = m_designed.pointSizeF(); size >= MinimumPointSize; size -= SizeStep) {
        font.setPointSizeF(size);
        const QFontMetricsF metrics(font, this);
        if (QStringList lines = twoLines(text(), metrics, textRoom(metrics)); !lines.isEmpty()) {
            m_lines = std::move(lines);
            return true;
        }
    }
    return false;
}
