// What the window shows when a configuration's contents are wrong or change under it: each error comes
// once, under "Configuration Error", naming the file and why, and the rest of the file stays the user's.
#include "EditorFixture.h"

#include <ui/ListView.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

namespace
{

class ConfigurationErrorsTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        start();
    }

    // Opens a file through the open dialog, as the user does.
    void openFile(const QString &path)
    {
        dialogs.AnswerPath(path);
        run(Child<QAction>(*frm, "FileOpen"));
    }

    bool editorShown() const
    {
        return Child<QWidget>(*frm, "ltWelcome")->isHidden() &&
               !Child<QTabWidget>(*frm, "tcMain")->isHidden();
    }

    // A file written by another tool: the key column of the schema declared as a plain INTEGER (no
    // PRIMARY KEY, so any value fits), with the rows of sql.
    QString looseConfig(const QString &name, const QString &keyColumn, const QString &sql)
    {
        const QString path = dir.filePath(name);
        QString schema = TDM::CreateConfigScript();
        const QString declared =
            QStringLiteral("[%1] INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE").arg(keyColumn);
        EXPECT_TRUE(schema.contains(declared));
        schema.replace(declared, QStringLiteral("[%1] INTEGER").arg(keyColumn));
        Exec(path, schema +
                       QStringLiteral("INSERT INTO Main (AutoConfig) VALUES (1);"
                                      "INSERT INTO Report (AllowExport) VALUES (0);") +
                       sql);
        return path;
    }

    ListView *List(const char *name) const { return Child<ListView>(*frm, name); }
};

} // namespace

