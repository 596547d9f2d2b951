// Small helpers shared by the benchmark programs: a scratch folder and fail-fast SQLite calls
// (a benchmark on a broken fixture would only measure the failure).
#pragma once

#include <QTemporaryDir>
#include <QtGlobal>
#include <sqlite3.h>

namespace bench {

inline QTemporaryDir &Folder()
{
    static QTemporaryDir dir;
    return dir;
}

inline void Exec(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("%s: %s", sql, sqlite3_errmsg(db));
}

} // namespace bench
