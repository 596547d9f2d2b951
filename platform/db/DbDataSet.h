// A query over a DbConnection that holds its result rows in memory after Open(), tracks a current
// row and a state, and writes a posted row back with a parameterised INSERT or UPDATE.
//
// States: Inactive (closed), Browse, Edit (the current row is being changed), Insert (a new row,
// appended at the end, is being filled). Post() writes only the fields that were assigned; an
// INSERT reads the new row back (key, defaults) by its rowid; an UPDATE locates the row by the key
// field, or by SQLite's rowid when the dataset has no key field; a key that other rows share (a
// table without PRIMARY KEY) changes none of them and raises DbFinding. Cancel() drops the changes;
// a cancelled append removes the row again.
//
// Events (single handlers, as the data module wires them): AfterScroll after every change of the
// current row (opening with rows, moving, appending, cancelling), AfterInsert after a row was
// appended (before AfterScroll). Observers (the bindings) listen to the Qt signals instead.
// Every SQLite failure raises DbError; dataset-layer refusals raise DbDataSetError.
//
// Writing (posts, deletes, locating a row, the reasons a post changed nothing) is DbDataSetWriter's.
//
// Other programs may write the same file meanwhile. An UPDATE writes a changed field only while the
// file still holds, in that field, the value this dataset read (compared as the file stores it, not
// as the field converted it); else it writes nothing and raises DbFinding, and cancelling the edit
// reads the row again. Fields this edit leaves alone are neither written nor compared, so edits of
// different fields by different programs all reach the file. A table whose key column is no row key
// of SQLite's (INTEGER without PRIMARY KEY, or a table WITHOUT ROWID) gets the integer one above the
// largest integer key on INSERT; when the largest is the largest integer there is, the INSERT is
// refused with DbFinding.
#pragma once

#include "DbDataSetWriter.h"
#include "DbField.h"
#include "DbRowStore.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>
#include <exception>
#include <functional>

class DbConnection;
struct sqlite3_stmt;

enum class DbDataSetState { Inactive, Browse, Edit, Insert };

class DbDataSet : public QObject
{
    Q_OBJECT
public:
    explicit DbDataSet(QObject *parent = nullptr);
    ~DbDataSet() override;

    DbConnection *Connection() const { return m_connection; }
    void SetConnection(DbConnection *connection);

    // The statement. Named parameters (":Name") take their values from ParamValue().
    const QString &SQL() const { return m_sql; }
    void SetSQL(const QString &sql);

    // Parameter values by name (without the colon, letter case ignored). Values survive Close()
    // and SetSQL(); a parameter without a value is bound as NULL.
    QVariant ParamValue(const QString &name) const;
    void SetParamValue(const QString &name, const QVariant &value);

    // The table Post() writes to: the first table named after FROM in the SQL.
    QString UpdateTable() const;

    // Persistent fields, declared while closed. A listed column that the result lacks makes
    // Open() fail with DbError ("no such column: X"); result columns not listed are not read.
    DbField *AddField(const QString &fieldName, DbFieldType type, bool required = false);
    const QList<DbField *> &Fields() const { return m_fields; }
    DbField *FindField(const QString &fieldName) const;   // null when missing
    DbField *FieldByName(const QString &fieldName) const; // raises DbDataSetError when missing
    DbField *KeyField() const;                            // null when the dataset has none

    // Opening and closing. Open() on an open dataset does nothing.
    void Open();
    // Closes, sets the SQL and the values of its parameters by position (order of first
    // appearance), and opens.
    void Open(const QString &sql, const QVariantList &values);
    void Close();
    bool Active() const { return m_state != DbDataSetState::Inactive; }
    DbDataSetState State() const { return m_state; }

    // Rows and the current row. CurrentRow() is -1 when the dataset is closed or empty.
    int RecordCount() const { return m_rows.RowCount(); }
    bool IsEmpty() const { return m_rows.IsEmpty(); }
    int CurrentRow() const { return m_current; }
    // Moving posts a pending edit or insert first (as a user leaving the row expects).
    void First();
    void Last();
    void Next();
    void Prior();
    void MoveTo(int row); // a row outside 0..RecordCount()-1 raises DbDataSetError
    // Leaves the rows without a current one (CurrentRow() -1, the fields read NULL), as a list that
    // shows none of them has no current record; AfterScroll runs, so details follow.
    void MoveToNone();
    bool Eof() const { return m_eof; }

