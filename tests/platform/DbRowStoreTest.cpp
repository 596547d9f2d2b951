// The rows of a dataset in memory: values and stored forms read back exactly as they were given
// (type, content, a null text apart from an empty one), stored forms set, cleared, moved with the
// rows after a removed one, dropped by a change of the value and by a reset.
#include "QStringPrinter.h"

#include <db/DbRowStore.h>

#include <QByteArray>
#include <QVariant>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace
{

// "LongLong:5", "QString(null)", "QString:abc" ...: a failure shows what differs.
std::string Describe(const QVariant &value)
{
    if (!value.isValid())
        return "invalid";
    std::string text = value.metaType().name();
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return text + "(null)";
    if (value.typeId() == QMetaType::QByteArray)
        return text + ":" + value.toByteArray().toHex().toStdString();
    return text + ":" + value.toString().toStdString();
}

// Exactly the same value: type, content and, for a text, whether it is null.
::testing::AssertionResult Same(const QVariant &actual, const QVariant &expected)
{
    const bool same =
        actual.typeId() == expected.typeId() && actual == expected &&
        (actual.typeId() != QMetaType::QString || actual.toString().isNull() == expected.toString().isNull());
    if (same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << Describe(actual) << " where " << Describe(expected) << " was kept";
}

// Every kind of value a row or a stored form may hold.
const std::vector<QVariant> &Values()
{
    static const std::vector<QVariant> values = {
        QVariant(),
        QVariant(true),
        QVariant(false),
        QVariant(qint64(0)),
        QVariant(qint64(-7)),
        QVariant(std::numeric_limits<qint64>::max()),
        QVariant(2.5),
        QVariant(-0.0),
        QVariant(QStringLiteral("True")),
        QVariant(QStringLiteral("Ünïcødé – \U0001F600")),
        QVariant(QString::fromUtf8("line\nwith\0nul", 13)),
        QVariant(QString()),
        QVariant(QStringLiteral("")),
        QVariant(QString(QChar(0xD800)) + QStringLiteral("lone")), // no UTF-8 holds it
        QVariant(QByteArray("\x00\xff", 2)),
        QVariant(QByteArray()),
        QVariant(qint32(3)),
    };
    return values;
}

// One of three ways to fill a field of a row, so that texts of values and of stored forms lie
// interleaved in the store's buffers.
void AddCell(DbRowStore &rows, int row, int field)
{
    switch ((row + field) % 3) {
    case 0: {
        const QByteArray text = "text " + QByteArray::number(row) + "/" + QByteArray::number(field);
        rows.AddText(text.constData(), text.size());
        break;
    }
    case 1:
        rows.AddInteger(row * 100 + field);
        break;
    default:
        rows.AddValue(Values()[size_t(row + field) % Values().size()]);
        break;
    }
}

QVariant CellValue(int row, int field)
{
    switch ((row + field) % 3) {
    case 0:
        return QStringLiteral("text %1/%2").arg(row).arg(field);
    case 1:
        return qint64(row * 100 + field);
    default:
        return Values()[size_t(row + field) % Values().size()];
    }
}

// A row's stored form where it has one: every third row in field 1, from a few distinct forms (as a
// Boolean kept as 'True' and 'False'), every row in field 2, each kind of value in turn (more
// distinct forms than a field keeps in its short form), none in fields 0 and 3.
bool HasStored(int row, int field)
{
    return (field == 1 && row % 3 == 0) || field == 2;
}

QVariant StoredValue(int row, int field)
{
    static const int fewForms[] = {8, 1, 2, 0, 4, 6}; // 'True', true, false, null, -7, 2.5
    if (field == 1)
        return Values()[size_t(fewForms[(row / 3) % 6])];
    return Values()[size_t(row * 5 + field) % Values().size()];
}

constexpr int kFields = 4;

void Fill(DbRowStore &rows, int rowCount)
{
    rows.Reset(kFields);
    for (int row = 0; row < rowCount; ++row) {
        for (int field = 0; field < kFields; ++field) {
            AddCell(rows, row, field);
            if (HasStored(row, field))
                rows.KeepStored(StoredValue(row, field));
        }
        rows.EndRow();
    }
}

// What the store must answer for a row filled as row `was`.
void ExpectRow(const DbRowStore &rows, int row, int was)
{
    for (int field = 0; field < kFields; ++field) {
        SCOPED_TRACE("row " + std::to_string(row) + " (filled as " + std::to_string(was) + "), field " +
                     std::to_string(field));
        EXPECT_TRUE(Same(rows.Value(row, field), CellValue(was, field)));
        EXPECT_TRUE(Same(rows.Stored(row, field),
                         HasStored(was, field) ? StoredValue(was, field) : CellValue(was, field)));
    }
}

// What the store must answer for each row, by the row's number when filled.
void ExpectRows(const DbRowStore &rows, const std::vector<int> &filledRows)
{
    ASSERT_EQ(rows.RowCount(), int(filledRows.size()));
    for (int row = 0; row < rows.RowCount(); ++row)
        ExpectRow(rows, row, filledRows[size_t(row)]);
}

std::vector<int> Numbers(int count)
{
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i)
        numbers.push_back(i);
    return numbers;
}

} // namespace

