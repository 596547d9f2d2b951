// Opening, creating and saving configurations: the new-file name rules and the overwrite question,
// opening from the dialog, the command line and a second time, saving, keeping the pending option
// changes of the open configuration when another is opened, and files that are no configuration.
#include "EditorFixture.h"
#include "LockWaitSignal.h"
#include "OtherFileSystemUser.h"
#include "ReadOnlyFile.h"
#include "TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

class OpenSave : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        start();
    }

    // Opens a file through the open dialog, as the user does; answer is given to a question.
    void openFile(const QString &path, std::optional<DialogButton> answer = std::nullopt)
    {
        dialogs.AnswerPath(path);
        if (answer)
            dialogs.Answer(*answer);
        run(Child<QAction>(*frm, "FileOpen"));
    }

    // Creates a file through the save dialog; answer is given to a question.
    void newFile(const QString &chosen, std::optional<DialogButton> answer = std::nullopt)
    {
        dialogs.AnswerPath(chosen);
        if (answer)
            dialogs.Answer(*answer);
        run(Child<QAction>(*frm, "FileNew"));
    }

    QString openPath() const { return Child<QLabel>(*frm, "lblConfigFileName")->text(); }
    bool editorShown() const
    {
        return Child<QWidget>(*frm, "ltWelcome")->isHidden() &&
               !Child<QTabWidget>(*frm, "tcMain")->isHidden();
    }

    // `file`, which cannot be written yet, is opened; an option is ticked, a folder name typed and
    // Ctrl+S pressed: the save is refused and checkRefusal looks at its message. Once makeWritable
    // has run, another option is ticked and the next Ctrl+S writes everything typed at once, without
    // a question and without reopening, and the file is out of WAL mode.
    void saveRefusedThenWritten(const QString &file, const std::function<void(const QString &)> &checkRefusal,
                                const std::function<void()> &makeWritable)
    {
        const qsizetype errors = ConfigurationErrors().size();
        openFile(file);
        ASSERT_EQ(ConfigurationErrors().size(), errors) << ConfigurationErrors().join("\n").toStdString();
        frm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));

        Child<QCheckBox>(*frm, "cbAllowUserRegistration")->click();
        auto *folder = Child<QLineEdit>(*frm, "edReportFolderName");
        folder->setFocus();
        folder->selectAll();
        QTest::keyClicks(folder, "%USERDOCUMENTS%/typed");
        QTest::keyClick(folder, Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(ConfigurationErrors().size(), errors + 1);
        checkRefusal(ConfigurationErrors().last());

        makeWritable();
        Child<QCheckBox>(*frm, "cbViewRecentBooks")->click(); // changed after the refused save
        folder->setFocus();
        QTest::keyClick(folder, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(ConfigurationErrors().size(), errors + 1) << ConfigurationErrors().last().toStdString();
        EXPECT_TRUE(Questions().isEmpty());
        EXPECT_EQ(Rows(file, "SELECT AllowUserRegistration, ViewRecentBooks, FolderName FROM Main, Report"),
                  QStringList{"1|1|%USERDOCUMENTS%/typed"});
        EXPECT_EQ(Rows(file, "PRAGMA journal_mode"), QStringList{"delete"});
        EXPECT_EQ(folder->text(), "%USERDOCUMENTS%/typed");
        EXPECT_EQ(openPath(), file);
    }

    static QString fresh(const QString &file)
    {
        return Rows(file, "SELECT (SELECT COUNT(*) FROM Main), (SELECT COUNT(*) FROM Report), "
                          "(SELECT COUNT(*) FROM Apperance), (SELECT COUNT(*) FROM Divisions), "
                          "(SELECT COUNT(*) FROM Courses), (SELECT COUNT(*) FROM Groups)")
            .value(0);
    }
};

