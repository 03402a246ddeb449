/*
 * Paints a step's text and, right behind it, a double chevron. setText() stores the text and
 * schedules a repaint, and paintEvent() lays everything out afresh from m_text, so no measured
 * position is kept between paints.
 */
#include "ui/bannerpicture.h"

#include "ui/accessibleinterfaces.h"
#include "ui/appearance.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int PictureWidth = 320;
constexpr int PictureHeight = 20;
const QColor DarkRed(128, 0, 0);

void drawChevron(QPainter &painter, qreal left)
{
    // Two arrow heads pointing right, the second a shade lighter: "go on to the control beside".
    const qreal middle = PictureHeight / 2.0;
    // With left at 100, the heads span x 100 to 106 and 107 to 113, both from y 4 to 16.
    for (int i = 0; i < 2; ++i) {
        const qreal x = left + i * 7.0;
        QPainterPath arrow;
        arrow.moveTo(x, middle - 6);
        arrow.lineTo(x + 6, middle);
        arrow.lineTo(x, middle + 6);
        painter.setPen(
            QPen(i == 0 ? DarkRed : DarkRed.lighter(160), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(arrow);
    }
}

} // namespace

BannerPicture::BannerPicture(QWidget *parent) : QWidget(parent)
{
    registerAccessibleInterfaces();
}

void BannerPicture::setText(const QString &text)
{
    m_text = text;
    update();
}

QSize BannerPicture::sizeHint() const
{
    return {PictureWidth, PictureHeight};
}

void BannerPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Whatever a long text pushes past the right edge is cut off here, the chevron included.
    painter.setClipRect(QRect(0, 0, PictureWidth, PictureHeight));

    QFont font = ui::pGothic(10.5, true);
    // The pixel size replaces the 10.5 points, so the letters keep their proportion to the
    // 20-pixel strip whatever the screen's DPI.
    font.setPixelSize(15);
    painter.setFont(font);
    painter.setPen(DarkRed);
    const QRectF textArea(2, 0, PictureWidth - 2, PictureHeight);
    QRectF used;
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text, &used);
    drawChevron(painter, used.right() + 6);
}
