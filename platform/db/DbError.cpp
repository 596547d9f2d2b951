#include "DbError.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace
{

// The line under a message that names the file it is about.
const QString FileLine = QStringLiteral("\nFile: ");

const QString MovedOrDeleted = QStringLiteral("the file was moved or deleted while it was open");

bool IsImmutable(const QByteArray &name)
{
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    const bool immutable = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL);
    ::close(fd);
    return immutable;
}

// Why SQLite refuses to write the database file name, which it then opened, or kept, read-only and
// gives no reason for; empty when the system names none. The system is asked for the effective
// user, as the open for writing was.
QString WhyNotWritable(const QByteArray &name)
{
    if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0) {
        const int error = errno;
        switch (error) {
        case EROFS:
        case EACCES:
            return qt_error_string(error);
        case ENOENT:
        case ENOTDIR:
            // The handle reads a file that no longer has this name.
            return MovedOrDeleted;
        case EPERM:
            return IsImmutable(name)
                       ? qt_error_string(error) + QStringLiteral(": the file is marked immutable")
                       : qt_error_string(error);
        default:
            return QString();
        }
    }
    // The file may be written, but the -wal or -shm file beside it, which every write of a WAL file
    // goes through, cannot.
    for (const char *suffix : {"-wal", "-shm"}) {
        const QByteArray companion = name + suffix;
        if (::faccessat(AT_FDCWD, companion.constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0 &&
            errno == EACCES)
            return QStringLiteral("%1 cannot be written: %2; give it the same permissions as the file")
                .arg(QFile::decodeName(companion), qt_error_string(EACCES));
    }
    return QString();
}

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
        reason = MovedOrDeleted;
    } else if (db && (code == SQLITE_IOERR || code == SQLITE_CANTOPEN || code == SQLITE_FULL)) {
        if (const int error = sqlite3_system_errno(db))
            reason = qt_error_string(error);
        else if (code == SQLITE_FULL && lastSystemError == ENOSPC)
            reason = qt_error_string(ENOSPC);
    } else if (code == SQLITE_READONLY && !file.isEmpty()) {
        reason = WhyNotWritable(QFile::encodeName(file));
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
