// The error of the database engine: every failure that SQLite reports reaches the caller as a
// DbError carrying SQLite's own message text and result codes. The editor's error boundary shows
// these in the "Configuration Error" dialog.
#pragma once

#include <Morvel.Errors.h>

struct sqlite3;

class DbError : public Exception
{
public:
    // The error SQLite reports for rc on db (null: a connection that could not be made). An error
    // about the file itself (it cannot be read, written or opened, is no database, is locked)
    // also names the file and, where the system gives one, its reason (also for a full disk and a
    // read-only file system, which SQLite does not keep). A refused write says why the file cannot
    // be written: its permissions, a read-only file system, an immutable file, the file moved or
    // deleted since it was opened, or a -wal or -shm file beside it that cannot be written (and
    // what to do about that). fileName stands in for the connection's own when given. Call it
    // right after the failing SQLite call, before anything else can change errno.
    static DbError FromHandle(sqlite3 *db, int rc, const QString &fileName = QString());

    // The refusal to write into fileName when it is no longer the file that was opened (another
    // file was put in its place).
    static DbError FileReplaced(const QString &fileName);

    // The message with the line that names the file under it ("File: ..."); the message alone when
    // no file is known. Every message about a configuration's file names it this way.
    static QString NamingFile(const QString &message, const QString &file);
    // Whether a message has the line NamingFile writes.
    static bool NamesFile(const QString &message);

    // message: SQLite's text (sqlite3_errmsg); code: the primary result code (SQLITE_BUSY, ...).
    DbError(QString message, int code) : Exception(std::move(message)), m_code(code) {}
    int Code() const noexcept { return m_code; }

private:
    int m_code;
};
