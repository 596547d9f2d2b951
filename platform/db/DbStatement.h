// One prepared SQLite statement, finalized when the object goes. Used by the connection and the
// datasets; every failure raises DbError with SQLite's message.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

class DbStatement
{
public:
    DbStatement() = default;
    // Prepares the first statement of [sql, end); *tail receives where the next one starts.
    // A text of blanks or comments gives an empty statement (IsEmpty()).
    DbStatement(sqlite3 *db, const char *sql, const char *end, const char **tail = nullptr);
    DbStatement(sqlite3 *db, const QString &sql);
    ~DbStatement();
    DbStatement(DbStatement &&other) noexcept;
    DbStatement &operator=(DbStatement &&other) noexcept;
    DbStatement(const DbStatement &) = delete;
    DbStatement &operator=(const DbStatement &) = delete;

    bool IsEmpty() const { return m_stmt == nullptr; }
    sqlite3_stmt *Handle() const { return m_stmt; }

    int ParamCount() const;
    // The name of parameter `index` (1-based) without its colon; empty for "?".
    QString ParamName(int index) const;
    void Bind(int index, const QVariant &value) { Bind(m_db, m_stmt, index, value); }
    // Binds a value to a statement held elsewhere (the datasets keep theirs prepared).
    static void Bind(sqlite3 *db, sqlite3_stmt *stmt, int index, const QVariant &value);
    // Steps once: true when a row is ready, false when done.
    bool Step() { return Step(m_db, m_stmt); }
    // The same for a statement held elsewhere; a failed step leaves it reset and reusable.
    static bool Step(sqlite3 *db, sqlite3_stmt *stmt);

    QVariant Column(int column) const { return ColumnValue(m_stmt, column); }
    // A column of the current row as SQLite stores it: qint64, double, QString, QByteArray or null.
    static QVariant ColumnValue(sqlite3_stmt *stmt, int column);

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};