TEST_F(OpenSave, NewAddsTheExtensionAndOpensTheFileInTheEditor)
{
    const QString chosen = dir.filePath("alpha");
    newFile(chosen);
    const QString created = chosen + ".mvcfg";

    EXPECT_EQ(fresh(created), "1|1|1|0|0|0");
    EXPECT_TRUE(editorShown());
    EXPECT_EQ(openPath(), created);
    EXPECT_EQ(RecentFiles(), QStringList{created});
    EXPECT_TRUE(Questions().isEmpty());
    // The dialogs offer the configuration filter and extension.
    const auto &save = dialogs.AskedDialogs().first().fileOptions;
    EXPECT_EQ(save.filter, "Morvel config files (*.mvcfg)|*.mvcfg");
    EXPECT_EQ(save.defaultExtension, "mvcfg");
    // The editor opens on its first page with every Add action usable.
    EXPECT_EQ(Child<QTabWidget>(*frm, "tcMain")->currentWidget(), Child<QWidget>(*frm, "tabMain"));
    EXPECT_EQ(Child<QListWidget>(*frm, "lvMenu")->count(), 4);
    EXPECT_EQ(Child<QListWidget>(*frm, "lvMenu")->currentRow(), 0);
    for (QAction *add : {Child<QAction>(*frm, "CourseAdd"), Child<QAction>(*frm, "DivisionAdd"),
                         Child<QAction>(*frm, "CourseGroupAdd")})
        EXPECT_TRUE(add->isEnabled()) << add->objectName().toStdString();
    EXPECT_TRUE(Child<QLabel>(*frm, "lblAddDivision")->isVisibleTo(Child<QWidget>(*frm, "tabGroups")));
}

TEST_F(OpenSave, NewReplacesAnotherExtensionAndLeavesThatFileAlone)
{
    const QString text = dir.filePath("beta.txt");
    ASSERT_TRUE(testsupport::writeAll(text, "notes, not a configuration"));
    newFile(text);

    EXPECT_TRUE(Questions().isEmpty());
    EXPECT_EQ(fresh(dir.filePath("beta.mvcfg")), "1|1|1|0|0|0");
    EXPECT_EQ(testsupport::readAll(text), "notes, not a configuration");
    EXPECT_EQ(openPath(), dir.filePath("beta.mvcfg"));
}

TEST_F(OpenSave, NewOverAnExistingConfigurationAsksFirst)
{
    const QString existing =
        newConfig("existing.mvcfg", "INSERT INTO Divisions (Title, Path) VALUES ('D', '/d');");
    const QString current = newConfig("current.mvcfg");
    openFile(current);
    Child<QCheckBox>(*frm, "cbViewRecentBooks")->click(); // a pending option change

    // No: nothing changes, the open configuration stays with its pending change.
    newFile(dir.filePath("existing.mvcfg"), DialogButton::No);
    ASSERT_EQ(Questions(), QStringList{"Такой файл конфигурации уже существует. Перезаписать?"});
    EXPECT_EQ(Rows(existing, "SELECT Title FROM Divisions"), QStringList{"D"});
    EXPECT_EQ(openPath(), current);
    EXPECT_EQ(DM->qMain->State(), DbDataSetState::Edit);
    EXPECT_TRUE(Child<QCheckBox>(*frm, "cbViewRecentBooks")->isChecked());
    EXPECT_EQ(Rows(current, "SELECT ViewRecentBooks FROM Main"), QStringList{"0"});

    // Yes: a fresh configuration in its place, opened; the pending change went to its own file first.
    newFile(dir.filePath("existing"), DialogButton::Yes);
    EXPECT_EQ(Questions().size(), 2);
    EXPECT_EQ(fresh(existing), "1|1|1|0|0|0");
    EXPECT_EQ(openPath(), existing);
    EXPECT_EQ(Rows(current, "SELECT ViewRecentBooks FROM Main"), QStringList{"1"});
    EXPECT_EQ(dialogs.Unanswered(), 0);
}

