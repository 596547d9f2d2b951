// The courses of a group: the course picker, adding only missing links, removing links, and the
// reloaded list of the group's courses.
#include "EditorFixture.h"
#include "StatementCounter.h"

#include <Courses.h>
#include <db/DbConnection.h>
#include <db/DbDataSet.h>
#include <ui/ListView.h>
#include <ui/ModalRunner.h>

#include <QAction>
#include <QPushButton>
#include <QSignalSpy>
#include <functional>

namespace
{

const char *const kSeed = R"(
INSERT INTO Divisions (DivisionID, Enabled, Title, Path) VALUES (1, 1, 'Arts', '/d/arts');
INSERT INTO Divisions (DivisionID, Enabled, Title, Path) VALUES (2, 1, 'Bare', '/d/bare');
INSERT INTO Groups (GroupID, DivisionID, Enabled, Title, Path) VALUES (10, 1, 1, 'Alpha', '/g/a');
INSERT INTO Groups (GroupID, DivisionID, Enabled, Title, Path) VALUES (11, 1, 1, 'Beta', '/g/b');
INSERT INTO Courses (CourseID, Enabled, Title, Path) VALUES (100, 1, 'Chemistry', '/c/chem');
INSERT INTO Courses (CourseID, Enabled, Title, Path) VALUES (101, 0, 'Physics', '/c/phys');
INSERT INTO Courses (CourseID, Enabled, Title, Path) VALUES (102, 1, 'Astronomy', '/c/astro');
INSERT INTO GroupsCourses (GroupID, CourseID) VALUES (10, 100), (11, 100), (11, 101);
)";

// Each link reads as "GroupID-CourseID", and ORDER BY 1 sorts these joined strings as text, not as
// numbers. So "10-100" comes before "11-100", and in the big-key tests "1-4294967302" comes before
// "1-6" because '4' sorts before '6'.
const QString kAllLinks = QStringLiteral("SELECT GroupID || '-' || CourseID FROM GroupsCourses ORDER BY 1");

class CoursesOfGroupTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // The seed gives group Alpha (10) only Chemistry, and Beta (11) both Chemistry and the
        // disabled Physics. Astronomy (102) has no link, and division Bare has no groups; the
        // tests rely on each of these starting facts.
        startOn(QString::fromUtf8(kSeed));
    }

    // Runs CourseGroupAdd with the picker answered by `user`; answers whether the picker was shown.
    bool AddThroughPicker(const std::function<int(TfrmCourses &)> &user)
    {
        bool shown = false;
        // While runner lives, a modal dialog is handed to this lambda instead of waiting for a
        // user, and the lambda's int stands as the dialog's result. The cast assumes the only
        // dialog CourseGroupAdd opens is the course picker.
        ModalRunner::Scoped runner([&](QDialog &dialog) {
            shown = true;
            return user(static_cast<TfrmCourses &>(dialog));
        });
        // run is expected to succeed even when the picker is rejected, so a cancelled pick still
        // counts as a completed action.
        EXPECT_TRUE(run(Child<QAction>(*frm, "CourseGroupAdd")));
        return shown;
    }

    // Ticks the picker's items with these titles and presses Add.
    static int TickAndAdd(TfrmCourses &picker, const QStringList &titles)
    {
        for (const QString &title : titles) {
            const int row = FindRow(*picker.lvCourses(), title);
            // A negative row means the title is not in the picker, so a misspelt or missing title
            // fails the test here instead of silently ticking nothing.
            EXPECT_GE(row, 0) << title.toStdString();
            picker.lvCourses()->SetChecked(row, true);
        }
        picker.findChild<QPushButton *>(QStringLiteral("btnAdd"))->click();
        // After btnAdd is clicked, the picker's result is what the action sees, so it is passed
        // back as the lambda's answer.
        return picker.result();
    }

    // The titles come in list order. Tests that expect more than one course sort them first, since
    // that order is not what they check.
    QStringList GroupCourses() { return Texts(Child<ListView>(*frm, "lvGroupCourses")); }
};

} // namespace

