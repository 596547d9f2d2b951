// What the editor finds wrong with a file's contents by itself, while SQLite reported nothing: the
// statements did what they were asked, yet doing it would change or name the wrong record (a key
// that names two records, a record the file no longer holds, a value another program changed
// meanwhile, a stored value no field can hold). The message ends with the line naming the file.
// The editor shows these under the caption of the configuration's errors, as the engine's own.
#pragma once

#include "DbError.h"

class DbFinding : public Exception
{
public:
    // file: the configuration's file as the connection opened it (DbConnection::OpenFileName()).
    DbFinding(const QString &message, const QString &file) : Exception(DbError::NamingFile(message, file)) {}
};
