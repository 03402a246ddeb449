/*
 * Turns a left press and release into clicked(), which click() also emits directly.
 */
#include "ui/clicklabel.h"

#include "ui/accessibleinterfaces.h"

#include <QMouseEvent>
#include <utility>

ClickLabel::ClickLabel(QWidget *parent) : QLabel(parent)
{
    registerAccessibleInterfaces();
}

void ClickLabel::click()
{
    Q_EMIT clicked();
}

void ClickLabel::mousePressEvent(QMouseEvent *event)
{
    // Pressing another button meanwhile clears the mark, so the left button's later release no
    // longer counts as a click.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = std::exchange(m_pressed, false);
    event->accept();
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}
