// The SQLite connection: settings in force, statements and parameters, transactions, bad files.
#include "LockWaitSignal.h"
#include "OtherFileSystemUser.h"
#include "QStringPrinter.h"
#include "ReadOnlyFile.h"
#include "SqlFile.h"
#include "TestSupport.h"

#include <db/DbConnection.h>
#include <db/DbError.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>

namespace
{

class DbConnectionTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("test.db"));
    DbConnection db;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db.SetDatabase(path);
    }
    QVariant Scalar(const QString &sql) { return db.ExecSQLScalar(sql); }

    // Runs body, which must raise DbError; answers the error.
    template <class F> DbError Raised(F body)
    {
        try {
            body();
        } catch (const DbError &error) {
            return error;
        }
        ADD_FAILURE() << "no DbError raised";
        return DbError(QString(), 0);
    }
};

TEST_F(DbConnectionTest, OpenCreatesTheFileWithTheConfigurationSettings)
{
    ASSERT_FALSE(QFileInfo::exists(path));
    db.Open();
    EXPECT_TRUE(db.Connected());
    EXPECT_TRUE(QFileInfo::exists(path));

    const struct {
        const char *pragma;
        QVariant expected;
    } cases[] = {
        {"PRAGMA encoding", QStringLiteral("UTF-8")},
        {"PRAGMA locking_mode", QStringLiteral("normal")},
        {"PRAGMA synchronous", qint64(1)}, // NORMAL
        {"PRAGMA foreign_keys", qint64(1)},
        {"PRAGMA journal_mode", QStringLiteral("delete")},
        {"PRAGMA busy_timeout", qint64(10000)},
        {"PRAGMA cache_size", qint64(10000)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Scalar(QString::fromLatin1(c.pragma)), c.expected) << c.pragma;

    db.Close();
    EXPECT_FALSE(db.Connected());
    db.Close(); // closing twice is harmless
}

TEST_F(DbConnectionTest, ParametersOverrideLockingAndSynchronous)
{
    db.Params() << QStringLiteral("DriverID=SQLite") << QStringLiteral("LockingMode=Exclusive")
                << QStringLiteral("Synchronous=Full");
    db.Open();
    EXPECT_EQ(Scalar(QStringLiteral("PRAGMA locking_mode")).toString(), QStringLiteral("exclusive"));
    EXPECT_EQ(Scalar(QStringLiteral("PRAGMA synchronous")).toLongLong(), 2);
}

TEST_F(DbConnectionTest, TextOfSeveralStatementsRunsInOrderWithBoundParameters)
{
    db.Open();
    db.ExecSQL(QStringLiteral("CREATE TABLE T(a, b);\n\n"
                              "INSERT INTO T VALUES (1, 2);\n"
                              "INSERT INTO T VALUES (3, 4); -- trailing comment\n"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT group_concat(a || b, ',') FROM T")).toString(),
              QStringLiteral("12,34"));
    // Names take positional values in the order they first appear; a repeated name takes one value.
    db.ExecSQL(QStringLiteral("DELETE FROM T; INSERT INTO T VALUES (:A, :B); INSERT INTO T VALUES (:b, :a);"),
               QVariantList{QStringLiteral("x'); DROP TABLE T; --"), 2});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM T")).toLongLong(), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT a FROM T WHERE rowid = (SELECT min(rowid) FROM T)")).toString(),
              QStringLiteral("x'); DROP TABLE T; --"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT a FROM T WHERE rowid = (SELECT max(rowid) FROM T)")).toLongLong(),
              2);

    // By name, letter case ignored.
    db.ExecSQL(QStringLiteral("UPDATE T SET b = :NEW WHERE a = :Key"),
               QVariantMap{{QStringLiteral("new"), QStringLiteral("y")}, {QStringLiteral("KEY"), 2}});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT b FROM T WHERE a = 2")).toString(), QStringLiteral("y"));

    EXPECT_EQ(db.ExecSQL(QStringLiteral("UPDATE T SET b = 0")), 2); // rows changed by the last statement
}

