#include "ui/fittinglabel.h"

#include <algorithm>
#include <QFontMetricsF>
#include <QResizeEvent>

namespace {

constexpr qreal SizeStep = 0.5;

} // namespace

FittingLabel::FittingLabel(QWidget *parent) : QLabel(parent), m_designed(font())
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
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

void FittingLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fit();
}

void FittingLabel::fit()
{
    const qreal room = contentsRect().width() - 2 * margin();
    const auto fits = [&](const QFont &font) {
        const QFontMetricsF metrics(font, this);
        // A framed label indents its text by half an "x"; an "x" leaves room on both sides.
        const qreal indent = frameWidth() > 0 ? metrics.horizontalAdvance(u'x') : 0;
        return metrics.horizontalAdvance(text()) + indent <= room;
    };
    QFont font = m_designed;
    for (qreal size = font.pointSizeF(); size > MinimumPointSize && !fits(font);) {
        size = std::max(MinimumPointSize, size - SizeStep);
        font.setPointSizeF(size);
    }
    if (font != this->font())
        setFont(font);
}
