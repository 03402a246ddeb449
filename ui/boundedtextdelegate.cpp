#include "ui/boundedtextdelegate.h"

#include <QStringView>

QString BoundedTextDelegate::drawnText(const QString &text)
{
    if (text.size() <= DrawnLength)
        return text;
    qsizetype head = DrawnLength / 2;
    if (text[head].isLowSurrogate())
        --head;
    qsizetype tail = text.size() - DrawnLength / 2;
    if (text[tail].isLowSurrogate())
        ++tail;
    QString drawn;
    drawn.reserve(head + 1 + text.size() - tail);
    drawn.append(QStringView(text).first(head));
    drawn.append(u'…');
    drawn.append(QStringView(text).sliced(tail));
    return drawn;
}

QSize BoundedTextDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Only the height counts: a list row spans the list's width.
    return {1, QStyledItemDelegate::sizeHint(option, index).height()};
}

void BoundedTextDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = drawnText(option->text);
}