    // Changing rows.
    void Append(); // a new empty row at the end, current, in insert state
    void Edit();   // the current row into edit state (no-op in edit or insert state)
    void Post();   // writes the row; on failure the row keeps its state and entered values
    void Cancel(); // drops the changes; an appended row disappears
    // Deletes the current row from the table (by key, or by rowid) and from the dataset; the row
    // after it (or, at the end, the one before) becomes current. A pending insert is cancelled.
    void Delete();
    // Posts only when in edit or insert state.
    void CheckBrowseMode();
    // True when Post() would write something (an insert, or an edit with assigned fields).
    bool Modified() const;

    // Reading any row without moving the current row (for the bindings that fill lists).
    // As the user sees it: the current row in edit or insert state shows its pending edit.
    QVariant ShownValue(int row, const DbField *field) const;
    QString ShownText(int row, const DbField *field, bool displayText = true) const;
    // As read from the file (or last written to it): a pending edit's values left aside.
    QVariant ValueAsRead(int row, const DbField *field) const;
    QString TextAsRead(int row, const DbField *field, bool displayText = true) const;
    // The current record as the file holds it now, found as a post finds it, one value per field
    // in field order, as stored; false when the file holds no such record or its key names several.
    bool ReadCurrentRowAsStoredNow(QVector<QVariant> &stored);
    // Calls visit(row) for every row; meanwhile the fields read that row. No event fires.
    void ForEachRow(const std::function<void(int row)> &visit) const;
    // Calls read() while the fields read one row, as ForEachRow does for each. No event fires.
    void ReadRow(int row, const std::function<void()> &read) const;
    // SQLite's rowid of a row (0 when unknown).
    qint64 RowId(int row) const;

    // Event handlers (single, set by the owner).
    using DataSetEvent = std::function<void(DbDataSet &dataSet)>;
    DataSetEvent AfterScroll;
    DataSetEvent AfterInsert;
    // Names a row for the user in the messages that say why it was not written ("the course
    // "Alpha""), reading it as stored. Unset: its table and key ("the record of Courses with
    // CourseID = 5").
    using RowNamer = std::function<QString(const DbDataSet &dataSet, int row)>;
    RowNamer RecordName;

signals:
    // The rows were replaced (open, close, reopen): observers refill from scratch.
    void rowsReset();
    // The current row changed (-1: none).
    void currentRowChanged(int row);
    void stateChanged(DbDataSetState state);
    // A field of the current row got a new value (by code, a hook or a binding).
    void fieldValueChanged(DbField *field);
    // A row was appended at `row`, removed from `row` (cancelled append), or its stored values
    // changed (post, cancelled edit).
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowUpdated(int row);

private:
    friend class DbField;
    friend class DbConnection;
    friend class DbDataSetWriter;
    QVariant CurrentValue(int index) const;
    void SetCurrentValue(int index, const QVariant &value);
    void SetState(DbDataSetState state);
    void SetCurrent(int row, bool fireScroll);
    void ConnectionClosing();
    void Fetch();
    void CheckRequired() const;
    void RemoveCurrentRow(int next);
    // Reads the current row again when a post of its edit was refused because the file changed
    // under it; answers the error that reading raised, if any, for the caller to raise once its own
    // work is done.
    std::exception_ptr RereadIfTheFileChanged();
    void RequireConnected() const;
    void RequireActive() const;
    void ClearFields();
    void PrepareStatement();
    void FinalizeStatement();
    const QStringList &ParamNames();
    void BindValue(int index, const QVariant &value);

    DbConnection *m_connection = nullptr;
    sqlite3_stmt *m_stmt = nullptr; // prepared once per SQL text, rebound at each open
    QVector<int> m_columns;         // result column of each field, for m_stmt
    QStringList m_paramNames;       // lower-case name of each parameter of m_stmt; empty for "?"
    QString m_sql;
    QVariantMap m_params; // lower-case name -> value
    QList<DbField *> m_fields;
    bool m_dynamicFields = false;
    bool m_hasRowIds = false;
    DbRowStore m_rows;
    QVector<qint64> m_rowIds;
    int m_current = -1;
    int m_rowBeforeInsert = -1;
    bool m_eof = true;
    DbDataSetState m_state = DbDataSetState::Inactive;
    QVector<QVariant> m_buffer;
    QVector<bool> m_assigned;
    bool m_rereadOnCancel = false; // the file changed under the pending edit
    mutable int m_readRow = -1;    // row read by ForEachRow/ShownText/TextAsRead, -1: the current row
    DbDataSetWriter m_writer{*this};
};