// A record's key holds a real beyond the integer range: its details cannot be asked for. The file
// opens all the same with those details empty, the finding names the column and the file, and every
// other record shows its details; going back to the record empties them again instead of leaving the
// rows of the record before.
TEST_F(ConfigurationErrorsTest, OpenKeepsTheFileWhenARecordsKeyCannotBeRead)
{
    const struct {
        const char *keyColumn;
        const char *column;
        const char *rows;
        const char *master; // the list of the records, the bad one first by title
        const char *details;
        const char *goodDetail;
    } cases[] = {
        {"GroupID", "Groups.GroupID",
         "INSERT INTO Divisions (DivisionID, Title, Path) VALUES (1, 'Division', '/d');"
         "INSERT INTO Groups (GroupID, DivisionID, Title, Path) VALUES (1e300, 1, 'A-bad', '/a'), (5, 1, "
         "'B-good', '/b');"
         "INSERT INTO Courses (CourseID, Title, Path) VALUES (1, 'Course', '/c');"
         "INSERT INTO GroupsCourses (GroupID, CourseID) VALUES (5, 1), (1e300, 1);",
         "lvGroups", "lvGroupCourses", "Course"},
        {"DivisionID", "Divisions.DivisionID",
         "INSERT INTO Divisions (DivisionID, Title, Path) VALUES (1e300, 'A-bad', '/a'), (7, 'B-good', '/b');"
         "INSERT INTO Groups (GroupID, DivisionID, Title, Path) VALUES (3, 7, 'Group', '/g');",
         "lvDivisions", "lvGroups", "Group"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        dialogs.Clear();
        const QString path =
            looseConfig(QStringLiteral("%1.mvcfg").arg(QLatin1String(c.keyColumn)), c.keyColumn, c.rows);
        const QString finding =
            QStringLiteral("A value of %1 cannot be read ('1e+300' is not a valid integer value). "
                           "The records that belong to it are not shown.\nFile: ")
                .arg(QLatin1String(c.column)) +
            path;
        openFile(path);
        EXPECT_EQ(Errors(), QStringList{finding});
        EXPECT_EQ(ConfigurationErrors(), QStringList{finding});
        EXPECT_TRUE(editorShown());
        EXPECT_EQ(Child<QLabel>(*frm, "lblConfigFileName")->text(), path);
        EXPECT_TRUE(RecentFiles().contains(path));
        EXPECT_EQ(Texts(List(c.master)), (QStringList{"A-bad", "B-good"}));
        EXPECT_TRUE(Texts(List(c.details)).isEmpty());
        // No group is current whose key a link could take.
        frm->Updater()->UpdateActions();
        EXPECT_FALSE(Child<QAction>(*frm, "CourseGroupAdd")->isEnabled());

        Select(List(c.master), QStringLiteral("B-good"));
        EXPECT_EQ(Texts(List(c.details)), QStringList{QString::fromLatin1(c.goodDetail)});
        frm->Updater()->UpdateActions();
        EXPECT_TRUE(Child<QAction>(*frm, "CourseGroupAdd")->isEnabled());
        // Told once per open of the file: coming back to the record says nothing more.
        Select(List(c.master), QStringLiteral("A-bad"));
        EXPECT_EQ(ConfigurationErrors(), QStringList{finding});
        EXPECT_TRUE(Texts(List(c.details)).isEmpty());
        frm->Updater()->UpdateActions();
        EXPECT_FALSE(Child<QAction>(*frm, "CourseGroupAdd")->isEnabled());

        // The options are open for editing as in any file, and saving writes them.
        Child<QCheckBox>(*frm, "cbViewMenu")->click();
        run(Child<QAction>(*frm, "FileSave"));
        EXPECT_EQ(Errors().size(), 1);
        EXPECT_EQ(Rows(path, "SELECT ViewMenu FROM Main"), QStringList{"0"});
    }
}

// An administrator arrows through a list of groups where unreadable keys and readable ones take turns.
// Each finding is told once per open of the file, not at every step: the first time its group becomes
// current. Such a group's courses stay empty and courses cannot be added to it; the others show theirs.
// Opening the file again tells each finding again, once.
TEST_F(ConfigurationErrorsTest, AFindingIsToldOncePerOpenWhileMovingOverTheListByKeys)
{
    const QString path = looseConfig(
        QStringLiteral("arrows.mvcfg"), QStringLiteral("GroupID"),
        QStringLiteral(
            "INSERT INTO Divisions (DivisionID, Title, Path) VALUES (1, 'Division', '/d');"
            "INSERT INTO Groups (GroupID, DivisionID, Title, Path) VALUES (5, 1, 'A-good', '/a'), "
            "(1e300, 1, 'B-bad', '/b'), (6, 1, 'C-good', '/c'), (1e300, 1, 'D-bad', '/d'), "
            "(7, 1, 'E-good', '/e'), (2e300, 1, 'F-bad', '/f');"
            "INSERT INTO Courses (CourseID, Title, Path) VALUES (1, 'Course', '/c');"
            "INSERT INTO GroupsCourses (GroupID, CourseID) VALUES (5, 1), (6, 1), (7, 1), (1e300, 1);"));
    const auto finding = [&](const char *value) {
        return QStringLiteral("A value of Groups.GroupID cannot be read ('%1' is not a valid integer value). "
                              "The records that belong to it are not shown.\nFile: %2")
            .arg(QLatin1String(value), path);
    };
    const QStringList told{finding("1e+300"), finding("2e+300")};

    Child<QTabWidget>(*frm, "tcMain")->setCurrentWidget(Child<QWidget>(*frm, "tabGroups"));
    frm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
    for (int open = 0; open < 2; ++open) {
        SCOPED_TRACE(open);
        dialogs.Clear();
        openFile(path);
        ASSERT_TRUE(Errors().isEmpty()) << Errors().join('\n').toStdString();
        ListView *groups = List("lvGroups");
        ASSERT_EQ(Texts(groups), (QStringList{"A-good", "B-bad", "C-good", "D-bad", "E-good", "F-bad"}));
        groups->setFocus();
        ASSERT_EQ(groups->CurrentRow(), 0);
        // Down to the last group and up to the first again, twice.
        QStringList visited;
        for (int pass = 0; pass < 2; ++pass)
            for (int key : {Qt::Key_Down, Qt::Key_Up})
                for (int step = 0; step < 5; ++step) {
                    QTest::keyClick(groups, Qt::Key(key));
                    const QString current = groups->Text(groups->CurrentRow());
                    visited << current;
                    frm->Updater()->UpdateActions();
                    const bool bad = current.endsWith(QLatin1String("-bad"));
                    EXPECT_EQ(Texts(List("lvGroupCourses")),
                              bad ? QStringList() : QStringList{QStringLiteral("Course")})
                        << current.toStdString();
                    EXPECT_EQ(Child<QAction>(*frm, "CourseGroupAdd")->isEnabled(), !bad)
                        << current.toStdString();
                }
        EXPECT_EQ(visited.count(QStringLiteral("B-bad")), 4);
        EXPECT_EQ(visited.count(QStringLiteral("F-bad")), 2);
        EXPECT_EQ(Errors(), told);
        EXPECT_EQ(ConfigurationErrors(), told);
        EXPECT_EQ(dialogs.AskedDialogs().size(), 3); // the open dialog and the two findings
    }
}

// A finding about a group's links names the table the value is read from: the link row's course key
// is GroupsCourses.CourseID, though the list shows the course's title beside it.
TEST_F(ConfigurationErrorsTest, AFindingNamesTheTableTheValueIsReadFrom)
{
    const QString path = looseConfig(
        QStringLiteral("links.mvcfg"), QStringLiteral("CourseID"),
        QStringLiteral("INSERT INTO Divisions (DivisionID, Title, Path) VALUES (1, 'Division', '/d');"
                       "INSERT INTO Groups (GroupID, DivisionID, Title, Path) VALUES (5, 1, 'Group', '/g');"
                       "INSERT INTO Courses (CourseID, Title, Path) VALUES (1e300, 'Bad', '/b');"
                       "INSERT INTO GroupsCourses (GroupID, CourseID) VALUES (5, 1e300);"));
    const struct {
        const char *list, *toggle, *run, *column;
    } cases[] = {
        {"lvGroupCourses", "CourseGroupSetEditMode", "CourseGroupDel", "GroupsCourses.CourseID"},
        {"lvCourses", "CourseSetEditMode", "CourseDel", "Courses.CourseID"},
    };
    openFile(path);
    ASSERT_TRUE(Errors().isEmpty()) << Errors().join('\n').toStdString();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        dialogs.Clear();
        ASSERT_EQ(Texts(List(c.list)), QStringList{"Bad"});
        Select(List(c.list), QStringLiteral("Bad"));
        Tick(Child<QAction>(*frm, c.toggle), List(c.list), {"Bad"});
        EXPECT_TRUE(run(Child<QAction>(*frm, c.run)));
        EXPECT_EQ(ConfigurationErrors(),
                  QStringList{QStringLiteral("A value of %1 cannot be read ('1e+300' is not a valid integer "
                                             "value).\nFile: %2")
                                  .arg(QLatin1String(c.column), path)});
    }
    EXPECT_EQ(Rows(path, "SELECT COUNT(*) FROM GroupsCourses"), QStringList{"1"});
    EXPECT_EQ(Rows(path, "SELECT Title FROM Courses"), QStringList{"Bad"});
}

