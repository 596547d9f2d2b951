// Deleting ticked divisions, groups and courses: the questions from the bottom up, what each kind
// removes from the file, the reopened lists, and a failing run that deletes nothing.
#include "EditorFixture.h"
#include "StatementCounter.h"

#include <db/DbConnection.h>
#include <db/DbDataSet.h>
#include <ui/ListView.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace
{

// Arts, Empty and Science by title; Science's groups G-Alpha, G-Beta, G-Gamma, Lonely and Solo.
const char *const kSeed = R"(
INSERT INTO Divisions (DivisionID, Enabled, Title, Path) VALUES (1, 1, 'Arts', '/d/arts');
INSERT INTO Divisions (DivisionID, Enabled, Title, Path) VALUES (2, 1, 'Science', '/d/science');
INSERT INTO Divisions (DivisionID, Enabled, Title, Path) VALUES (3, 1, 'Empty', '/d/empty');
INSERT INTO Groups (GroupID, DivisionID, Enabled, Title, Path) VALUES (10, 2, 1, 'G-Alpha', '/g/a');
INSERT INTO Groups (GroupID, DivisionID, Enabled, Title, Path) VALUES (11, 2, 1, 'G-Beta', '/g/b');
INSERT INTO Groups (GroupID, DivisionID, Enabled, Title, Path) VALUES (12, 2, 1, 'G-Gamma', '/g/c');
INSERT INTO Groups (GroupID, DivisionID, Enabled, Title, Path) VALUES (13, 2, 1, 'Lonely', '/g/l');
INSERT INTO Groups (GroupID, DivisionID, Enabled, Title, Path) VALUES (14, 2, 1, 'Solo', '/g/s');
INSERT INTO Groups (GroupID, DivisionID, Enabled, Title, Path) VALUES (20, 1, 1, 'Painters', '/g/p');
INSERT INTO Courses (CourseID, Enabled, Title, Path) VALUES (100, 1, 'Chemistry', '/c/chem');
INSERT INTO Courses (CourseID, Enabled, Title, Path) VALUES (101, 1, 'Physics', '/c/phys');
INSERT INTO Courses (CourseID, Enabled, Title, Path) VALUES (102, 1, 'Unused', '/c/unused');
INSERT INTO Courses (CourseID, Enabled, Title, Path) VALUES (103, 1, 'Drawing', '/c/draw');
INSERT INTO GroupsCourses (GroupID, CourseID) VALUES (10, 100), (11, 100), (11, 101), (12, 101), (20, 101), (14, 103);
)";

const QString kAllLinks = QStringLiteral("SELECT GroupID || '-' || CourseID FROM GroupsCourses ORDER BY 1");

class DeleteRecordsTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        startOn(QString::fromUtf8(kSeed));
        Select(Child<ListView>(*frm, "lvDivisions"), QStringLiteral("Science"));
        ASSERT_EQ(Texts(Child<ListView>(*frm, "lvGroups")),
                  (QStringList{"G-Alpha", "G-Beta", "G-Gamma", "Lonely", "Solo"}));
    }

    QStringList Titles(const QString &table) const
    {
        return Rows(QStringLiteral("SELECT Title FROM %1 ORDER BY Title").arg(table));
    }
};

} // namespace

TEST_F(DeleteRecordsTest, ThreeGroupsAnsweredYesNoCancelFromTheBottomUp)
{
    Tick(Child<QAction>(*frm, "GroupSetEditMode"), Child<ListView>(*frm, "lvGroups"),
         {"G-Alpha", "G-Beta", "G-Gamma"});
    dialogs.Answer(DialogButton::Yes);    // G-Gamma
    dialogs.Answer(DialogButton::No);     // G-Beta
    dialogs.Answer(DialogButton::Cancel); // G-Alpha
    ASSERT_TRUE(run(Child<QAction>(*frm, "GroupDel")));

    // The Russian group question has no place for the title.
    EXPECT_EQ(Questions(), QStringList(3, QStringLiteral("Удалить группу?")));
    for (const ScriptedDialogService::Asked &asked : dialogs.AskedDialogs()) {
        EXPECT_EQ(asked.kind, DialogKind::Confirmation);
        EXPECT_EQ(asked.buttons, DialogButton::Yes | DialogButton::No | DialogButton::Cancel);
        EXPECT_EQ(asked.defaultButton, DialogButton::Yes);
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT Title FROM Groups WHERE DivisionID=2 ORDER BY Title")),
              (QStringList{"G-Alpha", "G-Beta", "Lonely", "Solo"}));
    // A deleted group leaves its links.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM GroupsCourses WHERE GroupID=12")), 1);
    EXPECT_FALSE(DM->Connection->InTransaction());

    // The list is refilled: no ticks, still in selection mode, the first row current.
    EXPECT_EQ(Texts(Child<ListView>(*frm, "lvGroups")), (QStringList{"G-Alpha", "G-Beta", "Lonely", "Solo"}));
    EXPECT_TRUE(Child<ListView>(*frm, "lvGroups")->EditMode());
    EXPECT_TRUE(Child<ListView>(*frm, "lvGroups")->CheckedRows().isEmpty());
    EXPECT_EQ(Child<ListView>(*frm, "lvGroups")->CurrentRow(), 0);
    EXPECT_EQ(DM->qGroupTitle->AsString(), QStringLiteral("G-Alpha"));
}

