/*
 * Fills, reads and rewrites the flat cell array of a dataset's rows: Add* calls append one cell
 * per field and EndRow closes the row, so row r, field f lies at r * fieldCount + f. CellOf and
 * TextOf turn values into cells, putting texts over eight bytes into append-only text blocks and
 * any value a cell cannot hold exactly into m_others; ValueOf turns cells back into values. Stored
 * forms live apart, in one StoredColumn per field indexed by row, and PutStored, StoredCell,
 * ClearStored and RemoveRow keep them in step with the rows. Reset must come before filling, since
 * it sizes those columns to the field count.
 */
#include "DbRowStore.h"

#include <algorithm>
#include <cstring>

// Text blocks are kept: only m_block and m_blockUsed go back to zero, so TextSpace fills the
// existing blocks again. Each stored column is emptied in place, so it keeps its capacity, before
// the resize drops or adds columns for the new field count.
void DbRowStore::Reset(int fieldCount)
{
    m_fieldCount = fieldCount;
    m_rowCount = 0;
    m_cells.clear();
    m_block = 0;
    m_blockUsed = 0;
    m_others.clear();
    for (StoredColumn &column : m_stored) {
        column.index.clear();
        column.forms.clear();
        column.cells.clear();
        column.wide = false;
    }
    m_stored.resize(size_t(fieldCount));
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
    // A text longer than the cell's 29-bit size field can record goes in as a QString. CellOf then
    // keeps it as an other value, because TextCell refuses any text over MaxTextSize / 3 units.
    if (size > MaxTextSize) {
        AddValue(QString::fromUtf8(utf8, size));
        return;
    }
    m_cells.push_back(TextOf(utf8, size));
}

DbRowStore::Cell DbRowStore::TextOf(const char *utf8, qsizetype size)
{
    Cell cell;
    cell.size = quint32(size);
    // Example: a text of 8 bytes sits in the cell as ShortText; one of 9 bytes is copied to
    // TextSpace, and the cell keeps its block offset.
    if (size <= qsizetype(sizeof cell.bytes)) {
        cell.kind = Kind::ShortText;
        if (size > 0)
            std::memcpy(cell.bytes, utf8, size_t(size));
    } else {
        cell.kind = Kind::Text;
        std::memcpy(TextSpace(size, cell.offset), utf8, size_t(size));
    }
    return cell;
}

void DbRowStore::AddValue(const QVariant &value)
{
    m_cells.push_back(CellOf(value));
}

void DbRowStore::KeepStored(const QVariant &stored)
{
    // The field is worked out from the cells already added. With 3 fields and 2 finished rows (6
    // cells), a seventh cell gives 7 - 1 - 6 = 0, the first field of row 2. So this call must
    // follow the Add* call for that cell and come before EndRow.
    Q_ASSERT(!m_cells.empty() && m_cells.size() > size_t(m_rowCount) * m_fieldCount);
    const int field = int(m_cells.size() - 1 - size_t(m_rowCount) * m_fieldCount);
    PutStored(size_t(m_rowCount), field, CellOf(stored));
}

const DbRowStore::Cell *DbRowStore::StoredCell(int row, int field) const
{
    // Returns null when the row has no stored form, including a row past the end of the column's
    // array, since that array only reaches the last row that has one.
    const StoredColumn &column = m_stored[size_t(field)];
    if (column.wide) {
        if (size_t(row) < column.cells.size() && column.cells[size_t(row)].kind != Kind::None)
            return &column.cells[size_t(row)];
    } else if (size_t(row) < column.index.size() && column.index[size_t(row)] != 0) {
        // Index bytes are 1-based, with 0 meaning no form.
        return &column.forms[column.index[size_t(row)] - 1];
    }
    return nullptr;
}

QVariant DbRowStore::Stored(int row, int field) const
{
    if (const Cell *stored = StoredCell(row, field))
        return ValueOf(*stored);
    return Value(row, field);
}

void DbRowStore::SetStored(int row, int field, const QVariant &stored)
{
    PutStored(size_t(row), field, CellOf(stored));
}

void DbRowStore::ClearStored(int row, int field)
{
    // Marks the row as having no form without shrinking the arrays; a row past their end already
    // has none.
    StoredColumn &column = m_stored[size_t(field)];
    if (column.wide) {
        if (size_t(row) < column.cells.size())
            column.cells[size_t(row)].kind = Kind::None;
    } else if (size_t(row) < column.index.size()) {
        column.index[size_t(row)] = 0;
    }
}

