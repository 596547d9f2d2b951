/*
 * Wraps SQLite's prepare, bind, step, column reads and finalize for one statement, and turns each
 * failing return code into a DbError built from the connection handle. The static Bind, Step and
 * ColumnValue also serve statements prepared elsewhere; the member versions just pass in their own
 * handles. The object owns its statement: moving hands the handle over and leaves the source
 * empty, and destruction or move assignment finalizes it.
 */
#include "DbStatement.h"

#include "DbError.h"

#include <sqlite3.h>

namespace
{
[[noreturn]] void Fail(sqlite3 *db, int rc)
{
    throw DbError::FromHandle(db, rc);
}
} // namespace

DbStatement::DbStatement(sqlite3 *db, const char *sql, const char *end, const char **tail) : m_db(db)
{
    const char *rest = nullptr;
    // The byte span end - sql is passed, so the text needs no terminating zero at end. For only
    // blanks or comments SQLite prepares nothing, and m_stmt stays null.
    const int rc = sqlite3_prepare_v2(db, sql, int(end - sql), &m_stmt, &rest);
    if (rc != SQLITE_OK)
        Fail(db, rc);
    // rest points just past the prepared statement, where a caller prepares the next one.
    if (tail)
        *tail = rest;
}

DbStatement::DbStatement(sqlite3 *db, const QString &sql) : m_db(db)
{
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        Fail(db, rc);
}

DbStatement::~DbStatement()
{
    // SQLite treats finalizing a null handle, as for an empty or moved-from statement, as a
    // harmless no-op.
    sqlite3_finalize(m_stmt);
}

DbStatement::DbStatement(DbStatement &&other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt)
{
    other.m_stmt = nullptr;
}

DbStatement &DbStatement::operator=(DbStatement &&other) noexcept
{
    // The self check keeps a self-move from finalizing the handle it would keep.
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        other.m_stmt = nullptr;
    }
    return *this;
}

int DbStatement::ParamCount() const
{
    // An empty statement reports no parameters.
    return m_stmt ? sqlite3_bind_parameter_count(m_stmt) : 0;
}

QString DbStatement::ParamName(int index) const
{
    const char *name = sqlite3_bind_parameter_name(m_stmt, index);
    // SQLite gives no name for a plain "?" parameter, so it reads as empty.
    if (!name || !*name)
        return {};
    return QString::fromUtf8(name + 1); // drop the ':', '@' or '$'
}

void DbStatement::Bind(sqlite3 *db, sqlite3_stmt *stmt, int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    // A null variant of any type binds NULL.
    if (value.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            // A bool binds as 1 or 0.
            rc = sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            // Every integer type binds through toLongLong as a 64-bit integer.
            rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because the QByteArray goes away when
            // the case ends.
            rc = sqlite3_bind_blob64(stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                     SQLITE_TRANSIENT);
            break;
        }
        default: {
            // Any other type binds as its toString text in UTF-8, copied by SQLite for the same
            // reason.
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text64(stmt, index, text.constData(), sqlite3_uint64(text.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        Fail(db, rc);
}

bool DbStatement::Step(sqlite3 *db, sqlite3_stmt *stmt)
{
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Leave the statement reusable; the error is read before the reset.
    const DbError error = DbError::FromHandle(db, rc);
    sqlite3_reset(stmt);
    throw error;
}

QVariant DbStatement::ColumnValue(sqlite3_stmt *stmt, int column)
{
    // The storage class of the current row's value picks the variant type; NULL and any unknown
    // class give an invalid QVariant.
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        // column_bytes is read after column_text, so it gives the byte length of that UTF-8 text,
        // which is then read by count rather than up to a zero.
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)));
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt, column)));
    }
    default:
        return QVariant();
    }
}
