#include "DbDataSetWriter.h"

#include "DbBusyScope.h"
#include "DbConnection.h"
#include "DbDataSet.h"
#include "DbDataSetError.h"
#include "DbError.h"
#include "DbFinding.h"
#include "DbStatement.h"

#include <limits>
#include <sqlite3.h>

namespace
{

QString Quoted(const QString &identifier)
{
    QString text = identifier;
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

// "<column> IS ?" as the file stores the value, byte for byte: a column's own collation (NOCASE, say)
// would let another program's change of letter case pass for no change.
QString HoldsStored(const DbField &field)
{
    return Quoted(field.FieldName()) + QStringLiteral(" IS ? COLLATE BINARY");
}

} // namespace

// A Boolean binds as 1 or 0, everything else as its own type.
bool DbDataSetWriter::BindsAs(const QVariant &value, const QVariant &stored)
{
    if (value.isNull() || stored.isNull())
        return value.isNull() && stored.isNull();
    if (value.typeId() == QMetaType::Bool)
        return stored.typeId() == QMetaType::LongLong && stored.toLongLong() == (value.toBool() ? 1 : 0);
    return value.typeId() == stored.typeId() && value == stored;
}

void DbDataSetWriter::Learn()
{
    if (m_learned)
        return;
    m_table = m_dataSet.UpdateTable();
    m_key = m_dataSet.KeyField();
    m_learned = true;
}

const QString &DbDataSetWriter::Table()
{
    Learn();
    if (m_table.isEmpty())
        throw DbDataSetError(QStringLiteral("The dataset names no table to write to"));
    return m_table;
}

QVector<QVariant> DbDataSetWriter::PostInsert()
{
    DbDataSet &d = m_dataSet;
    const QString &table = Table();
    QStringList columns;
    QStringList marks;
    QVariantList values;
    // SQLite fills in a row key only. A key column of another kind would stay NULL, and the row could
    // never be found again to be changed or deleted; it gets the integer one above the largest
    // integer key in the same statement, so no other program can take that key in between. A text
    // among the keys ranks above every number and is left out; when the largest integer key is the
    // largest integer there is, the statement adds nothing and the add is refused.
    const bool nextKey = m_key && !KeyIsRowKey();
    if (nextKey)
        columns.append(Quoted(m_key->FieldName()));
    for (const DbField *field : d.m_fields) {
        if (field->ReadOnly() || !d.m_assigned[field->Index()])
            continue;
        columns.append(Quoted(field->FieldName()));
        marks.append(QStringLiteral("?"));
        values.append(d.m_buffer[field->Index()]);
    }
    const QString key = nextKey ? Quoted(m_key->FieldName()) : QString();
    QString sql;
    if (nextKey)
        sql = QStringLiteral(
                  "INSERT INTO %1 (%2) SELECT Largest + 1%3 FROM (SELECT coalesce(max(%4), 0) AS Largest "
                  "FROM %1 WHERE typeof(%4) = 'integer') WHERE Largest < %5")
                  .arg(Quoted(table), columns.join(QStringLiteral(", ")),
                       marks.isEmpty() ? QString() : QStringLiteral(", ") + marks.join(QStringLiteral(", ")),
                       key)
                  .arg(std::numeric_limits<qint64>::max());
    else if (columns.isEmpty()) // columns left unassigned keep the table's defaults
        sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Quoted(table));
    else
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(Quoted(table), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));

    // The new row is read back by its rowid; a table without rowid tells none, and the new row is
    // the one with the largest integer key while the insert still holds the file.
    QString where = QStringLiteral("_rowid_ = ?");
    QVariant rowId;
    if (nextKey && m_withoutRowId) {
        where = key + QStringLiteral(" = ?");
        d.m_connection->ExecSQL(QStringLiteral("SAVEPOINT DbDataSetInsert"));
        try {
            if (d.m_connection->ExecSQL(sql, values) == 0)
                RaiseNoKeyLeft();
            rowId = d.m_connection->ExecSQLScalar(
                QStringLiteral("SELECT max(%1) FROM %2 WHERE typeof(%1) = 'integer'")
                    .arg(key, Quoted(table)));
            d.m_connection->ExecSQL(QStringLiteral("RELEASE DbDataSetInsert"));
        } catch (...) {
            try {
                d.m_connection->ExecSQL(
                    QStringLiteral("ROLLBACK TO DbDataSetInsert; RELEASE DbDataSetInsert"));
            } catch (const DbError &) {
                // The failure that got here is the one to tell.
            }
            throw;
        }
    } else {
        if (d.m_connection->ExecSQL(sql, values) == 0 && nextKey)
            RaiseNoKeyLeft();
        rowId = qint64(sqlite3_last_insert_rowid(d.m_connection->Handle()));
        if (d.m_hasRowIds)
            d.m_rowIds[d.m_current] = rowId.toLongLong();
    }

    // The new row as the table now holds it: its key and the defaults SQLite filled in.
    QVector<QVariant> stored;
    try {
        if (ReadStoredRow(where, {rowId}, stored)) {
            for (DbField *field : std::as_const(d.m_fields))
                d.m_buffer[field->Index()] = field->Coerce(stored[field->Index()]);
            return stored;
        }
    } catch (const DbError &) {
        // A dataset whose fields are not all columns of its table keeps what was entered.
    }
    if (m_key && m_key->DataType() == DbFieldType::AutoInc)
        d.m_buffer[m_key->Index()] = rowId;
    return {};
}