namespace
{

// Puts `value` at `row`, the rows between the last one and it taking `none`.
template <typename T> void PutAt(std::vector<T> &values, size_t row, const T &value, const T &none)
{
    if (row < values.size()) {
        values[row] = value;
        return;
    }
    // Example: values of size 2 and row 5: resize fills rows 2 to 4 with none, then push_back puts
    // the value at row 5.
    if (values.size() < row)
        values.resize(row, none);
    values.push_back(value);
}

} // namespace

// Whether two cells hold the same form: the same kind and the same bits (a real -0.0 is not 0.0). A
// text in a block or any other value is its own form, however like another one it is.
bool DbRowStore::SameForm(const Cell &a, const Cell &b)
{
    // The size check also tells apart texts of different lengths, whatever their kind.
    if (a.kind != b.kind || a.size != b.size)
        return false;
    switch (a.kind) {
    case Kind::Boolean:
        return a.boolean == b.boolean;
    case Kind::Integer:
    case Kind::Double:
    case Kind::Text:
    case Kind::Other:
        // The 64-bit integer member spans all eight union bytes. So it compares a double's bits,
        // and the block position of a text or the m_others index of another value.
        return a.integer == b.integer;
    case Kind::ShortText:
        // Only the text's own size bytes are compared.
        return std::memcmp(a.bytes, b.bytes, a.size) == 0;
    case Kind::Null:
    case Kind::None:
        return true;
    }
    return false;
}

void DbRowStore::PutStored(size_t row, int field, const Cell &cell)
{
    StoredColumn &column = m_stored[size_t(field)];
    // While narrow, a form equal to a kept one reuses its number, and a new one is appended while
    // fewer than MaxForms (15) are kept. That keeps the index bytes within 1 to 15. The sixteenth
    // distinct form widens the column, and from then on every form takes a cell.
    if (!column.wide) {
        const auto form = std::find_if(column.forms.begin(), column.forms.end(),
                                       [&](const Cell &kept) { return SameForm(kept, cell); });
        if (form != column.forms.end()) {
            PutAt(column.index, row, quint8(form - column.forms.begin() + 1), quint8(0));
            return;
        }
        if (column.forms.size() < MaxForms) {
            column.forms.push_back(cell);
            PutAt(column.index, row, quint8(column.forms.size()), quint8(0));
            return;
        }
        Widen(column);
    }
    Cell none;
    none.kind = Kind::None;
    PutAt(column.cells, row, cell, none);
}

void DbRowStore::Widen(StoredColumn &column)
{
    Cell none;
    none.kind = Kind::None;
    // Each row gets the cell its index named, or None where the index was 0, so StoredCell answers
    // the same afterwards; the cell array has the index array's length.
    column.cells.assign(column.index.size(), none);
    for (size_t row = 0; row < column.index.size(); ++row)
        if (column.index[row] != 0)
            column.cells[row] = column.forms[column.index[row] - 1];
    column.index.clear();
    column.forms.clear();
    column.wide = true;
}

void DbRowStore::EndRow()
{
    ++m_rowCount;
    // Checks that exactly fieldCount cells were added for the row.
    Q_ASSERT(m_cells.size() == size_t(m_rowCount) * m_fieldCount);
}

char *DbRowStore::TextSpace(qsizetype size, qsizetype &offset)
{
    // Moves on to the next block when the text does not fit in the rest of the current one.
    // Example: a 10 KiB text with 60 KiB of a 64 KiB block used goes to the next block.
    if (m_block < m_blocks.size() && m_blockUsed + size_t(size) > m_blocks[m_block].capacity) {
        ++m_block;
        m_blockUsed = 0;
    }
    // A block kept from before the last reset serves again when the text fits in it.
    if (m_block == m_blocks.size() || m_blocks[m_block].capacity < size_t(size)) {
        TextBlock block;
        // A new block is at least BlockSize; a bigger text gets a block of exactly its own size. A
        // kept block too small for the text is replaced in place.
        block.capacity = std::max(BlockSize, size_t(size));
        block.bytes = std::make_unique_for_overwrite<char[]>(block.capacity);
        if (m_block == m_blocks.size())
            m_blocks.push_back(std::move(block));
        else
            m_blocks[m_block] = std::move(block);
    }
    // The block number sits in the high 32 bits and the position in the low 32. Block 2 at
    // position 100 gives 2 << 32 | 100, which ValueOf unpacks.
    offset = qsizetype(m_block) << 32 | qsizetype(m_blockUsed);
    char *space = m_blocks[m_block].bytes.get() + m_blockUsed;
    m_blockUsed += size_t(size);
    return space;
}