TEST_F(CoursesOfGroupTest, PickerListsEveryCourseWithItsKeyUnticked)
{
    ASSERT_TRUE(AddThroughPicker([](TfrmCourses &picker) {
        EXPECT_EQ(picker.windowTitle(), QStringLiteral("Курсы"));
        const ListView *list = picker.lvCourses();
        EXPECT_TRUE(list->EditMode());
        // Titles are sorted, so Astronomy (102) leads. The tags and details checked below follow
        // that same order: 102, 100, 101.
        EXPECT_EQ(Texts(list), (QStringList{"Astronomy", "Chemistry", "Physics"})); // disabled too
        QList<qint64> tags;
        QStringList details;
        for (int i = 0; i < list->Count(); ++i) {
            tags << list->Tag(i);
            details << list->Detail(i);
            EXPECT_FALSE(list->IsChecked(i));
        }
        EXPECT_EQ(tags, (QList<qint64>{102, 100, 101}));
        EXPECT_EQ(details, (QStringList{"/c/astro", "/c/chem", "/c/phys"}));
        EXPECT_TRUE(picker.findChild<QPushButton *>(QStringLiteral("btnAdd"))->isDefault());
        // Rejecting the picker keeps this test read-only; only what the picker offered is checked.
        return int(QDialog::Rejected);
    }));
}

TEST_F(CoursesOfGroupTest, AddWritesOnlyMissingLinksWithoutAnyMessage)
{
    ASSERT_EQ(DM->qGroupTitle->AsString(), QStringLiteral("Alpha"));
    ASSERT_EQ(GroupCourses(), QStringList{"Chemistry"});
    ASSERT_TRUE(AddThroughPicker([](TfrmCourses &picker) {
        // Alpha already has Chemistry (10-100), so only 10-101 and 10-102 are new. The expected
        // rows show 10-100 once, with no duplicate and no dialog about the existing link.
        return TickAndAdd(picker, {"Chemistry", "Physics", "Astronomy"});
    }));
    EXPECT_TRUE(dialogs.AskedDialogs().isEmpty());
    EXPECT_EQ(Rows(kAllLinks), (QStringList{"10-100", "10-101", "10-102", "11-100", "11-101"}));
    QStringList shown = GroupCourses();
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"Astronomy", "Chemistry", "Physics"}));
}

TEST_F(CoursesOfGroupTest, CancelWritesNothingAndStillReloadsTheList)
{
    // Another program links a course meanwhile; the reload shows it.
    Exec(QStringLiteral("INSERT INTO GroupsCourses (GroupID, CourseID) VALUES (10, 102)"));
    // The outside insert of 10-102 does not show yet. This proves that the list after Cancel was
    // read again, not merely kept.
    ASSERT_EQ(GroupCourses(), QStringList{"Chemistry"});
    ASSERT_TRUE(AddThroughPicker([](TfrmCourses &picker) {
        // Row 2 is Physics in the title-sorted picker; it is ticked so that Cancel has something
        // to throw away.
        picker.lvCourses()->SetChecked(2, true);
        picker.findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
        return picker.result();
    }));
    EXPECT_EQ(Rows(kAllLinks), (QStringList{"10-100", "10-102", "11-100", "11-101"}));
    QStringList shown = GroupCourses();
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"Astronomy", "Chemistry"}));
}

TEST_F(CoursesOfGroupTest, WithoutACurrentGroupNothingIsPickedOrWritten)
{
    QAction *add = Child<QAction>(*frm, "CourseGroupAdd");
    EXPECT_TRUE(add->isEnabled());
    // Bare has no groups, so selecting it leaves no current group, and the group's courses have
    // nothing to belong to.
    Select(Child<ListView>(*frm, "lvDivisions"), QStringLiteral("Bare"));
    ASSERT_EQ(Child<ListView>(*frm, "lvGroups")->Count(), 0);
    frm->Updater()->UpdateActions();
    EXPECT_FALSE(add->isEnabled());
    // Run anyway, as a stale shortcut would: the picker is never shown.
    bool shown = false;
    ModalRunner::Scoped runner([&](QDialog &) {
        shown = true;
        return int(QDialog::Rejected);
    });
    run(add);
    EXPECT_FALSE(shown);
    // The three seed links are unchanged, so running the disabled action wrote nothing.
    EXPECT_EQ(Rows(kAllLinks), (QStringList{"10-100", "11-100", "11-101"}));
}

