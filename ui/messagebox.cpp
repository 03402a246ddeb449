/*
 * Funnels each kind of message into one modal box built on the stack, so a call returns once the
 * box is closed.
 */
#include "ui/messagebox.h"

#include "ui/appearance.h"

#include <optional>
#include <QMessageBox>

using namespace Qt::Literals::StringLiterals;

namespace {

void showBox(QWidget *parent, const QString &text, std::optional<Qt::TextInteractionFlags> interaction)
{
    QMessageBox box(QMessageBox::Warning, u"確認"_s, text, QMessageBox::Ok, parent);
    // With nullopt the box keeps the style's default flags; passing empty flags instead would
    // switch interaction off.
    if (interaction)
        box.setTextInteractionFlags(*interaction);
    ui::applyLightDesign(&box);
    box.exec();
}

} // namespace

void showWarning(QWidget *parent, const QString &text)
{
    showBox(parent, text, std::nullopt);
}

void showFileProblem(QWidget *parent, const QString &what, const QString &reason)
{
    // An empty reason drops the blank line too.
    showWarning(parent, reason.isEmpty() ? what : what + u"\n\n"_s + reason);
}

void showAddressToOpen(QWidget *parent, const QString &what, const QString &address)
{
    showBox(parent, what + u"\n\n"_s + address, Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}