bool DbRowStore::TextCell(const QString &text, Cell &cell)
{
    // A null text stays a QVariant: UTF-8 keeps no difference between a null and an empty text. So
    // does a text with a lone surrogate, which UTF-8 cannot hold.
    if (text.isNull() || text.size() > MaxTextSize / 3 || !text.isValidUtf16())
        return false;
    const QChar *units = text.constData();
    const qsizetype size = text.size();
    if (std::any_of(units, units + size, [](QChar c) { return c.unicode() >= 0x80; })) {
        const QByteArray utf8 = text.toUtf8();
        cell = TextOf(utf8.constData(), utf8.size());
        return true;
    }
    // ASCII, most texts: copied unit by unit, without a QByteArray between.
    cell.size = quint32(size);
    char *bytes = cell.bytes;
    if (size <= qsizetype(sizeof cell.bytes)) {
        cell.kind = Kind::ShortText;
    } else {
        cell.kind = Kind::Text;
        bytes = TextSpace(size, cell.offset);
    }
    // A unit below 0x80 equals its UTF-8 byte, so narrowing each unit gives the encoding directly.
    std::transform(units, units + size, bytes, [](QChar c) { return char(c.unicode()); });
    return true;
}

DbRowStore::Cell DbRowStore::CellOf(const QVariant &value)
{
    Cell cell;
    // Only the types a cell holds exactly take the short way; a null of some type (QString())
    // or any other type keeps its QVariant.
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return cell;
    case QMetaType::Bool:
        cell.kind = Kind::Boolean;
        cell.boolean = value.toBool();
        return cell;
    case QMetaType::LongLong:
        cell.kind = Kind::Integer;
        cell.integer = value.toLongLong();
        return cell;
    case QMetaType::Double:
        cell.kind = Kind::Double;
        cell.real = value.toDouble();
        return cell;
    case QMetaType::QString:
        if (TextCell(*static_cast<const QString *>(value.constData()), cell))
            return cell;
        break;
    default:
        break;
    }
    // The m_others index goes into offset. m_others only grows until Reset, so the index stays
    // valid.
    cell.kind = Kind::Other;
    cell.offset = m_others.size();
    m_others.append(value);
    return cell;
}

QVariant DbRowStore::ValueOf(const Cell &cell) const
{
    switch (cell.kind) {
    case Kind::Null:
    case Kind::None:
        return QVariant();
    case Kind::Boolean:
        return QVariant(cell.boolean);
    case Kind::Integer:
        return QVariant(cell.integer);
    case Kind::Double:
        return QVariant(cell.real);
    case Kind::Text:
        // Unpacks the block number from the high 32 bits and the position from the low 32.
        return QVariant(QString::fromUtf8(
            m_blocks[size_t(cell.offset >> 32)].bytes.get() + (cell.offset & 0xffffffff), cell.size));
    case Kind::ShortText:
        return QVariant(QString::fromUtf8(cell.bytes, cell.size));
    case Kind::Other:
        return m_others[cell.offset];
    }
    return QVariant();
}

QVector<QVariant> DbRowStore::Row(int row) const
{
    QVector<QVariant> values;
    values.reserve(m_fieldCount);
    // Each field is decoded anew, so every text becomes a new QString.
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
        // The old cell is compared before it is overwritten. A form is dropped only where the
        // value changes, so a row written back unchanged keeps its stored forms. A changed value
        // then serves as its own stored form, since Stored falls back to Value.
        if (StoredCell(row, f) && ValueOf(m_cells[first + f]) != values[f])
            ClearStored(row, f);
        m_cells[first + f] = CellOf(values[f]);
    }
}

void DbRowStore::AppendEmptyRow()
{
    // The new Cells take their default kind, Null. The stored columns need no change, since their
    // arrays end before this row.
    m_cells.resize(m_cells.size() + m_fieldCount);
    ++m_rowCount;
}

void DbRowStore::RemoveRow(int row)
{
    const auto first = m_cells.begin() + ptrdiff_t(row) * m_fieldCount;
    m_cells.erase(first, first + m_fieldCount);
    --m_rowCount;
    // The stored forms of the rows after it move up by one row.
    for (StoredColumn &column : m_stored) {
        // An array that ends at or before row holds nothing for it or after it, so it stays as it
        // is.
        if (size_t(row) < column.index.size())
            column.index.erase(column.index.begin() + row);
        if (size_t(row) < column.cells.size())
            column.cells.erase(column.cells.begin() + row);
    }
}