TEST(ConfigFileName, ReplacesOnlyTheFileNamesExtension)
{
    const struct {
        const char *chosen;
        const char *name;
    } cases[] = {
        {"/data/school", "/data/school.mvcfg"},
        {"/data/school.mvcfg", "/data/school.mvcfg"},
        {"/data/school.txt", "/data/school.mvcfg"},
        {"/data/school.2024.bak", "/data/school.2024.mvcfg"},
        {"/data/v1.2/school", "/data/v1.2/school.mvcfg"}, // a dot in a folder name is no extension
        {"/data/.school", "/data/.school.mvcfg"},         // nor is the dot of a hidden file
        {"/data/school.", "/data/school.mvcfg"},
        {"school", "school.mvcfg"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TfrmMain::ConfigFileName(c.chosen), c.name) << c.chosen;
}

TEST_F(OpenSave, ExistingFileThatCannotBeDeletedKeepsTheOpenConfiguration)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("locked"));
    const QString existing = newConfig("locked/existing.mvcfg");
    const QString current = newConfig("current.mvcfg");
    openFile(current);
    testsupport::ReadOnlyFile lockedFolder(dir.filePath("locked"));
    if (!lockedFolder.ok())
        GTEST_SKIP() << "this file system cannot make a folder read-only";

    newFile(existing, DialogButton::Yes);
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].contains(existing)) << Errors()[0].toStdString();
    EXPECT_EQ(fresh(existing), "1|1|1|0|0|0");
    EXPECT_EQ(openPath(), current);
    EXPECT_TRUE(DM->qMain->Active());
}