TEST_F(DbConnectionTest, FailingStatementStopsTheTextAndKeepsWhatRan)
{
    db.Open();
    const DbError error = Raised([&] {
        db.ExecSQL(QStringLiteral("CREATE TABLE A(x); INSERT INTO Nope VALUES (1); CREATE TABLE B(x);"));
    });
    EXPECT_EQ(error.Message(), QStringLiteral("no such table: Nope"));
    EXPECT_EQ(error.Code(), SQLITE_ERROR);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'A'")).toLongLong(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'B'")).toLongLong(), 0);

    // A parameter without a value is refused, never run with something made up.
    const DbError missing = Raised([&] { db.ExecSQL(QStringLiteral("INSERT INTO A VALUES (:x)")); });
    EXPECT_TRUE(missing.Message().contains(QStringLiteral(":x"))) << missing.what();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM A")).toLongLong(), 0);

    db.Close();
    EXPECT_THROW(db.ExecSQL(QStringLiteral("SELECT 1")), DbError);
}

TEST_F(DbConnectionTest, ExplicitTransactionsCommitAndRollBack)
{
    db.Open();
    db.ExecSQL(QStringLiteral("CREATE TABLE T(x)"));
    EXPECT_FALSE(db.InTransaction());

    db.StartTransaction();
    EXPECT_TRUE(db.InTransaction());
    db.ExecSQL(QStringLiteral("INSERT INTO T VALUES (1)"));
    db.Rollback();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM T")).toLongLong(), 0);

    db.StartTransaction();
    db.ExecSQL(QStringLiteral("INSERT INTO T VALUES (2)"));
    {
        // Another program sees nothing before the commit.
        DbConnection other;
        other.SetDatabase(path);
        other.Open();
        EXPECT_EQ(other.ExecSQLScalar(QStringLiteral("SELECT count(*) FROM T")).toLongLong(), 0);
    }
    db.Commit();
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM T")).toLongLong(), 1);

    const DbError error = Raised([&] { db.Commit(); });
    EXPECT_EQ(error.Message(), QStringLiteral("cannot commit - no transaction is active"));

    // Closing with a transaction open drops its work.
    db.StartTransaction();
    db.ExecSQL(QStringLiteral("INSERT INTO T VALUES (3)"));
    db.Close();
    db.Open();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM T")).toLongLong(), 1);
}

