#include "DbRowStore.h"

void DbRowStore::Reset(int fieldCount)
{
    m_fieldCount = fieldCount;
    m_rowCount = 0;
    m_cells.clear();
    m_text.clear();
    m_others.clear();
    m_stored.clear();
}

void DbRowStore::AddBoolean(bool value)
{
    Cell cell;
    cell.kind = Kind::Boolean;
    cell.boolean = value;
    m_cells.push_back(cell);
}

void DbRowStore::AddInteger(qint64 value)
{
    Cell cell;
    cell.kind = Kind::Integer;
    cell.integer = value;
    m_cells.push_back(cell);
}

void DbRowStore::AddText(const char *utf8, qsizetype size)
{
    if (size > MaxTextSize) {
        AddValue(QString::fromUtf8(utf8, size));
        return;
    }
    Cell cell;
    cell.kind = Kind::Text;
    cell.size = quint32(size);
    cell.offset = qsizetype(m_text.size());
    m_text.insert(m_text.end(), utf8, utf8 + size);
    m_cells.push_back(cell);
}

void DbRowStore::AddValue(const QVariant &value)
{
    m_cells.push_back(CellOf(value));
}

void DbRowStore::KeepStored(const QVariant &stored)
{
    Q_ASSERT(!m_cells.empty());
    m_stored.insert_or_assign(m_cells.size() - 1, stored);
}

QVariant DbRowStore::Stored(int row, int field) const
{
    const size_t cell = size_t(row) * m_fieldCount + field;
    if (!m_stored.empty())
        if (const auto found = m_stored.find(cell); found != m_stored.end())
            return found->second;
    return ValueOf(m_cells[cell]);
}

void DbRowStore::SetStored(int row, int field, const QVariant &stored)
{
    m_stored.insert_or_assign(size_t(row) * m_fieldCount + field, stored);
}

void DbRowStore::ClearStored(int row, int field)
{
    if (!m_stored.empty())
        m_stored.erase(size_t(row) * m_fieldCount + field);
}

void DbRowStore::EndRow()
{
    ++m_rowCount;
    Q_ASSERT(m_cells.size() == size_t(m_rowCount) * m_fieldCount);
}

DbRowStore::Cell DbRowStore::CellOf(const QVariant &value)
{
    Cell cell;
    // Only the types a cell holds exactly take the short way; a null of some type (QString())
    // or any other type keeps its QVariant.
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        break;
    case QMetaType::Bool:
        cell.kind = Kind::Boolean;
        cell.boolean = value.toBool();
        break;
    case QMetaType::LongLong:
        cell.kind = Kind::Integer;
        cell.integer = value.toLongLong();
        break;
    case QMetaType::Double:
        cell.kind = Kind::Double;
        cell.real = value.toDouble();
        break;
    default:
        cell.kind = Kind::Other;
        cell.offset = m_others.size();
        m_others.append(value);
        break;
    }
    return cell;
}

QVariant DbRowStore::ValueOf(const Cell &cell) const
{
    switch (cell.kind) {
    case Kind::Null:
        return QVariant();
    case Kind::Boolean:
        return QVariant(cell.boolean);
    case Kind::Integer:
        return QVariant(cell.integer);
    case Kind::Double:
        return QVariant(cell.real);
    case Kind::Text:
        return QVariant(QString::fromUtf8(m_text.data() + cell.offset, cell.size));
    case Kind::Other:
        return m_others[cell.offset];
    }
    return QVariant();
}

QVector<QVariant> DbRowStore::Row(int row) const
{
    QVector<QVariant> values;
    values.reserve(m_fieldCount);
    for (int f = 0; f < m_fieldCount; ++f)
        values.append(Value(row, f));
    return values;
}

// The texts and values the row held before stay in their buffers unused until the store is
// reset; rows are changed one at a time by the user, so that waste stays small.
void DbRowStore::SetRow(int row, const QVector<QVariant> &values)
{
    Q_ASSERT(values.size() == m_fieldCount);
    const size_t first = size_t(row) * m_fieldCount;
    for (int f = 0; f < m_fieldCount; ++f) {
        if (!m_stored.empty() && m_stored.count(first + f) && ValueOf(m_cells[first + f]) != values[f])
            m_stored.erase(first + f);
        m_cells[first + f] = CellOf(values[f]);
    }
}

void DbRowStore::AppendEmptyRow()
{
    m_cells.resize(m_cells.size() + m_fieldCount);
    ++m_rowCount;
}

void DbRowStore::RemoveRow(int row)
{
    const auto first = m_cells.begin() + ptrdiff_t(row) * m_fieldCount;
    m_cells.erase(first, first + m_fieldCount);
    --m_rowCount;
    if (m_stored.empty())
        return;
    // The cells after the row move up by one row.
    const size_t begin = size_t(row) * m_fieldCount;
    const size_t end = begin + m_fieldCount;
    std::unordered_map<size_t, QVariant> moved;
    for (auto &[cell, stored] : m_stored) {
        if (cell < begin)
            moved.emplace(cell, std::move(stored));
        else if (cell >= end)
            moved.emplace(cell - m_fieldCount, std::move(stored));
    }
    m_stored = std::move(moved);
}