TEST_F(OpenSave, CancelledDialogsDoNothing)
{
    dialogs.AnswerPath(std::nullopt);
    run(Child<QAction>(*frm, "FileOpen"));
    dialogs.AnswerPath(std::nullopt);
    run(Child<QAction>(*frm, "FileNew"));
    EXPECT_FALSE(editorShown());
    EXPECT_TRUE(RecentFiles().isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(dialogs.AskedDialogs()[0].fileOptions.fileMustExist, true);
}

TEST_F(OpenSave, SecondOpenKeepsThePageAndTheSideList)
{
    const QString first = newConfig("first.mvcfg");
    const QString second =
        newConfig("second.mvcfg", "INSERT INTO Divisions (Title, Path) VALUES ('D', '/d');");
    openFile(first);
    Child<QListWidget>(*frm, "lvMenu")->setCurrentRow(2);
    ASSERT_EQ(Child<QTabWidget>(*frm, "tcMain")->currentWidget(), Child<QWidget>(*frm, "tabGroups"));

    openFile(second);
    EXPECT_EQ(openPath(), second);
    EXPECT_EQ(Child<QTabWidget>(*frm, "tcMain")->currentWidget(), Child<QWidget>(*frm, "tabGroups"));
    EXPECT_EQ(Child<QListWidget>(*frm, "lvMenu")->count(), 4);
    EXPECT_FALSE(Child<QLabel>(*frm, "lblAddDivision")->isVisibleTo(Child<QWidget>(*frm, "tabGroups")));
    EXPECT_EQ(RecentFiles(), (QStringList{first, second}));

    // The same file again: reopened, the recent list unchanged.
    openFile(first);
    EXPECT_EQ(openPath(), first);
    EXPECT_EQ(RecentFiles(), (QStringList{first, second}));
}

TEST_F(OpenSave, SaveWritesOnlyWhatIsPending)
{
    // Nothing open: nothing to write, no error.
    run(Child<QAction>(*frm, "FileSave"));
    EXPECT_TRUE(Errors().isEmpty());

    const QString file = newConfig("save.mvcfg");
    openFile(file);
    Child<QCheckBox>(*frm, "btnButtonPrint")->click();
    run(Child<QAction>(*frm, "FileSave"));
    EXPECT_EQ(Rows(file, "SELECT AllowPrint FROM Report"), QStringList{"1"});
    EXPECT_EQ(DM->qReport->State(), DbDataSetState::Browse);
    EXPECT_EQ(DM->qMain->State(), DbDataSetState::Browse);
    EXPECT_TRUE(Errors().isEmpty());
}

// The open configuration's pending option changes are posted before another one is opened.
TEST_F(OpenSave, OpeningAnotherConfigurationKeepsPendingChanges)
{
    const QString first = newConfig("first.mvcfg");
    const QString second = newConfig("second.mvcfg");
    openFile(first);
    Child<QCheckBox>(*frm, "cbAllowClearBookHistory")->click();
    Child<QLineEdit>(*frm, "edReportFolderName")->setText("%USER%/reports"); // typed, never committed

    openFile(second);
    EXPECT_EQ(openPath(), second);
    EXPECT_EQ(Rows(first, "SELECT AllowClearBookHistory FROM Main"), QStringList{"1"});
    EXPECT_EQ(Rows(first, "SELECT FolderName FROM Report"), QStringList{"%USER%/reports"});
    EXPECT_TRUE(Errors().isEmpty());
}

// When those changes are refused, the error is shown and the user is asked whether to discard them;
// No keeps the window on the configuration with everything typed, Yes goes on without them.
TEST_F(OpenSave, RefusedPostAsksBeforeTheChangesAreDiscarded)
{
    const QString locked = newConfig("locked.mvcfg");
    const QString other = newConfig("other.mvcfg");
    testsupport::ReadOnlyFile readOnly(locked);
    if (!readOnly.ok())
        GTEST_SKIP() << "this file system cannot make a file read-only";

    openFile(locked);
    ASSERT_TRUE(Errors().isEmpty()) << Errors().join("\n").toStdString();
    EXPECT_EQ(openPath(), locked);
    Child<QCheckBox>(*frm, "cbAllowUserRegistration")->click();
    Child<QLineEdit>(*frm, "edReportFolderName")->setText("%USERDOCUMENTS%");

    // Saving shows SQLite's error and keeps the typed values; there is nothing to decide.
    run(Child<QAction>(*frm, "FileSave"));
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].contains("readonly")) << Errors()[0].toStdString();
    EXPECT_EQ(dialogs.AskedDialogs().last().caption, "Configuration Error");
    EXPECT_TRUE(Questions().isEmpty());
    EXPECT_TRUE(Child<QCheckBox>(*frm, "cbAllowUserRegistration")->isChecked());
    EXPECT_EQ(Child<QLineEdit>(*frm, "edReportFolderName")->text(), "%USERDOCUMENTS%");

    // Switching, answered No: the error, then the question; still the same file, the same values.
    const QString discard = "The changes could not be saved. Discard them and continue?";
    openFile(other, DialogButton::No);
    EXPECT_EQ(Errors().size(), 2);
    ASSERT_EQ(Questions(), QStringList{discard});
    EXPECT_EQ(dialogs.AskedDialogs().last().defaultButton, DialogButton::No);
    EXPECT_EQ(openPath(), locked);
    EXPECT_EQ(DM->Connection->Database(), locked);
    EXPECT_TRUE(DM->qMainAllowUserRegistration->AsBoolean());
    EXPECT_TRUE(Child<QCheckBox>(*frm, "cbAllowUserRegistration")->isChecked());
    EXPECT_EQ(Child<QLineEdit>(*frm, "edReportFolderName")->text(), "%USERDOCUMENTS%");
    EXPECT_EQ(RecentFiles(), QStringList{locked});

    newFile(dir.filePath("made"), DialogButton::No);
    EXPECT_EQ(Errors().size(), 3);
    EXPECT_EQ(Questions().size(), 2);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("made.mvcfg")));
    EXPECT_EQ(openPath(), locked);
    EXPECT_TRUE(Child<QCheckBox>(*frm, "cbAllowUserRegistration")->isChecked());

    // Answered Yes: the other configuration opens; the locked file keeps what it held.
    openFile(other, DialogButton::Yes);
    EXPECT_EQ(Errors().size(), 4);
    EXPECT_EQ(Questions().size(), 3);
    EXPECT_EQ(openPath(), other);
    EXPECT_FALSE(Child<QCheckBox>(*frm, "cbAllowUserRegistration")->isChecked());
    EXPECT_EQ(Rows(locked, "SELECT AllowUserRegistration, FolderName FROM Main, Report"),
              QStringList{"0|%USER%"});
    EXPECT_EQ(dialogs.Unanswered(), 0);
}

