#include "DbConnection.h"

#include "DbBusyScope.h"
#include "DbDataSet.h"
#include "DbError.h"
#include "DbStatement.h"

#include <QElapsedTimer>
#include <QFile>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Finds the value for a statement's parameter: by name in `named`, or else by position in the
// order in which names first appear in the whole text (`seen` collects them).
struct ParamSource {
    const QVariantList *positional = nullptr;
    const QVariantMap *named = nullptr;
    QStringList seen;
    int anonymous = 0;

    QVariant ValueFor(const QString &name)
    {
        if (named) {
            const QString key = name.toLower();
            for (auto it = named->cbegin(); it != named->cend(); ++it)
                if (it.key().toLower() == key)
                    return it.value();
            throw DbError(QStringLiteral("No value given for parameter :%1").arg(name), SQLITE_MISUSE);
        }
        int index;
        if (name.isEmpty()) {
            index = seen.size() + anonymous++;
        } else {
            const QString key = name.toLower();
            index = int(seen.indexOf(key));
            if (index < 0) {
                index = int(seen.size()) + anonymous;
                seen.append(key);
            }
        }
        if (index >= positional->size())
            throw DbError(QStringLiteral("No value given for parameter :%1").arg(name), SQLITE_MISUSE);
        return positional->at(index);
    }
};

// Runs every statement of the text; `visit`, when given, receives each row any of them yields.
int RunText(sqlite3 *db, const QString &sql, ParamSource &params,
            const DbConnection::RowVisitor *visit = nullptr)
{
    const QByteArray text = sql.toUtf8();
    const char *pos = text.constData();
    const char *end = pos + text.size();
    int changes = 0;
    while (pos < end) {
        const char *tail = end;
        DbStatement statement(db, pos, end, &tail);
        pos = tail;
        if (statement.IsEmpty())
            continue; // blanks or a comment between statements
        for (int i = 1, n = statement.ParamCount(); i <= n; ++i)
            statement.Bind(i, params.ValueFor(statement.ParamName(i)));
        while (statement.Step())
            if (visit)
                (*visit)(statement);
        changes = sqlite3_changes(db);
    }
    return changes;
}

int Run(sqlite3 *db, const QString &sql, ParamSource &params, const DbConnection::RowVisitor *visit = nullptr)
{
    if (!db)
        throw DbError(QStringLiteral("The database connection is closed"), SQLITE_MISUSE);
    DbBusyScope busy;
    return RunText(db, sql, params, visit);
}

// Whether the running user may write the file, asked as an open for writing would be: by the
// effective ids, not the real ones.
bool MayWrite(const char *fileName)
{
    return ::faccessat(AT_FDCWD, fileName, W_OK, AT_EACCESS) == 0;
}

// SQLite gives the -wal and -shm files beside a WAL file the file's own permissions when it makes
// them, so a read-only open of a file of mode 444 leaves them of mode 444. They outlive that open,
// and while either cannot be written, no program can write the file, even once the file itself may
// be written. Such a file of the user's own gets the permissions the file has, which SQLite would
// give a new one; another user's stays as it is, and the write refused then says why
// (DbError::FromHandle).
void GiveCompanionFilesTheFileMode(const QString &fileName)
{
    const QByteArray name = QFile::encodeName(fileName);
    struct stat file;
    if (name.isEmpty() || ::stat(name.constData(), &file) != 0 || !S_ISREG(file.st_mode) ||
        !MayWrite(name.constData()))
        return;
    for (const char *suffix : {"-wal", "-shm"}) {
        const QByteArray companion = name + suffix;
        struct stat info;
        if (::lstat(companion.constData(), &info) != 0 || !S_ISREG(info.st_mode) ||
            MayWrite(companion.constData()))
            continue;
        // A link put in its place is not followed: SQLite does not follow one there either.
        ::fchmodat(AT_FDCWD, companion.constData(), file.st_mode & 0777, AT_SYMLINK_NOFOLLOW);
    }
}

// Whether the handle's file is in WAL mode; asking writes nothing.
bool InWalMode(sqlite3 *db)
{
    sqlite3_stmt *statement = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        const auto *mode = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
        wal = mode && sqlite3_stricmp(mode, "wal") == 0;
    }
    sqlite3_finalize(statement);
    return wal;
}

} // namespace

DbConnection::DbConnection(QObject *parent) : QObject(parent) {}

DbConnection::~DbConnection()
{
    Close();
    for (DbDataSet *dataSet : std::as_const(m_dataSets))
        dataSet->m_connection = nullptr;
}

void DbConnection::SetLockWait(bool wait)
{
    m_lockWait = wait;
    ApplyBusyTimeout();
}

void DbConnection::SetBusyTimeout(int ms)
{
    m_busyTimeout = ms;
    ApplyBusyTimeout();
}

// Without lock waiting a locked file fails at once; with it, after the busy timeout.
void DbConnection::ApplyBusyTimeout()
{
    if (m_db)
        sqlite3_busy_timeout(m_db, m_lockWait ? m_busyTimeout : 0);
}

