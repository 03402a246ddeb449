#pragma once

#include <QStyledItemDelegate>

// Draws an item's text as one row, measuring and drawing at most its first and last DrawnLength / 2
// characters, with "…" between them. The style lays out and elides the whole text it is given, so an
// entry of megabytes would take seconds at every repaint; each row of the list is as wide as the
// list and the text is cut in the middle where it does not fit. The item's text itself stays whole.
class BoundedTextDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr qsizetype DrawnLength = 2048;

    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
