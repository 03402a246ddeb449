#include "ui/outputboxes.h"

#include "core/webstandard.h"
#include "ui/textbox.h"

#include <QClipboard>
#include <QGuiApplication>

void putOnClipboard(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    clipboard->clear();
    clipboard->setText(text);
}

void trimAndSelectAll(TextBox *box)
{
    box->setText(TrimBlank(box->text()));
    if (!box->document()->isEmpty())
        box->selectAll();
}
