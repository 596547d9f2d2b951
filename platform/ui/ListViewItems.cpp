/*
 * Keeps list items that code adds one by one; Add and Clear wrap each change in insert or reset
 * notifications, so views and the filter's ticks follow.
 */
#include "ListViewItems.h"

int ListViewItems::Add(const QString &text, const QString &detail, int imageIndex)
{
    const int row = Count();
    beginInsertRows({}, row, row);
    m_items.append({text, detail, imageIndex, 0});
    endInsertRows();
    return row;
}

void ListViewItems::SetTag(int row, qint64 tag)
{
    // row must lie in 0..Count()-1; only TagRole is announced as changed.
    m_items[row].tag = tag;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {TagRole});
}

void ListViewItems::Clear()
{
    beginResetModel();
    m_items.clear();
    endResetModel();
}