// The list item of such a record has no key to name it by: a delete run over it stops there, deletes
// nothing and says which value of which file it could not read.
TEST_F(ConfigurationErrorsTest, DeleteRunOverARecordWhoseKeyCannotBeReadNamesTheValueAndTheFile)
{
    const QString path = looseConfig(
        QStringLiteral("loose.mvcfg"), QStringLiteral("GroupID"),
        QStringLiteral("INSERT INTO Divisions (DivisionID, Title, Path) VALUES (1, 'Division', '/d');"
                       "INSERT INTO Groups (GroupID, DivisionID, Title, Path) VALUES (5, 1, 'A-good', '/a'), "
                       "(1e300, 1, 'Z-bad', '/z');"));
    openFile(path);
    ASSERT_TRUE(Errors().isEmpty());
    Tick(Child<QAction>(*frm, "GroupSetEditMode"), List("lvGroups"), {"A-good", "Z-bad"});
    EXPECT_TRUE(run(Child<QAction>(*frm, "GroupDel")));
    EXPECT_EQ(Errors(),
              QStringList{"A value of Groups.GroupID cannot be read ('1e+300' is not a valid integer "
                          "value).\nFile: " +
                          path});
    EXPECT_EQ(ConfigurationErrors().size(), 1);
    EXPECT_EQ(Rows(path, "SELECT Title FROM Groups ORDER BY Title"), (QStringList{"A-good", "Z-bad"}));
    EXPECT_FALSE(DM->Connection->InTransaction());
}

// Another program drops a table while the file is open here. SQLite's words say what is missing; the
// error names the file they are about, whether a list reads its rows again or a run counts.
TEST_F(ConfigurationErrorsTest, TableDroppedByAnotherProgramIsReportedWithTheFile)
{
    openConfig(
        QStringLiteral("INSERT INTO Divisions (DivisionID, Title, Path) VALUES (1, 'Division', '/d');"
                       "INSERT INTO Groups (GroupID, DivisionID, Title, Path) VALUES (10, 1, 'Alpha', '/a'), "
                       "(11, 1, 'Beta', '/b');"
                       "INSERT INTO Courses (CourseID, Title, Path) VALUES (100, 'Course', '/c');"
                       "INSERT INTO GroupsCourses (GroupID, CourseID) VALUES (10, 100);"));
    ASSERT_EQ(Texts(List("lvGroupCourses")), QStringList{"Course"});
    Exec(QStringLiteral("DROP TABLE GroupsCourses;"));
    const QString missing = "no such table: GroupsCourses\nFile: " + file;

    Select(List("lvGroups"), QStringLiteral("Beta"));
    EXPECT_EQ(ConfigurationErrors(), QStringList{missing});

    Tick(Child<QAction>(*frm, "CourseSetEditMode"), List("lvCourses"), {"Course"});
    EXPECT_TRUE(run(Child<QAction>(*frm, "CourseDel")));
    EXPECT_EQ(ConfigurationErrors(), (QStringList{missing, missing}));
    EXPECT_EQ(Rows("SELECT Title FROM Courses"), QStringList{"Course"});
    EXPECT_EQ(dialogs.AskedDialogs().size(), 2);
}
