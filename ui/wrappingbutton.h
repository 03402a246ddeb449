#pragma once

#include <QPushButton>

// A push button whose caption wraps onto further lines when the button is too narrow for it, as the
// tall copy button needs; text() stays the caption as set.
class WrappingButton final : public QPushButton
{
    Q_OBJECT

public:
    explicit WrappingButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