QString DbConnection::ParamValue(const QString &name) const
{
    for (const QString &param : m_params) {
        const qsizetype eq = param.indexOf(u'=');
        if (eq > 0 && param.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return param.mid(eq + 1).trimmed();
    }
    return {};
}

void DbConnection::Open()
{
    if (m_db)
        return;
    DbBusyScope busy;
    sqlite3 *db = OpenHandle(m_database);
    try {
        LeaveWal(db);
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    m_db = db;
    m_leaveWalPending = false;
    m_opened = IdentityOf(OpenFileName());
    emit connectedChanged(true);
}

bool DbConnection::ReadOnlyAsked() const
{
    return ParamValue(QStringLiteral("OpenMode")).compare(u"ReadOnly", Qt::CaseInsensitive) == 0;
}

// A new handle on the file with every setting applied but the journal mode (see LeaveWal); raises
// DbError and leaves nothing open when that fails.
sqlite3 *DbConnection::OpenHandle(const QString &fileName)
{
    const bool sharedCache =
        ParamValue(QStringLiteral("SharedCache")).compare(u"True", Qt::CaseInsensitive) == 0;
    int flags = ReadOnlyAsked() ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    flags |= sharedCache ? SQLITE_OPEN_SHAREDCACHE : SQLITE_OPEN_PRIVATECACHE;
    // A connection is only ever used on the GUI thread, so SQLite need not lock its own mutex
    // around every call; with one step and several column reads per row that locking was a
    // measurable part of reading a large file.
    flags |= SQLITE_OPEN_NOMUTEX;

    if (!ReadOnlyAsked())
        GiveCompanionFilesTheFileMode(fileName);
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(fileName.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const DbError error = DbError::FromHandle(db, rc, fileName);
        sqlite3_close_v2(db);
        throw error;
    }
    sqlite3_extended_result_codes(db, 1);
    try {
        ApplySettings(db);
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    return db;
}

QString DbConnection::OpenFileName() const
{
    const char *name = m_db ? sqlite3_db_filename(m_db, "main") : nullptr;
    return name && *name ? QString::fromUtf8(name) : m_database;
}

DbConnection::FileIdentity DbConnection::IdentityOf(const QString &fileName)
{
    struct stat info;
    if (fileName.isEmpty() || ::stat(QFile::encodeName(fileName).constData(), &info) != 0)
        return {};
    return {true, quint64(info.st_dev), quint64(info.st_ino)};
}

// SQLite opens a file it may not write read-only, silently, and the handle stays so. Once the file
// can be written again (a read-only mount made writable, its permissions given back), the next
// write gets a handle that may write, instead of failing until the file is opened anew. The
// datasets keep their rows and edits; only their prepared statements go with the old handle.
// Only the file that was opened is taken: another one put in its place since is refused, as the
// rows shown are not its rows. Inside a transaction nothing changes, which would split it.
void DbConnection::ReopenIfWritableAgain()
{
    if (!m_db || InTransaction())
        return;
    if (sqlite3_db_readonly(m_db, "main") && !ReadOnlyAsked()) {
        const char *name = sqlite3_db_filename(m_db, "main");
        if (!name || !*name || !m_opened.known || !MayWrite(name))
            return;
        const QString fileName = QString::fromUtf8(name);
        if (IdentityOf(fileName) != m_opened)
            throw DbError::FileReplaced(fileName);
        sqlite3 *db = OpenHandle(fileName);
        if (sqlite3_db_readonly(db, "main")) {
            sqlite3_close_v2(db);
            return;
        }
        if (IdentityOf(fileName) != m_opened) {
            sqlite3_close_v2(db);
            throw DbError::FileReplaced(fileName);
        }
        for (DbDataSet *dataSet : std::as_const(m_dataSets))
            dataSet->FinalizeStatement();
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        if (InWalMode(db)) {
            // The handles of one program on a WAL file share one mapping of its -shm file, with
            // the access the first of them had: the new handle shares the read-only one's. With
            // both closed, a handle opened alone maps the file anew, for writing; the first new
            // one has shown that the file opens so.
            sqlite3_close_v2(db);
            db = nullptr;
            try {
                db = OpenHandle(fileName);
                if (IdentityOf(fileName) != m_opened) {
                    sqlite3_close_v2(db);
                    throw DbError::FileReplaced(fileName);
                }
            } catch (...) {
                LoseHandle();
                throw;
            }
        }
        m_db = db;
        // A WAL file leaves WAL mode, as at every open.
        m_leaveWalPending = true;
    }
    if (m_leaveWalPending) {
        LeaveWal(m_db);
        m_leaveWalPending = false;
    }
}

// The handle is gone and none could take its place: the connection is closed, as by Close().
void DbConnection::LoseHandle()
{
    for (DbDataSet *dataSet : std::as_const(m_dataSets))
        dataSet->ConnectionClosing();
    m_db = nullptr;
    m_leaveWalPending = false;
    emit connectedChanged(false);
}

void DbConnection::ApplySettings(sqlite3 *db)
{
    sqlite3_busy_timeout(db, m_lockWait ? m_busyTimeout : 0);

    QString locking = ParamValue(QStringLiteral("LockingMode")).toUpper();
    if (locking != u"EXCLUSIVE")
        locking = QStringLiteral("NORMAL");
    QString synchronous = ParamValue(QStringLiteral("Synchronous")).toUpper();
    if (synchronous != u"OFF" && synchronous != u"FULL" && synchronous != u"EXTRA")
        synchronous = QStringLiteral("NORMAL");

    // The pragma values come from a fixed set above, never from outside text as such.
    ParamSource none;
    const QVariantList noValues;
    none.positional = &noValues;
    RunText(db,
            QStringLiteral("PRAGMA encoding = 'UTF-8';"
                           "PRAGMA locking_mode = %1;"
                           "PRAGMA synchronous = %2;"
                           "PRAGMA foreign_keys = ON;"
                           "PRAGMA cache_size = %3;")
                .arg(locking, synchronous)
                .arg(DefaultCacheSize),
            none);
    // Reading the schema makes a file that is no database fail here, at open, rather than at the
    // first query; it also waits out (or reports) another program's lock.
    RunText(db, QStringLiteral("SELECT count(*) FROM sqlite_master;"), none);
}

// Puts the file back in journal mode DELETE, which it may have left for WAL in another program.
void DbConnection::LeaveWal(sqlite3 *db)
{
    // A read-only file cannot change its journal mode; it keeps whatever it has.
    if (sqlite3_db_readonly(db, "main"))
        return;
    // Leaving WAL mode needs the file to itself, and SQLite does not call the busy handler for
    // that: while another program has the file open, the switch is tried again until the busy
    // timeout has passed, as any other lock is waited for.
    ParamSource none;
    const QVariantList noValues;
    none.positional = &noValues;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            RunText(db, QStringLiteral("PRAGMA journal_mode = DELETE;"), none);
            return;
        } catch (const DbError &error) {
            const qint64 left = (m_lockWait ? m_busyTimeout : 0) - waited.elapsed();
            if (error.Code() != SQLITE_BUSY || left <= 0)
                throw;
            sqlite3_sleep(int(qMin<qint64>(left, 10)));
        }
    }
}

void DbConnection::Close()
{
    if (!m_db)
        return;
    for (DbDataSet *dataSet : std::as_const(m_dataSets))
        dataSet->ConnectionClosing();
    // Uncommitted work is rolled back by SQLite when the handle closes.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_leaveWalPending = false;
    emit connectedChanged(false);
}

[[noreturn]] void DbConnection::ThrowLastError(int code) const
{
    if (!m_db)
        throw DbError(QStringLiteral("The database connection is closed"), SQLITE_MISUSE);
    throw DbError::FromHandle(m_db, code);
}

int DbConnection::ExecSQL(const QString &sql, const QVariantList &values)
{
    DbBusyScope busy;
    ReopenIfWritableAgain();
    ParamSource params;
    params.positional = &values;
    return Run(m_db, sql, params);
}

int DbConnection::ExecSQL(const QString &sql, const QVariantMap &values)
{
    DbBusyScope busy;
    ReopenIfWritableAgain();
    ParamSource params;
    params.named = &values;
    return Run(m_db, sql, params);
}

QVariant DbConnection::ExecSQLScalar(const QString &sql, const QVariantList &values)
{
    ParamSource params;
    params.positional = &values;
    QVariant first;
    bool found = false;
    const RowVisitor takeFirst = [&](const DbStatement &row) {
        if (!found) {
            first = row.Column(0);
            found = true;
        }
    };
    Run(m_db, sql, params, &takeFirst);
    return first;
}

void DbConnection::ForEachRow(const QString &sql, const QVariantList &values, const RowVisitor &visit)
{
    ParamSource params;
    params.positional = &values;
    Run(m_db, sql, params, &visit);
}

void DbConnection::StartTransaction()
{
    ExecSQL(QStringLiteral("BEGIN"));
}

void DbConnection::Commit()
{
    ExecSQL(QStringLiteral("COMMIT"));
}

void DbConnection::Rollback()
{
    ExecSQL(QStringLiteral("ROLLBACK"));
}

bool DbConnection::InTransaction() const
{
    return m_db && !sqlite3_get_autocommit(m_db);
}

void DbConnection::SetBusyHook(BusyHook hook)
{
    DbBusyScope::SetHook(std::move(hook));
}

void DbConnection::Attach(DbDataSet *dataSet)
{
    if (!m_dataSets.contains(dataSet))
        m_dataSets.append(dataSet);
}

void DbConnection::Detach(DbDataSet *dataSet)
{
    m_dataSets.removeAll(dataSet);
}
