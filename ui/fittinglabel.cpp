/*
 * Fits a text to the label's width and paints the resulting lines itself. Changes of text,
 * designed font or width lead to fit(), which stores the lines in m_fit and sets the font;
 * painting and neededHeight() then read these two. QLabel::setText() is not virtual, so a call
 * through a QLabel pointer skips the fitting.
 */
#include "ui/fittinglabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>
#include <QtMath>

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
    // Two lines of 14.3 pixels make 28.6, rounded up to 29; a frame of 1 without margin adds 2,
    // giving 31.
    return qCeil(m_fit.lines.size() * metrics.lineSpacing()) + 2 * (frameWidth() + margin());
}

void FittingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QFontMetricsF metrics(font(), this);
    const QRectF room =
        QRectF(contentsRect())
            .adjusted(textIndent(font(), isIndented(), this) + margin(), margin(), -margin(), -margin());
    const qreal height = m_fit.lines.size() * metrics.lineSpacing();
    // The block of lines is centred: 28 pixels of text in a room of 40 start 6 below its top.
    qreal top = room.top() + (room.height() - height) / 2;
    painter.setPen(palette().color(foregroundRole()));
    for (const QString &line : m_fit.lines) {
        painter.drawText(QRectF(room.left(), top, room.width(), metrics.lineSpacing()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        top += metrics.lineSpacing();
    }
}

void FittingLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // The fit depends on the width alone, so a change of height needs no new one.
    if (event->size().width() != event->oldSize().width())
        fit();
}

// A framed label indents its text by half an "x", as QLabel does.
bool FittingLabel::isIndented() const
{
    return frameWidth() > 0;
}

void FittingLabel::fit()
{
    const qsizetype lines = m_fit.lines.size();
    // Fitting starts from m_designed, not from the current font, so a text that was shrunk can
    // grow again.
    m_fit = fitText(text(), m_designed, contentsRect().width() - 2 * margin(), isIndented(), this);
    setFont(m_fit.font);
    update();
    // Emitted last, so that a receiver calling neededHeight() gets the new lines and font.
    if (m_fit.lines.size() != lines)
        Q_EMIT drawnLinesChanged();
}
