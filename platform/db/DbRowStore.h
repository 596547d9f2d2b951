// The rows a dataset holds in memory, as one flat array of small cells (row after row, field after
// field) instead of a list of QVariant lists.
//
// A large configuration holds tens of thousands of rows, and most of their texts are never shown.
// Keeping each row as a QVariant list cost one allocation for the row and one more for every text,
// all freed again when a detail dataset follows its master to the next row. Here texts are copied as
// UTF-8 into shared blocks (a short one into the cell) and become a QString only when read; numbers
// and booleans sit in the cell itself. Any other value (a blob, a null text, a text that UTF-8 would
// not give back unchanged) is kept as the very QVariant it was, so reading a row back gives exactly
// what was stored.
//
// Where a field read a value as another one than the file stores (a text 'True' read as true), the
// stored form is kept as well, in a column of its own for each field that has any: a byte a row
// where the column has few distinct forms, else a small cell a row. A file from another tool, where
// every row of a column may have one, so costs a byte or a cell a row and no allocation of its own.
//
// Clearing keeps the allocated capacity: a detail dataset reopened for every master row then
// reuses its buffers instead of allocating them anew.
#pragma once

#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

class DbRowStore
{
public:
    // Empties the store and sets the number of fields of every row.
    void Reset(int fieldCount);
    int FieldCount() const { return m_fieldCount; }
    int RowCount() const { return m_rowCount; }
    bool IsEmpty() const { return m_rowCount == 0; }

    // Filling the next row, field by field, in field order; EndRow() completes it.
    void AddNull() { m_cells.emplace_back(); }
    void AddBoolean(bool value);
    void AddInteger(qint64 value);
    // UTF-8 text as SQLite returns it; read back as QString.
    void AddText(const char *utf8, qsizetype size);
    void AddValue(const QVariant &value);
    // The value the last added cell has in the file, where the field read it as another value (a
    // text '1' or a real 1.0 read as the integer 1, a 2 read as true): a post compares what the file
    // holds with what was read, and only the stored form compares exactly.
    void KeepStored(const QVariant &stored);
    void EndRow();

    QVariant Value(int row, int field) const { return ValueOf(m_cells[size_t(row) * m_fieldCount + field]); }
    QVector<QVariant> Row(int row) const;
    // The value as the file stores it: the one KeepStored() or SetStored() kept, else Value().
    QVariant Stored(int row, int field) const;
    void SetStored(int row, int field, const QVariant &stored);
    void ClearStored(int row, int field);
    // A cell whose value changes takes the new value as its stored one as well.
    void SetRow(int row, const QVector<QVariant> &values);
    // A row of nulls at the end.
    void AppendEmptyRow();
    void RemoveRow(int row);

private:
    // A text of up to eight bytes sits in the cell itself (ShortText), a longer one in a text block.
    // None marks a row without a stored form in a field's column of stored forms.
    enum class Kind : quint8 { Null, Boolean, Integer, Double, Text, ShortText, Other, None };
    // 12 bytes: the value itself or where it lies (in a text block or m_others), the size of a text
    // and the kind. A large table holds hundreds of thousands of cells, so a third less per cell shows
    // in the memory the editor needs.
#pragma pack(push, 4)
    struct Cell {
        union {
            bool boolean;
            qint64 integer = 0;
            double real;
            qsizetype offset; // block << 32 | position of a text, index into m_others of another value
            char bytes[8];    // a short text
        };
        quint32 size : 29 = 0; // bytes of a text; a longer text is kept as an other value
        Kind kind : 3 = Kind::Null;
    };
#pragma pack(pop)
    static_assert(sizeof(Cell) == 12);
    static constexpr qsizetype MaxTextSize = (qsizetype(1) << 29) - 1;

    QVariant ValueOf(const Cell &cell) const;
    Cell CellOf(const QVariant &value);
    Cell TextOf(const char *utf8, qsizetype size);
    // Room for a text of `size` bytes in the text blocks; `offset` tells where it lies.
    char *TextSpace(qsizetype size, qsizetype &offset);
    // Keeps the text as UTF-8 when that gives it back unchanged.
    bool TextCell(const QString &text, Cell &cell);
    void PutStored(size_t row, int field, const Cell &cell);
    static bool SameForm(const Cell &a, const Cell &b);

    int m_fieldCount = 0;
    int m_rowCount = 0;
    // std::vector rather than QVector: an append has no sharing to check, which showed when
    // filling tens of thousands of cells; clearing keeps the capacity.
    std::vector<Cell> m_cells;
    // Texts longer than a cell holds, in blocks filled one after the other. A block never moves:
    // one growing buffer would copy all texts at every growth, holding them twice meanwhile, and
    // end up to twice as large as the texts it holds. A text longer than a block has one of its own.
    struct TextBlock {
        std::unique_ptr<char[]> bytes;
        size_t capacity = 0;
    };
    static constexpr size_t BlockSize = 64 * 1024;
    std::vector<TextBlock> m_blocks;
    size_t m_block = 0;     // the block being filled
    size_t m_blockUsed = 0; // bytes of it in use
    QVector<QVariant> m_others;
    // The stored forms of one field. A field whose rows have few distinct ones (a Boolean kept as
    // 'True' and 'False') takes a byte a row: 0 for none, else the number of its form in `forms`.
    // Once more than MaxForms distinct ones are kept, the field takes one cell a row in `cells`,
    // Kind::None for a row without one. Either array ends with the last row that has one.
    struct StoredColumn {
        std::vector<quint8> index;
        std::vector<Cell> forms;
        std::vector<Cell> cells;
        bool wide = false;
    };
    static constexpr size_t MaxForms = 15;
    std::vector<StoredColumn> m_stored;
    const Cell *StoredCell(int row, int field) const;
    static void Widen(StoredColumn &column);
};