bool DbDataSetWriter::KeyIsRowKey()
{
    if (m_rowKeyLearned)
        return m_keyIsRowKey;
    // The one column of the primary key, declared INTEGER, is the row key; not in a table without
    // rowid, nor when declared DESC: SQLite then keeps the key in an index of its own.
    // One statement: 1 for a row key, 2 for a table without rowid.
    const qint64 facts =
        m_dataSet.m_connection
            ->ExecSQLScalar(
                QStringLiteral("SELECT ((SELECT count(*) = 1 AND max(name = ?1 COLLATE NOCASE AND "
                               "upper(type) = 'INTEGER') FROM pragma_table_info(?2) WHERE pk > 0) "
                               "AND NOT EXISTS (SELECT 1 FROM pragma_index_list(?2) WHERE origin = 'pk')) "
                               "+ 2 * coalesce((SELECT max(wr) FROM pragma_table_list WHERE name = ?2 "
                               "COLLATE NOCASE), 0)"),
                {m_key->FieldName(), m_table})
            .toLongLong();
    m_keyIsRowKey = (facts & 1) != 0;
    m_withoutRowId = (facts & 2) != 0;
    m_rowKeyLearned = true;
    return m_keyIsRowKey;
}

void DbDataSetWriter::RaiseNoKeyLeft()
{
    throw DbFinding(
        QStringLiteral("Nothing was added: the key %1 of %2 already holds the largest integer, %3, "
                       "so no key is left for a new record.")
            .arg(m_key->FieldName(), m_table)
            .arg(std::numeric_limits<qint64>::max()),
        m_dataSet.m_connection->OpenFileName());
}

