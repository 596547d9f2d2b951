#include "ListLinkModel.h"

#include <Morvel.Errors.h>
#include <db/DbDataSet.h>
#include <db/DbField.h>
#include <db/DbFinding.h>

#include <utility>

namespace
{

// Reads one part of a row through field. A value the file holds that the field cannot convert is the
// file's, not the list's: the finding names the column and the file.
template <typename Read> auto Readable(const DbField &field, Read read, const QString &source = QString())
{
    try {
        return read();
    } catch (const EConvertError &error) {
        throw DbFinding::UnreadableValue(field, error.Message(), QString(), source);
    }
}

} // namespace

ListLinkModel::ListLinkModel(DbDataSet *source, QObject *parent) : ListViewModel(parent), m_source(source) {}

void ListLinkModel::SetImageField(DbField *field, ImageFormat format)
{
    m_imageField = field;
    m_imageFormat = std::move(format);
}

void ListLinkModel::SetStoredRowsOnly(bool on)
{
    if (on == m_storedOnly)
        return;
    m_storedOnly = on;
    Reset();
}

int ListLinkModel::leftOutRow() const
{
    return m_storedOnly && m_source->State() == DbDataSetState::Insert ? m_source->CurrentRow() : -1;
}

int ListLinkModel::rowsToShow() const
{
    if (!m_source->Active())
        return 0;
    return m_source->RecordCount() - (leftOutRow() >= 0 ? 1 : 0);
}

int ListLinkModel::sourceRow(int row) const
{
    const int leftOut = leftOutRow();
    return leftOut >= 0 && row >= leftOut ? row + 1 : row;
}

QString ListLinkModel::textOf(int row, const DbField *field) const
{
    if (!field)
        return QString();
    // A list of stored records names each as the file holds it, also one being edited.
    return Readable(*field, [&] {
        return m_storedOnly ? m_source->TextAsRead(sourceRow(row), field)
                            : m_source->ShownText(sourceRow(row), field);
    });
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
    // The key is read as it is stored: a 64-bit integer, never cut to fit a smaller type, and a value
    // no key can hold is no key at all.
    const int source = sourceRow(row);
    // An edit never writes the key, so the row as the user sees it holds the stored one.
    qint64 key = 0;
    if (m_keyField)
        m_source->ReadRow(source, [&] {
            key = Readable(
                *m_keyField, [&] { return m_keyField->AsInteger(); }, m_keySource);
        });
    ListLinkItem item(source, key);
    if (m_filledListItem && *m_filledListItem)
        (*m_filledListItem)(item);
    return item.Tag();
}

bool ListLinkModel::AlwaysShown(int row) const
{
    if (row == m_heldRow)
        return true;
    const DbDataSetState state = m_source->State();
    return (state == DbDataSetState::Insert || state == DbDataSetState::Edit) &&
           sourceRow(row) == m_source->CurrentRow();
}

void ListLinkModel::HoldRow(int row)
{
    if (row == m_heldRow)
        return;
    const int was = std::exchange(m_heldRow, row);
    // The search looks at both rows again.
    for (int changed : {was, row})
        if (changed >= 0 && changed < m_count)
            emit dataChanged(index(changed), index(changed));
}

void ListLinkModel::Reset()
{
    m_heldRow = -1;
    beginResetModel();
    m_count = rowsToShow();
    endResetModel();
}

void ListLinkModel::InsertRow(int row)
{
    // Without the row being appended the stored rows are the same as before, unless the change was
    // another: then they are read afresh.
    if (m_storedOnly) {
        if (rowsToShow() != m_count)
            Reset();
        return;
    }
    if (row < 0 || row > m_count)
        return Reset();
    if (m_heldRow >= row)
        ++m_heldRow;
    beginInsertRows({}, row, row);
    ++m_count;
    endInsertRows();
}

void ListLinkModel::RemoveRow(int row)
{
    if (m_storedOnly) {
        if (rowsToShow() != m_count)
            Reset();
        return;
    }
    if (row < 0 || row >= m_count)
        return Reset();
    if (m_heldRow == row)
        m_heldRow = -1;
    else if (m_heldRow > row)
        --m_heldRow;
    beginRemoveRows({}, row, row);
    --m_count;
    endRemoveRows();
}

void ListLinkModel::UpdateRow(int row)
{
    if (m_storedOnly) {
        // A posted append adds a stored row.
        if (rowsToShow() != m_count)
            return Reset();
        const int leftOut = leftOutRow();
        if (row == leftOut)
            return;
        if (leftOut >= 0 && row > leftOut)
            --row;
    }
    if (row < 0 || row >= m_count)
        return;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed);
}
