// The error of the database engine: every failure that SQLite reports reaches the caller as a
// DbError carrying SQLite's own message text and result codes. The editor's error boundary shows
// these in the "Configuration Error" dialog.
#pragma once

#include <Morvel.Errors.h>

class DbError : public Exception
{
public:
    // message: SQLite's text (sqlite3_errmsg); code: the primary result code (SQLITE_BUSY, ...).
    DbError(QString message, int code) : Exception(std::move(message)), m_code(code) {}
    int Code() const noexcept { return m_code; }

private:
    int m_code;
};
