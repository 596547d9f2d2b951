/*
 * Draws a list item in two passes. First the style draws the item with its text cleared, so it
 * paints the background, check box and picture. Then the text and the optional detail line are
 * painted by hand into the style's text rectangle. sizeHint reserves enough height for both lines
 * and caps the width at the viewport's width.
 */
#include "ListViewDelegate.h"

#include "ListView.h"
#include "ListViewModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

namespace
{

// 85% of the base size: 12pt gives 10.2pt. A pixel-sized font goes from 20px to 17px, but never
// below 8px, so 8px stays 8px.
QFont detailFont(const QFont &base)
{
    QFont font(base);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 0.85);
    else
        font.setPixelSize(qMax(8, font.pixelSize() * 85 / 100));
    return font;
}

} // namespace

void ListViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // Items without a picture keep their text in line with the items that have one.
    if (const auto *list = qobject_cast<const ListView *>(opt.widget); list && list->HasImages()) {
        // Forcing a decoration makes the style reserve the icon's space even when this row has no
        // picture.
        opt.features |= QStyleOptionViewItem::HasDecoration;
        opt.decorationSize = list->iconSize();
    }
    const QString text = opt.text;
    const QString detail = index.data(ListViewModel::DetailRole).toString();
    // With the text cleared, drawControl paints everything but the text, and the text rectangle is
    // still measured from opt.
    opt.text.clear();
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
    // A 2-pixel inset on each side keeps the text off the picture and off the item's edge.
    textRect.adjust(2, 0, -2, 0);
    const bool selected = opt.state & QStyle::State_Selected;
    const QPalette::ColorGroup group =
        (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    const QFontMetrics fm(opt.font);
    if (detail.isEmpty()) {
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                          fm.elidedText(text, Qt::ElideRight, textRect.width()));
    } else {
        const QFont small = detailFont(opt.font);
        const QFontMetrics sfm(small);
        // Both lines plus a 2-pixel gap are centred as a block: a 40-pixel rectangle holding lines
        // of 16 and 13 pixels gives a total of 31 and starts 4 pixels down (9 / 2).
        const int total = fm.height() + sfm.height() + 2;
        const int top = textRect.top() + (textRect.height() - total) / 2;
        const QRect first(textRect.left(), top, textRect.width(), fm.height());
        const QRect second(textRect.left(), top + fm.height() + 2, textRect.width(), sfm.height());
        painter->drawText(first, Qt::AlignLeft | Qt::AlignVCenter,
                          fm.elidedText(text, Qt::ElideRight, first.width()));
        painter->setFont(small);
        // On a selected row the detail line keeps the highlighted-text colour, so it stays
        // readable on the highlight.
        if (!selected)
            painter->setPen(opt.palette.color(group, QPalette::PlaceholderText));
        painter->drawText(second, Qt::AlignLeft | Qt::AlignVCenter,
                          sfm.elidedText(detail, Qt::ElideMiddle, second.width()));
    }
    painter->restore();
}

QSize ListViewDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QFontMetrics fm(option.font);
    const QFontMetrics sfm(detailFont(option.font));
    // Room for both lines plus 12 pixels of padding: lines of 16 and 13 pixels give at least 41,
    // even for rows that have no detail.
    size.setHeight(qMax(size.height(), fm.height() + sfm.height() + 12));
    // The texts are elided when drawn: an item never asks for more than the visible width.
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        size.setWidth(qMin(size.width(), view->viewport()->width()));
    return size;
}
