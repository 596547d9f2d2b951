#include "DbError.h"

#include <sqlite3.h>

DbError DbError::FromHandle(sqlite3 *db, int rc, const QString &fileName)
{
    const int code = rc & 0xff;
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    switch (code) {
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOLFS:
    case SQLITE_PROTOCOL:
        break;
    default:
        return DbError(message, code);
    }
    // SQLite's own words say what failed but neither where nor why.
    QString reason;
    if (extended == SQLITE_READONLY_DBMOVED) {
        reason = QStringLiteral("the file was moved or deleted while it was open");
    } else if (db && (code == SQLITE_IOERR || code == SQLITE_CANTOPEN || code == SQLITE_FULL)) {
        if (const int error = sqlite3_system_errno(db))
            reason = qt_error_string(error);
    }
    QString file = fileName;
    if (file.isEmpty() && db) {
        const char *name = sqlite3_db_filename(db, "main");
        file = name ? QString::fromUtf8(name) : QString();
    }
    if (!reason.isEmpty())
        message += QStringLiteral(" (%1)").arg(reason);
    if (!file.isEmpty())
        message += QStringLiteral("\nFile: %1").arg(file);
    return DbError(message, code);
}
