#include "DbError.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace
{

// The line under a message that names the file it is about.
const QString FileLine = QStringLiteral("\nFile: ");

} // namespace

DbError DbError::FromHandle(sqlite3 *db, int rc, const QString &fileName)
{
    // Read first: SQLite keeps no reason for a full disk, but the failed write left it here.
    const int lastSystemError = errno;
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
    QString file = fileName;
    if (file.isEmpty() && db) {
        const char *name = sqlite3_db_filename(db, "main");
        file = name ? QString::fromUtf8(name) : QString();
    }
    QString reason;
    if (extended == SQLITE_READONLY_DBMOVED) {
        reason = QStringLiteral("the file was moved or deleted while it was open");
    } else if (db && (code == SQLITE_IOERR || code == SQLITE_CANTOPEN || code == SQLITE_FULL)) {
        if (const int error = sqlite3_system_errno(db))
            reason = qt_error_string(error);
        else if (code == SQLITE_FULL && lastSystemError == ENOSPC)
            reason = qt_error_string(ENOSPC);
    } else if (code == SQLITE_READONLY && !file.isEmpty()) {
        // SQLite falls back to reading a file it may not write and then gives no reason; the
        // system tells a read-only file system and a file the user may not write apart. It is
        // asked for the effective user, as the open for writing was.
        if (::faccessat(AT_FDCWD, QFile::encodeName(file).constData(), W_OK, AT_EACCESS) != 0) {
            const int error = errno;
            if (error == EROFS || error == EACCES)
                reason = qt_error_string(error);
        }
    }
    if (!reason.isEmpty())
        message += QStringLiteral(" (%1)").arg(reason);
    return DbError(NamingFile(message, file), code);
}

DbError DbError::FileReplaced(const QString &fileName)
{
    return DbError(
        NamingFile(QString::fromUtf8(sqlite3_errstr(SQLITE_READONLY)) +
                       QStringLiteral(" (the file was replaced by another file since it was opened)"),
                   fileName),
        SQLITE_READONLY);
}

QString DbError::NamingFile(const QString &message, const QString &file)
{
    if (file.isEmpty())
        return message;
    return message + FileLine + file;
}

bool DbError::NamesFile(const QString &message)
{
    return message.contains(FileLine);
}