TEST_F(CoursesOfGroupTest, RemovingLinksLeavesTheCoursesAndTheirOtherLinks)
{
    Select(Child<ListView>(*frm, "lvGroups"), QStringLiteral("Beta"));
    QStringList shown = GroupCourses();
    shown.sort();
    ASSERT_EQ(shown, (QStringList{"Chemistry", "Physics"}));
    // Only Beta's Chemistry link is ticked. Alpha's link to the same course (10-100) must survive,
    // and so must the course row itself.
    Tick(Child<QAction>(*frm, "CourseGroupSetEditMode"), Child<ListView>(*frm, "lvGroupCourses"),
         {"Chemistry"});
    Child<ListView>(*frm, "lvGroupCourses")->SetCurrentRow(0);
    ASSERT_TRUE(run(Child<QAction>(*frm, "CourseGroupDel")));
    EXPECT_TRUE(dialogs.AskedDialogs().isEmpty());
    EXPECT_EQ(Rows(kAllLinks), (QStringList{"10-100", "11-101"}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Courses")), 3);
    EXPECT_EQ(GroupCourses(), QStringList{"Physics"});
}

TEST_F(CoursesOfGroupTest, RemovingWithNothingTickedRemovesNothingAndReloads)
{
    // This outside link gives Alpha two courses. The final size of 2 shows that the run read the
    // list again even though it removed nothing.
    Exec(QStringLiteral("INSERT INTO GroupsCourses (GroupID, CourseID) VALUES (10, 101)"));
    Tick(Child<QAction>(*frm, "CourseGroupSetEditMode"), Child<ListView>(*frm, "lvGroupCourses"), {});
    Child<ListView>(*frm, "lvGroupCourses")->SetCurrentRow(0);
    ASSERT_TRUE(run(Child<QAction>(*frm, "CourseGroupDel")));
    EXPECT_EQ(Rows(kAllLinks), (QStringList{"10-100", "10-101", "11-100", "11-101"}));
    EXPECT_EQ(GroupCourses().size(), 2);
}

TEST_F(CoursesOfGroupTest, FailedLinkRunWritesNothingAndTheWindowGoesOn)
{
    // The trigger aborts any insert of course 102. Astronomy is therefore the first new link the
    // add run tries, and it fails.
    Exec(QStringLiteral("CREATE TRIGGER NoAstronomy BEFORE INSERT ON GroupsCourses WHEN new.CourseID=102 "
                        "BEGIN SELECT RAISE(ABORT, 'Astronomy is closed'); END;"));
    // Physics comes after Astronomy in the picker, so Chemistry is skipped, Astronomy fails first.
    ASSERT_TRUE(AddThroughPicker([](TfrmCourses &picker) {
        return TickAndAdd(picker, {"Astronomy", "Chemistry", "Physics"});
    }));
    EXPECT_EQ(ConfigurationErrors(), QStringList{"Astronomy is closed\nFile: " + file});
    // No transaction may be left open after the failure; otherwise the next run below would start
    // inside the failed one.
    EXPECT_FALSE(DM->Connection->InTransaction());
    // Physics (10-101) is absent as well, so the failure undid the whole run, not just the
    // Astronomy row.
    EXPECT_EQ(Rows(kAllLinks), (QStringList{"10-100", "11-100", "11-101"}));
    EXPECT_EQ(GroupCourses(), QStringList{"Chemistry"});

    // The next run works.
    ASSERT_TRUE(AddThroughPicker([](TfrmCourses &picker) { return TickAndAdd(picker, {"Physics"}); }));
    EXPECT_EQ(Rows(kAllLinks), (QStringList{"10-100", "10-101", "11-100", "11-101"}));
}

TEST_F(CoursesOfGroupTest, FailedRemoveRunRestoresEveryLink)
{
    // The trigger blocks only the deletion of Chemistry's link. Physics is ticked too, so that its
    // row can show whether the run is undone as a whole.
    Exec(QStringLiteral("CREATE TRIGGER KeepChemistry BEFORE DELETE ON GroupsCourses WHEN old.CourseID=100 "
                        "BEGIN SELECT RAISE(ABORT, 'link is kept'); END;"));
    Select(Child<ListView>(*frm, "lvGroups"), QStringLiteral("Beta"));
    Tick(Child<QAction>(*frm, "CourseGroupSetEditMode"), Child<ListView>(*frm, "lvGroupCourses"),
         {"Chemistry", "Physics"});
    Child<ListView>(*frm, "lvGroupCourses")->SetCurrentRow(0);
    ASSERT_TRUE(run(Child<QAction>(*frm, "CourseGroupDel")));
    EXPECT_EQ(ConfigurationErrors(), QStringList{"link is kept\nFile: " + file});
    // 11-101 is still present: Physics' link was restored along with Chemistry's, since the run
    // failed as a whole.
    EXPECT_EQ(Rows(kAllLinks), (QStringList{"10-100", "11-100", "11-101"}));
    EXPECT_EQ(GroupCourses().size(), 2);
}

// Another program deleted the group while the picker was open: no link is written to it, and the
// error names the file.
TEST_F(CoursesOfGroupTest, GroupGoneMeanwhileFailsTheAddRun)
{
    ASSERT_EQ(DM->qGroupTitle->AsString(), QStringLiteral("Alpha"));
    ASSERT_TRUE(AddThroughPicker([this](TfrmCourses &picker) {
        // The group is deleted from outside while the picker is still up, after the window chose
        // group 10 but before the links are written.
        Exec(QStringLiteral("DELETE FROM Groups WHERE GroupID=10"));
        return TickAndAdd(picker, {"Astronomy"});
    }));
    EXPECT_EQ(
        ConfigurationErrors(),
        QStringList{"The group is not in the configuration. No course was added to it.\nFile: " + file});
    // 10-100 is still listed because deleting the group left its link row in place; no new link to
    // group 10 was written.
    EXPECT_EQ(Rows(kAllLinks), (QStringList{"10-100", "11-100", "11-101"}));
}

TEST_F(CoursesOfGroupTest, LinkGoneMeanwhileFailsTheRemoveRun)
{
    Select(Child<ListView>(*frm, "lvGroups"), QStringLiteral("Beta"));
    Tick(Child<QAction>(*frm, "CourseGroupSetEditMode"), Child<ListView>(*frm, "lvGroupCourses"),
         {"Chemistry", "Physics"});
    Child<ListView>(*frm, "lvGroupCourses")->SetCurrentRow(0);
    // Physics' link goes from outside after it was ticked, so the run meets a tick whose row no
    // longer exists.
    Exec(QStringLiteral("DELETE FROM GroupsCourses WHERE GroupID=11 AND CourseID=101")); // another program
    ASSERT_TRUE(run(Child<QAction>(*frm, "CourseGroupDel")));
    EXPECT_EQ(
        ConfigurationErrors(),
        QStringList{"The group no longer has the course \"Physics\". No link was removed.\nFile: " + file});
    // Only the outside deletion shows: 11-100 remains, so Chemistry's removal in the same run was
    // undone as well.
    EXPECT_EQ(Rows(kAllLinks), (QStringList{"10-100", "11-100"}));
    // The list was read again after the failure and now agrees with the file, which holds
    // Chemistry alone for Beta.
    EXPECT_EQ(GroupCourses(), QStringList{"Chemistry"});
}

// The search box decides what a run acts on, in the picker and in the group's course list alike: a
// course ticked and then hidden by the search is neither linked nor unlinked.
TEST_F(CoursesOfGroupTest, LinkRunsActOnlyOnTheTicksTheSearchShows)
{
    ASSERT_EQ(DM->qGroupTitle->AsString(), QStringLiteral("Alpha"));
    ASSERT_TRUE(AddThroughPicker([](TfrmCourses &picker) {
        ListView *list = picker.lvCourses();
        picker.show();
        TickByKeys(list, {"Physics"});
        Search(list, QStringLiteral("astro"));
        // Physics is still ticked but hidden by the "astro" search; only visible ticks may reach
        // the link run.
        EXPECT_TRUE(IsRowHidden(*list, FindRow(*list, QStringLiteral("Physics"))));
        TickByKeys(list, {"Astronomy"});
        picker.findChild<QPushButton *>(QStringLiteral("btnAdd"))->click();
        return picker.result();
    }));
    // Only 10-102 is new; the hidden Physics tick wrote nothing.
    EXPECT_EQ(Rows(kAllLinks), (QStringList{"10-100", "10-102", "11-100", "11-101"}));

    Select(Child<ListView>(*frm, "lvGroups"), QStringLiteral("Beta"));
    auto *list = Child<ListView>(*frm, "lvGroupCourses");
    ASSERT_TRUE(run(Child<QAction>(*frm, "CourseGroupSetEditMode")));
    TickByKeys(list, {"Physics"});
    Search(list, QStringLiteral("chem"));
    // Physics is now ticked but hidden behind "chem", so only Chemistry is removed below.
    EXPECT_TRUE(IsRowHidden(*list, FindRow(*list, QStringLiteral("Physics"))));
    TickByKeys(list, {"Chemistry"});
    ASSERT_TRUE(run(Child<QAction>(*frm, "CourseGroupDel")));
    EXPECT_TRUE(ConfigurationErrors().isEmpty());
    // 11-100 is gone and 11-101 stays, matching the one visible tick.
    EXPECT_EQ(Rows(kAllLinks), (QStringList{"10-100", "10-102", "11-101"}));
}

// A course whose post was refused is not in the file: the picker does not offer it, so no link can
// name it; the row stays pending as it was.
TEST_F(CoursesOfGroupTest, PickerListsStoredCoursesOnly)
{
    // The title Chemistry already exists, so the post fails a UNIQUE constraint. The course stays
    // pending in Insert state and shows as a second "Chemistry" at the end of the list.
    ASSERT_TRUE(runEditDialog(Child<QAction>(*frm, "CourseAdd"), QStringLiteral("Chemistry"),
                              QStringLiteral("/c/again")));
    ASSERT_EQ(ConfigurationErrors().size(), 1);
    EXPECT_TRUE(ConfigurationErrors().first().contains(QStringLiteral("UNIQUE constraint failed")));
    ASSERT_EQ(DM->qCourse->State(), DbDataSetState::Insert);
    ASSERT_EQ(Texts(Child<ListView>(*frm, "lvCourses")),
              (QStringList{"Astronomy", "Chemistry", "Physics", "Chemistry"}));

    ASSERT_TRUE(AddThroughPicker([](TfrmCourses &picker) {
        const ListView *list = picker.lvCourses();
        // The picker lists only the three stored courses, with their stored keys; the pending
        // second Chemistry is not among them.
        EXPECT_EQ(Texts(list), (QStringList{"Astronomy", "Chemistry", "Physics"}));
        QList<qint64> tags;
        for (int i = 0; i < list->Count(); ++i)
            tags << list->Tag(i);
        EXPECT_EQ(tags, (QList<qint64>{102, 100, 101}));
        // Ticking all three links Physics and Astronomy to Alpha; Chemistry is linked already.
        return TickAndAdd(picker, Texts(list));
    }));
    EXPECT_EQ(ConfigurationErrors().size(), 1);
    EXPECT_EQ(Rows(kAllLinks), (QStringList{"10-100", "10-101", "10-102", "11-100", "11-101"}));
    // The pending insert is untouched by the picker run: it is still in Insert state, with the
    // refused title and path.
    EXPECT_EQ(DM->qCourse->State(), DbDataSetState::Insert);
    EXPECT_EQ(DM->qCourseTitle->AsString(), QStringLiteral("Chemistry"));
    EXPECT_EQ(DM->qCoursePath->AsString(), QStringLiteral("/c/again"));
}

// A group whose post was refused has no key: courses cannot be added to it.
TEST_F(CoursesOfGroupTest, GroupWhosePostWasRefusedTakesNoCourses)
{
    ASSERT_TRUE(
        runEditDialog(Child<QAction>(*frm, "GroupAdd"), QStringLiteral("Beta"), QStringLiteral("/g/again")));
    ASSERT_EQ(ConfigurationErrors().size(), 1);
    ASSERT_EQ(DM->qGroup->State(), DbDataSetState::Insert);
    ASSERT_EQ(Child<ListView>(*frm, "lvGroups")->Text(Child<ListView>(*frm, "lvGroups")->CurrentRow()),
              QStringLiteral("Beta"));
    frm->Updater()->UpdateActions();
    EXPECT_FALSE(Child<QAction>(*frm, "CourseGroupAdd")->isEnabled());
    bool shown = false;
    ModalRunner::Scoped runner([&](QDialog &picker) {
        shown = true;
        // Should the picker ever show, it would tick Astronomy and add. The unchanged links and
        // the single error below prove it did not show.
        return TickAndAdd(static_cast<TfrmCourses &>(picker), {"Astronomy"});
    });
    run(Child<QAction>(*frm, "CourseGroupAdd"));
    EXPECT_FALSE(shown);
    EXPECT_EQ(Rows(kAllLinks), (QStringList{"10-100", "11-100", "11-101"}));
    EXPECT_EQ(ConfigurationErrors().size(), 1);
}

// Adding or removing many links costs the same statements as one.
TEST_F(CoursesOfGroupTest, LinkRunsCostTheSameStatementsForOneCourseAsForMany)
{
    const auto added = [this](const QStringList &titles) {
        // The counter sees every statement on the connection while it lives, so each lambda
        // measures exactly one run.
        StatementCounter counter(DM->Connection->Handle());
        EXPECT_TRUE(AddThroughPicker([&](TfrmCourses &picker) { return TickAndAdd(picker, titles); }));
        return counter.Statements();
    };
    const auto removed = [this](const QStringList &titles) {
        Tick(Child<QAction>(*frm, "CourseGroupSetEditMode"), Child<ListView>(*frm, "lvGroupCourses"), titles);
        Child<ListView>(*frm, "lvGroupCourses")->SetCurrentRow(0);
        StatementCounter counter(DM->Connection->Handle());
        EXPECT_TRUE(run(Child<QAction>(*frm, "CourseGroupDel")));
        return counter.Statements();
    };
    const QStringList all{"Astronomy", "Chemistry", "Physics"};
    // Astronomy is linked (10-102) and then removed again, so Alpha is back to Chemistry alone for
    // the runs on all three courses.
    const int addOne = added({"Astronomy"});
    const int removeOne = removed({"Astronomy"});
    EXPECT_EQ(added(all), addOne); // Chemistry is linked already and skipped
    // This removal takes all three of Alpha's links, yet costs as many statements as removing one.
    EXPECT_EQ(removed(all), removeOne);
    EXPECT_TRUE(dialogs.AskedDialogs().isEmpty());
    // Only Beta's links remain: Alpha lost all three in the last removal.
    EXPECT_EQ(Rows(kAllLinks), (QStringList{"11-100", "11-101"}));
}

// A group added in this run has its key once posted: the links go to it and its list shows them.
TEST_F(CoursesOfGroupTest, CoursesLinkedToAGroupAddedInThisRunShowAtOnce)
{
    Select(Child<ListView>(*frm, "lvDivisions"), QStringLiteral("Bare"));
    ASSERT_TRUE(
        runEditDialog(Child<QAction>(*frm, "GroupAdd"), QStringLiteral("Fresh"), QStringLiteral("/g/f")));
    ASSERT_EQ(DM->qGroupTitle->AsString(), QStringLiteral("Fresh"));
    frm->Updater()->UpdateActions();
    ASSERT_TRUE(Child<QAction>(*frm, "CourseGroupAdd")->isEnabled());
    ASSERT_TRUE(AddThroughPicker([](TfrmCourses &picker) {
        return TickAndAdd(picker, {"Physics", "Astronomy"});
    }));
    // Ordering by rowid gives insert order: Astronomy before Physics, following the picker's title
    // order rather than the order the titles were ticked.
    EXPECT_EQ(Rows(QStringLiteral("SELECT c.Title FROM GroupsCourses gc JOIN Groups g USING (GroupID) "
                                  "JOIN Courses c USING (CourseID) WHERE g.Title='Fresh' ORDER BY gc.rowid")),
              (QStringList{"Astronomy", "Physics"}));
    QStringList shown = GroupCourses();
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"Astronomy", "Physics"}));
}

