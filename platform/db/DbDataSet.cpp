#include "DbDataSet.h"
#include "DbDataSetWriter.h"

#include "DbBusyScope.h"
#include "DbConnection.h"
#include "DbDataSetError.h"
#include "DbError.h"
#include "DbStatement.h"

#include <QRegularExpression>
#include <QScopedValueRollback>
#include <exception>
#include <sqlite3.h>

namespace
{

// Stores one result column in the field's value type. Values that already have it take the short
// way; anything else (a text in an integer column, say) is read as stored and converted by the field.
// The column is read through its value object: one call into SQLite per cell instead of two or three,
// which shows when a table has hundreds of thousands of them. The connection is used by one thread
// only, which is what reading such a value needs.
void StoreColumn(DbRowStore &rows, sqlite3_stmt *stmt, int column, const DbField &field)
{
    const DbFieldType type = field.DataType();
    sqlite3_value *value = sqlite3_column_value(stmt, column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        rows.AddNull();
        return;
    case SQLITE_INTEGER:
        if (type == DbFieldType::Boolean) {
            const qint64 number = sqlite3_value_int64(value);
            rows.AddBoolean(number != 0);
            if (number != 0 && number != 1)
                rows.KeepStored(number);
            return;
        }
        if (type == DbFieldType::Integer || type == DbFieldType::AutoInc || type == DbFieldType::Variant) {
            rows.AddInteger(sqlite3_value_int64(value));
            return;
        }
        if (type == DbFieldType::Text || type == DbFieldType::Memo) {
            // A text field reads a number as its decimal text, as SQLite gives it; the number is kept
            // as the stored form.
            const qint64 number = sqlite3_value_int64(value);
            rows.AddText(reinterpret_cast<const char *>(sqlite3_value_text(value)),
                         sqlite3_value_bytes(value));
            rows.KeepStored(number);
            return;
        }
        break;
    case SQLITE_TEXT:
        if (type == DbFieldType::Text || type == DbFieldType::Memo || type == DbFieldType::Variant) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
            rows.AddText(text, sqlite3_value_bytes(value));
            return;
        }
        break;
    default:
        break;
    }
    const QVariant stored = DbStatement::ColumnValue(stmt, column);
    const QVariant converted = field.Coerce(stored);
    rows.AddValue(converted);
    if (!DbDataSetWriter::BindsAs(converted, stored))
        rows.KeepStored(stored);
}

const QString RowIdColumn = QStringLiteral("__rowid__");

} // namespace

DbDataSet::DbDataSet(QObject *parent) : QObject(parent) {}

DbDataSet::~DbDataSet()
{
    FinalizeStatement();
    if (m_connection)
        m_connection->Detach(this);
}

void DbDataSet::SetConnection(DbConnection *connection)
{
    if (connection == m_connection)
        return;
    Close();
    FinalizeStatement();
    if (m_connection)
        m_connection->Detach(this);
    m_connection = connection;
    if (m_connection)
        m_connection->Attach(this);
}

void DbDataSet::SetSQL(const QString &sql)
{
    if (sql == m_sql)
        return;
    Close();
    FinalizeStatement();
    m_sql = sql;
}

QVariant DbDataSet::ParamValue(const QString &name) const
{
    return m_params.value(name.toLower());
}

void DbDataSet::SetParamValue(const QString &name, const QVariant &value)
{
    m_params.insert(name.toLower(), value);
}

