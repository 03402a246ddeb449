/*
 * Filters key presses on a window's push buttons and clicks the focused one on a plain Enter. One
 * filter object, owned by the window, serves the buttons found at the time of the call.
 */
#include "ui/enterpressesbutton.h"

#include <QKeyEvent>
#include <QPushButton>

namespace {

bool isEnter(const QKeyEvent *key)
{
    // Keypad Enter carries KeypadModifier, which is masked out; Ctrl, Shift or Alt still
    // disqualify the key.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

class EnterPressesButton final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *button = qobject_cast<QPushButton *>(watched);
        if (event->type() != QEvent::KeyPress || !button || button->autoDefault())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!isEnter(key))
            return false;
        if (!key->isAutoRepeat() && button->isEnabled())
            button->click();
        // Repeats are swallowed too, so they cannot travel on to the parent.
        return true;
    }
};

} // namespace

void pressFocusedButtonWithEnter(QWidget *window)
{
    auto *filter = new EnterPressesButton(window);
    for (QPushButton *button : window->findChildren<QPushButton *>())
        button->installEventFilter(filter);
}
