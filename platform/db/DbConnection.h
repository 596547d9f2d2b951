// A connection to one SQLite database file.
//
// Open() applies the settings a configuration file relies on: the file is created when missing
// (encoding UTF-8), private page cache, locking mode NORMAL, synchronous NORMAL, foreign keys ON,
// journal mode DELETE, busy timeout 10 000 ms and a page cache of 10 000 pages. The parameter
// list may override the cache, locking and synchronous settings ("SharedCache=True",
// "LockingMode=Exclusive", "Synchronous=Off|Full") and open the file read-only
// ("OpenMode=ReadOnly"). Every failure raises DbError with SQLite's message. Before the file is
// opened for writing, a -wal or -shm file of the user's own beside it that the user may not write
// (as a read-only open of a WAL file leaves them) gets the file's permissions.
//
// Statements take values only through bound parameters (":Name"); a value is never pasted into
// the SQL text. The connection runs in automatic-commit mode unless StartTransaction() was called.
// A connection and its datasets belong to one thread (the GUI thread): SQLite does not serialise
// calls on it.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

struct sqlite3;
class DbDataSet;
class DbStatement;

class DbConnection : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultBusyTimeout = 10000; // ms
    static constexpr int DefaultCacheSize = 10000;   // pages

    explicit DbConnection(QObject *parent = nullptr);
    ~DbConnection() override;

    // The database file. Takes effect at the next Open().
    QString Database() const { return m_database; }
    void SetDatabase(const QString &fileName) { m_database = fileName; }
    // The file open, as SQLite resolved its path; Database() while none is open. Messages about the
    // file's contents name it so.
    QString OpenFileName() const;

    // "Name=Value" parameters read at Open(); see the header comment for the names understood.
    // Unknown names (such as "DriverID=SQLite") are kept and ignored.
    QStringList &Params() { return m_params; }
    const QStringList &Params() const { return m_params; }

    // Whether a statement that meets another program's lock waits up to BusyTimeout() (true)
    // or fails at once (false).
    void SetLockWait(bool wait);

    // How long a locked file is waited for, in ms. Also the seam tests use to avoid long waits.
    int BusyTimeout() const { return m_busyTimeout; }
    void SetBusyTimeout(int ms);

    // Opens the file (no-op when connected). Raises DbError when the file cannot be opened or
    // is no database; the connection then stays closed.
    void Open();
    // Closes every dataset on this connection, then the file. Uncommitted work is rolled back.
    // A no-op when closed.
    void Close();
    bool Connected() const { return m_db != nullptr; }

    // Runs a text of one or more statements, in order. Values go to the named parameters by
    // position, in the order in which the names first appear in the text (a name used twice takes
    // one value). Raises DbError at the first failing statement; the statements before it stay done.
    // Returns the number of rows changed by the last statement. A file that could not be written
    // when it was opened is opened anew first, outside a transaction, once it can be written; when
    // another file has taken its name since, DbError is raised instead.
    int ExecSQL(const QString &sql, const QVariantList &values = {});
    // The same with values by parameter name (without the colon, letter case ignored).
    int ExecSQL(const QString &sql, const QVariantMap &values);

    // Runs the text as ExecSQL() does and answers the first column of the first row it yields
    // (null when none).
    QVariant ExecSQLScalar(const QString &sql, const QVariantList &values = {});

    // Runs the text as ExecSQL() does and hands every row it yields to visit, while the row is read.
    using RowVisitor = std::function<void(const DbStatement &row)>;
    void ForEachRow(const QString &sql, const QVariantList &values, const RowVisitor &visit);

    // Explicit transactions. Commit/Rollback without a transaction raise DbError.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;

    // The raw handle, for the dataset layer and tests; null while closed.
    sqlite3 *Handle() const { return m_db; }

    // Raises DbError with the connection's last SQLite error (code is SQLite's result code).
    [[noreturn]] void ThrowLastError(int code) const;

    // The busy notification, for all connections of the program: called with true when a database
    // call begins and with false when it ends (nested calls report once). The GUI turns it into
    // the wait cursor.
    using BusyHook = std::function<void(bool busy)>;
    static void SetBusyHook(BusyHook hook);

signals:
    void connectedChanged(bool connected);

private:
    friend class DbDataSet;
    void Attach(DbDataSet *dataSet);
    void Detach(DbDataSet *dataSet);
    // Which file a name stands for; two names of one file give the same.
    struct FileIdentity {
        bool known = false;
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const FileIdentity &other) const = default;
    };
    static FileIdentity IdentityOf(const QString &fileName);

    sqlite3 *OpenHandle(const QString &fileName);
    void ApplySettings(sqlite3 *db);
    void LeaveWal(sqlite3 *db);
    void ApplyBusyTimeout();
    bool ReadOnlyAsked() const;
    void ReopenIfWritableAgain();
    void LoseHandle();
    QString ParamValue(const QString &name) const;

    QString m_database;
    QStringList m_params;
    bool m_lockWait = true;
    int m_busyTimeout = DefaultBusyTimeout;
    sqlite3 *m_db = nullptr;
    // The file as it was when opened: a reopen takes that file or none.
    FileIdentity m_opened;
    // The handle may write but the file has not left WAL mode yet; tried again before each write.
    bool m_leaveWalPending = false;
    QList<DbDataSet *> m_dataSets;
};