// Closing over a configuration that cannot be written: the error, then the question; No keeps the
// window open with the changes, Yes closes it without them.
TEST_F(OpenSave, CloseOverARefusedPostAsksBeforeDiscarding)
{
    const QString locked = newConfig("locked.mvcfg");
    testsupport::ReadOnlyFile readOnly(locked);
    if (!readOnly.ok())
        GTEST_SKIP() << "this file system cannot make a file read-only";
    openFile(locked);
    Child<QCheckBox>(*frm, "cbViewRecentBooks")->click();

    dialogs.Answer(DialogButton::No);
    EXPECT_FALSE(closeWindow());
    EXPECT_EQ(Errors().size(), 1);
    EXPECT_EQ(Questions(), QStringList{"The changes could not be saved. Discard them and continue?"});
    EXPECT_TRUE(frm->isVisible());
    EXPECT_TRUE(DM->Connection->Connected());
    EXPECT_TRUE(DM->qMainViewRecentBooks->AsBoolean());
    // The settings were written before the configuration was tried.
    EXPECT_EQ(SettingsJson()["mRU"]["items"]["items"].size(), 1u);

    dialogs.Answer(DialogButton::Yes);
    EXPECT_TRUE(closeWindow());
    EXPECT_EQ(Errors().size(), 2);
    EXPECT_FALSE(DM->Connection->Connected());
    EXPECT_EQ(Rows(locked, "SELECT ViewRecentBooks FROM Main"), QStringList{"0"});
    EXPECT_EQ(dialogs.Unanswered(), 0);
}

TEST_F(OpenSave, FilesThatAreNoConfigurationAreReported)
{
    const QString good = newConfig("good.mvcfg");
    const QString text = dir.filePath("text.mvcfg");
    ASSERT_TRUE(testsupport::writeAll(text, QByteArray(4096, 'x')));
    const QString other = dir.filePath("other.mvcfg"); // another program's database
    Exec(other, "CREATE TABLE Notes (Body TEXT);");
    const QString empty = dir.filePath("empty.mvcfg");
    ASSERT_TRUE(testsupport::writeAll(empty, QByteArray()));
    const QString zero = dir.filePath("zero.mvcfg"); // reads as an empty database
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const QString partial = dir.filePath("partial.mvcfg");
    Exec(partial, "CREATE TABLE Main (AutoConfig BOOL);");
    const QString columns = newConfig("columns.mvcfg", "ALTER TABLE Report RENAME COLUMN Format TO Fmt;");
    const QString fifo = dir.filePath("pipe.mvcfg");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);

    const QString notAConfiguration = QStringLiteral("file is not a Morvel configuration (%1)\nFile: %2");
    const struct {
        QString path;
        QString message;
    } cases[] = {
        // The file that cannot be read as a database is named, with the system's reason.
        {text, "file is not a database\nFile: " + text},
        {fifo, "disk I/O error (" + qt_error_string(ESPIPE) + ")\nFile: " + fifo},
        // A database without the configuration's tables or columns is named as no configuration,
        // with SQLite's words for what is missing.
        {other, notAConfiguration.arg("no such table: Main", other)},
        {empty, notAConfiguration.arg("no such table: Main", empty)},
        {zero, notAConfiguration.arg("no such table: Main", zero)},
        {partial, notAConfiguration.arg("no such column: BasePathForCourses", partial)},
        {columns, notAConfiguration.arg("no such column: Format", columns)},
    };
    int errors = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        openFile(c.path);
        ASSERT_EQ(Errors().size(), ++errors);
        EXPECT_EQ(Errors().last(), c.message);
        EXPECT_EQ(dialogs.AskedDialogs().last().caption, "Configuration Error");
        EXPECT_TRUE(RecentFiles().isEmpty());
        EXPECT_FALSE(editorShown());
    }
    // Nothing was written into them.
    EXPECT_EQ(Rows(other, "SELECT name FROM sqlite_master"), QStringList{"Notes"});
    EXPECT_EQ(QFileInfo(empty).size(), 0);
    // The window goes on working.
    openFile(good);
    EXPECT_EQ(Errors().size(), errors);
    EXPECT_TRUE(editorShown());
    EXPECT_EQ(RecentFiles(), QStringList{good});
}

