// What tests ask of a record list's rows, through the list's public face: rows by their text, whether
// the search hides one, the picture and place it is drawn with, and items filled by hand.
#pragma once

#include <ui/ListView.h>
#include <ui/ListViewItems.h>

#include <QIcon>
#include <QModelIndex>
#include <QRect>
#include <QSortFilterProxyModel>
#include <QString>
#include <gtest/gtest.h>

// The first row whose text is exactly this one; -1 when there is none.
inline int FindRow(const ListView &list, const QString &text)
{
    for (int row = 0; row < list.Count(); ++row)
        if (list.Text(row) == text)
            return row;
    return -1;
}

// The view's index of a row (rows count in the model's terms); invalid while the search hides it.
inline QModelIndex ShownIndex(const ListView &list, int row)
{
    const auto *shown = qobject_cast<const QSortFilterProxyModel *>(list.model());
    if (!shown || !list.Rows() || row < 0 || row >= list.Count()) {
        ADD_FAILURE() << "no row " << row << " in the list";
        return {};
    }
    return shown->mapFromSource(list.Rows()->index(row));
}

inline bool IsRowHidden(const ListView &list, int row)
{
    return !ShownIndex(list, row).isValid();
}

// The picture the view is given to draw for the row; null for none.
inline QIcon RowIcon(const ListView &list, int row)
{
    return ShownIndex(list, row).data(Qt::DecorationRole).value<QIcon>();
}

// Where the row is drawn, in the viewport's coordinates (empty while hidden).
inline QRect RowRect(const ListView &list, int row)
{
    const QModelIndex shown = ShownIndex(list, row);
    return shown.isValid() ? list.visualRect(shown) : QRect();
}

// The items the list shows, filled by hand: the ones it was given by this, or new ones given now.
inline ListViewItems &Items(ListView &list)
{
    auto *items = qobject_cast<ListViewItems *>(list.Rows());
    if (!items) {
        items = new ListViewItems(&list);
        list.SetRows(items);
    }
    return *items;
}
