#include "ui/appearance.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QStringList>
#include <QSvgRenderer>

using namespace Qt::Literals::StringLiterals;

// The picture lives in this static library, whose resources must be registered by hand (outside any
// namespace, as the macro requires).
static void initResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(lanvoro);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

constexpr auto LogoResource = ":/lanvoro/lanvoro.svg";

QPixmap renderLogo(int size, qreal devicePixelRatio)
{
    initResources();
    const int pixels = qRound(size * devicePixelRatio);
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QString::fromLatin1(LogoResource));
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace

namespace ui {

void installFonts()
{
    QFont::insertSubstitutions(PGothic.toString(), {u"IPAPGothic"_s, u"Noto Sans CJK JP"_s});
}

QFont pGothic(qreal pointSize, bool bold)
{
    QFont font(PGothic.toString());
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QIcon programIcon()
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(renderLogo(size, 1.0));
    return icon;
}

QPixmap logoPixmap(int size, qreal devicePixelRatio)
{
    return renderLogo(size, devicePixelRatio);
}

void applyLinkStyle(QLabel *label)
{
    QFont font = pGothic(11.25, true);
    font.setUnderline(true);
    label->setFont(font);
    setTextColour(label, QColor(0, 0, 255));
    label->setCursor(Qt::PointingHandCursor);
}

void applyWarningStyle(QLabel *label)
{
    setTextColour(label, QColor(255, 0, 0));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

void setBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace ui