// The group's course list shows a course as the file holds it, also just after the course was edited.
TEST_F(CoursesOfGroupTest, EditedCourseShowsInTheGroupsCourseList)
{
    ASSERT_EQ(GroupCourses(), QStringList{"Chemistry"});
    Select(Child<ListView>(*frm, "lvCourses"), QStringLiteral("Chemistry"));
    ASSERT_TRUE(runEditDialog(Child<QAction>(*frm, "CourseEdit"), QStringLiteral("Biochemistry"),
                              QStringLiteral("/c/bio")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Title FROM Courses WHERE CourseID=100")),
              QStringList{"Biochemistry"});
    EXPECT_EQ(GroupCourses(), QStringList{"Biochemistry"});
    // Detail carries the course's path, so the new path shows up as well as the new title.
    EXPECT_EQ(Child<ListView>(*frm, "lvGroupCourses")->Detail(0), QStringLiteral("/c/bio"));
}

// Posting a course reads the group's course list again only when the course can be in it: a course
// the group holds, or a new one whose key a link row names already. Any other post leaves it alone.
TEST_F(CoursesOfGroupTest, CoursePostRereadsTheGroupsCourseListOnlyWhenTheCourseCanBeInIt)
{
    ASSERT_EQ(GroupCourses(), QStringList{"Chemistry"});
    // The spy counts each time the group's course list is read again, so posts that leave it alone
    // can be told apart from posts that read it.
    QSignalSpy rereads(DM->qGroupCourses, &DbDataSet::rowsReset);
    Select(Child<ListView>(*frm, "lvCourses"), QStringLiteral("Astronomy"));
    ASSERT_TRUE(runEditDialog(Child<QAction>(*frm, "CourseEdit"), QStringLiteral("Astrophysics"),
                              QStringLiteral("/c/astro")));
    // Astronomy is not linked to Alpha, and the new Geology (103) has no link row naming its key,
    // so neither post should read the list again.
    ASSERT_TRUE(runEditDialog(Child<QAction>(*frm, "CourseAdd"), QStringLiteral("Geology"),
                              QStringLiteral("/c/geo")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT CourseID || Title FROM Courses WHERE CourseID > 101 ORDER BY 1")),
              (QStringList{"102Astrophysics", "103Geology"}));
    EXPECT_EQ(rereads.count(), 0);
    EXPECT_EQ(GroupCourses(), QStringList{"Chemistry"});

    // Another program links the group to the key the next course gets.
    Exec(QStringLiteral("INSERT INTO GroupsCourses (GroupID, CourseID) VALUES (10, 104)"));
    // The outside row 10-104 names the key that Zoology gets (next after 103), so this post must
    // read Alpha's list again.
    ASSERT_TRUE(runEditDialog(Child<QAction>(*frm, "CourseAdd"), QStringLiteral("Zoology"),
                              QStringLiteral("/c/zoo")));
    ASSERT_EQ(Rows(QStringLiteral("SELECT CourseID FROM Courses WHERE Title='Zoology'")), QStringList{"104"});
    QStringList shown = GroupCourses();
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"Chemistry", "Zoology"}));
    EXPECT_TRUE(ConfigurationErrors().isEmpty());
}

