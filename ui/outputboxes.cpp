#include "ui/outputboxes.h"

#include "core/webstandard.h"
#include "ui/textbox.h"

#include <QClipboard>
#include <QGuiApplication>

bool putOnClipboard(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->clear();
    clipboard->setText(text);
    // The window system may refuse the ownership without a word; read back, the text shows whether
    // it took it.
    return clipboard->text() == text;
}

void trimAndSelectAll(TextBox *box)
{
    const QString text = box->text();
    const QString trimmed = TrimBlank(text);
    if (trimmed.size() != text.size()) // only the ends go
        box->setText(trimmed);
    if (!box->document()->isEmpty())
        box->selectAll();
}