TEST_F(DeleteRecordsTest, QuestionsComeInReverseOrderOfTheTitles)
{
    TranslationTable::Clear(); // the English questions name their record
    Tick(Child<QAction>(*frm, "GroupSetEditMode"), Child<ListView>(*frm, "lvGroups"),
         {"G-Alpha", "G-Beta", "G-Gamma"});
    for (int i = 0; i < 3; ++i)
        dialogs.Answer(DialogButton::No);
    ASSERT_TRUE(run(Child<QAction>(*frm, "GroupDel")));
    EXPECT_EQ(Questions(), (QStringList{"A group \"G-Gamma\" contain some courses. Delete group?",
                                        "A group \"G-Beta\" contain some courses. Delete group?",
                                        "A group \"G-Alpha\" contain some courses. Delete group?"}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Groups")), 6);
}

TEST_F(DeleteRecordsTest, NoTickedItemDeletesNothingAndStillReopens)
{
    Tick(Child<QAction>(*frm, "GroupSetEditMode"), Child<ListView>(*frm, "lvGroups"), {});
    Select(Child<ListView>(*frm, "lvGroups"), QStringLiteral("Lonely"));
    const QStringList before = Rows(QStringLiteral("SELECT * FROM Groups ORDER BY GroupID"));
    ASSERT_TRUE(run(Child<QAction>(*frm, "GroupDel")));
    EXPECT_TRUE(Questions().isEmpty());
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM Groups ORDER BY GroupID")), before);
    EXPECT_EQ(Child<ListView>(*frm, "lvGroups")->CurrentRow(), 0); // the reopen makes the first row current
    EXPECT_FALSE(DM->Connection->InTransaction());
}

TEST_F(DeleteRecordsTest, RecordsWithoutDependentsGoWithoutAQuestion)
{
    Tick(Child<QAction>(*frm, "GroupSetEditMode"), Child<ListView>(*frm, "lvGroups"), {"Lonely"});
    ASSERT_TRUE(run(Child<QAction>(*frm, "GroupDel")));
    Tick(Child<QAction>(*frm, "CourseSetEditMode"), Child<ListView>(*frm, "lvCourses"), {"Unused"});
    ASSERT_TRUE(run(Child<QAction>(*frm, "CourseDel")));
    Tick(Child<QAction>(*frm, "DivisionSetEditMode"), Child<ListView>(*frm, "lvDivisions"), {"Empty"});
    ASSERT_TRUE(run(Child<QAction>(*frm, "DivisionDel")));

    EXPECT_TRUE(Questions().isEmpty());
    EXPECT_EQ(Titles("Divisions"), (QStringList{"Arts", "Science"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Groups WHERE Title='Lonely'")), QStringList{"0"});
    EXPECT_EQ(Titles("Courses"), (QStringList{"Chemistry", "Drawing", "Physics"}));
    EXPECT_EQ(Texts(Child<ListView>(*frm, "lvDivisions")), (QStringList{"Arts", "Science"}));
    EXPECT_EQ(Texts(Child<ListView>(*frm, "lvCourses")), (QStringList{"Chemistry", "Drawing", "Physics"}));
}

TEST_F(DeleteRecordsTest, CourseOfADeletedGroupStillCountsAsUsed)
{
    Tick(Child<QAction>(*frm, "GroupSetEditMode"), Child<ListView>(*frm, "lvGroups"), {"Solo"});
    dialogs.Answer(DialogButton::Yes);
    ASSERT_TRUE(run(Child<QAction>(*frm, "GroupDel")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT GroupID FROM GroupsCourses WHERE CourseID=103")),
              QStringList{"14"});

    Tick(Child<QAction>(*frm, "CourseSetEditMode"), Child<ListView>(*frm, "lvCourses"), {"Drawing"});
    dialogs.Answer(DialogButton::Yes);
    ASSERT_TRUE(run(Child<QAction>(*frm, "CourseDel")));
    EXPECT_EQ(Questions(), (QStringList{"Удалить группу?", "Курс Drawing используется. Удалить курс?"}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM GroupsCourses WHERE CourseID=103")), 0);
    EXPECT_EQ(Titles("Courses"), (QStringList{"Chemistry", "Physics", "Unused"}));
}

TEST_F(DeleteRecordsTest, CourseUsedBySeveralGroupsTakesAllItsLinks)
{
    Tick(Child<QAction>(*frm, "CourseSetEditMode"), Child<ListView>(*frm, "lvCourses"), {"Chemistry"});
    dialogs.Answer(DialogButton::Yes);
    ASSERT_TRUE(run(Child<QAction>(*frm, "CourseDel")));
    EXPECT_EQ(Questions(), QStringList{"Курс Chemistry используется. Удалить курс?"});
    EXPECT_EQ(Rows(kAllLinks), (QStringList{"11-101", "12-101", "14-103", "20-101"}));
    EXPECT_EQ(Titles("Courses"), (QStringList{"Drawing", "Physics", "Unused"}));
}

TEST_F(DeleteRecordsTest, CourseAnsweredNoStaysWithItsLinks)
{
    Tick(Child<QAction>(*frm, "CourseSetEditMode"), Child<ListView>(*frm, "lvCourses"),
         {"Chemistry", "Unused"});
    dialogs.Answer(DialogButton::No); // Chemistry; Unused, below it, went without a question
    ASSERT_TRUE(run(Child<QAction>(*frm, "CourseDel")));
    EXPECT_EQ(Questions().size(), 1);
    EXPECT_EQ(Titles("Courses"), (QStringList{"Chemistry", "Drawing", "Physics"}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM GroupsCourses")), 6);
}

TEST_F(DeleteRecordsTest, DivisionTakesItsGroupsAndLeavesTheirLinks)
{
    Tick(Child<QAction>(*frm, "DivisionSetEditMode"), Child<ListView>(*frm, "lvDivisions"), {"Science"});
    dialogs.Answer(DialogButton::Yes);
    ASSERT_TRUE(run(Child<QAction>(*frm, "DivisionDel")));
    ASSERT_EQ(Questions().size(), 1);
    EXPECT_TRUE(Questions().first().startsWith(QStringLiteral("В подразделении Science есть группы. Удалить "
                                                              "подразделение?")));
    EXPECT_EQ(Titles("Divisions"), (QStringList{"Arts", "Empty"}));
    EXPECT_EQ(Titles("Groups"), QStringList{"Painters"});
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM GroupsCourses")), 6);
    // The first division is current again, and the groups list follows it.
    EXPECT_EQ(Texts(Child<ListView>(*frm, "lvDivisions")), (QStringList{"Arts", "Empty"}));
    EXPECT_EQ(Texts(Child<ListView>(*frm, "lvGroups")), QStringList{"Painters"});
}

TEST_F(DeleteRecordsTest, DeleteActionsRunOnlyInSelectionMode)
{
    for (QAction *action : {Child<QAction>(*frm, "DivisionDel"), Child<QAction>(*frm, "GroupDel"),
                            Child<QAction>(*frm, "CourseDel")}) {
        EXPECT_FALSE(run(action)) << action->objectName().toStdString();
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Groups")), 6);
}

TEST_F(DeleteRecordsTest, EveryCourseTickedAndAnsweredYesLeavesNoCourse)
{
    Tick(Child<QAction>(*frm, "CourseSetEditMode"), Child<ListView>(*frm, "lvCourses"),
         Texts(Child<ListView>(*frm, "lvCourses")));
    for (int i = 0; i < 3; ++i)
        dialogs.Answer(DialogButton::Yes); // Physics, Drawing, Chemistry; Unused goes unasked
    ASSERT_TRUE(run(Child<QAction>(*frm, "CourseDel")));
    EXPECT_EQ(Questions().size(), 3);
    EXPECT_EQ(dialogs.PendingAnswers(), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Courses")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM GroupsCourses")), 0);
    EXPECT_EQ(Child<ListView>(*frm, "lvCourses")->Count(), 0);
}

// A run costs the same statements for one record as for many: the counts are read and the records
// deleted a set at a time, never once per record.
TEST_F(DeleteRecordsTest, RunsCostTheSameStatementsForOneRecordAsForMany)
{
    // Runs a delete with the named items ticked, every question answered Yes.
    const auto statementsOf = [this](QAction *toggle, ListView *list, QAction *del,
                                     const QStringList &titles) {
        Tick(toggle, list, titles);
        for (int i = 0; i < titles.size(); ++i)
            dialogs.Answer(DialogButton::Yes);
        StatementCounter counter(DM->Connection->Handle());
        EXPECT_TRUE(run(del));
        EXPECT_EQ(dialogs.Unanswered(), 0);
        dialogs.Clear();
        return counter.Statements();
    };
    // Lonely has no links and goes unasked; the three others are asked about.
    const int oneGroup =
        statementsOf(Child<QAction>(*frm, "GroupSetEditMode"), Child<ListView>(*frm, "lvGroups"),
                     Child<QAction>(*frm, "GroupDel"), {"Lonely"});
    EXPECT_EQ(statementsOf(Child<QAction>(*frm, "GroupSetEditMode"), Child<ListView>(*frm, "lvGroups"),
                           Child<QAction>(*frm, "GroupDel"), {"G-Alpha", "G-Beta", "Solo"}),
              oneGroup);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Groups")), 2);

    const int oneCourse =
        statementsOf(Child<QAction>(*frm, "CourseSetEditMode"), Child<ListView>(*frm, "lvCourses"),
                     Child<QAction>(*frm, "CourseDel"), {"Unused"});
    EXPECT_EQ(statementsOf(Child<QAction>(*frm, "CourseSetEditMode"), Child<ListView>(*frm, "lvCourses"),
                           Child<QAction>(*frm, "CourseDel"), {"Chemistry", "Drawing", "Physics"}),
              oneCourse);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Courses")), 0);
}

// Cancel ends the run: the ticked records above the one asked about are neither asked about nor
// deleted, though each has dependents; what was let go below is deleted and committed.
TEST_F(DeleteRecordsTest, CancelLeavesTheTickedRecordsAboveItAlone)
{
    // Empty gets a group, so it is asked about too.
    Exec(QStringLiteral("INSERT INTO Groups (GroupID, DivisionID, Enabled, Title, Path) "
                        "VALUES (30, 3, 1, 'E-Group', '/g/e')"));
    const struct {
        const char *toggle, *list, *del, *table;
        QStringList ticked; // top to bottom
        int answered;       // questions answered before Cancel, from the bottom up
        QStringList left;   // the table's titles afterwards
    } cases[] = {
        // Unused goes unasked, Physics is answered Yes, Drawing Cancel; Chemistry is above.
        {"CourseSetEditMode",
         "lvCourses",
         "CourseDel",
         "Courses",
         {"Chemistry", "Drawing", "Physics", "Unused"},
         1,
         {"Chemistry", "Drawing"}},
        // With Physics went G-Gamma's only link. Solo Yes, G-Beta Cancel; G-Alpha is above.
        {"GroupSetEditMode",
         "lvGroups",
         "GroupDel",
         "Groups",
         {"G-Alpha", "G-Beta", "Solo"},
         1,
         {"E-Group", "G-Alpha", "G-Beta", "G-Gamma", "Lonely", "Painters"}},
        // Science Yes (its groups go with it), Empty Cancel; Arts is above.
        {"DivisionSetEditMode",
         "lvDivisions",
         "DivisionDel",
         "Divisions",
         {"Arts", "Empty", "Science"},
         1,
         {"Arts", "Empty"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.del);
        dialogs.Clear();
        const QStringList linksBefore = Rows(kAllLinks);
        auto *list = Child<ListView>(*frm, c.list);
        ASSERT_TRUE(run(Child<QAction>(*frm, c.toggle)));
        TickByKeys(list, c.ticked);
        for (int i = 0; i < c.answered; ++i)
            dialogs.Answer(DialogButton::Yes);
        dialogs.Answer(DialogButton::Cancel);
        // Were the run to go on, every record above would be asked about and let go.
        for (int i = 0; i < c.ticked.size(); ++i)
            dialogs.Answer(DialogButton::Yes);
        ASSERT_TRUE(run(Child<QAction>(*frm, c.del)));

        EXPECT_EQ(Questions().size(), c.answered + 1);
        EXPECT_TRUE(ConfigurationErrors().isEmpty());
        EXPECT_FALSE(DM->Connection->InTransaction());
        EXPECT_EQ(Titles(QString::fromUtf8(c.table)), c.left);
        EXPECT_TRUE(list->CheckedRows().isEmpty());
        if (QLatin1String(c.table) == QLatin1String("Courses")) // Physics took its links with it
            EXPECT_EQ(Rows(kAllLinks), (QStringList{"10-100", "11-100", "14-103"}));
        else
            EXPECT_EQ(Rows(kAllLinks), linksBefore);
        ASSERT_TRUE(run(Child<QAction>(*frm, c.toggle)));
    }
    EXPECT_EQ(Titles("Groups"), (QStringList{"E-Group", "Painters"})); // Science took its groups
}

// The search box decides what a run acts on: a ticked record the search hides is neither asked about
// nor deleted.
TEST_F(DeleteRecordsTest, RunActsOnlyOnTheTicksTheSearchShows)
{
    const struct {
        const char *toggle, *list, *del, *table;
        QStringList hidden; // ticked first, then hidden by the search
        const char *search;
        QStringList shown; // ticked while the search is in force
        int questions;     // about the shown ones
        QStringList left;
    } cases[] = {
        {"CourseSetEditMode",
         "lvCourses",
         "CourseDel",
         "Courses",
         {"Drawing", "Unused"},
         "ph",
         {"Physics"},
         1,
         {"Chemistry", "Drawing", "Unused"}},
        {"GroupSetEditMode",
         "lvGroups",
         "GroupDel",
         "Groups",
         {"Lonely", "Solo"},
         "g-",
         {"G-Beta"},
         1,
         {"G-Alpha", "G-Gamma", "Lonely", "Painters", "Solo"}},
        {"DivisionSetEditMode",
         "lvDivisions",
         "DivisionDel",
         "Divisions",
         {"Arts"},
         "EMP",
         {"Empty"},
         0,
         {"Arts", "Science"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.del);
        dialogs.Clear();
        auto *list = Child<ListView>(*frm, c.list);
        ASSERT_TRUE(run(Child<QAction>(*frm, c.toggle)));
        TickByKeys(list, c.hidden);
        Search(list, QString::fromUtf8(c.search));
        for (const QString &title : c.hidden)
            ASSERT_TRUE(IsRowHidden(*list, FindRow(*list, title)));
        TickByKeys(list, c.shown);
        for (int i = 0; i < c.questions + c.hidden.size(); ++i)
            dialogs.Answer(DialogButton::Yes);
        ASSERT_TRUE(run(Child<QAction>(*frm, c.del)));

        EXPECT_EQ(Questions().size(), c.questions);
        EXPECT_TRUE(ConfigurationErrors().isEmpty());
        EXPECT_EQ(Titles(QString::fromUtf8(c.table)), c.left);
        Child<QLineEdit>(*list, "edSearch")->clear();
        ASSERT_TRUE(run(Child<QAction>(*frm, c.toggle)));
    }
}

// The issue's own case: Apple1, Apple2, Berry1, Berry2; Berry1 ticked, "Apple" searched, Apple1
// ticked: Apple1 alone goes.
TEST_F(DeleteRecordsTest, TickHiddenBySearchStaysWhenTheShownOneIsDeleted)
{
    Exec(QStringLiteral("DELETE FROM GroupsCourses; DELETE FROM Courses;"
                        "INSERT INTO Courses (CourseID, Enabled, Title, Path) VALUES (1, 1, 'Apple1', '/a1'),"
                        " (2, 1, 'Apple2', '/a2'), (3, 1, 'Berry1', '/b1'), (4, 1, 'Berry2', '/b2');"));
    DM->Reopen(DM->qCourse);
    auto *list = Child<ListView>(*frm, "lvCourses");
    ASSERT_TRUE(run(Child<QAction>(*frm, "CourseSetEditMode")));
    TickByKeys(list, {"Berry1"});
    Search(list, QStringLiteral("Apple"));
    EXPECT_EQ(list->model()->rowCount(), 2);
    TickByKeys(list, {"Apple1"});
    ASSERT_TRUE(run(Child<QAction>(*frm, "CourseDel")));
    EXPECT_TRUE(Questions().isEmpty());
    EXPECT_EQ(Titles("Courses"), (QStringList{"Apple2", "Berry1", "Berry2"}));
}

// A record whose post was refused is no record of the file: ticked with stored ones, it is discarded
// as the user asked, and the stored ones are deleted; it is not called gone from the file. A stored
// group or division whose key is 0, the key a row never posted reads as, stays.
TEST_F(DeleteRecordsTest, PendingRowTickedWithStoredOnesIsDiscardedAndTheStoredDeleted)
{
    Exec(QStringLiteral(
        "INSERT INTO Divisions (DivisionID, Enabled, Title, Path) VALUES (0, 1, 'Zero', '/d/0');"
        "INSERT INTO Groups (GroupID, DivisionID, Enabled, Title, Path) "
        "VALUES (0, 2, 1, 'G-Zero', '/g/0');"));
    DM->Reopen(DM->qDivision);
    Select(Child<ListView>(*frm, "lvDivisions"), QStringLiteral("Science"));
    const struct {
        const char *toggle, *list, *add, *del, *table;
        const char *duplicate; // the title of the record added, which the file holds already
        QStringList ticked;    // stored ones, the lower one without dependents
        QStringList left;
    } cases[] = {
        {"CourseSetEditMode",
         "lvCourses",
         "CourseAdd",
         "CourseDel",
         "Courses",
         "Physics",
         {"Drawing", "Unused"},
         {"Chemistry", "Physics"}},
        {"GroupSetEditMode",
         "lvGroups",
         "GroupAdd",
         "GroupDel",
         "Groups",
         "G-Alpha",
         {"G-Beta", "Lonely"},
         {"G-Alpha", "G-Gamma", "G-Zero", "Painters", "Solo"}},
        {"DivisionSetEditMode",
         "lvDivisions",
         "DivisionAdd",
         "DivisionDel",
         "Divisions",
         "Science",
         {"Arts", "Empty"},
         {"Science", "Zero"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.del);
        dialogs.Clear();
        auto *list = Child<ListView>(*frm, c.list);
        DbDataSet *dataSet = nullptr;
        if (QLatin1String(c.table) == QLatin1String("Courses"))
            dataSet = DM->qCourse;
        else if (QLatin1String(c.table) == QLatin1String("Groups"))
            dataSet = DM->qGroup;
        else
            dataSet = DM->qDivision;
        ASSERT_TRUE(run(Child<QAction>(*frm, c.toggle)));
        TickByKeys(list, c.ticked);
        const int stored = list->Count();

        // The post is refused; the row stays pending, current, and the user ticks it too.
        ASSERT_TRUE(runEditDialog(Child<QAction>(*frm, c.add), QString::fromUtf8(c.duplicate),
                                  QStringLiteral("/new")));
        ASSERT_EQ(ConfigurationErrors().size(), 1);
        EXPECT_TRUE(ConfigurationErrors().first().contains(QStringLiteral("UNIQUE constraint failed")));
        ASSERT_EQ(dataSet->State(), DbDataSetState::Insert);
        ASSERT_EQ(list->Count(), stored + 1);
        ASSERT_EQ(list->Text(list->CurrentRow()), QString::fromUtf8(c.duplicate));
        QTest::keyClick(list, Qt::Key_Space);
        ASSERT_EQ(list->CheckedRows().size(), c.ticked.size() + 1);

        dialogs.Answer(DialogButton::Yes); // the upper stored one has dependents
        ASSERT_TRUE(run(Child<QAction>(*frm, c.del)));
        EXPECT_EQ(ConfigurationErrors().size(), 1); // no record called gone
        EXPECT_EQ(Questions().size(), 1);
        EXPECT_EQ(Titles(QString::fromUtf8(c.table)), c.left);
        EXPECT_EQ(dataSet->State(), DbDataSetState::Browse);
        EXPECT_EQ(list->Count(), stored - c.ticked.size());
        EXPECT_FALSE(DM->Connection->InTransaction());
        ASSERT_TRUE(run(Child<QAction>(*frm, c.toggle)));
        Select(Child<ListView>(*frm, "lvDivisions"), QStringLiteral("Science"));
    }
}

// A run ends by reading its list again, which would drop a record whose save was refused and that the
// user did not tick: the run asks first. No leaves everything as it was, the unsaved record with what
// was typed included; Yes runs the delete, and the unsaved record goes as the user agreed.
TEST_F(DeleteRecordsTest, UnsavedRecordIsDroppedByARunOnlyAfterTheUserAgrees)
{
    const struct {
        const char *name;
        const char *add;       // adds the record whose save is refused, or edits the current one
        const char *duplicate; // its title, which the file holds already
        const char *toggle, *list, *del;
        const char *ticked;  // a stored record of the run's list
        int dependencyYes;   // questions the run asks about the ticked record
        const char *goneSql; // counts the ticked record in the file
    } cases[] = {
        {"course", "CourseAdd", "Physics", "CourseSetEditMode", "lvCourses", "CourseDel", "Unused", 0,
         "SELECT COUNT(*) FROM Courses WHERE Title='Unused'"},
        // Chemistry, the current course, renamed.
        {"edited course", "CourseEdit", "Physics", "CourseSetEditMode", "lvCourses", "CourseDel", "Drawing",
         1, "SELECT COUNT(*) FROM Courses WHERE Title='Drawing'"},
        {"group", "GroupAdd", "G-Alpha", "GroupSetEditMode", "lvGroups", "GroupDel", "Lonely", 0,
         "SELECT COUNT(*) FROM Groups WHERE Title='Lonely'"},
        {"division", "DivisionAdd", "Science", "DivisionSetEditMode", "lvDivisions", "DivisionDel", "Empty",
         0, "SELECT COUNT(*) FROM Divisions WHERE Title='Empty'"},
        // The groups of the current division are read again with the divisions.
        {"group of a division", "GroupAdd", "G-Beta", "DivisionSetEditMode", "lvDivisions", "DivisionDel",
         "Arts", 1, "SELECT COUNT(*) FROM Divisions WHERE Title='Arts'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.Clear();
        Select(Child<ListView>(*frm, "lvDivisions"), QStringLiteral("Science"));
        {
            ModalRunner::Scoped runner([&](QDialog &form) {
                for (const auto &[name, text] : {std::pair{"edTitle", QString::fromUtf8(c.duplicate)},
                                                 std::pair{"edPath", QStringLiteral("typed path")},
                                                 std::pair{"edNotes", QStringLiteral("typed notes")}}) {
                    auto *edit = form.findChild<QLineEdit *>(QString::fromLatin1(name));
                    edit->selectAll();
                    QTest::keyClicks(edit, text);
                }
                form.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
                return form.result();
            });
            ASSERT_TRUE(run(Child<QAction>(*frm, c.add)));
        }
        ASSERT_EQ(ConfigurationErrors().size(), 1);
        ASSERT_TRUE(ConfigurationErrors().first().contains(QStringLiteral("UNIQUE constraint failed")));
        const QLatin1String action(c.add);
        DbDataSet *pending = action.startsWith(QLatin1String("Course"))  ? DM->qCourse
                             : action.startsWith(QLatin1String("Group")) ? DM->qGroup
                                                                         : DM->qDivision;
        const DbDataSetState state =
            action.endsWith(QLatin1String("Add")) ? DbDataSetState::Insert : DbDataSetState::Edit;
        ASSERT_EQ(pending->State(), state);
        const auto typed = [&] {
            return QStringList{pending->FieldByName(QStringLiteral("Title"))->AsString(),
                               pending->FieldByName(QStringLiteral("Path"))->AsString(),
                               pending->FieldByName(QStringLiteral("Notes"))->AsString()};
        };
        const QStringList entered{QString::fromUtf8(c.duplicate), "typed path", "typed notes"};
        ASSERT_EQ(typed(), entered);

        auto *list = Child<ListView>(*frm, c.list);
        Tick(Child<QAction>(*frm, c.toggle), list, {QString::fromUtf8(c.ticked)});
        const QString question = QStringLiteral("\"%1\" has not been saved: the list is read again after the "
                                                "delete, which discards it. Delete anyway?")
                                     .arg(QString::fromUtf8(c.duplicate));

        dialogs.Answer(DialogButton::No);
        ASSERT_TRUE(run(Child<QAction>(*frm, c.del)));
        ASSERT_EQ(Questions(), QStringList{question});
        EXPECT_EQ(dialogs.AskedDialogs().last().defaultButton, DialogButton::No);
        EXPECT_EQ(Count(QString::fromUtf8(c.goneSql)), 1);
        EXPECT_EQ(pending->State(), state);
        EXPECT_EQ(typed(), entered);
        EXPECT_EQ(list->CheckedRows().size(), 1);

        dialogs.Answer(DialogButton::Yes);
        for (int i = 0; i < c.dependencyYes; ++i)
            dialogs.Answer(DialogButton::Yes);
        ASSERT_TRUE(run(Child<QAction>(*frm, c.del)));
        EXPECT_EQ(Questions().size(), 2 + c.dependencyYes);
        EXPECT_EQ(Questions().at(1), question);
        EXPECT_EQ(Count(QString::fromUtf8(c.goneSql)), 0);
        EXPECT_EQ(pending->State(), DbDataSetState::Browse);
        EXPECT_EQ(ConfigurationErrors().size(), 1);
        ASSERT_TRUE(run(Child<QAction>(*frm, c.toggle)));
    }
}

// ---- A failing run ---------------------------------------------------------------------------------

// An item whose record the file no longer holds is never passed over: the run stops with an error
// that names it and deletes nothing.
TEST_F(DeleteRecordsTest, TickedItemWithoutAStoredRecordFailsTheRun)
{
    struct Case {
        QAction *toggle;
        ListView *list;
        QAction *del;
        QStringList ticked; // another program deletes the first one meanwhile
        QString goneSql;
        QString table;
    };
    const Case cases[] = {
        {Child<QAction>(*frm, "CourseSetEditMode"),
         Child<ListView>(*frm, "lvCourses"),
         Child<QAction>(*frm, "CourseDel"),
         {"Chemistry", "Unused"},
         QStringLiteral("DELETE FROM Courses WHERE CourseID=100"),
         "Courses"},
        {Child<QAction>(*frm, "GroupSetEditMode"),
         Child<ListView>(*frm, "lvGroups"),
         Child<QAction>(*frm, "GroupDel"),
         {"G-Alpha", "Lonely"},
         QStringLiteral("DELETE FROM Groups WHERE GroupID=10"),
         "Groups"},
        {Child<QAction>(*frm, "DivisionSetEditMode"),
         Child<ListView>(*frm, "lvDivisions"),
         Child<QAction>(*frm, "DivisionDel"),
         {"Arts", "Empty"},
         QStringLiteral("DELETE FROM Divisions WHERE DivisionID=1"),
         "Divisions"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        dialogs.Clear();
        Tick(c.toggle, c.list, c.ticked);
        Exec(c.goneSql);
        const QStringList before = Titles(c.table);

        EXPECT_TRUE(run(c.del));
        EXPECT_EQ(
            ConfigurationErrors(),
            QStringList{QStringLiteral("\"%1\" is no longer in the configuration. Nothing was deleted.\n"
                                       "File: %2")
                            .arg(c.ticked.first(), file)});
        EXPECT_EQ(Titles(c.table), before);
        EXPECT_FALSE(DM->Connection->InTransaction());
        // The list is refilled from the file.
        EXPECT_TRUE(c.list->CheckedRows().isEmpty());
        EXPECT_TRUE(Texts(c.list).contains(c.ticked.last()));
        EXPECT_FALSE(Texts(c.list).contains(c.ticked.first()));
    }
}

TEST_F(DeleteRecordsTest, RunKilledBeforeItsCommitLeavesTheFileAsItWas)
{
    const QStringList courses = Titles("Courses");
    const QStringList links = Rows(kAllLinks);
    Tick(Child<QAction>(*frm, "CourseSetEditMode"), Child<ListView>(*frm, "lvCourses"), courses);
    for (int i = 0; i < 3; ++i)
        dialogs.Answer(DialogButton::Yes);
    // The process dies when the run commits: its deletes are done (the connection counts the rows
    // changed), none is committed.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast"); // the child must work on this fixture's file
    EXPECT_EXIT(
        {
            sqlite3 *db = DM->Connection->Handle();
            static int changedBefore;
            changedBefore = sqlite3_total_changes(db);
            sqlite3_commit_hook(
                db,
                [](void *db) {
                    if (sqlite3_total_changes(static_cast<sqlite3 *>(db)) - changedBefore < 10)
                        std::_Exit(1); // the four courses and six links were not all deleted
                    std::raise(SIGKILL);
                    return 0;
                },
                db);
            run(Child<QAction>(*frm, "CourseDel"));
        },
        ::testing::KilledBySignal(SIGKILL), "");
    GTEST_FLAG_SET(death_test_style, style);
    Exec(QStringLiteral("SELECT 1")); // the next program to open the file rolls the run back
    EXPECT_EQ(Titles("Courses"), courses);
    EXPECT_EQ(Rows(kAllLinks), links);
}

TEST_F(DeleteRecordsTest, FailedGroupRunDeletesNothingShowsTheErrorAndReopens)
{
    Exec(QStringLiteral("CREATE TRIGGER KeepAlpha BEFORE DELETE ON Groups WHEN old.Title='G-Alpha' "
                        "BEGIN SELECT RAISE(ABORT, 'G-Alpha is kept'); END;"));
    Tick(Child<QAction>(*frm, "GroupSetEditMode"), Child<ListView>(*frm, "lvGroups"),
         {"G-Alpha", "G-Gamma", "Lonely"});
    dialogs.Answer(DialogButton::Yes); // G-Gamma
    dialogs.Answer(DialogButton::Yes); // G-Alpha, which fails
    EXPECT_TRUE(run(Child<QAction>(*frm, "GroupDel")));

    EXPECT_EQ(ConfigurationErrors(), QStringList{"G-Alpha is kept\nFile: " + file});
    EXPECT_FALSE(DM->Connection->InTransaction());
    // Lonely and G-Gamma went before the failure; the rollback brings them back.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Groups")), 6);
    EXPECT_EQ(Texts(Child<ListView>(*frm, "lvGroups")),
              (QStringList{"G-Alpha", "G-Beta", "G-Gamma", "Lonely", "Solo"}));
    EXPECT_TRUE(Child<ListView>(*frm, "lvGroups")->CheckedRows().isEmpty());

    // The window goes on working: the next run deletes.
    Tick(Child<QAction>(*frm, "GroupSetEditMode"), Child<ListView>(*frm, "lvGroups"), {"Lonely"});
    EXPECT_TRUE(run(Child<QAction>(*frm, "GroupDel")));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Groups")), 5);
    EXPECT_EQ(ConfigurationErrors().size(), 1);
}

TEST_F(DeleteRecordsTest, FailedCourseRunKeepsTheLinksItRemovedFirst)
{
    Exec(QStringLiteral("CREATE TRIGGER KeepChemistry BEFORE DELETE ON Courses WHEN old.CourseID=100 "
                        "BEGIN SELECT RAISE(ABORT, 'Chemistry is kept'); END;"));
    const QStringList links = Rows(kAllLinks);
    Tick(Child<QAction>(*frm, "CourseSetEditMode"), Child<ListView>(*frm, "lvCourses"),
         {"Chemistry", "Physics"});
    dialogs.Answer(DialogButton::Yes); // Physics
    dialogs.Answer(DialogButton::Yes); // Chemistry: its links go, then the course fails
    EXPECT_TRUE(run(Child<QAction>(*frm, "CourseDel")));
    EXPECT_EQ(ConfigurationErrors(), QStringList{"Chemistry is kept\nFile: " + file});
    EXPECT_EQ(Rows(kAllLinks), links);
    EXPECT_EQ(Titles("Courses"), (QStringList{"Chemistry", "Drawing", "Physics", "Unused"}));
    EXPECT_EQ(Texts(Child<ListView>(*frm, "lvCourses")),
              (QStringList{"Chemistry", "Drawing", "Physics", "Unused"}));
}

TEST_F(DeleteRecordsTest, FailingCountEndsTheRunWithNothingDeleted)
{
    // Another program took the link table away: the dependency count itself fails.
    Tick(Child<QAction>(*frm, "CourseSetEditMode"), Child<ListView>(*frm, "lvCourses"),
         {"Unused", "Physics"});
    Exec(QStringLiteral("ALTER TABLE GroupsCourses RENAME TO GroupsCoursesGone"));
    EXPECT_TRUE(run(Child<QAction>(*frm, "CourseDel")));
    ASSERT_EQ(ConfigurationErrors().size(), 1);
    EXPECT_TRUE(ConfigurationErrors().first().contains(QStringLiteral("GroupsCourses")));
    EXPECT_FALSE(DM->Connection->InTransaction());
    EXPECT_EQ(Titles("Courses"), (QStringList{"Chemistry", "Drawing", "Physics", "Unused"}));
}

// After a run every list on the page shows the file's rows: the details of a master that changed, the
// courses of the current group, and an empty list where the file holds nothing, with the actions
// following.
TEST_F(DeleteRecordsTest, DeletedCourseLeavesTheCurrentGroupsCourseList)
{
    ASSERT_EQ(DM->qGroupTitle->AsString(), QStringLiteral("G-Alpha"));
    ASSERT_EQ(Texts(Child<ListView>(*frm, "lvGroupCourses")), QStringList{"Chemistry"});
    Tick(Child<QAction>(*frm, "CourseSetEditMode"), Child<ListView>(*frm, "lvCourses"), {"Chemistry"});
    dialogs.Answer(DialogButton::Yes);
    ASSERT_TRUE(run(Child<QAction>(*frm, "CourseDel")));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM GroupsCourses WHERE CourseID=100")), 0);
    EXPECT_TRUE(Texts(Child<ListView>(*frm, "lvGroupCourses")).isEmpty());
}

TEST_F(DeleteRecordsTest, DeletingEveryMasterEmptiesItsDetailListsAndTheirActions)
{
    const struct {
        const char *division; // current before the run; its groups and their courses are shown
        const char *toggle, *list, *del;
        QStringList ticked;
    } cases[] = {
        {"Science",
         "GroupSetEditMode",
         "lvGroups",
         "GroupDel",
         {"G-Alpha", "G-Beta", "G-Gamma", "Lonely", "Solo"}},
        {"Arts", "DivisionSetEditMode", "lvDivisions", "DivisionDel", {"Arts", "Empty", "Science"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.del);
        Select(Child<ListView>(*frm, "lvDivisions"), QString::fromUtf8(c.division));
        ASSERT_FALSE(Texts(Child<ListView>(*frm, "lvGroups")).isEmpty());
        ASSERT_FALSE(Texts(Child<ListView>(*frm, "lvGroupCourses")).isEmpty());
        auto *list = Child<ListView>(*frm, c.list);
        Tick(Child<QAction>(*frm, c.toggle), list, c.ticked);
        for (int i = 0; i < c.ticked.size(); ++i)
            dialogs.Answer(DialogButton::Yes);
        ASSERT_TRUE(run(Child<QAction>(*frm, c.del)));
        EXPECT_TRUE(ConfigurationErrors().isEmpty());
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Groups WHERE DivisionID=2")), 0);
        EXPECT_TRUE(Texts(Child<ListView>(*frm, "lvGroups")).isEmpty());
        EXPECT_TRUE(Texts(Child<ListView>(*frm, "lvGroupCourses")).isEmpty());
        frm->Updater()->UpdateActions();
        EXPECT_FALSE(Child<QAction>(*frm, "GroupEdit")->isEnabled());
        EXPECT_FALSE(Child<QAction>(*frm, "CourseGroupAdd")->isEnabled());
        EXPECT_FALSE(Child<QAction>(*frm, "CourseGroupDel")->isEnabled());
    }
    EXPECT_TRUE(Texts(Child<ListView>(*frm, "lvDivisions")).isEmpty());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Groups")), 0);
}

// A division added in this run has its key once posted; its groups are read with it from then on.
TEST_F(DeleteRecordsTest, GroupsOfADivisionAddedInThisRunStayListedAfterADelete)
{
    ASSERT_TRUE(
        runEditDialog(Child<QAction>(*frm, "DivisionAdd"), QStringLiteral("Added"), QStringLiteral("/d/n")));
    ASSERT_EQ(DM->qDivisionTitle->AsString(), QStringLiteral("Added"));
    for (const QString &title : {QStringLiteral("N-1"), QStringLiteral("N-2")})
        ASSERT_TRUE(runEditDialog(Child<QAction>(*frm, "GroupAdd"), title, QStringLiteral("/g/") + title));
    ASSERT_EQ(Texts(Child<ListView>(*frm, "lvGroups")), (QStringList{"N-1", "N-2"}));
    Tick(Child<QAction>(*frm, "GroupSetEditMode"), Child<ListView>(*frm, "lvGroups"), {"N-1"});
    ASSERT_TRUE(run(Child<QAction>(*frm, "GroupDel")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT g.Title FROM Groups g JOIN Divisions d USING (DivisionID) "
                                  "WHERE d.Title='Added'")),
              QStringList{"N-2"});
    EXPECT_EQ(Texts(Child<ListView>(*frm, "lvGroups")), QStringList{"N-2"});
}

// Keys are SQLite integers, 64-bit; a file written by another tool holds keys beyond 32 bits. Each
// ticked record here has a neighbour whose key is what a 32-bit cut would make of its own.
class DeleteRecordsBigKeysTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        startOn(QStringLiteral(R"(
INSERT INTO Divisions (DivisionID, Enabled, Title, Path) VALUES (8589934593, 1, 'Big-Div', '/d/b');
INSERT INTO Divisions (DivisionID, Enabled, Title, Path) VALUES (2147483649, 1, 'Mid-Div', '/d/m');
INSERT INTO Divisions (DivisionID, Enabled, Title, Path) VALUES (1, 1, 'Small-Div', '/d/s');
INSERT INTO Groups (GroupID, DivisionID, Enabled, Title, Path) VALUES (4294967306, 1, 1, 'G-Big', '/g/b');
INSERT INTO Groups (GroupID, DivisionID, Enabled, Title, Path) VALUES (2147483658, 1, 1, 'G-Mid', '/g/m');
INSERT INTO Groups (GroupID, DivisionID, Enabled, Title, Path) VALUES (10, 1, 1, 'G-Small', '/g/s');
INSERT INTO Courses (CourseID, Enabled, Title, Path) VALUES (4294967301, 1, 'Alpha', '/c/a');
INSERT INTO Courses (CourseID, Enabled, Title, Path) VALUES (5, 1, 'Bravo', '/c/b');
INSERT INTO Courses (CourseID, Enabled, Title, Path) VALUES (2147483653, 1, 'Charlie', '/c/c');
INSERT INTO Courses (CourseID, Enabled, Title, Path) VALUES (6, 1, 'Delta', '/c/d');
INSERT INTO Courses (CourseID, Enabled, Title, Path) VALUES (4294967302, 1, 'Echo', '/c/e');
INSERT INTO GroupsCourses (GroupID, CourseID) VALUES (10, 4294967301), (10, 5), (4294967306, 6);
)"));
    }
};

TEST_F(DeleteRecordsBigKeysTest, DeleteTouchesExactlyTheTickedRecords)
{
    const struct {
        const char *toggle, *list, *del;
        QStringList ticked;
        QList<qint64> tags; // of the ticked items
        int questions;      // records with dependents
        const char *keys;   // what the table holds afterwards
        QStringList expected;
    } cases[] = {
        {"CourseSetEditMode",
         "lvCourses",
         "CourseDel",
         {"Alpha", "Charlie"},
         {4294967301, 2147483653},
         1,
         "SELECT CourseID FROM Courses ORDER BY CourseID",
         {"5", "6", "4294967302"}},
        {"GroupSetEditMode",
         "lvGroups",
         "GroupDel",
         {"G-Big", "G-Mid"},
         {4294967306, 2147483658},
         1,
         "SELECT GroupID FROM Groups ORDER BY GroupID",
         {"10"}},
        {"DivisionSetEditMode",
         "lvDivisions",
         "DivisionDel",
         {"Big-Div", "Mid-Div"},
         {8589934593, 2147483649},
         0,
         "SELECT DivisionID FROM Divisions ORDER BY DivisionID",
         {"1"}},
    };
    Select(Child<ListView>(*frm, "lvDivisions"), QStringLiteral("Small-Div"));
    int asked = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.del);
        auto *list = Child<ListView>(*frm, c.list);
        Tick(Child<QAction>(*frm, c.toggle), list, c.ticked);
        QList<qint64> tags;
        for (int row : list->CheckedRows())
            tags << list->Tag(row);
        EXPECT_EQ(tags, c.tags);
        for (int i = 0; i < c.questions; ++i)
            dialogs.Answer(DialogButton::Yes);
        ASSERT_TRUE(run(Child<QAction>(*frm, c.del)));
        EXPECT_TRUE(ConfigurationErrors().isEmpty());
        EXPECT_EQ(Questions().size(), asked += c.questions);
        EXPECT_EQ(Rows(QString::fromUtf8(c.keys)), c.expected);
    }
    // The deleted course took its own link alone; the deleted group left its link; Small-Div kept G-Small.
    EXPECT_EQ(Rows(kAllLinks), (QStringList{"10-5", "4294967306-6"}));
    EXPECT_EQ(Texts(Child<ListView>(*frm, "lvGroups")), QStringList{"G-Small"});
}