// The message of an error about the file: SQLite's words, the system's reason where there is one,
// and the file's name.
TEST_F(DbConnectionTest, BadFilesFailAtOpenWithSQLiteMessageAndStayUntouched)
{
    const struct {
        const char *name;
        QByteArray bytes;
        const char *message;
    } cases[] = {
        {"text file", QByteArray("This is no database, just some text that is long enough.\n").repeated(20),
         "file is not a database"},
        {"random header", QByteArray(4096, '\x5a'), "file is not a database"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(testsupport::writeAll(path, c.bytes));
        const DbError error = Raised([&] { db.Open(); });
        EXPECT_EQ(error.Message(), QString::fromLatin1(c.message) + "\nFile: " + path) << c.name;
        EXPECT_FALSE(db.Connected()) << c.name;
        EXPECT_EQ(testsupport::readAll(path), c.bytes) << c.name;
    }

    // A zero-byte file is an empty database to SQLite: it opens and stays empty.
    ASSERT_TRUE(testsupport::writeAll(path, QByteArray()));
    db.Open();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")).toLongLong(), 0);
    db.Close();
    EXPECT_EQ(QFileInfo(path).size(), 0);

    const QString missing = dir.filePath(QStringLiteral("missing/folder/test.db"));
    db.SetDatabase(missing);
    const DbError error = Raised([&] { db.Open(); });
    EXPECT_EQ(error.Message(),
              "unable to open database file (" + qt_error_string(ENOENT) + ")\nFile: " + missing);
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("missing"))).exists());

    // A pipe is no file SQLite can seek in.
    const QString fifo = dir.filePath(QStringLiteral("pipe.mvcfg"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    db.SetDatabase(fifo);
    EXPECT_EQ(Raised([&] { db.Open(); }).Message(),
              "disk I/O error (" + qt_error_string(ESPIPE) + ")\nFile: " + fifo);
    EXPECT_FALSE(db.Connected());
}

// A file deleted while open: the write is refused, and the message says why and which file.
TEST_F(DbConnectionTest, FileDeletedWhileOpenIsNamedInTheError)
{
    db.Open();
    db.ExecSQL(QStringLiteral("CREATE TABLE T (A INTEGER); INSERT INTO T VALUES (1);"));
    ASSERT_TRUE(QFile::remove(path));
    const DbError error = Raised([&] { db.ExecSQL(QStringLiteral("UPDATE T SET A = 2")); });
    EXPECT_EQ(error.Message(), "attempt to write a readonly database (the file was moved or deleted while it "
                               "was open)\nFile: " +
                                   path);
    EXPECT_EQ(error.Code(), SQLITE_READONLY);

    // Errors about the data, not the file, keep SQLite's words alone.
    EXPECT_EQ(Raised([&] { db.ExecSQL(QStringLiteral("SELECT B FROM T")); }).Message(),
              QStringLiteral("no such column: B"));
}

TEST_F(DbConnectionTest, LockedFileWaitsForTheBusyTimeoutThenReportsLocked)
{
    db.Open();
    db.ExecSQL(QStringLiteral("CREATE TABLE T(x); INSERT INTO T VALUES (1);"));
    db.Close();
    const QByteArray before = testsupport::readAll(path);

    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    db.SetBusyTimeout(50);
    const DbError error = Raised([&] { db.Open(); });
    EXPECT_EQ(error.Message(), "database is locked\nFile: " + path);
    EXPECT_EQ(error.Code(), SQLITE_BUSY);

    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(testsupport::readAll(path), before);

    // Once the lock is gone the same connection opens, with the shortened timeout in force.
    db.Open();
    EXPECT_EQ(Scalar(QStringLiteral("PRAGMA busy_timeout")).toLongLong(), 50);
    db.SetLockWait(false);
    EXPECT_EQ(Scalar(QStringLiteral("PRAGMA busy_timeout")).toLongLong(), 0);
}

// A WAL file that another program has open: leaving WAL mode at open waits for it as every lock
// wait does, up to the busy timeout, and then opens; past the timeout, or at once when lock waits
// are off, the lock is reported.
TEST_F(DbConnectionTest, OpenWaitsForAWalFileThatAnotherProgramHoldsOpen)
{
    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA journal_mode = WAL; CREATE TABLE T(x); INSERT INTO T VALUES (1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);

    db.SetBusyTimeout(50);
    const DbError error = Raised([&] { db.Open(); });
    EXPECT_EQ(error.Message(), "database is locked\nFile: " + path);
    EXPECT_EQ(error.Code(), SQLITE_BUSY);
    EXPECT_FALSE(db.Connected());

    // Without lock waits the open does not wait at all, however long the timeout: should it wait,
    // the other program lets go, and the open gets through where it must fail.
    {
        db.SetBusyTimeout(60000);
        db.SetLockWait(false);
        testsupport::LockWaitSignal waiting;
        std::atomic<bool> released = false;
        std::thread release([&] {
            if (waiting.WaitForWaiting()) {
                sqlite3_close(holder);
                released = true;
            }
        });
        const DbError atOnce = Raised([&] { db.Open(); });
        waiting.Stop();
        release.join();
        ASSERT_FALSE(released) << "the open waited for the lock";
        EXPECT_EQ(atOnce.Message(), "database is locked\nFile: " + path);
        EXPECT_FALSE(db.Connected());
        db.SetLockWait(true);
    }

    // The other program lets go while the open waits for it, and only then.
    testsupport::LockWaitSignal waiting;
    std::thread release([&] {
        waiting.WaitForWaiting();
        sqlite3_close(holder);
    });
    try {
        db.Open();
    } catch (const DbError &failed) {
        ADD_FAILURE() << failed.what();
    }
    waiting.Stop();
    release.join();
    ASSERT_TRUE(db.Connected());
    EXPECT_EQ(Scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT x FROM T")).toLongLong(), 1);
}

// SQLite opens a file it may not write read-only and keeps it so. Once the file can be written
// again, the next write goes through, with the datasets' rows kept: no reopening by the user.
TEST_F(DbConnectionTest, WritesGoThroughOnceTheFileCanBeWrittenAgain)
{
    db.Open();
    db.ExecSQL(QStringLiteral("CREATE TABLE T(x); INSERT INTO T VALUES (1);"));
    db.Close();
    {
        auto readOnly = std::make_unique<testsupport::ReadOnlyFile>(path);
        if (!readOnly->ok())
            GTEST_SKIP() << "cannot make a file read-only here";
        db.Open();
        EXPECT_EQ(Raised([&] { db.ExecSQL(QStringLiteral("INSERT INTO T VALUES (2)")); }).Code(),
                  SQLITE_READONLY);
        readOnly.reset();
        db.ExecSQL(QStringLiteral("INSERT INTO T VALUES (3)"));
        EXPECT_EQ(Scalar(QStringLiteral("SELECT group_concat(x) FROM T")).toString(), QStringLiteral("1,3"));
        EXPECT_EQ(Scalar(QStringLiteral("PRAGMA busy_timeout")).toLongLong(),
                  DbConnection::DefaultBusyTimeout);
        EXPECT_EQ(Scalar(QStringLiteral("PRAGMA foreign_keys")).toLongLong(), 1);
        db.Close();
    }

    // Asked for read-only, it stays so.
    db.Params() << QStringLiteral("OpenMode=ReadOnly");
    db.Open();
    EXPECT_EQ(Raised([&] { db.ExecSQL(QStringLiteral("INSERT INTO T VALUES (4)")); }).Code(),
              SQLITE_READONLY);
    db.Close();
}

// A configuration in WAL mode that could not be written when it was opened: once it can be
// written, the next write goes through at once and the file leaves WAL mode, as at every open; the
// handle that could only read does not stand in the way. Should another program hold the file open
// then, the write is refused as at an open, and the switch is tried again at the next write.
TEST_F(DbConnectionTest, WalFileMadeWritableAgainTakesWritesAtOnce)
{
    testsupport::ExecOnFile(path, QStringLiteral("PRAGMA journal_mode = WAL; CREATE TABLE T(x);"));
    testsupport::LockWaitSignal waiting;
    {
        auto readOnly = std::make_unique<testsupport::ReadOnlyFile>(path);
        if (!readOnly->ok())
            GTEST_SKIP() << "cannot make a file read-only here";
        db.Open();
        ASSERT_EQ(Scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        EXPECT_EQ(Raised([&] { db.ExecSQL(QStringLiteral("INSERT INTO T VALUES (1)")); }).Code(),
                  SQLITE_READONLY);
        readOnly.reset();
        try {
            db.ExecSQL(QStringLiteral("INSERT INTO T VALUES (2)"));
            db.ExecSQL(QStringLiteral("INSERT INTO T VALUES (3)"));
        } catch (const DbError &failed) {
            ADD_FAILURE() << failed.what();
        }
        EXPECT_FALSE(waiting.WaitForWaiting(std::chrono::milliseconds(0))) << "a write waited for a lock";
        EXPECT_EQ(Scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
        db.Close();
    }
    EXPECT_EQ(testsupport::RowsOfFile(path, QStringLiteral("SELECT group_concat(x) FROM T")),
              QStringList{"2,3"});
    EXPECT_FALSE(QFileInfo::exists(path + "-wal"));

    testsupport::ExecOnFile(path, QStringLiteral("PRAGMA journal_mode = WAL;"));
    auto readOnly = std::make_unique<testsupport::ReadOnlyFile>(path);
    ASSERT_TRUE(readOnly->ok());
    db.Open();
    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "SELECT count(*) FROM T", nullptr, nullptr, nullptr), SQLITE_OK);
    readOnly.reset();
    db.SetLockWait(false);
    const DbError locked = Raised([&] { db.ExecSQL(QStringLiteral("INSERT INTO T VALUES (4)")); });
    EXPECT_EQ(locked.Message(), "database is locked\nFile: " + path);
    sqlite3_close(holder);
    db.ExecSQL(QStringLiteral("INSERT INTO T VALUES (5)"));
    EXPECT_EQ(Scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    db.Close();
    EXPECT_EQ(testsupport::RowsOfFile(path, QStringLiteral("SELECT group_concat(x) FROM T")),
              QStringList{"2,3,5"});
}

// A file opened read-only, then another configuration moved in under its name: once the name can
// be written, a write must not go into that other file, which the connection never read.
TEST_F(DbConnectionTest, FileReplacedSinceItWasOpenedIsNotWritten)
{
    testsupport::ExecOnFile(path, QStringLiteral("CREATE TABLE T(x); INSERT INTO T VALUES ('first');"));
    const QString other = dir.filePath(QStringLiteral("other.db"));
    testsupport::ExecOnFile(
        other,
        QStringLiteral("PRAGMA journal_mode = WAL; CREATE TABLE T(x); INSERT INTO T VALUES ('other');"));
    {
        testsupport::ReadOnlyFile readOnly(path);
        if (!readOnly.ok())
            GTEST_SKIP() << "cannot make a file read-only here";
        db.Open();
    }
    const QByteArray replacement = testsupport::readAll(other);
    ASSERT_EQ(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);

    for (int attempt = 1; attempt <= 2; ++attempt) {
        const DbError error = Raised([&] { db.ExecSQL(QStringLiteral("INSERT INTO T VALUES ('typed')")); });
        EXPECT_EQ(error.Message(),
                  "attempt to write a readonly database (the file was replaced by another file "
                  "since it was opened)\nFile: " +
                      path)
            << attempt;
        EXPECT_EQ(error.Code(), SQLITE_READONLY) << attempt;
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT group_concat(x) FROM T")).toString(), QStringLiteral("first"));
    EXPECT_EQ(testsupport::readAll(path), replacement);
    db.Close();

    // Opened anew, the file now under the name is the one written.
    db.Open();
    db.ExecSQL(QStringLiteral("INSERT INTO T VALUES ('typed')"));
    db.Close();
    EXPECT_EQ(testsupport::RowsOfFile(path, QStringLiteral("SELECT group_concat(x) FROM T")),
              QStringList{"other,typed"});
}

// A transaction open when the file becomes writable stays one transaction: its writes are refused
// until it ends, none is committed by itself, and the rollback finds the transaction.
TEST_F(DbConnectionTest, FileMadeWritableInsideATransactionKeepsTheTransactionWhole)
{
    testsupport::ExecOnFile(path, QStringLiteral("CREATE TABLE T(x); INSERT INTO T VALUES (1);"));
    auto readOnly = std::make_unique<testsupport::ReadOnlyFile>(path);
    if (!readOnly->ok())
        GTEST_SKIP() << "cannot make a file read-only here";
    db.Open();
    db.StartTransaction();
    readOnly.reset();
    EXPECT_EQ(Raised([&] { db.ExecSQL(QStringLiteral("INSERT INTO T VALUES (2)")); }).Code(),
              SQLITE_READONLY);
    EXPECT_TRUE(db.InTransaction());
    EXPECT_NO_THROW(db.Rollback());
    EXPECT_FALSE(db.InTransaction());

    db.ExecSQL(QStringLiteral("INSERT INTO T VALUES (3)"));
    db.Close();
    EXPECT_EQ(testsupport::RowsOfFile(path, QStringLiteral("SELECT group_concat(x) FROM T")),
              QStringList{"1,3"});
}

// Another program of the user a testsupport::OtherFileSystemUser switches to, the sqlite3 shell,
// reading the file in a transaction while it lives.
class OtherProgramReading
{
public:
    explicit OtherProgramReading(const QString &file)
    {
        m_shell.setChildProcessModifier([] {
            if (::geteuid() == 0 && ::setuid(testsupport::OtherFileSystemUser::Id()) != 0)
                ::_exit(127);
        });
        m_shell.start(QStringLiteral("sqlite3"), {file});
        m_shell.write("BEGIN; SELECT count(*) FROM T;\n");
        m_reading = m_shell.waitForReadyRead(10000) && !m_shell.readAllStandardOutput().trimmed().isEmpty();
    }
    ~OtherProgramReading()
    {
        m_shell.write(".quit\n");
        m_shell.closeWriteChannel();
        m_shell.waitForFinished(10000);
    }
    OtherProgramReading(const OtherProgramReading &) = delete;
    OtherProgramReading &operator=(const OtherProgramReading &) = delete;

    // Whether it has read from the file, so holds it open.
    bool reading() const { return m_reading; }

private:
    QProcess m_shell;
    bool m_reading = false;
};

// A user's configuration of mode 444 is opened (read-only), then the user makes it writable with
// chmod: the first write goes through, and a WAL file leaves WAL mode. A WAL file opened so has
// -wal and -shm files of mode 444 beside it, made by that open or left by an earlier one. Should
// another program of the user's read the file when it becomes writable, the write is refused as
// locked, and the next one, once that program has let go, goes through.
TEST_F(DbConnectionTest, FileMadeWritableWithChmodTakesTheFirstWrite)
{
    const struct {
        const char *name;
        const char *journal;
        bool openedBefore; // an earlier read-only open left the -wal and -shm files
        bool heldOpen;     // another program has the file open when the write comes
    } cases[] = {
        {"rollback", "DELETE", false, false}, {"wal", "WAL", false, false},
        {"wal-left", "WAL", true, false},     {"rollback-held", "DELETE", false, true},
        {"wal-held", "WAL", false, true},
    };
    const QString folder = testsupport::OtherFileSystemUser::MakeFolder(dir.path(), QStringLiteral("user"));
    ASSERT_FALSE(folder.isEmpty());
    const testsupport::OtherFileSystemUser otherUser;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = folder + u'/' + QString::fromLatin1(c.name) + QStringLiteral(".db");
        const QByteArray name = QFile::encodeName(file);
        testsupport::ExecOnFile(file, QStringLiteral("PRAGMA journal_mode = %1; CREATE TABLE T(x); "
                                                     "INSERT INTO T VALUES (1);")
                                          .arg(QString::fromLatin1(c.journal)));
        ASSERT_EQ(::chmod(name.constData(), 0444), 0);
        db.SetDatabase(file);
        if (c.openedBefore) {
            db.Open();
            db.Close();
            ASSERT_EQ(QFileInfo(file + "-shm").permissions() & QFile::WriteOwner, QFile::Permissions());
        }
        db.Open();
        EXPECT_EQ(Scalar(QStringLiteral("SELECT x FROM T")).toLongLong(), 1);
        EXPECT_EQ(Raised([&] { db.ExecSQL(QStringLiteral("INSERT INTO T VALUES (2)")); }).Message(),
                  "attempt to write a readonly database (" + qt_error_string(EACCES) + ")\nFile: " + file);

        std::optional<OtherProgramReading> holder;
        if (c.heldOpen) {
            holder.emplace(file);
            ASSERT_TRUE(holder->reading());
        }
        ASSERT_EQ(::chmod(name.constData(), 0644), 0);
        if (holder) {
            db.SetLockWait(false);
            EXPECT_EQ(Raised([&] { db.ExecSQL(QStringLiteral("INSERT INTO T VALUES (3)")); }).Message(),
                      "database is locked\nFile: " + file);
            holder.reset();
        }
        try {
            db.ExecSQL(QStringLiteral("INSERT INTO T VALUES (4)"));
        } catch (const DbError &failed) {
            ADD_FAILURE() << failed.what();
        }
        db.SetLockWait(true);
        EXPECT_EQ(Scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
        db.Close();
        EXPECT_EQ(testsupport::RowsOfFile(file, QStringLiteral("SELECT group_concat(x) FROM T")),
                  QStringList{"1,4"});
        EXPECT_FALSE(QFileInfo::exists(file + "-wal"));
    }
}

// A WAL file of mode 444 opened read-only leaves -wal and -shm files of mode 444 that outlive the
// open. Once the file is made writable, it opens for writing and takes writes: those files of the
// user's own get the file's permissions. Those of another user, which cannot be given them, refuse
// the open that takes the file out of WAL mode, and the message says which file stands in the way
// and what to do.
TEST_F(DbConnectionTest, ReadOnlyCompanionFilesOfAWalFileAreMadeWritableOrNamed)
{
    const QString folder = testsupport::OtherFileSystemUser::MakeFolder(dir.path(), QStringLiteral("user"));
    ASSERT_FALSE(folder.isEmpty());
    const QString file = folder + QStringLiteral("/wal.db");
    const QByteArray name = QFile::encodeName(file);
    {
        const testsupport::OtherFileSystemUser otherUser;
        testsupport::ExecOnFile(file, QStringLiteral("PRAGMA journal_mode = WAL; CREATE TABLE T(x);"));
        ASSERT_EQ(::chmod(name.constData(), 0444), 0);
        db.SetDatabase(file);
        db.Open();
        db.Close();
        ASSERT_EQ(::chmod(name.constData(), 0644), 0);
        ASSERT_EQ(QFileInfo(file + "-shm").permissions() & QFile::WriteOwner, QFile::Permissions());

        try {
            db.Open();
            db.ExecSQL(QStringLiteral("INSERT INTO T VALUES (1)"));
        } catch (const DbError &failed) {
            ADD_FAILURE() << failed.what();
        }
        EXPECT_EQ(Scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
        db.Close();
        EXPECT_EQ(testsupport::RowsOfFile(file, QStringLiteral("SELECT group_concat(x) FROM T")),
                  QStringList{"1"});
        testsupport::ExecOnFile(file, QStringLiteral("PRAGMA journal_mode = WAL;"));
    }

    if (::geteuid() != 0)
        GTEST_SKIP() << "making files of another user needs root";
    // Root's program keeps its -wal and -shm files at close; they become root's, read-only.
    sqlite3 *theirs = nullptr;
    ASSERT_EQ(sqlite3_open(name.constData(), &theirs), SQLITE_OK);
    int persist = 1;
    ASSERT_EQ(sqlite3_file_control(theirs, "main", SQLITE_FCNTL_PERSIST_WAL, &persist), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(theirs, "SELECT count(*) FROM T", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(theirs);
    for (const char *suffix : {"-wal", "-shm"}) {
        const QByteArray companion = QFile::encodeName(file + QString::fromLatin1(suffix));
        ASSERT_EQ(::chown(companion.constData(), 0, 0), 0) << suffix;
        ASSERT_EQ(::chmod(companion.constData(), 0444), 0) << suffix;
    }

    const testsupport::OtherFileSystemUser otherUser;
    const DbError error = Raised([&] { db.Open(); });
    EXPECT_EQ(error.Message(), "attempt to write a readonly database (" + file +
                                   "-wal cannot be written: " + qt_error_string(EACCES) +
                                   "; give it the same permissions as the file)\nFile: " + file);
    EXPECT_EQ(error.Code(), SQLITE_READONLY);
    EXPECT_FALSE(db.Connected());
}

// A file opened read-only and then moved away or deleted: a write is refused, and the message says
// why, as for a file opened for writing.
TEST_F(DbConnectionTest, ReadOnlyFileMovedOrDeletedSinceItWasOpenedIsNamed)
{
    const QString folder = testsupport::OtherFileSystemUser::MakeFolder(dir.path(), QStringLiteral("user"));
    ASSERT_FALSE(folder.isEmpty());
    const testsupport::OtherFileSystemUser otherUser;
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "moved");
        const QString file = folder + QStringLiteral("/opened.db");
        testsupport::ExecOnFile(file, QStringLiteral("CREATE TABLE T(x); INSERT INTO T VALUES (1);"));
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
        db.SetDatabase(file);
        db.Open();
        if (deleted)
            ASSERT_TRUE(QFile::remove(file));
        else
            ASSERT_TRUE(QFile::rename(file, folder + QStringLiteral("/moved.db")));
        const DbError error = Raised([&] { db.ExecSQL(QStringLiteral("INSERT INTO T VALUES (2)")); });
        EXPECT_EQ(error.Message(),
                  "attempt to write a readonly database (the file was moved or deleted while it "
                  "was open)\nFile: " +
                      file);
        EXPECT_EQ(error.Code(), SQLITE_READONLY);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT x FROM T")).toLongLong(), 1);
        db.Close();
        QFile::remove(folder + QStringLiteral("/moved.db"));
    }
}

TEST_F(DbConnectionTest, ReadOnlyFileOpensButRefusesWrites)
{
    db.Open();
    db.ExecSQL(QStringLiteral("CREATE TABLE T(x); INSERT INTO T VALUES (1);"));
    db.Close();
    const QByteArray before = testsupport::readAll(path);

    const auto checkRefused = [&](const char *how, const QString &reason) {
        db.Open();
        EXPECT_EQ(Scalar(QStringLiteral("SELECT x FROM T")).toLongLong(), 1) << how;
        const DbError error = Raised([&] { db.ExecSQL(QStringLiteral("INSERT INTO T VALUES (2)")); });
        EXPECT_EQ(error.Message(), "attempt to write a readonly database" + reason + "\nFile: " + path)
            << how;
        EXPECT_EQ(error.Code(), SQLITE_READONLY) << how;
        db.Close();
        EXPECT_EQ(testsupport::readAll(path), before) << how;
    };
    const QString permissionDenied = " (" + qt_error_string(EACCES) + ")";

    // Asked for: no reason to give.
    db.Params() << QStringLiteral("OpenMode=ReadOnly");
    checkRefused("OpenMode=ReadOnly", QString());
    db.Params().clear();

    // Permissions that keep the user from writing: the system says so.
    const QFile::Permissions readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(path, readable));
    ASSERT_TRUE(QFile::setPermissions(dir.path(), readable | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ExeGroup | QFile::ExeOther));
    {
        testsupport::OtherFileSystemUser otherUser;
        checkRefused("permissions", permissionDenied);
    }
    ASSERT_TRUE(QFile::setPermissions(path, readable | QFile::WriteOwner));

    testsupport::ReadOnlyFile readOnly(path);
    if (!readOnly.ok())
        GTEST_SKIP() << "cannot make a file read-only here";
    // Root meets the immutable attribute, anyone else the permissions; either is named.
    checkRefused("read-only file", " (" + readOnly.reason() + ")");
}

// A small file system of its own, mounted for one test (which needs the right to mount).
class SmallFileSystem
{
public:
    explicit SmallFileSystem(const QString &folder) : m_folder(folder)
    {
        m_mounted = QDir().mkpath(folder) &&
                    QProcess::execute(QStringLiteral("mount"),
                                      {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                       QStringLiteral("size=64k"), QStringLiteral("tmpfs"), folder}) == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            // Lazily: a test that failed half-way may still hold a file open on it.
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder});
    }
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    bool mounted() const { return m_mounted; }
    bool makeReadOnly() const
    {
        return QProcess::execute(QStringLiteral("mount"),
                                 {QStringLiteral("-o"), QStringLiteral("remount,ro"), m_folder}) == 0;
    }
    bool makeWritable() const
    {
        return QProcess::execute(QStringLiteral("mount"),
                                 {QStringLiteral("-o"), QStringLiteral("remount,rw"), m_folder}) == 0;
    }

private:
    QString m_folder;
    bool m_mounted = false;
};

// The system's reason for a full disk and for a read-only file system goes with SQLite's words.
TEST_F(DbConnectionTest, FullDiskAndReadOnlyFileSystemAreNamed)
{
    const SmallFileSystem fs(dir.filePath(QStringLiteral("small")));
    if (!fs.mounted())
        GTEST_SKIP() << "cannot mount a file system here";
    const QString file = dir.filePath(QStringLiteral("small/full.db"));
    db.SetDatabase(file);
    db.Open();
    db.ExecSQL(QStringLiteral("CREATE TABLE T (x BLOB)"));
    const DbError full =
        Raised([&] { db.ExecSQL(QStringLiteral("INSERT INTO T VALUES (randomblob(200000))")); });
    EXPECT_EQ(full.Message(), "database or disk is full (" + qt_error_string(ENOSPC) + ")\nFile: " + file);
    EXPECT_EQ(full.Code(), SQLITE_FULL);
    db.Close();

    ASSERT_TRUE(fs.makeReadOnly());
    db.Open();
    const DbError readOnly = Raised([&] { db.ExecSQL(QStringLiteral("INSERT INTO T VALUES (1)")); });
    EXPECT_EQ(readOnly.Message(),
              "attempt to write a readonly database (" + qt_error_string(EROFS) + ")\nFile: " + file);
    EXPECT_EQ(readOnly.Code(), SQLITE_READONLY);
    db.Close();
}

// A read-only mount made writable again: the open connection writes without being reopened.
TEST_F(DbConnectionTest, ReadOnlyMountMadeWritableTakesWritesAgain)
{
    const SmallFileSystem fs(dir.filePath(QStringLiteral("small")));
    if (!fs.mounted())
        GTEST_SKIP() << "cannot mount a file system here";
    const QString file = dir.filePath(QStringLiteral("small/mount.db"));
    db.SetDatabase(file);
    db.Open();
    db.ExecSQL(QStringLiteral("CREATE TABLE T (x); INSERT INTO T VALUES (1);"));
    db.Close();
    ASSERT_TRUE(fs.makeReadOnly());
    db.Open();
    EXPECT_EQ(Raised([&] { db.ExecSQL(QStringLiteral("INSERT INTO T VALUES (2)")); }).Code(),
              SQLITE_READONLY);
    ASSERT_TRUE(fs.makeWritable());
    db.ExecSQL(QStringLiteral("INSERT INTO T VALUES (3)"));
    db.Close();
    EXPECT_EQ(testsupport::RowsOfFile(file, QStringLiteral("SELECT group_concat(x) FROM T")),
              QStringList{"1,3"});
}

TEST_F(DbConnectionTest, BusyHookFramesEachCallOnce)
{
    QList<bool> calls;
    DbConnection::SetBusyHook([&](bool busy) { calls.append(busy); });
    db.Open();
    db.ExecSQL(QStringLiteral("CREATE TABLE T(x); INSERT INTO T VALUES (1);"));
    DbConnection::SetBusyHook({});
    EXPECT_EQ(calls, (QList<bool>{true, false, true, false}));
}

} // namespace
