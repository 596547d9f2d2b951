// Counts the statements a connection runs while the counter lives (each run of a statement to its
// end or reset counts once), so a test can tell work that costs a fixed number of statements from
// work that costs one or more per record.
#pragma once

#include <sqlite3.h>

class StatementCounter
{
public:
    explicit StatementCounter(sqlite3 *db) : m_db(db)
    {
        sqlite3_trace_v2(m_db, SQLITE_TRACE_PROFILE, &Count, this);
    }
    ~StatementCounter() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    StatementCounter(const StatementCounter &) = delete;
    StatementCounter &operator=(const StatementCounter &) = delete;

    int Statements() const { return m_statements; }
    // The statements among them that only read.
    int Reads() const { return m_reads; }

private:
    static int Count(unsigned, void *self, void *statement, void *)
    {
        auto *counter = static_cast<StatementCounter *>(self);
        ++counter->m_statements;
        if (sqlite3_stmt_readonly(static_cast<sqlite3_stmt *>(statement)))
            ++counter->m_reads;
        return 0;
    }

    sqlite3 *m_db;
    int m_statements = 0;
    int m_reads = 0;
};
