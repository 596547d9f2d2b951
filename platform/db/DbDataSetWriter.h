// The write side of a DbDataSet: posts an insert or an update of its current row, deletes a row,
// locates the table's row that a dataset row was read from, says why a post changed nothing, and
// reads a stored row again. The dataset keeps its rows, its state and the moving; it hands every
// write to its writer.
//
// The writer learns the facts of the table it writes to (its name, its key field; at the first insert
// whether the key is SQLite's row key) at the first write after the dataset opened, and keeps them
// until the dataset closes: a detail dataset reopened for every master row asks nothing of the file
// until it writes, and a run of inserts asks once.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>

class DbDataSet;
class DbField;

class DbDataSetWriter
{
public:
    explicit DbDataSetWriter(DbDataSet &dataSet) : m_dataSet(dataSet) {}

    // Forgets the table's facts (the dataset closed); the next write learns them again.
    void Forget() { m_learned = m_rowKeyLearned = false; }

    // Writes the dataset's current row, in insert state, with the fields that were assigned, and
    // reads it back into the edit buffer (its key, the defaults SQLite filled in). Answers the row as
    // the file stores it, empty when it could not be read back.
    QVector<QVariant> PostInsert();
    // Writes the changed fields of the current row, in edit state, over the values they had when
    // read; raises DbFinding with the reason when the file holds no such row any more, the key names
    // several, or another program changed one of those fields meanwhile.
    void PostUpdate();
    // Deletes the table's row that the current row was read from; a row already gone is no error,
    // a key that names several rows raises DbFinding.
    void DeleteCurrentRow();
    // Reads the current row again from the file, after an edit was refused because the file changed.
    void RereadCurrentRow();
    // The fields' columns of the record the current row was read from, as the file stores them now;
    // false when the file holds no such record or its key names more than one.
    bool ReadCurrentRowAsStoredNow(QVector<QVariant> &stored);
    // Takes a row as read from the file: the fields' values, and the stored forms where they differ.
    void TakeStoredRow(int row, const QVector<QVariant> &stored);

    // Whether a field's value, bound to a statement, is exactly the value the file stores.
    static bool BindsAs(const QVariant &value, const QVariant &stored);

private:
    // Learns the table's facts once per open of the dataset.
    void Learn();
    // The table written to; raises DbDataSetError when the dataset names none.
    const QString &Table();
    // The fields' columns of the one row `where` finds, as the file stores them; false when none.
    bool ReadStoredRow(const QString &where, const QVariantList &values, QVector<QVariant> &stored);
    // "<key> = ?" (or the rowid) with its value appended to `values`: the condition the row of the
    // table that row `row` was read from meets.
    QString RowMatch(int row, QVariantList &values);
    // RowMatch(), and no other row has the key: the condition a statement changes the row by.
    QString RowLocator(int row, QVariantList &values);
    QString RecordNameOf(int row);
    // Raises DbFinding (naming the file) when the key of row `row` is shared with other rows, so the
    // locator found none; `doing` says what did not happen ("changed", "deleted").
    void RaiseIfKeyNotUnique(int row, const char *doing);
    // Raises DbFinding with the true reason why an UPDATE of row `row` changed nothing: the record is
    // gone, has no key or shares it, or another program changed one of the `changed` fields.
    [[noreturn]] void RaiseNotUpdated(int row, const QList<const DbField *> &changed);
    // Whether the table's key column is SQLite's row key, which SQLite fills in on INSERT; learned
    // with whether the table has a rowid at the first insert after the dataset opened.
    bool KeyIsRowKey();
    // Refuses an insert into a table whose largest integer key leaves no integer above it.
    [[noreturn]] void RaiseNoKeyLeft();

    DbDataSet &m_dataSet;
    bool m_learned = false;
    QString m_table;
    const DbField *m_key = nullptr;
    bool m_rowKeyLearned = false;
    bool m_keyIsRowKey = false;
    bool m_withoutRowId = false;
};