QString DbDataSet::UpdateTable() const
{
    static const QRegularExpression from(QStringLiteral(R"(\bFROM\s+[\[\"`]?(\w+))"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = from.match(m_sql);
    return match.hasMatch() ? match.captured(1) : QString();
}

DbField *DbDataSet::AddField(const QString &fieldName, DbFieldType type, bool required)
{
    if (Active())
        throw DbDataSetError(QStringLiteral("Cannot add field '%1' to an open dataset").arg(fieldName));
    if (m_dynamicFields)
        ClearFields();
    auto *field = new DbField(this, fieldName, type);
    field->m_index = int(m_fields.size());
    field->SetRequired(required);
    m_fields.append(field);
    FinalizeStatement();
    return field;
}

DbField *DbDataSet::FindField(const QString &fieldName) const
{
    for (DbField *field : m_fields)
        if (field->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return field;
    return nullptr;
}

DbField *DbDataSet::FieldByName(const QString &fieldName) const
{
    DbField *field = FindField(fieldName);
    if (!field)
        throw DbDataSetError(QStringLiteral("Field '%1' not found").arg(fieldName));
    return field;
}

DbField *DbDataSet::KeyField() const
{
    for (DbField *field : m_fields)
        if (field->IsKey())
            return field;
    return nullptr;
}

void DbDataSet::ClearFields()
{
    qDeleteAll(m_fields);
    m_fields.clear();
    m_columns.clear();
    m_dynamicFields = false;
}

void DbDataSet::FinalizeStatement()
{
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_columns.clear();
    m_paramNames.clear();
}

// Prepares the statement once per SQL text and connection; reopening only rebinds it. A dataset
// over one table without a key field also reads SQLite's rowid, so its rows can be updated.
void DbDataSet::PrepareStatement()
{
    if (m_stmt)
        return;
    sqlite3 *db = m_connection->Handle();
    static const QRegularExpression select(QStringLiteral(R"(^\s*SELECT\s)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression join(QStringLiteral(R"(\bJOIN\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    m_hasRowIds = false;
    if (!m_fields.isEmpty() && !m_dynamicFields && !KeyField() && select.match(m_sql).hasMatch() &&
        !join.match(m_sql).hasMatch()) {
        QString withRowId = m_sql;
        withRowId.insert(select.match(m_sql).capturedEnd(),
                         QStringLiteral("_rowid_ AS %1, ").arg(RowIdColumn));
        const QByteArray text = withRowId.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr) == SQLITE_OK &&
            m_stmt)
            m_hasRowIds = true;
        else
            FinalizeStatement();
    }
    if (!m_hasRowIds) {
        const QByteArray text = m_sql.toUtf8();
        const char *tail = nullptr;
        const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, &tail);
        if (rc != SQLITE_OK) {
            FinalizeStatement();
            m_connection->ThrowLastError(rc);
        }
        if (!m_stmt)
            throw DbDataSetError(QStringLiteral("The dataset has no statement"));
    }
    // The names are read once per statement: a detail dataset is reopened for every master row.
    for (int i = 1, n = sqlite3_bind_parameter_count(m_stmt); i <= n; ++i) {
        const char *name = sqlite3_bind_parameter_name(m_stmt, i);
        m_paramNames.append(name && *name ? QString::fromUtf8(name + 1).toLower() : QString());
    }
}

const QStringList &DbDataSet::ParamNames()
{
    PrepareStatement();
    return m_paramNames;
}

void DbDataSet::Fetch()
{
    PrepareStatement();
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    for (int i = 0; i < m_paramNames.size(); ++i) {
        const QString &name = m_paramNames[i];
        BindValue(i + 1, name.isEmpty() ? QVariant() : m_params.value(name));
    }

    // Map the fields onto the result columns.
    const int columnCount = sqlite3_column_count(m_stmt);
    const int firstColumn = m_hasRowIds ? 1 : 0;
    if (m_fields.isEmpty() || m_dynamicFields) {
        ClearFields();
        for (int c = firstColumn; c < columnCount; ++c) {
            auto *field =
                new DbField(this, QString::fromUtf8(sqlite3_column_name(m_stmt, c)), DbFieldType::Variant);
            field->m_index = int(m_fields.size());
            m_fields.append(field);
        }
        m_dynamicFields = true;
    }
    // The mapping is worked out once per prepared statement; reopening reuses it.
    if (m_columns.size() != m_fields.size()) {
        QVector<int> columns(m_fields.size(), -1);
        for (int f = 0; f < m_fields.size(); ++f) {
            for (int c = firstColumn; c < columnCount; ++c) {
                if (QString::fromUtf8(sqlite3_column_name(m_stmt, c))
                        .compare(m_fields[f]->FieldName(), Qt::CaseInsensitive) == 0) {
                    columns[f] = c;
                    break;
                }
            }
            if (columns[f] < 0)
                throw DbError(QStringLiteral("no such column: %1").arg(m_fields[f]->FieldName()),
                              SQLITE_ERROR);
        }
        m_columns = std::move(columns);
    }
    const QVector<int> &columns = m_columns;

    // Open() runs only while closed, so the store is empty here; it is filled in place to reuse
    // the buffers of the last opening, and emptied again when a step fails.
    const int fieldCount = int(m_fields.size());
    m_rows.Reset(fieldCount);
    m_rowIds.clear();
    try {
        while (DbStatement::Step(m_connection->Handle(), m_stmt)) {
            for (int f = 0; f < fieldCount; ++f)
                StoreColumn(m_rows, m_stmt, columns[f], *m_fields[f]);
            m_rows.EndRow();
            if (m_hasRowIds)
                m_rowIds.append(sqlite3_column_int64(m_stmt, 0));
        }
    } catch (...) {
        m_rows.Reset(fieldCount);
        m_rowIds.clear();
        throw;
    }
    sqlite3_reset(m_stmt);
}

void DbDataSet::BindValue(int index, const QVariant &value)
{
    DbStatement::Bind(m_connection->Handle(), m_stmt, index, value);
}

void DbDataSet::Open()
{
    if (Active())
        return;
    RequireConnected();
    {
        DbBusyScope busy;
        Fetch();
    }
    m_current = -1;
    m_eof = m_rows.IsEmpty();
    SetState(DbDataSetState::Browse);
    emit rowsReset();
    if (!m_rows.IsEmpty())
        SetCurrent(0, true);
}

void DbDataSet::Open(const QString &sql, const QVariantList &values)
{
    Close();
    SetSQL(sql);
    RequireConnected();
    const QStringList &names = ParamNames();
    int position = 0;
    QStringList done;
    for (const QString &name : names) {
        if (!name.isEmpty() && done.contains(name))
            continue;
        done.append(name);
        SetParamValue(name, values.value(position++));
    }
    Open();
}

void DbDataSet::Close()
{
    if (!Active())
        return;
    m_rows.Reset(m_rows.FieldCount());
    m_rowIds.clear();
    m_buffer.clear();
    m_assigned.clear();
    m_rereadOnCancel = false;
    m_writer.Forget();
    m_current = -1;
    m_eof = true;
    if (m_dynamicFields)
        ClearFields();
    SetState(DbDataSetState::Inactive);
    emit rowsReset();
    emit currentRowChanged(-1);
}

void DbDataSet::ConnectionClosing()
{
    Close();
    FinalizeStatement();
}

void DbDataSet::SetState(DbDataSetState state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void DbDataSet::SetCurrent(int row, bool fireScroll)
{
    const bool changed = row != m_current;
    m_current = row;
    if (changed)
        emit currentRowChanged(row);
    if (fireScroll && AfterScroll)
        AfterScroll(*this);
}

void DbDataSet::RequireConnected() const
{
    if (!m_connection || !m_connection->Connected())
        throw DbError(QStringLiteral("The database connection is closed"), SQLITE_MISUSE);
}

void DbDataSet::RequireActive() const
{
    if (!Active())
        throw DbDataSetError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void DbDataSet::First()
{
    RequireActive();
    CheckBrowseMode();
    m_eof = m_rows.IsEmpty();
    if (!m_rows.IsEmpty())
        SetCurrent(0, true);
}

void DbDataSet::Last()
{
    RequireActive();
    CheckBrowseMode();
    m_eof = true;
    if (!m_rows.IsEmpty())
        SetCurrent(m_rows.RowCount() - 1, true);
}

void DbDataSet::Next()
{
    RequireActive();
    CheckBrowseMode();
    if (m_current + 1 >= m_rows.RowCount()) {
        m_eof = true;
        return;
    }
    m_eof = false;
    SetCurrent(m_current + 1, true);
}

void DbDataSet::Prior()
{
    RequireActive();
    CheckBrowseMode();
    m_eof = false;
    if (m_current <= 0)
        return;
    SetCurrent(m_current - 1, true);
}

void DbDataSet::MoveTo(int row)
{
    RequireActive();
    if (row < 0 || row >= m_rows.RowCount())
        throw DbDataSetError(QStringLiteral("Row %1 is out of range").arg(row));
    if (row == m_current)
        return;
    CheckBrowseMode();
    m_eof = false;
    SetCurrent(row, true);
}

void DbDataSet::MoveToNone()
{
    RequireActive();
    if (m_current < 0)
        return;
    CheckBrowseMode();
    m_eof = m_rows.IsEmpty();
    SetCurrent(-1, true);
}

void DbDataSet::Append()
{
    RequireActive();
    CheckBrowseMode();
    m_rowBeforeInsert = m_current;
    m_rows.AppendEmptyRow();
    if (m_hasRowIds)
        m_rowIds.append(0);
    m_buffer = QVector<QVariant>(m_fields.size());
    m_assigned = QVector<bool>(m_fields.size(), false);
    const int row = m_rows.RowCount() - 1;
    m_eof = false;
    // The edit buffer belongs to the current row, so the new row is current before any observer
    // hears of the insert state: a list filled meanwhile must not read another row through it.
    const bool moved = row != m_current;
    m_current = row;
    SetState(DbDataSetState::Insert);
    emit rowInserted(row);
    if (moved)
        emit currentRowChanged(row);
    if (AfterInsert)
        AfterInsert(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

void DbDataSet::Edit()
{
    RequireActive();
    if (m_state == DbDataSetState::Edit || m_state == DbDataSetState::Insert)
        return;
    if (m_current < 0)
        throw DbDataSetError(QStringLiteral("Cannot edit: the dataset has no current row"));
    m_buffer = m_rows.Row(m_current);
    m_assigned = QVector<bool>(m_fields.size(), false);
    m_rereadOnCancel = false;
    SetState(DbDataSetState::Edit);
}

bool DbDataSet::Modified() const
{
    if (m_state == DbDataSetState::Insert)
        return true;
    if (m_state != DbDataSetState::Edit)
        return false;
    for (int f = 0; f < m_buffer.size(); ++f)
        if (m_buffer[f] != m_rows.Value(m_current, f))
            return true;
    return false;
}

void DbDataSet::CheckRequired() const
{
    for (const DbField *field : m_fields)
        if (field->Required() && m_buffer[field->Index()].isNull())
            throw DbDataSetError(QStringLiteral("Field '%1' must have a value").arg(field->FieldName()));
}

void DbDataSet::Post()
{
    if (m_state != DbDataSetState::Edit && m_state != DbDataSetState::Insert)
        throw DbDataSetError(QStringLiteral("Dataset not in edit or insert mode"));
    CheckRequired();
    QVector<QVariant> inserted;
    {
        DbBusyScope busy;
        if (m_state == DbDataSetState::Insert)
            inserted = m_writer.PostInsert();
        else
            m_writer.PostUpdate();
    }
    m_rows.SetRow(m_current, m_buffer);
    if (!inserted.isEmpty())
        m_writer.TakeStoredRow(m_current, inserted);
    m_buffer.clear();
    m_assigned.clear();
    // An edit refused because the file changed went through once the refused fields were typed back
    // as read: the file still holds the other program's values, which the row then shows, so that
    // the next edit starts from them. Should the file not be read, the post stands all the same.
    const std::exception_ptr rereadError = RereadIfTheFileChanged();
    SetState(DbDataSetState::Browse);
    emit rowUpdated(m_current);
    if (rereadError)
        std::rethrow_exception(rereadError);
}

void DbDataSet::Delete()
{
    RequireActive();
    if (m_state == DbDataSetState::Insert) {
        Cancel();
        return;
    }
    if (m_current < 0)
        throw DbDataSetError(QStringLiteral("Cannot delete: the dataset has no current row"));
    m_writer.DeleteCurrentRow();
    RemoveCurrentRow(m_current);
}

// Drops the current row from the dataset and lands on row `next` of what remains (clamped to the
// last row), with the after-scroll event; an empty dataset is left without a current row.
void DbDataSet::RemoveCurrentRow(int next)
{
    const int row = m_current;
    m_rows.RemoveRow(row);
    if (m_hasRowIds)
        m_rowIds.removeAt(row);
    m_buffer.clear();
    m_assigned.clear();
    SetState(DbDataSetState::Browse);
    emit rowRemoved(row);
    m_current = -2; // the index may stay the same while the row is another: tell it anyway
    m_eof = m_rows.IsEmpty();
    next = qMin(next, m_rows.RowCount() - 1);
    if (next >= 0)
        SetCurrent(next, true);
    else
        SetCurrent(-1, false);
}

void DbDataSet::Cancel()
{
    if (m_state == DbDataSetState::Insert) {
        RemoveCurrentRow(m_rowBeforeInsert);
    } else if (m_state == DbDataSetState::Edit) {
        bool changed = Modified() || m_rereadOnCancel;
        m_buffer.clear();
        m_assigned.clear();
        // The file changed under the edit: the row shows it as it is now, and the next edit starts
        // from there. Should the file not be read, the edit is dropped all the same.
        const std::exception_ptr rereadError = RereadIfTheFileChanged();
        SetState(DbDataSetState::Browse);
        if (changed)
            emit rowUpdated(m_current);
        SetCurrent(m_current, true);
        if (rereadError)
            std::rethrow_exception(rereadError);
    }
}

std::exception_ptr DbDataSet::RereadIfTheFileChanged()
{
    if (!m_rereadOnCancel)
        return nullptr;
    m_rereadOnCancel = false;
    try {
        DbBusyScope busy;
        m_writer.RereadCurrentRow();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

bool DbDataSet::ReadCurrentRowAsStoredNow(QVector<QVariant> &stored)
{
    RequireActive();
    if (m_current < 0)
        return false;
    DbBusyScope busy;
    return m_writer.ReadCurrentRowAsStoredNow(stored);
}

void DbDataSet::CheckBrowseMode()
{
    if (m_state == DbDataSetState::Edit || m_state == DbDataSetState::Insert)
        Post();
}

QVariant DbDataSet::CurrentValue(int index) const
{
    if (m_readRow >= 0)
        return m_rows.Value(m_readRow, index);
    if (m_state == DbDataSetState::Edit || m_state == DbDataSetState::Insert)
        return m_buffer[index];
    if (m_current >= 0)
        return m_rows.Value(m_current, index);
    return QVariant();
}

void DbDataSet::SetCurrentValue(int index, const QVariant &value)
{
    if (m_state != DbDataSetState::Edit && m_state != DbDataSetState::Insert)
        throw DbDataSetError(QStringLiteral("Dataset not in edit or insert mode"));
    DbField *field = m_fields[index];
    if (field->ReadOnly())
        throw DbDataSetError(QStringLiteral("Field '%1' cannot be modified").arg(field->FieldName()));
    m_assigned[index] = true;
    if (m_buffer[index] == value && m_buffer[index].isNull() == value.isNull())
        return;
    m_buffer[index] = value;
    emit fieldValueChanged(field);
}

QVariant DbDataSet::ShownValue(int row, const DbField *field) const
{
    if (row == m_current && (m_state == DbDataSetState::Edit || m_state == DbDataSetState::Insert))
        return m_buffer[field->Index()];
    return m_rows.Value(row, field->Index());
}

QVariant DbDataSet::ValueAsRead(int row, const DbField *field) const
{
    return m_rows.Value(row, field->Index());
}

QString DbDataSet::ShownText(int row, const DbField *field, bool displayText) const
{
    QString text;
    ReadRow(row, [&] { text = field->GetTextVia(displayText); });
    return text;
}

QString DbDataSet::TextAsRead(int row, const DbField *field, bool displayText) const
{
    const QScopedValueRollback<int> reading(m_readRow, row);
    return field->GetTextVia(displayText);
}

void DbDataSet::ForEachRow(const std::function<void(int row)> &visit) const
{
    for (int row = 0; row < m_rows.RowCount(); ++row)
        ReadRow(row, [&] { visit(row); });
}

void DbDataSet::ReadRow(int row, const std::function<void()> &read) const
{
    // The current row is read through its edit buffer, as the user sees it.
    const QScopedValueRollback<int> reading(
        m_readRow, (row == m_current && m_state != DbDataSetState::Browse) ? -1 : row);
    read();
}

qint64 DbDataSet::RowId(int row) const
{
    return m_hasRowIds && row >= 0 && row < m_rowIds.size() ? m_rowIds[row] : 0;
}