TEST(DbRowStoreTest, ValuesAndStoredFormsReadBackExactlyAsKept)
{
    // Enough rows for their texts to fill several of the store's text blocks, and for more distinct
    // stored forms in a field than a byte can number.
    DbRowStore rows;
    Fill(rows, 6000);
    ExpectRows(rows, Numbers(6000));
    // A text longer than a block, as a value and as a stored form, between others.
    const QString longText(100 * 1024, u'L');
    rows.AppendEmptyRow();
    rows.SetRow(6000, {longText, QVariant(qint64(1)), QStringLiteral("after the long text"), QVariant()});
    rows.SetStored(6000, 3, longText + longText);
    EXPECT_TRUE(Same(rows.Value(6000, 0), longText));
    EXPECT_TRUE(Same(rows.Value(6000, 2), QStringLiteral("after the long text")));
    EXPECT_TRUE(Same(rows.Stored(6000, 3), longText + longText));
    for (int row = 0; row < 6000; ++row) // the rows before it as they were
        ExpectRow(rows, row, row);

    // Each value kept through every way in: added, kept while filling, set afterwards, and set as a
    // whole row.
    for (const QVariant &value : Values()) {
        SCOPED_TRACE(Describe(value));
        DbRowStore one;
        one.Reset(2);
        one.AddValue(value);
        one.KeepStored(value);
        one.AddNull();
        one.EndRow();
        one.AppendEmptyRow();
        EXPECT_TRUE(Same(one.Value(0, 0), value));
        EXPECT_TRUE(Same(one.Stored(0, 0), value));
        EXPECT_TRUE(Same(one.Stored(0, 1), QVariant()));
        one.SetStored(1, 1, value);
        EXPECT_TRUE(Same(one.Stored(1, 1), value));
        EXPECT_TRUE(Same(one.Value(1, 1), QVariant())); // the value stays as it was
        one.SetRow(1, {value, QVariant(qint64(1))});
        EXPECT_TRUE(Same(one.Value(1, 0), value));
        EXPECT_TRUE(Same(one.Row(1).at(0), value));
    }
}

TEST(DbRowStoreTest, StoredFormsAreSetClearedAndDroppedWhenTheValueChanges)
{
    DbRowStore rows;
    Fill(rows, 30);

    // Set where none was, in a field without any, and past the last row that had one.
    rows.SetStored(4, 0, QStringLiteral("set 4/0"));
    rows.SetStored(29, 3, QVariant(qint64(293)));
    rows.SetStored(1, 1, QVariant(1.5));
    EXPECT_TRUE(Same(rows.Stored(4, 0), QStringLiteral("set 4/0")));
    EXPECT_TRUE(Same(rows.Stored(29, 3), QVariant(qint64(293))));
    EXPECT_TRUE(Same(rows.Stored(1, 1), QVariant(1.5)));
    // Replaced, and cleared: the value answers again.
    rows.SetStored(3, 1, QStringLiteral("again"));
    EXPECT_TRUE(Same(rows.Stored(3, 1), QStringLiteral("again")));
    for (const auto &[row, field] : {std::pair{3, 1}, {4, 0}, {29, 3}, {1, 1}, {5, 2}, {7, 0}}) {
        rows.ClearStored(row, field);
        EXPECT_TRUE(Same(rows.Stored(row, field), CellValue(row, field))) << row << "/" << field;
    }
    // The other rows keep theirs.
    EXPECT_TRUE(Same(rows.Stored(6, 1), StoredValue(6, 1)));
    EXPECT_TRUE(Same(rows.Stored(6, 2), StoredValue(6, 2)));

    // Many distinct forms set in the field of few: every row keeps or gets its own.
    for (int row = 12; row < 30; row += 2)
        rows.SetStored(row, 1, QVariant(qint64(1000 + row)));
    for (int row = 6; row < 30; ++row) {
        SCOPED_TRACE(row);
        const QVariant expected = row >= 12 && row % 2 == 0 ? QVariant(qint64(1000 + row))
                                  : HasStored(row, 1)       ? StoredValue(row, 1)
                                                            : CellValue(row, 1);
        EXPECT_TRUE(Same(rows.Stored(row, 1), expected));
    }
    rows.ClearStored(12, 1);
    EXPECT_TRUE(Same(rows.Stored(12, 1), CellValue(12, 1)));
    EXPECT_TRUE(Same(rows.Stored(15, 1), StoredValue(15, 1)));

    // A row set anew: a field whose value changes drops its stored form, one that keeps its value
    // keeps it.
    QVector<QVariant> edited = rows.Row(9);
    edited[2] = QStringLiteral("entered");
    rows.SetRow(9, edited);
    EXPECT_TRUE(Same(rows.Value(9, 2), QStringLiteral("entered")));
    EXPECT_TRUE(Same(rows.Stored(9, 2), QStringLiteral("entered")));
    EXPECT_TRUE(Same(rows.Stored(9, 1), StoredValue(9, 1)));
    EXPECT_TRUE(Same(rows.Value(9, 0), CellValue(9, 0)));

    // Appended rows have none, also once a row before them has one set.
    rows.AppendEmptyRow();
    rows.AppendEmptyRow();
    rows.SetStored(30, 2, QStringLiteral("on the new row"));
    EXPECT_TRUE(Same(rows.Stored(30, 2), QStringLiteral("on the new row")));
    for (int field = 0; field < kFields; ++field) {
        EXPECT_TRUE(Same(rows.Stored(31, field), QVariant()));
        EXPECT_TRUE(Same(rows.Value(31, field), QVariant()));
    }
    EXPECT_EQ(rows.RowCount(), 32);
}