void DbDataSetWriter::PostUpdate()
{
    DbDataSet &d = m_dataSet;
    const int current = d.m_current;
    const QVector<QVariant> read = d.m_rows.Row(current);
    QStringList assignments;
    QStringList unchangedMeanwhile;
    QVariantList values;
    QVariantList readValues;
    QList<const DbField *> changed;
    for (const DbField *field : d.m_fields) {
        const int f = field->Index();
        if (field->ReadOnly() || d.m_buffer[f] == read[f])
            continue;
        assignments.append(Quoted(field->FieldName()) + QStringLiteral(" = ?"));
        values.append(d.m_buffer[f]);
        // Written only over the value this edit started from: another program's change since is
        // not lost without a word.
        unchangedMeanwhile.append(HoldsStored(*field));
        readValues.append(d.m_rows.Stored(current, f));
        changed.append(field);
    }
    if (assignments.isEmpty())
        return; // nothing changed: nothing is written
    const QString &table = Table();
    const QString where = RowLocator(current, values);
    values.append(readValues);
    const int count =
        d.m_connection->ExecSQL(QStringLiteral("UPDATE %1 SET %2 WHERE %3 AND %4")
                                    .arg(Quoted(table), assignments.join(QStringLiteral(", ")), where,
                                         unchangedMeanwhile.join(QStringLiteral(" AND "))),
                                values);
    if (count == 0)
        RaiseNotUpdated(current, changed);
}

void DbDataSetWriter::DeleteCurrentRow()
{
    DbDataSet &d = m_dataSet;
    const QString &table = Table();
    QVariantList values;
    const QString where = RowLocator(d.m_current, values);
    DbBusyScope busy;
    if (d.m_connection->ExecSQL(QStringLiteral("DELETE FROM %1 WHERE %2").arg(Quoted(table), where),
                                values) == 0)
        RaiseIfKeyNotUnique(d.m_current, "deleted"); // a row already gone is simply dropped
}

bool DbDataSetWriter::ReadStoredRow(const QString &where, const QVariantList &values,
                                    QVector<QVariant> &stored)
{
    const DbDataSet &d = m_dataSet;
    Learn();
    QStringList columns;
    for (const DbField *field : d.m_fields)
        columns.append(Quoted(field->FieldName()));
    DbStatement statement(d.m_connection->Handle(),
                          QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                              .arg(columns.join(QStringLiteral(", ")), Quoted(m_table), where));
    for (int i = 0; i < values.size(); ++i)
        statement.Bind(i + 1, values[i]);
    if (!statement.Step())
        return false;
    stored.resize(d.m_fields.size());
    for (int f = 0; f < d.m_fields.size(); ++f)
        stored[f] = statement.Column(f);
    return true;
}

void DbDataSetWriter::TakeStoredRow(int row, const QVector<QVariant> &stored)
{
    DbDataSet &d = m_dataSet;
    for (const DbField *field : std::as_const(d.m_fields)) {
        const int f = field->Index();
        if (BindsAs(d.m_rows.Value(row, f), stored[f]))
            d.m_rows.ClearStored(row, f);
        else
            d.m_rows.SetStored(row, f, stored[f]);
    }
}

void DbDataSetWriter::RereadCurrentRow()
{
    DbDataSet &d = m_dataSet;
    QVariantList values;
    QVector<QVariant> stored;
    if (!ReadStoredRow(RowMatch(d.m_current, values), values, stored))
        return; // gone meanwhile: the row stays as it was read
    QVector<QVariant> row(d.m_fields.size());
    for (const DbField *field : std::as_const(d.m_fields))
        row[field->Index()] = field->Coerce(stored[field->Index()]);
    d.m_rows.SetRow(d.m_current, row);
    TakeStoredRow(d.m_current, stored);
}

bool DbDataSetWriter::ReadCurrentRowAsStoredNow(QVector<QVariant> &stored)
{
    QVariantList values;
    const QString where = RowLocator(m_dataSet.m_current, values);
    return ReadStoredRow(where, values, stored);
}