// Only a database without the configuration's tables is no configuration: a file another program
// holds locked, or one that cannot be read, is reported with SQLite's words, the system's reason
// and the file, and the window goes on.
TEST_F(OpenSave, LockedAndUnreadableFilesAreReportedAsSuch)
{
    const QString locked = newConfig("locked.mvcfg");
    const QString unreadable = newConfig("unreadable.mvcfg");
    DM->Connection->SetBusyTimeout(50); // the lock is not waited for the full ten seconds here

    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(locked.toUtf8().constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    openFile(locked);
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(ConfigurationErrors(), QStringList{"database is locked\nFile: " + locked});
    EXPECT_FALSE(editorShown());

    // Root reads a file whatever its permission bits say; the check runs as another user then.
    ASSERT_TRUE(QFile::setPermissions(unreadable, QFileDevice::Permissions()));
    const uid_t fsuid = ::setfsuid(::geteuid() == 0 ? 65534 : ::geteuid());
    openFile(unreadable);
    ::setfsuid(fsuid);
    QFile::setPermissions(unreadable, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_EQ(ConfigurationErrors().size(), 2);
    EXPECT_EQ(ConfigurationErrors().last(),
              "unable to open database file (" + qt_error_string(EACCES) + ")\nFile: " + unreadable);
    EXPECT_FALSE(editorShown());
    EXPECT_TRUE(RecentFiles().isEmpty());

    // Both open once they can be.
    openFile(locked);
    EXPECT_TRUE(editorShown());
    openFile(unreadable);
    EXPECT_EQ(openPath(), unreadable);
    EXPECT_EQ(ConfigurationErrors().size(), 2);
    EXPECT_EQ(RecentFiles(), (QStringList{locked, unreadable}));
}

// A configuration in WAL mode that another program (the reader) has open: the open waits for it as
// for any lock, switches the file back to its journal mode, and shows the editor.
TEST_F(OpenSave, WalFileThatAnotherProgramHoldsOpenIsWaitedFor)
{
    const QString file = newConfig("wal.mvcfg", "PRAGMA journal_mode = WAL;");
    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "SELECT count(*) FROM Main", nullptr, nullptr, nullptr), SQLITE_OK);
    // It lets go while the open waits for it, and only then.
    testsupport::LockWaitSignal waiting;
    std::thread release([&] {
        waiting.WaitForWaiting();
        sqlite3_close(holder);
    });
    openFile(file);
    waiting.Stop();
    release.join();
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join("\n").toStdString();
    EXPECT_TRUE(editorShown());
    EXPECT_EQ(Rows(file, "PRAGMA journal_mode"), QStringList{"delete"});
}

// A file that could not be written when it was opened: Save fails while it stays so, and once it can
// be written again Ctrl+S writes everything typed at once, without reopening and without a question;
// a file in WAL mode leaves it then, as at every open.
TEST_F(OpenSave, SaveWorksOnceTheFileCanBeWrittenAgain)
{
    const struct {
        const char *name;
        const char *sql;
    } cases[] = {
        {"later.mvcfg", ""},
        {"wal.mvcfg", "PRAGMA journal_mode = WAL;"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = newConfig(c.name, c.sql);
        auto readOnly = std::make_unique<testsupport::ReadOnlyFile>(file);
        if (!readOnly->ok())
            GTEST_SKIP() << "this file system cannot make a file read-only";
        saveRefusedThenWritten(
            file,
            [](const QString &refusal) {
                EXPECT_TRUE(refusal.contains("readonly")) << refusal.toStdString();
            },
            [&] { readOnly.reset(); });
        if (HasFatalFailure())
            return;
    }
}

// The user's configuration of mode 444 is opened (read-only), then made writable with chmod: the
// first Ctrl+S writes everything typed, without a question, and a WAL file leaves WAL mode, whether
// its -wal and -shm files of mode 444 were made by this open or left by an earlier one.
TEST_F(OpenSave, FirstSaveAfterChmodWrites)
{
    const struct {
        const char *name;
        const char *sql;
        bool openedBefore;
    } cases[] = {
        {"rollback.mvcfg", "", false},
        {"wal.mvcfg", "PRAGMA journal_mode = WAL;", false},
        {"wal-left.mvcfg", "PRAGMA journal_mode = WAL;", true},
    };
    ASSERT_FALSE(testsupport::OtherFileSystemUser::MakeFolder(dir.path(), QStringLiteral("user")).isEmpty());
    const testsupport::OtherFileSystemUser otherUser;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = newConfig(QStringLiteral("user/") + QString::fromLatin1(c.name), c.sql);
        const QByteArray name = QFile::encodeName(file);
        ASSERT_EQ(::chmod(name.constData(), 0444), 0);
        if (c.openedBefore)
            openFile(file); // the open in saveRefusedThenWritten closes this one first
        saveRefusedThenWritten(
            file,
            [&](const QString &refusal) {
                EXPECT_EQ(refusal, "attempt to write a readonly database (" + qt_error_string(EACCES) +
                                       ")\nFile: " + file);
            },
            [&] { ASSERT_EQ(::chmod(name.constData(), 0644), 0); });
        if (HasFatalFailure())
            return;
    }
}

