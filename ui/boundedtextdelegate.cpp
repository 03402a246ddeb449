#include "ui/boundedtextdelegate.h"

#include "core/boundedtext.h"

QSize BoundedTextDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Only the height counts: a list row spans the list's width.
    return {1, QStyledItemDelegate::sizeHint(option, index).height()};
}

void BoundedTextDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = boundedText(option->text, DrawnLength);
}
