#pragma once

#include <QLabel>

// A label that reports a click of the left mouse button (pressed and released on it).
class ClickLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit ClickLabel(QWidget *parent = nullptr);

public Q_SLOTS:
    // A click made otherwise than with the mouse: by assistive technology.
    void click();

Q_SIGNALS:
    void clicked();

private:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

    bool m_pressed = false;
};