// The user's configuration of mode 444 is opened (read-only), then moved away or deleted: Ctrl+S
// says that the file was moved or deleted, and keeps what was typed.
TEST_F(OpenSave, SaveAfterTheReadOnlyFileWasMovedOrDeletedSaysSo)
{
    ASSERT_FALSE(testsupport::OtherFileSystemUser::MakeFolder(dir.path(), QStringLiteral("user")).isEmpty());
    const testsupport::OtherFileSystemUser otherUser;
    auto *folder = Child<QLineEdit>(*frm, "edReportFolderName");
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "moved");
        const QString file =
            newConfig(deleted ? QStringLiteral("user/deleted.mvcfg") : QStringLiteral("user/moved.mvcfg"));
        const QString movedTo = dir.filePath(QStringLiteral("user/elsewhere.mvcfg"));
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
        const qsizetype errors = ConfigurationErrors().size();
        openFile(file);
        ASSERT_EQ(ConfigurationErrors().size(), errors) << ConfigurationErrors().join("\n").toStdString();
        if (deleted)
            ASSERT_TRUE(QFile::remove(file));
        else
            ASSERT_TRUE(QFile::rename(file, movedTo));
        frm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));

        folder->setFocus();
        folder->selectAll();
        QTest::keyClicks(folder, "%USERDOCUMENTS%/typed");
        QTest::keyClick(folder, Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(ConfigurationErrors().size(), errors + 1);
        EXPECT_EQ(ConfigurationErrors().last(), "attempt to write a readonly database (the file was moved or "
                                                "deleted while it was open)\nFile: " +
                                                    file);
        EXPECT_EQ(folder->text(), "%USERDOCUMENTS%/typed");
        if (!deleted) {
            EXPECT_EQ(Rows(movedTo, "SELECT FolderName FROM Report"), QStringList{"%USER%"});
        }
    }
}

// A file that could not be written when it was opened, and another configuration moved in under its
// name since: Ctrl+S does not write into that other file, whose rows the window does not show, and
// says why; what was typed stays.
TEST_F(OpenSave, SaveDoesNotWriteIntoAFileThatReplacedTheOneOpened)
{
    const QString file = newConfig("opened.mvcfg");
    const QString other = newConfig("other.mvcfg", "UPDATE Report SET FolderName = 'other';");
    {
        const testsupport::ReadOnlyFile readOnly(file);
        if (!readOnly.ok())
            GTEST_SKIP() << "this file system cannot make a file read-only";
        openFile(file);
    }
    ASSERT_TRUE(Errors().isEmpty()) << Errors().join("\n").toStdString();
    ASSERT_EQ(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()), 0);
    frm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));

    auto *folder = Child<QLineEdit>(*frm, "edReportFolderName");
    folder->setFocus();
    folder->selectAll();
    QTest::keyClicks(folder, "%USERDOCUMENTS%/typed");
    QTest::keyClick(folder, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ConfigurationErrors(),
              QStringList{"attempt to write a readonly database (the file was replaced by another file since "
                          "it was opened)\nFile: " +
                          file});
    EXPECT_EQ(Rows(file, "SELECT FolderName FROM Report"), QStringList{"other"});
    EXPECT_EQ(folder->text(), "%USERDOCUMENTS%/typed");
    EXPECT_EQ(openPath(), file);
}