void DbDataSetWriter::RaiseNotUpdated(int row, const QList<const DbField *> &changed)
{
    DbDataSet &d = m_dataSet;
    const QString file = d.m_connection->OpenFileName();
    const QString record = RecordNameOf(row);
    if (m_key && d.m_rows.Value(row, m_key->Index()).isNull())
        throw DbFinding(
            QStringLiteral("Nothing was changed: %1 has no value in its key %2, by which a record is "
                           "found in the file.")
                .arg(record, m_key->FieldName()),
            file);
    QVariantList values;
    const QString match = RowMatch(row, values);
    const QString table = Quoted(m_table);
    const qint64 found =
        d.m_connection
            ->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, match), values)
            .toLongLong();
    if (found == 0) {
        const QString how = m_key ? QStringLiteral("deleted it or changed its key %1").arg(m_key->FieldName())
                                  : QStringLiteral("deleted it");
        throw DbFinding(
            QStringLiteral("Nothing was changed: the file no longer holds %1; another program %2.")
                .arg(record, how),
            file);
    }
    RaiseIfKeyNotUnique(row, "changed");
    d.m_rereadOnCancel = true;
    for (const DbField *field : changed) {
        QVariantList held = values;
        held.append(d.m_rows.Stored(row, field->Index()));
        const bool same = d.m_connection
                              ->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 AND %3")
                                                  .arg(table, match, HoldsStored(*field)),
                                              held)
                              .toLongLong() > 0;
        if (!same)
            throw DbFinding(
                QStringLiteral("Nothing was changed: another program changed the field %1 of %2 in "
                               "the file after it was read here.")
                    .arg(field->FieldName(), record),
                file, DbFinding::Kind::ChangedMeanwhile);
    }
    // Changed back meanwhile, once more by another program.
    throw DbFinding(
        QStringLiteral("Nothing was changed: another program changed %1 in the file after it was read here.")
            .arg(record),
        file, DbFinding::Kind::ChangedMeanwhile);
}

QString DbDataSetWriter::RowMatch(int row, QVariantList &values)
{
    Learn();
    if (m_key) {
        values.append(m_dataSet.m_rows.Value(row, m_key->Index()));
        return QStringLiteral("%1 = ?").arg(Quoted(m_key->FieldName()));
    }
    if (m_dataSet.m_hasRowIds) {
        values.append(m_dataSet.m_rowIds[row]);
        return QStringLiteral("_rowid_ = ?");
    }
    throw DbDataSetError(QStringLiteral("Cannot locate the row: the dataset has no key"));
}

// The key locates one row only while no other row has it. A file from another tool may declare
// the key column without PRIMARY KEY and hold twins; the statement then changes no row at all, and
// RaiseIfKeyNotUnique() says why.
QString DbDataSetWriter::RowLocator(int row, QVariantList &values)
{
    const QString match = RowMatch(row, values);
    if (m_key) {
        values.append(m_dataSet.m_rows.Value(row, m_key->Index()));
        return QStringLiteral("%1 AND (SELECT count(*) FROM %2 WHERE %3 = ?) = 1")
            .arg(match, Quoted(m_table), Quoted(m_key->FieldName()));
    }
    return match;
}

QString DbDataSetWriter::RecordNameOf(int row)
{
    const DbDataSet &d = m_dataSet;
    if (d.RecordName)
        return d.RecordName(d, row);
    Learn();
    if (!m_key || d.m_rows.Value(row, m_key->Index()).isNull())
        return QStringLiteral("the record of %1").arg(m_table);
    return QStringLiteral("the record of %1 with %2 = %3")
        .arg(m_table, m_key->FieldName(), d.m_rows.Value(row, m_key->Index()).toString());
}

void DbDataSetWriter::RaiseIfKeyNotUnique(int row, const char *doing)
{
    Learn();
    if (!m_key)
        return;
    const QVariant value = m_dataSet.m_rows.Value(row, m_key->Index());
    const qint64 twins = m_dataSet.m_connection
                             ->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?")
                                                 .arg(Quoted(m_table), Quoted(m_key->FieldName())),
                                             {value})
                             .toLongLong();
    if (twins < 2)
        return;
    throw DbFinding(
        QStringLiteral("Nothing was %1: %2 records of %3 have the key %4 = %5, which must name one "
                       "record only.")
            .arg(QLatin1String(doing))
            .arg(twins)
            .arg(m_table, m_key->FieldName(), value.toString()),
        m_dataSet.m_connection->OpenFileName());
}