// Keys are SQLite integers, 64-bit. Group 8589934593 would be group 1 and course 4294967302 course 6
// if a key were cut to 32 bits; both neighbours are in the file.
class CoursesOfGroupBigKeysTest : public CoursesOfGroupTest
{
protected:
    void SetUp() override
    {
        // EditorFixture::SetUp is called directly, skipping CoursesOfGroupTest::SetUp, so kSeed is
        // never loaded and only these rows are.
        EditorFixture::SetUp();
        startOn(QStringLiteral(R"(
INSERT INTO Divisions (DivisionID, Enabled, Title, Path) VALUES (1, 1, 'Arts', '/d/arts');
INSERT INTO Groups (GroupID, DivisionID, Enabled, Title, Path) VALUES (8589934593, 1, 1, 'Huge', '/g/h');
INSERT INTO Groups (GroupID, DivisionID, Enabled, Title, Path) VALUES (1, 1, 1, 'One', '/g/1');
INSERT INTO Courses (CourseID, Enabled, Title, Path) VALUES (4294967302, 1, 'Echo', '/c/e');
INSERT INTO Courses (CourseID, Enabled, Title, Path) VALUES (6, 1, 'Six', '/c/6');
INSERT INTO Courses (CourseID, Enabled, Title, Path) VALUES (2147483650, 1, 'Mid', '/c/m');
INSERT INTO GroupsCourses (GroupID, CourseID) VALUES (1, 6), (1, 4294967302), (8589934593, 6);
)"));
    }
};

TEST_F(CoursesOfGroupBigKeysTest, LinkAndUnlinkTouchExactlyTheTickedCoursesOfTheGroup)
{
    // Huge sorts before One, so the big-keyed group is current after start.
    ASSERT_EQ(DM->qGroupTitle->AsString(), QStringLiteral("Huge"));
    ASSERT_TRUE(AddThroughPicker([](TfrmCourses &picker) {
        const ListView *list = picker.lvCourses();
        EXPECT_EQ(list->Tag(FindRow(*list, QStringLiteral("Echo"))), Q_INT64_C(4294967302));
        return TickAndAdd(picker, {"Echo", "Mid", "Six"}); // Six is linked already
    }));
    EXPECT_TRUE(ConfigurationErrors().isEmpty());
    // Huge gains Echo and Mid. Its existing link to Six is kept once, and One's links to
    // 4294967302 and 6 are untouched.
    EXPECT_EQ(Rows(kAllLinks), (QStringList{"1-4294967302", "1-6", "8589934593-2147483650",
                                            "8589934593-4294967302", "8589934593-6"}));
    QStringList shown = GroupCourses();
    shown.sort();
    ASSERT_EQ(shown, (QStringList{"Echo", "Mid", "Six"}));

    Tick(Child<QAction>(*frm, "CourseGroupSetEditMode"), Child<ListView>(*frm, "lvGroupCourses"),
         {"Echo", "Six"});
    Child<ListView>(*frm, "lvGroupCourses")->SetCurrentRow(0);
    ASSERT_TRUE(run(Child<QAction>(*frm, "CourseGroupDel")));
    EXPECT_TRUE(ConfigurationErrors().isEmpty());
    // Only Huge's Echo and Six links go; One's links to the same course keys remain, as does
    // Huge's link to Mid.
    EXPECT_EQ(Rows(kAllLinks), (QStringList{"1-4294967302", "1-6", "8589934593-2147483650"}));
    EXPECT_EQ(GroupCourses(), QStringList{"Mid"});
}

// The picker's stored courses while the course list holds a course being edited.
namespace
{

// The picker's keys, top to bottom.
QList<qint64> PickerKeys(const ListView &list)
{
    // Tags hold the stored course keys, read in visible list order.
    QList<qint64> keys;
    for (int i = 0; i < list.Count(); ++i)
        keys << list.Tag(i);
    return keys;
}

} // namespace

// A course whose edit was refused is still in the file under its key and title: the picker offers it
// among the others as the file holds it, not under the title the file refused, and ticking it links
// that course; the edit stays pending as it was.
TEST_F(CoursesOfGroupTest, PickerOffersACourseWhoseEditWasRefused)
{
    Select(Child<ListView>(*frm, "lvCourses"), QStringLiteral("Astronomy"));
    // Renaming Astronomy to Chemistry fails UNIQUE, leaving the course in Edit state with the
    // refused title.
    ASSERT_TRUE(runEditDialog(Child<QAction>(*frm, "CourseEdit"), QStringLiteral("Chemistry"),
                              QStringLiteral("/c/astro")));
    ASSERT_EQ(ConfigurationErrors().size(), 1);
    EXPECT_TRUE(ConfigurationErrors().first().contains(QStringLiteral("UNIQUE constraint failed")));
    ASSERT_EQ(DM->qCourse->State(), DbDataSetState::Edit);

    ASSERT_TRUE(AddThroughPicker([](TfrmCourses &picker) {
        ListView *list = picker.lvCourses();
        EXPECT_EQ(PickerKeys(*list), (QList<qint64>{102, 100, 101}));
        EXPECT_EQ(Texts(list), (QStringList{"Astronomy", "Chemistry", "Physics"}));
        // Ticking by key 102 rather than by title keeps the test on the course being edited,
        // whatever title the picker shows.
        const int edited = int(PickerKeys(*list).indexOf(102));
        EXPECT_GE(edited, 0);
        if (edited >= 0)
            list->SetChecked(edited, true);
        picker.findChild<QPushButton *>(QStringLiteral("btnAdd"))->click();
        return picker.result();
    }));
    EXPECT_EQ(ConfigurationErrors().size(), 1);
    EXPECT_EQ(Rows(kAllLinks), (QStringList{"10-100", "10-102", "11-100", "11-101"}));
    EXPECT_EQ(DM->qCourse->State(), DbDataSetState::Edit);
    EXPECT_EQ(DM->qCourseTitle->AsString(), QStringLiteral("Chemistry"));
    // The file still holds Astronomy for key 102. The link went to that stored course, and the
    // refused edit stays pending.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Title FROM Courses WHERE CourseID=102")), QStringList{"Astronomy"});
}
