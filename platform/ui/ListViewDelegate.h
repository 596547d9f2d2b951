// Draws a record-list item: check box and image as the style draws them, the text on the first line
// and the detail line below it in a smaller, quieter font.
#pragma once

#include <QStyledItemDelegate>

class ListViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
