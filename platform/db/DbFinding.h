// What the editor finds wrong with a file's contents by itself, while SQLite reported nothing: the
// statements did what they were asked, yet doing it would change or name the wrong record (a key
// that names two records, a record the file no longer holds, a value another program changed
// meanwhile, a stored value no field can hold). The message ends with the line naming the file.
// The editor shows these under the caption of the configuration's errors, as the engine's own.
#pragma once

#include "DbError.h"

class DbField;

class DbFinding : public Exception
{
public:
    enum class Kind { Other, ChangedMeanwhile };

    // file: the configuration's file as the connection opened it (DbConnection::OpenFileName()).
    // ChangedMeanwhile: an edit was refused because another program changed its record after it
    // was read; the edit stays pending, and cancelling it reads the record again.
    DbFinding(const QString &message, const QString &file, Kind kind = Kind::Other)
        : Exception(DbError::NamingFile(message, file)), m_reason(message), m_file(file), m_kind(kind)
    {
    }

    // The message without the line naming the file, and the file.
    const QString &Reason() const { return m_reason; }
    const QString &File() const { return m_file; }
    Kind FindingKind() const { return m_kind; }

    // A value the file holds that field cannot read as its type (another tool stored a real beyond
    // the integer range in an integer column, say): names the table and the column, with the
    // conversion's own words (reason) and what the editor does without the value (outcome). source,
    // when given, names the column ("Table.Column") where the field's dataset reads it from another
    // table than its own (a joined one).
    static DbFinding UnreadableValue(const DbField &field, const QString &reason,
                                     const QString &outcome = QString(), const QString &source = QString());

private:
    QString m_reason;
    QString m_file;
    Kind m_kind;
};
