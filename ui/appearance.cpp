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

void loadLogo(QSvgRenderer &renderer)
{
    initResources();
    renderer.load(QString::fromLatin1(LogoResource));
}

QPixmap renderLogo(QSvgRenderer &renderer, int size, qreal devicePixelRatio)
{
    const int pixels = qRound(size * devicePixelRatio);
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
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
    // Emoji come next, before any other font the system would fall back on: those draw a smiley or a
    // heart as a plain outline, or not at all.
    QFont::insertSubstitutions(PGothic.toString(),
                               {u"IPAPGothic"_s, u"Noto Sans CJK JP"_s, u"Noto Color Emoji"_s});
}

QFont pGothic(qreal pointSize, bool bold)
{
    QFont font(PGothic.toString());
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QPalette lightDesignPalette()
{
    // Grey window and buttons, white boxes, black text, the desktop colours of the platform the windows
    // were designed on; a selection dark enough for its white text to read.
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    const QColor face(240, 240, 240);
    const QColor grayText(109, 109, 109);
    QPalette palette;
    const auto set = [&palette](QPalette::ColorRole role, const QColor &colour) {
        palette.setColor(QPalette::All, role, colour);
    };
    set(QPalette::Window, face);
    set(QPalette::WindowText, black);
    set(QPalette::Base, white);
    set(QPalette::AlternateBase, QColor(245, 245, 245));
    set(QPalette::Text, black);
    set(QPalette::PlaceholderText, grayText);
    set(QPalette::Button, face);
    set(QPalette::ButtonText, black);
    set(QPalette::BrightText, white);
    set(QPalette::Light, white);
    set(QPalette::Midlight, QColor(227, 227, 227));
    set(QPalette::Mid, QColor(160, 160, 160));
    set(QPalette::Dark, QColor(160, 160, 160));
    set(QPalette::Shadow, QColor(105, 105, 105));
    set(QPalette::Highlight, QColor(0, 102, 204));
    set(QPalette::HighlightedText, white);
    set(QPalette::ToolTipBase, QColor(255, 255, 225));
    set(QPalette::ToolTipText, black);
    set(QPalette::Link, QColor(0, 0, 255));
    set(QPalette::LinkVisited, QColor(128, 0, 128));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, grayText);
    palette.setColor(QPalette::Disabled, QPalette::Base, face);
    return palette;
}

void applyLightDesign(QWidget *window)
{
    const QPalette palette = lightDesignPalette();
    window->setPalette(palette);
    // A widget under a style sheet takes its palette from the application rather than from its parent.
    for (QWidget *child : window->findChildren<QWidget *>()) {
        if (child->testAttribute(Qt::WA_StyleSheet))
            child->setPalette(palette);
    }
}

QIcon programIcon()
{
    QSvgRenderer logo;
    loadLogo(logo);
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(renderLogo(logo, size, 1.0));
    return icon;
}

QPixmap logoPixmap(int size, qreal devicePixelRatio)
{
    QSvgRenderer logo;
    loadLogo(logo);
    return renderLogo(logo, size, devicePixelRatio);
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
