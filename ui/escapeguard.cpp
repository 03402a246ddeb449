/*
 * Consumes Escape key presses in an event filter on the dialog, before QDialog's own key handling
 * can turn them into reject(). The dialog owns the filter.
 */
#include "ui/escapeguard.h"

#include <QDialog>
#include <QKeyEvent>

namespace {

class EscapeGuard final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void ignoreEscape(QDialog *dialog)
{
    dialog->installEventFilter(new EscapeGuard(dialog));
}