// A configuration whose permissions keep the user from writing it: Ctrl+S shows SQLite's words
// with the system's reason and the file, and keeps what was typed.
TEST_F(OpenSave, SaveToAFileTheUserMayNotWriteSaysWhy)
{
    const QString file = newConfig("theirs.mvcfg");
    const QFile::Permissions readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(file, readable)); // chmod 444
    ASSERT_TRUE(QFile::setPermissions(dir.path(), readable | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ExeGroup | QFile::ExeOther));
    auto *folder = Child<QLineEdit>(*frm, "edReportFolderName");
    {
        const testsupport::OtherFileSystemUser otherUser;
        openFile(file);
        ASSERT_TRUE(Errors().isEmpty()) << Errors().join("\n").toStdString();
        frm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
        folder->setFocus();
        folder->selectAll();
        QTest::keyClicks(folder, "%USERDOCUMENTS%/typed");
        QTest::keyClick(folder, Qt::Key_S, Qt::ControlModifier);
    }
    EXPECT_EQ(ConfigurationErrors(), QStringList{"attempt to write a readonly database (" +
                                                 qt_error_string(EACCES) + ")\nFile: " + file});
    EXPECT_EQ(folder->text(), "%USERDOCUMENTS%/typed");
    EXPECT_EQ(Rows(file, "SELECT FolderName FROM Report"), QStringList{"%USER%"});
}

// Another tool stored a real number in the report's integer Format column, beyond what a 64-bit
// integer holds. The window shows it as no known format, reading it as an integer is a conversion
// error, and saving other changes leaves it as stored.
TEST_F(OpenSave, RealBeyondTheIntegerRangeInTheFileIsLeftAsStored)
{
    for (const char *stored : {"1e300", "-1e300", "9.3e18", "9223372036854775808.0"}) {
        SCOPED_TRACE(stored);
        const QString file =
            newConfig(QStringLiteral("real%1.mvcfg").arg(QLatin1String(stored)),
                      QStringLiteral("UPDATE Report SET Format = %1;").arg(QLatin1String(stored)));
        ASSERT_EQ(Rows(file, "SELECT typeof(Format) FROM Report"), QStringList{"real"});
        openFile(file);
        ASSERT_TRUE(Errors().isEmpty()) << Errors().join("\n").toStdString();
        EXPECT_EQ(Child<QComboBox>(*frm, "cbReportFormat")->currentText(), "Text");
        EXPECT_THROW(DM->qReportFormat->AsInteger(), EConvertError);

        Child<QCheckBox>(*frm, "btnButtonPrint")->click();
        run(Child<QAction>(*frm, "FileSave"));
        EXPECT_TRUE(Errors().isEmpty()) << Errors().join("\n").toStdString();
        EXPECT_EQ(Rows(file, QStringLiteral("SELECT AllowPrint, typeof(Format), Format = %1 FROM Report")
                                 .arg(QLatin1String(stored))),
                  QStringList{"1|real|1"});
    }
}

class CommandLine : public EditorFixture
{
};

TEST_F(CommandLine, FirstArgumentOpensStraightIntoTheEditor)
{
    start();
    const QString file = newConfig("cmd.mvcfg");
    stop();

    TfrmMain::SetCommandLineArguments(QStringList{file, "--ignored"});
    start();
    EXPECT_TRUE(Child<QWidget>(*frm, "ltWelcome")->isHidden());
    EXPECT_FALSE(Child<QTabWidget>(*frm, "tcMain")->isHidden());
    EXPECT_EQ(Child<QLabel>(*frm, "lblConfigFileName")->text(), file);
    EXPECT_TRUE(DM->qMain->Active());
    EXPECT_TRUE(dialogs.AskedDialogs().isEmpty());
}

TEST_F(CommandLine, OnlyTheFirstArgumentCountsAndOnlyWhenItIsAFile)
{
    start();
    const QString file = newConfig("cmd.mvcfg");
    stop();

    const QList<QStringList> cases = {
        {},                                    // no argument
        {dir.filePath("missing.mvcfg"), file}, // a second argument alone
        {dir.path()},                          // a folder
    };
    for (const QStringList &arguments : cases) {
        TfrmMain::SetCommandLineArguments(arguments);
        start();
        EXPECT_FALSE(Child<QWidget>(*frm, "ltWelcome")->isHidden()) << arguments.join(' ').toStdString();
        EXPECT_FALSE(DM->Connection->Connected());
        EXPECT_TRUE(dialogs.AskedDialogs().isEmpty());
        stop();
    }
}

} // namespace
