#include "ListLinkModel.h"

#include <db/DbDataSet.h>
#include <db/DbField.h>

ListLinkModel::ListLinkModel(DbDataSet *source, QObject *parent) : ListViewModel(parent), m_source(source) {}

void ListLinkModel::SetImageField(DbField *field, ImageFormat format)
{
    m_imageField = field;
    m_imageFormat = std::move(format);
}

QString ListLinkModel::textOf(int row, const DbField *field) const
{
    return field ? m_source->RowText(row, field) : QString();
}

QString ListLinkModel::Text(int row) const
{
    return textOf(row, m_textField);
}

QString ListLinkModel::Detail(int row) const
{
    return textOf(row, m_detailField);
}

int ListLinkModel::ImageIndex(int row) const
{
    return m_imageField && m_imageFormat ? m_imageFormat(textOf(row, m_imageField)) : -1;
}

qint64 ListLinkModel::Tag(int row) const
{
    // The key is read as it is stored: a 64-bit integer, never cut to fit a smaller type.
    ListLinkItem item(row, m_keyField ? m_source->RowValue(row, m_keyField).toLongLong() : 0);
    if (m_filledListItem && *m_filledListItem)
        (*m_filledListItem)(item);
    return item.Tag();
}

void ListLinkModel::Reset()
{
    beginResetModel();
    m_count = m_source->Active() ? m_source->RecordCount() : 0;
    endResetModel();
}

void ListLinkModel::InsertRow(int row)
{
    if (row < 0 || row > m_count)
        return Reset();
    beginInsertRows({}, row, row);
    ++m_count;
    endInsertRows();
}

void ListLinkModel::RemoveRow(int row)
{
    if (row < 0 || row >= m_count)
        return Reset();
    beginRemoveRows({}, row, row);
    --m_count;
    endRemoveRows();
}

void ListLinkModel::UpdateRow(int row)
{
    if (row < 0 || row >= m_count)
        return;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed);
}