TEST(DbRowStoreTest, RemovingARowMovesTheStoredFormsOfTheRowsAfterIt)
{
    // Each case removes rows in this order from 40 filled rows.
    const std::vector<std::vector<int>> cases = {
        {0}, {39}, {20}, {3, 3, 3}, {38, 0, 17}, {1, 2, 4, 8, 16},
    };
    for (const std::vector<int> &removals : cases) {
        DbRowStore rows;
        Fill(rows, 40);
        std::vector<int> filled = Numbers(40);
        std::string trace = "removing";
        for (int row : removals) {
            rows.RemoveRow(row);
            filled.erase(filled.begin() + row);
            trace += " " + std::to_string(row);
        }
        SCOPED_TRACE(trace);
        ExpectRows(rows, filled);
    }

    // A row set past the last filled one and then moved up; the last row removed while it has one.
    DbRowStore rows;
    Fill(rows, 10);
    rows.AppendEmptyRow();
    rows.SetStored(10, 3, QStringLiteral("appended"));
    rows.RemoveRow(2);
    EXPECT_TRUE(Same(rows.Stored(9, 3), QStringLiteral("appended")));
    EXPECT_TRUE(Same(rows.Stored(8, 3), CellValue(9, 3)));
    rows.RemoveRow(9);
    rows.AppendEmptyRow();
    EXPECT_TRUE(Same(rows.Stored(9, 3), QVariant()));
}

TEST(DbRowStoreTest, AResetDropsEveryStoredFormAndTheRowsAfterItReadAsFilled)
{
    DbRowStore rows;
    Fill(rows, 50);
    rows.SetStored(49, 0, QStringLiteral("late"));

    // Filled again with the same fields but no stored form: none of the old ones shows.
    rows.Reset(kFields);
    for (int row = 0; row < 50; ++row) {
        for (int field = 0; field < kFields; ++field)
            AddCell(rows, row + 1, field);
        rows.EndRow();
    }
    for (int row = 0; row < 50; ++row)
        for (int field = 0; field < kFields; ++field) {
            SCOPED_TRACE(std::to_string(row) + "/" + std::to_string(field));
            EXPECT_TRUE(Same(rows.Value(row, field), CellValue(row + 1, field)));
            EXPECT_TRUE(Same(rows.Stored(row, field), CellValue(row + 1, field)));
        }

    // Another number of fields: the stored forms follow the new rows' fields.
    rows.Reset(2);
    rows.AddText("a", 1);
    rows.KeepStored(QVariant(qint64(1)));
    rows.AddInteger(2);
    rows.EndRow();
    rows.AddText("b", 1);
    rows.AddInteger(3);
    rows.KeepStored(QStringLiteral("3"));
    rows.EndRow();
    EXPECT_TRUE(Same(rows.Stored(0, 0), QVariant(qint64(1))));
    EXPECT_TRUE(Same(rows.Stored(0, 1), QVariant(qint64(2))));
    EXPECT_TRUE(Same(rows.Stored(1, 0), QStringLiteral("b")));
    EXPECT_TRUE(Same(rows.Stored(1, 1), QStringLiteral("3")));

    // And filled again as at first: exactly the first fill.
    Fill(rows, 50);
    ExpectRows(rows, Numbers(50));
}
