// The main window: enabling rules, record-list keys, side list and pages, selection modes, bounds at
// start and close, and errors that reach the window's event handlers.
#include "EditorFixture.h"
#include "TestSupport.h"

#include <ConfigSettings.h>
#include <DataModule.h>
#include <EditorLanguage.h>
#include <Main.h>
#include <bind/ListLink.h>
#include <ui/ActionUpdater.h>
#include <ui/Application.h>
#include <ui/CaptionLabel.h>
#include <ui/ErrorBoundary.h>
#include <ui/ListView.h>
#include <ui/TranslationTable.h>
#include <ui/WelcomePanel.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

struct Division {
    QString title;
    QStringList groups;
};

// Every test here begins with the editor started by SetUp. Tests that need other settings or a
// fresh window call stop() and then start(), or build the data module and window themselves.
class MainWindow : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // start() follows the base setup so that it runs on a fixture that is already prepared.
        start();
    }

    // A configuration with divisions (each with its groups), courses and links, opened in the editor.
    // Titles are inserted out of order so that keys and list order differ; a course whose title
    // starts with "x" is disabled.
    QString openConfig(const QList<Division> &divisions, const QStringList &courses,
                       const QList<QPair<QString, QString>> &links = {})
    {
        // One statement is gathered per line, and the lines are joined with newlines into one
        // script for the base openConfig.
        QStringList sql;
        for (const Division &d : divisions) {
            // The path is made from the title, so Arts gets '/d/Arts', which the detail line of
            // the division list is later checked against.
            sql << QStringLiteral("INSERT INTO Divisions (Enabled, Title, Path) VALUES (1, '%1', '/d/%1');")
                       .arg(d.title);
            // Each group finds its division by title through a subquery, so division titles must
            // differ within one call. Zoology's groups go in as Z-2 before Z-1.
            for (const QString &g : d.groups)
                sql << QStringLiteral("INSERT INTO Groups (DivisionID, Enabled, Title, Path) VALUES ((SELECT "
                                      "DivisionID FROM Divisions WHERE Title='%1'), 1, '%2', '/g/%2');")
                           .arg(d.title, g);
        }
        // A leading 'x' sets Enabled to 0, so 'xAlgebra' goes in disabled and every other course
        // enabled. The first arg fills %1 and the second fills %2.
        for (const QString &course : courses)
            sql << QStringLiteral("INSERT INTO Courses (Enabled, Title, Path) VALUES (%1, '%2', '/c/%2');")
                       .arg(course.startsWith('x') ? 0 : 1)
                       .arg(course);
        // Each pair is (group title, course title), and both keys are looked up by title.
        for (const auto &[group, course] : links)
            sql << QStringLiteral(
                       "INSERT INTO GroupsCourses (GroupID, CourseID) VALUES ((SELECT GroupID FROM "
                       "Groups WHERE Title='%1'), (SELECT CourseID FROM Courses WHERE Title='%2'));")
                       .arg(group, course);
        // The counter is raised before use, so the calls write c1.mvcfg, c2.mvcfg and so on, and a
        // second configuration in one test gets its own file. The base call's result is passed on;
        // tests compare it with the file-name label.
        return EditorFixture::openConfig(sql.join(u'\n'), QStringLiteral("c%1.mvcfg").arg(++configs));
    }

    // Runs a query that yields one value, with positional bound values, on the data module's
    // connection.
    QVariant scalar(const QString &sql, const QVariantList &values = {})
    {
        return DM->Connection->ExecSQLScalar(sql, values);
    }

    // The keys of a list's items, top to bottom, and the keys the database gives in title order.
    static QList<qint64> tags(const ListView *list)
    {
        // Reads the key each item carries by row, from 0 to Count() - 1, so the result is in
        // display order.
        QList<qint64> result;
        for (int i = 0; i < list->Count(); ++i)
            result << list->Tag(i);
        return result;
    }

    QList<qint64> keys(const QString &sql, const QVariantList &values = {})
    {
        QList<qint64> result;
        // A separate data set on the same connection, so reading keys does not move the editor's
        // own data sets.
        DbDataSet q;
        q.SetConnection(DM->Connection);
        q.Open(sql, values);
        // The row index is not needed. The first field of each row is read as an integer, in the
        // order the query gives.
        q.ForEachRow([&](int) { result << q.Fields().first()->AsInteger(); });
        return result;
    }

    void clickItem(QListWidget *list, int row)
    {
        // Clicks the centre of the row's rectangle in the viewport, so the selection goes through
        // the same mouse path as a user's click instead of setting the current row directly.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }

    void clickItem(ListView *list, int row)
    {
        // The same for a ListView, whose row rectangle comes from the fixture's RowRect helper.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowRect(*list, row).center());
    }

    // Configurations opened so far in this test. It is only used to tell their file names apart.
    int configs = 0;
};

// The titles are out of alphabetical order, so title order (Arts, Maths, Zoology) differs from
// insertion order. The first-row, second-row and third-row clicks in the tests select Arts, Maths
// and Zoology. Maths has no groups.
const QList<Division> SampleDivisions = {
    {"Zoology", {"Z-2", "Z-1"}},
    {"Arts", {"A-1"}},
    {"Maths", {}},
};
// In title order these are Biology, Chemistry, Geometry and xAlgebra. The disabled xAlgebra comes
// last because a lowercase x sorts after the capitals.
const QStringList SampleCourses = {"Geometry", "xAlgebra", "Biology", "Chemistry"};
// A-1 gets two courses and Z-1 gets one. Z-2 gets none.
const QList<QPair<QString, QString>> SampleLinks = {
    {"A-1", "Geometry"}, {"A-1", "Biology"}, {"Z-1", "Chemistry"}};

// ---------------------------------------------------------------- enabling rules

struct RuleCase {
    // Passed to SCOPED_TRACE so that a failure names its row.
    const char *name;
    bool open;            // a configuration is open
    bool withRows;        // it has divisions, groups and courses
    bool modes;           // all four selection modes on
    // An index into tcMain, in the side list's order: 0 Main, 1 Courses, 2 Groups, 3 Report.
    int page;             // the page shown (editor only)
    bool pickGroupCourse; // an item of the group's courses list is current
    // Only the actions named here and those in AlwaysOn are checked for the row. Other actions may
    // be in any state.
    std::map<std::string, bool> expected;
};

// Enabled in every row, whether or not a configuration is open. They are merged into each row's
// expectations.
const std::map<std::string, bool> AlwaysOn = {{"FileOpen", true},  {"FileNew", true},   {"FileSave", true},
                                              {"HelpIndex", true}, {"HelpAbout", true}, {"HelpDocPDF", true}};

// Read together, the rows show the following. With the modes off, the delete actions stay off even
// when there are rows. With the modes on, deleting divisions, groups and courses turns on even on
// an empty configuration. CourseGroupDel turns on only on the groups page, or on the courses page
// with a group course picked.
const RuleCase RuleCases[] = {
    {"no configuration",
     false,
     false,
     false,
     0,
     false,
     {{"DivisionDel", false},
      {"GroupDel", false},
      {"CourseDel", false},
      {"DivisionEdit", false},
      {"GroupEdit", false},
      {"CourseEdit", false},
      {"GroupAdd", false},
      {"CourseGroupDel", false},
      {"DivisionAdd", false},
      {"CourseAdd", false},
      {"CourseGroupAdd", false}}},
    {"no configuration, modes on",
     false,
     false,
     true,
     0,
     false,
     {{"DivisionDel", false}, {"GroupDel", false}, {"CourseDel", false}, {"CourseGroupDel", false}}},
    {"open, rows, modes off",
     true,
     true,
     false,
     0,
     false,
     {{"DivisionDel", false},
      {"GroupDel", false},
      {"CourseDel", false},
      {"DivisionEdit", true},
      {"GroupEdit", true},
      {"CourseEdit", true},
      {"GroupAdd", true},
      {"CourseGroupDel", false},
      {"DivisionAdd", true},
      {"CourseAdd", true},
      {"CourseGroupAdd", true}}},
    {"open, rows, modes on, main page",
     true,
     true,
     true,
     0,
     false,
     {{"DivisionDel", true}, {"GroupDel", true}, {"CourseDel", true}, {"CourseGroupDel", false}}},
    // The toggle button of the group's courses is visited last: its rule wins while its page shows.
    {"open, rows, modes on, groups page", true, true, true, 2, false, {{"CourseGroupDel", true}}},
    {"open, rows, modes on, courses page, group course picked",
     true,
     true,
     true,
     1,
     true,
     {{"CourseGroupDel", true}}},
    {"open, empty",
     true,
     false,
     false,
     0,
     false,
     {{"DivisionEdit", false},
      {"GroupEdit", false},
      {"CourseEdit", false},
      {"GroupAdd", false},
      {"DivisionDel", false},
      {"DivisionAdd", true}}},
    {"open, empty, modes on",
     true,
     false,
     true,
     0,
     false,
     {{"DivisionDel", true}, {"GroupDel", true}, {"CourseDel", true}, {"CourseGroupDel", false}}},
};

TEST_F(MainWindow, EnablingRulesAsATable)
{
    for (const RuleCase &c : RuleCases) {
        SCOPED_TRACE(c.name);
        // Each row restarts, so it begins from a started window and not from the modes and pages
        // an earlier row left behind.
        stop();
        start();
        // A row that is open but has no rows opens an empty configuration.
        if (c.open && c.withRows)
            openConfig(SampleDivisions, SampleCourses, SampleLinks);
        else if (c.open)
            openConfig({}, {});
        if (c.modes) {
            // All four toggles run through the window and each must report that it ran, even when
            // no configuration is open.
            for (QAction *toggle :
                 {Child<QAction>(*frm, "CourseSetEditMode"), Child<QAction>(*frm, "DivisionSetEditMode"),
                  Child<QAction>(*frm, "GroupSetEditMode"), Child<QAction>(*frm, "CourseGroupSetEditMode")}) {
                ASSERT_TRUE(frm->Execute(toggle));
            }
        }
        // The page is only set when a configuration is open. Otherwise the welcome page stays.
        if (c.open)
            Child<QTabWidget>(*frm, "tcMain")->setCurrentIndex(c.page);
        if (c.pickGroupCourse) {
            DM->qDivision->MoveTo(0); // Arts, whose group A-1 has two courses
            // Without an item the pick below would select nothing, and the row would not test its
            // case.
            ASSERT_GT(Child<ListView>(*frm, "lvGroupCourses")->Count(), 0);
            Child<ListView>(*frm, "lvGroupCourses")->SetCurrentRow(0);
        }
        // The rules run at once here instead of waiting for the event loop to go idle.
        frm->Updater()->UpdateActions();
        std::map<std::string, bool> expected = c.expected;
        // map::insert leaves existing keys as they are, so a row that names an always-on action
        // keeps its own value.
        expected.insert(AlwaysOn.begin(), AlwaysOn.end());
        for (const auto &[name, enabled] : expected) {
            auto *action = frm->findChild<QAction *>(QString::fromStdString(name));
            // A misspelt name in the table stops here instead of crashing on a null action.
            ASSERT_NE(action, nullptr) << name;
            EXPECT_EQ(action->isEnabled(), enabled) << name;
        }
    }
}

// The action is shown enabled while its mode is on, yet Execute returns false while no item is
// current. It runs once a click makes row 0 current.
TEST_F(MainWindow, CourseGroupDelShownEnabledRunsOnlyWithACurrentItem)
{
    openConfig(SampleDivisions, SampleCourses, SampleLinks);
    Child<QTabWidget>(*frm, "tcMain")->setCurrentWidget(Child<QWidget>(*frm, "tabGroups"));
    frm->Execute(Child<QAction>(*frm, "CourseGroupSetEditMode"));
    // -1 leaves the group's courses list with no current item.
    Child<ListView>(*frm, "lvGroupCourses")->SetCurrentRow(-1);
    frm->Updater()->UpdateActions();
    EXPECT_TRUE(Child<QAction>(*frm, "CourseGroupDel")->isEnabled());
    EXPECT_FALSE(frm->Execute(Child<QAction>(*frm, "CourseGroupDel"))); // its own rule refuses it

    // A mouse click makes row 0 current through the list's own selection handling.
    clickItem(Child<ListView>(*frm, "lvGroupCourses"), 0);
    EXPECT_TRUE(frm->Execute(Child<QAction>(*frm, "CourseGroupDel")));
}

// DivisionEdit needs only rows in the list. CourseEdit needs a current item, and GroupAdd needs a
// current division.
TEST_F(MainWindow, DivisionEditNeedsRowsCourseEditNeedsACurrentItem)
{
    openConfig(SampleDivisions, SampleCourses);
    Child<ListView>(*frm, "lvDivisions")->SetCurrentRow(-1);
    Child<ListView>(*frm, "lvCourses")->SetCurrentRow(-1);
    frm->Updater()->UpdateActions();
    EXPECT_TRUE(Child<QAction>(*frm, "DivisionEdit")->isEnabled());
    EXPECT_FALSE(Child<QAction>(*frm, "CourseEdit")->isEnabled());
    EXPECT_FALSE(Child<QAction>(*frm, "GroupAdd")->isEnabled()); // no division selected
    // Row 1 of the courses is Chemistry and row 1 of the divisions is Maths. GroupAdd turns on
    // even though Maths has no groups.
    clickItem(Child<ListView>(*frm, "lvCourses"), 1);
    clickItem(Child<ListView>(*frm, "lvDivisions"), 1);
    frm->Updater()->UpdateActions();
    EXPECT_TRUE(Child<QAction>(*frm, "CourseEdit")->isEnabled());
    EXPECT_TRUE(Child<QAction>(*frm, "GroupAdd")->isEnabled());
}

TEST_F(MainWindow, UpdateHandlersRunWhenTheEventLoopGoesIdle)
{
    openConfig(SampleDivisions, SampleCourses);
    frm->Updater()->UpdateActions();
    // With the modes off, the delete action starts off.
    EXPECT_FALSE(Child<QAction>(*frm, "DivisionDel")->isEnabled());
    // From here on the rules run when the loop goes idle, not on each change.
    frm->Updater()->SetIdleUpdates(true);
    Child<QAction>(*frm, "DivisionSetEditMode")->trigger();         // as a click on the toggle button
    EXPECT_FALSE(Child<QAction>(*frm, "DivisionDel")->isEnabled()); // nothing has run its rule yet
    QEventLoop loop;
    // The local loop runs for 30 ms and then the timer quits it. This gives the loop time with
    // nothing to do, which is when the rules now run.
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(Child<QAction>(*frm, "DivisionDel")->isEnabled());
}

// ---------------------------------------------------------------- actions as declared

TEST_F(MainWindow, ActionsAsDeclared)
{
    struct Declared {
        const char *name, *category, *text, *shortcut;
        int image;
        bool autoCheck;
    };
    // Listed in the order ActionList returns them, not grouped by category. Image -1 means no
    // icon. The four mode toggles share image 20 and the text '...'.
    const Declared declared[] = {
        {"FileOpen", "File", "Open...", "Ctrl+O", 15, false},
        {"FileNew", "File", "New", "Ctrl+N", 16, false},
        {"FileSave", "File", "Save", "Ctrl+S", 17, false},
        {"DivisionAdd", "Division", "Add division", "", 1, false},
        {"DivisionDel", "Division", "Delete division", "", 2, false},
        {"GroupAdd", "Group", "Add group", "", 5, false},
        {"GroupDel", "Group", "Delete group", "", 6, false},
        {"GroupEdit", "Group", "Edit group", "", 7, false},
        {"GroupSetEditMode", "Group", "...", "", 20, true},
        {"CourseAdd", "Course", "Add course", "", 9, false},
        {"CourseDel", "Course", "Delete course", "", 10, false},
        {"CourseGroupAdd", "GroupCourse", "Add course", "", 13, false},
        {"HelpAbout", "Help", "About", "", 19, false},
        {"CourseGroupDel", "GroupCourse", "Delete course", "", 14, false},
        {"CourseEdit", "Course", "Edit course", "", 11, false},
        {"CourseSetEditMode", "Course", "...", "", 20, true},
        {"DivisionEdit", "Division", "Edit division", "", 3, false},
        {"DivisionSetEditMode", "Division", "...", "", 20, true},
        {"CourseGroupSetEditMode", "GroupCourse", "...", "", 20, true},
        {"HelpIndex", "Help", "Help", "F1", 18, false},
        {"ApplicationHide", "Application", "Hide Configurator", "", -1, false},
        {"ApplicationClose", "Application", "Close Configurator", "", -1, false},
        {"HelpDocPDF", "Help", "PDF documentation", "", 22, false},
    };
    const QList<QAction *> actions = frm->ActionList();
    // The count is checked before indexing, so a shorter list stops here instead of reading past
    // its end.
    ASSERT_EQ(actions.size(), 23);
    for (int i = 0; i < 23; ++i) {
        const Declared &d = declared[i];
        SCOPED_TRACE(d.name);
        EXPECT_EQ(actions[i]->objectName(), d.name);
        EXPECT_EQ(actions[i]->property("category").toString(), d.category);
        EXPECT_EQ(testsupport::shownText(actions[i]->text()), d.text);
        // An empty shortcut string gives an empty key sequence, so actions without a key are
        // checked as well.
        EXPECT_EQ(actions[i]->shortcut(), QKeySequence(d.shortcut));
        EXPECT_EQ(actions[i]->property("imageIndex").toInt(), d.image);
        // An action has an icon exactly when its image index is 0 or more.
        EXPECT_EQ(actions[i]->icon().isNull(), d.image < 0);
        // Only the four mode toggles are checkable.
        EXPECT_EQ(actions[i]->isCheckable(), d.autoCheck);
    }
    EXPECT_EQ(Child<QAction>(*frm, "GroupDel")->toolTip(), "Delete group");
    // Tool bar: eleven buttons in the declared order, with three gaps.
    QStringList bar;
    // Separators are written as '|', so the joined string shows where the gaps fall between the
    // kinds.
    for (QAction *a : Child<QToolBar>(*frm, "tbMain")->actions())
        bar << (a->isSeparator() ? "|" : a->objectName());
    EXPECT_EQ(bar.join(' '),
              "CourseAdd CourseEdit CourseDel | DivisionEdit DivisionAdd DivisionDel | GroupEdit "
              "GroupAdd GroupDel | CourseGroupAdd CourseGroupDel");
}

// ---------------------------------------------------------------- selection modes and keys

TEST_F(MainWindow, SelectionModeTogglesFlipListAndActionTogether)
{
    openConfig(SampleDivisions, SampleCourses, SampleLinks);
    // Ties each toggle action to its list and to the tool button that shows the action.
    const struct {
        QAction *toggle;
        ListView *list;
        QToolButton *button;
    } toggles[] = {{Child<QAction>(*frm, "CourseSetEditMode"), Child<ListView>(*frm, "lvCourses"),
                    Child<QToolButton>(*frm, "Button3")},
                   {Child<QAction>(*frm, "DivisionSetEditMode"), Child<ListView>(*frm, "lvDivisions"),
                    Child<QToolButton>(*frm, "Button1")},
                   {Child<QAction>(*frm, "GroupSetEditMode"), Child<ListView>(*frm, "lvGroups"),
                    Child<QToolButton>(*frm, "Button2")},
                   {Child<QAction>(*frm, "CourseGroupSetEditMode"), Child<ListView>(*frm, "lvGroupCourses"),
                    Child<QToolButton>(*frm, "Button4")}};
    for (const auto &t : toggles) {
        SCOPED_TRACE(t.toggle->objectName().toStdString());
        EXPECT_FALSE(t.list->EditMode());
        EXPECT_FALSE(t.toggle->isChecked());
        // The button must carry the action itself, so its checked state follows the action's.
        EXPECT_EQ(t.button->defaultAction(), t.toggle);
        // Running the toggle must turn on the list's mode and check both the action and, through
        // it, the button.
        frm->Execute(t.toggle);
        EXPECT_TRUE(t.list->EditMode());
        EXPECT_TRUE(t.toggle->isChecked());
        EXPECT_TRUE(t.button->isChecked());
    }
    // A refill keeps the mode and gives every new item its box.
    DM->qCourse->Close();
    DM->qCourse->Open();
    EXPECT_TRUE(Child<ListView>(*frm, "lvCourses")->EditMode());
    EXPECT_FALSE(Child<ListView>(*frm, "lvCourses")->IsChecked(0));
    // Unchecked, and not an empty value, shows that the refilled row was given a box; the checks
    // made before the refill are not kept.
    EXPECT_EQ(Child<ListView>(*frm, "lvCourses")->model()->index(0, 0).data(Qt::CheckStateRole),
              Qt::Unchecked);
    // Clicking the button turns the mode off again and unchecks the action, so button, action and
    // list stay in step both ways.
    Child<QToolButton>(*frm, "Button3")->click();
    EXPECT_FALSE(Child<ListView>(*frm, "lvCourses")->EditMode());
    EXPECT_FALSE(Child<QAction>(*frm, "CourseSetEditMode")->isChecked());
}

TEST_F(MainWindow, EveryRecordListCarriesKeysInTagsAlsoAfterARefill)
{
    openConfig(SampleDivisions, SampleCourses, SampleLinks);
    // Both sides are in title order, so equal lists show that the tags follow the displayed order
    // and not the insertion order.
    EXPECT_EQ(tags(Child<ListView>(*frm, "lvCourses")), keys("SELECT CourseID FROM Courses ORDER BY Title"));
    EXPECT_EQ(tags(Child<ListView>(*frm, "lvDivisions")),
              keys("SELECT DivisionID FROM Divisions ORDER BY Title"));
    EXPECT_EQ(Child<ListView>(*frm, "lvDivisions")->Text(0), "Arts");
    // The detail line shows the path made from the title.
    EXPECT_EQ(Child<ListView>(*frm, "lvDivisions")->Detail(0), "/d/Arts");
    // The groups and courses of the first division (Arts) and of its first group (A-1).
    EXPECT_EQ(tags(Child<ListView>(*frm, "lvGroups")),
              keys("SELECT GroupID FROM Groups WHERE DivisionID=:D ORDER BY Title",
                   {Child<ListView>(*frm, "lvDivisions")->Tag(0)}));
    // The group's courses are compared as sorted lists on both sides, because this query names no
    // order.
    QList<qint64> linked =
        keys("SELECT CourseID FROM GroupsCourses WHERE GroupID=(SELECT GroupID FROM Groups WHERE "
             "Title='A-1')");
    QList<qint64> shown = tags(Child<ListView>(*frm, "lvGroupCourses"));
    std::sort(linked.begin(), linked.end());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, linked);
    const int last = Child<ListView>(*frm, "lvCourses")->Count() - 1;
    // In title order the last row is the disabled xAlgebra.
    ASSERT_EQ(Child<ListView>(*frm, "lvCourses")->Text(last), "xAlgebra");
    EXPECT_TRUE(RowIcon(*Child<ListView>(*frm, "lvCourses"), last).isNull()); // not enabled: no picture
    // Row 0, Biology, is enabled and has a picture.
    EXPECT_FALSE(RowIcon(*Child<ListView>(*frm, "lvCourses"), 0).isNull());

    // Choosing Zoology reloads its groups (Z-1, Z-2) and the courses of Z-1.
    clickItem(Child<ListView>(*frm, "lvDivisions"), 2);
    // The click moves the division data set as well as the list.
    EXPECT_EQ(DM->qDivisionTitle->AsString(), "Zoology");
    EXPECT_EQ(tags(Child<ListView>(*frm, "lvGroups")),
              keys("SELECT GroupID FROM Groups WHERE DivisionID=:D ORDER BY Title",
                   {Child<ListView>(*frm, "lvDivisions")->Tag(2)}));
    // Z-1 sorts before Z-2, so the group's courses shown are those of Z-1: Chemistry only.
    ASSERT_EQ(Child<ListView>(*frm, "lvGroupCourses")->Count(), 1);
    EXPECT_EQ(Child<ListView>(*frm, "lvGroupCourses")->Text(0), "Chemistry");
    EXPECT_EQ(Child<ListView>(*frm, "lvGroupCourses")->Tag(0),
              keys("SELECT CourseID FROM Courses WHERE Title='Chemistry'")[0]);

    // New rows and a reopen: the tags follow the new order.
    DM->Connection->ExecSQL("INSERT INTO Courses (Enabled, Title, Path) VALUES (1, 'Astronomy', '/c/a')");
    DM->Connection->ExecSQL("UPDATE Courses SET Enabled=1 WHERE Title='xAlgebra'");
    DM->qCourse->Close();
    DM->qCourse->Open();
    EXPECT_EQ(Child<ListView>(*frm, "lvCourses")->Text(0), "Astronomy");
    EXPECT_EQ(tags(Child<ListView>(*frm, "lvCourses")), keys("SELECT CourseID FROM Courses ORDER BY Title"));
    const ListView &courses = *Child<ListView>(*frm, "lvCourses");
    EXPECT_FALSE(RowIcon(courses, courses.Count() - 1).isNull()); // xAlgebra now enabled
}

// ---------------------------------------------------------------- side list and pages

TEST_F(MainWindow, StartsOnTheWelcomePageAndShowsTheEditorOnce)
{
    // Before any configuration only the welcome layout and menuMain show. The editor's bars, pages
    // and side list are hidden, and the side list is empty.
    EXPECT_FALSE(Child<QWidget>(*frm, "ltWelcome")->isHidden());
    EXPECT_TRUE(Child<QTabWidget>(*frm, "tcMain")->isHidden());
    EXPECT_TRUE(Child<QToolBar>(*frm, "tbMain")->isHidden());
    EXPECT_TRUE(Child<QListWidget>(*frm, "lvMenu")->isHidden());
    EXPECT_TRUE(Child<QStatusBar>(*frm, "StatusBar")->isHidden());
    EXPECT_TRUE(Child<QMenuBar>(*frm, "MenuBar")->isHidden());
    EXPECT_FALSE(Child<QMenuBar>(*frm, "menuMain")->isHidden());
    // The tab bar stays hidden: pages are switched only through the side list.
    EXPECT_TRUE(Child<QTabWidget>(*frm, "tcMain")->tabBar()->isHidden());
    EXPECT_EQ(Child<QTabWidget>(*frm, "tcMain")->currentWidget(), Child<QWidget>(*frm, "tabMain"));
    EXPECT_EQ(Child<QListWidget>(*frm, "lvMenu")->count(), 0);
    EXPECT_EQ(frm->windowTitle(), "Morvel Configurator");

    const QString path = openConfig(SampleDivisions, SampleCourses);
    EXPECT_TRUE(Child<QWidget>(*frm, "ltWelcome")->isHidden());
    EXPECT_FALSE(Child<QTabWidget>(*frm, "tcMain")->isHidden());
    EXPECT_FALSE(Child<QToolBar>(*frm, "tbMain")->isHidden());
    EXPECT_FALSE(Child<QStatusBar>(*frm, "StatusBar")->isHidden());
    // The status label shows what openConfig returned.
    EXPECT_EQ(Child<QLabel>(*frm, "lblConfigFileName")->text(), path);
    ASSERT_EQ(Child<QListWidget>(*frm, "lvMenu")->count(), 4);
    const char *texts[] = {"Main", "Courses", "Groups", "Report"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Child<QListWidget>(*frm, "lvMenu")->item(i)->text(), texts[i]);
        EXPECT_FALSE(Child<QListWidget>(*frm, "lvMenu")->item(i)->icon().isNull());
    }
    // Row 0, Main, is current, matching tabMain.
    EXPECT_EQ(Child<QListWidget>(*frm, "lvMenu")->currentRow(), 0);

    // Side list rows select pages in the same order, so row 2 shows the groups page and row 3 the
    // report page.
    clickItem(Child<QListWidget>(*frm, "lvMenu"), 2);
    EXPECT_EQ(Child<QTabWidget>(*frm, "tcMain")->currentWidget(), Child<QWidget>(*frm, "tabGroups"));
    clickItem(Child<QListWidget>(*frm, "lvMenu"), 3);
    EXPECT_EQ(Child<QTabWidget>(*frm, "tcMain")->currentWidget(), Child<QWidget>(*frm, "tabReport"));

    // A second configuration keeps the page and the side list as they are.
    const QString second = openConfig({}, {});
    // Still four rows: the side list is filled once, not once per configuration.
    EXPECT_EQ(Child<QListWidget>(*frm, "lvMenu")->count(), 4);
    EXPECT_EQ(Child<QTabWidget>(*frm, "tcMain")->currentWidget(), Child<QWidget>(*frm, "tabReport"));
    EXPECT_EQ(Child<QLabel>(*frm, "lblConfigFileName")->text(), second);
}

TEST_F(MainWindow, ClickingADivisionHidesTheAddDivisionHint)
{
    openConfig(SampleDivisions, {});
    Child<QTabWidget>(*frm, "tcMain")->setCurrentWidget(Child<QWidget>(*frm, "tabGroups"));
    // The hint is shown by hand first, so that the click's hiding of it can be seen.
    Child<QLabel>(*frm, "lblAddDivision")->show();
    // Row 1 is Maths.
    clickItem(Child<ListView>(*frm, "lvDivisions"), 1);
    EXPECT_TRUE(Child<QLabel>(*frm, "lblAddDivision")->isHidden());
}

TEST_F(MainWindow, ApplicationHideMinimises)
{
    // The action must report that it ran, and the window must end minimised.
    EXPECT_TRUE(frm->Execute(Child<QAction>(*frm, "ApplicationHide")));
    EXPECT_TRUE(frm->windowState() & Qt::WindowMinimized);
}

// ---------------------------------------------------------------- bounds

struct BoundsCase {
    // The stored bounds before correction, the screen size, and the bounds expected after
    // correction.
    int top, left, width, height;
    QSize screen;
    int wantTop, wantLeft, wantWidth, wantHeight;
};

// CorrectBounds is static, so these cases need no window and no fixture state.
class Bounds : public ::testing::TestWithParam<BoundsCase>
{
};

TEST_P(Bounds, Corrected)
{
    const BoundsCase &c = GetParam();
    // A settings object made only for this case, with just the four bounds set.
    TConfigManagerSettings s;
    s.SetMainFormTop(c.top);
    s.SetMainFormLeft(c.left);
    s.SetMainFormWidth(c.width);
    s.SetMainFormHeight(c.height);
    // Corrects the settings in place for the given screen size.
    TfrmMain::CorrectBounds(s, c.screen);
    EXPECT_EQ(s.MainFormTop(), c.wantTop);
    EXPECT_EQ(s.MainFormLeft(), c.wantLeft);
    EXPECT_EQ(s.MainFormWidth(), c.wantWidth);
    EXPECT_EQ(s.MainFormHeight(), c.wantHeight);
}

// Worked from the cases: a stored 0 x 0 size becomes 900 x 600, a top of 0 becomes (1080 - 600) /
// 2 = 240 and a left of 0 becomes (1920 - 900) / 2 = 510. On a 1366 x 767 screen these are 233 and
// 83, with the half pixel dropped. 149 x 99 and negative sizes are replaced, while 150 x 100 is
// kept. The last case's left of 510 equals (1920 - 900) / 2 and not the centre of a 1600-wide
// window.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, Bounds,
    ::testing::Values(BoundsCase{0, 0, 0, 0, {1920, 1080}, 240, 510, 900, 600}, // first run
                      BoundsCase{0, 0, 900, 600, {1366, 767}, 83, 233, 900, 600},
                      BoundsCase{10, 10, 149, 99, {1920, 1080}, 10, 10, 900, 600},
                      BoundsCase{10, 10, 150, 100, {1920, 1080}, 10, 10, 150, 100},
                      BoundsCase{10, 10, -5, -1, {1920, 1080}, 10, 10, 900, 600},
                      BoundsCase{
                          -20, 7, 800, 500, {1920, 1080}, -20, 7, 800, 500}, // only exactly 0 is replaced
                      BoundsCase{0, 300, 800, 500, {1920, 1080}, 240, 300, 800, 500},
                      BoundsCase{100, 0, 1600, 500, {1920, 1080}, 100, 510, 1600, 500})); // not centred

// A top of -20, a left of 35 and a width of 640 are kept. A height of 99 is replaced by 600, and
// the settings themselves change with it.
TEST_F(MainWindow, StoredBoundsAreAppliedAtStartAndWrittenAtClose)
{
    stop();
    // The data module is made before the settings are written and the window after them, so the
    // window starts from these values.
    dm = std::make_unique<TDM>();
    Settings->SetMainFormTop(-20);
    Settings->SetMainFormLeft(35);
    Settings->SetMainFormWidth(640);
    Settings->SetMainFormHeight(99);
    frm = std::make_unique<TfrmMain>();
    EXPECT_EQ(frm->geometry().top(), -20);
    EXPECT_EQ(frm->geometry().left(), 35);
    EXPECT_EQ(frm->width(), 640);
    EXPECT_EQ(frm->height(), 600);
    // The correction is written back into the settings, not only applied to the window.
    EXPECT_EQ(Settings->MainFormHeight(), 600);

    frm->show();
    frm->resize(700, 500);
    EXPECT_TRUE(frm->close());
    // The close wrote settings.json, and its bounds are the ones the window had when it closed.
    const auto json = nlohmann::json::parse(testsupport::readAll(SettingsPath()).toStdString());
    EXPECT_EQ(json["mainFormWidth"], 700);
    EXPECT_EQ(json["mainFormHeight"], 500);
    // Left and top are compared with the window's geometry, because the window system may place
    // the shown window elsewhere.
    EXPECT_EQ(json["mainFormLeft"], frm->geometry().left());
    EXPECT_EQ(json["mainFormTop"], frm->geometry().top());
}

TEST_F(MainWindow, SettingsAreWrittenBeforePendingEditsArePostedAndARefusedPostKeepsTheWindowOpen)
{
    openConfig(SampleDivisions, SampleCourses);
    DM->qMainViewMenu->SetAsBoolean(false); // a pending option change
    DM->qCourse->Append();
    DM->qCourseTitle->SetAsString("Biology"); // already taken: the post is refused by SQLite
    frm->resize(810, 610);
    // The file is removed so that finding it afterwards proves this close wrote it.
    QFile::remove(SettingsPath());

    // The error, then the question whether to discard what could not be saved: No keeps the window.
    dialogs.Answer(DialogButton::No);
    // The refused post stops the close, and close returns false.
    EXPECT_FALSE(frm->close());
    EXPECT_TRUE(frm->isVisible());
    // Exactly two dialogs: SQLite's error, then the question, which the scripted answer turns down
    // with No.
    ASSERT_EQ(dialogs.AskedDialogs().size(), 2);
    EXPECT_EQ(dialogs.AskedDialogs()[0].caption, "Configuration Error");
    EXPECT_TRUE(dialogs.AskedDialogs()[0].text.contains("UNIQUE constraint failed"))
        << dialogs.AskedDialogs()[0].text.toStdString();
    EXPECT_EQ(dialogs.AskedDialogs()[1].request, ScriptedDialogService::Request::Ask);
    // settings.json was written first; the options posted before the refused row; the connection stays.
    EXPECT_EQ(nlohmann::json::parse(testsupport::readAll(SettingsPath()).toStdString())["mainFormWidth"],
              810);
    // ViewMenu reads 0, so the option change was posted before the course row failed.
    EXPECT_EQ(scalar("SELECT ViewMenu FROM Main").toInt(), 0);
    EXPECT_TRUE(DM->Connection->Connected());
    // The refused row stays in insert state so that it can be mended.
    EXPECT_EQ(DM->qCourse->State(), DbDataSetState::Insert);

    // Mended, closing again runs every step again and succeeds.
    DM->qCourseTitle->SetAsString("Botany");
    // This time the settings, the options and the mended row all go through, and the close ends
    // with the connection closed.
    EXPECT_TRUE(frm->close());
    EXPECT_FALSE(DM->Connection->Connected());
    // Reopened only to count the saved row.
    DM->Connection->Open();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Courses WHERE Title='Botany'").toInt(), 1);
}

// Under a file-size limit (ulimit -f) writing settings.json fails like a full disk instead of ending
// the program: the error names the file and the system's reason, and the window stays. The limit is
// set in a child process, so it holds for nothing else.
TEST_F(MainWindow, SettingsWriteBeyondTheFileSizeLimitIsReportedAndTheWindowStays)
{
    // A pipe carries the child's report back, since checks made inside the child would not reach
    // this process's results.
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    // Flushes the stdio buffers before fork, so text buffered so far is not written twice, once by
    // each process.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(channel[0]);
        Application::PrepareProcess(); // as the program's start-up does
        // A 64-byte limit, soft and hard, on any file the child writes.
        const rlimit limit{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        dialogs.Answer(DialogButton::No);
        const bool closed = frm->close();
        // Report lines: closed or open, visible or hidden, then one line per dialog text in the
        // order asked.
        QStringList report{closed ? "closed" : "open", frm->isVisible() ? "visible" : "hidden"};
        for (const ScriptedDialogService::Asked &asked : dialogs.AskedDialogs())
            report << asked.text;
        const QByteArray bytes = report.join('\n').toUtf8();
        // Every byte must go out. _exit then leaves without running the copied process's
        // destructors, and exit code 3 marks a short write for the parent.
        const bool written = ::write(channel[1], bytes.constData(), size_t(bytes.size())) == bytes.size();
        ::_exit(written ? 0 : 3);
    }
    ::close(channel[1]);
    QByteArray bytes;
    char buffer[4096];
    // Reads until end of file, which comes once the child's write end is closed at its exit.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal, such as SIGXFSZ, shows up here instead of as a short report.
    ASSERT_TRUE(WIFEXITED(status)) << "the child was ended by signal " << WTERMSIG(status);
    ASSERT_EQ(WEXITSTATUS(status), 0);

    const QStringList report = QString::fromUtf8(bytes).split('\n');
    // Four lines: the two states, the error, then the question.
    ASSERT_EQ(report.size(), 4) << bytes.toStdString();
    EXPECT_EQ(report[0], "open");
    EXPECT_EQ(report[1], "visible");
    EXPECT_TRUE(report[2].contains(SettingsPath())) << report[2].toStdString();
    // The error carries the system's text for EFBIG, in the local encoding.
    EXPECT_TRUE(report[2].contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << report[2].toStdString();
    EXPECT_EQ(report[3], "The changes could not be saved. Discard them and continue?");
    // Nothing is at the settings path afterwards, not even a cut-off file.
    EXPECT_FALSE(QFile::exists(SettingsPath()));
}

TEST_F(MainWindow, ClosingWithoutAConfigurationWritesTheSettingsOnly)
{
    // With no configuration open, the close asks nothing and writes settings.json.
    EXPECT_FALSE(QFile::exists(SettingsPath()));
    EXPECT_TRUE(frm->close());
    EXPECT_TRUE(QFile::exists(SettingsPath()));
    EXPECT_TRUE(dialogs.AskedDialogs().isEmpty());
}

// ---------------------------------------------------------------- bad input

TEST_F(MainWindow, DatabaseErrorInAHandlerIsShownAndTheWindowGoesOn)
{
    openConfig(SampleDivisions, SampleCourses);
    Child<QTabWidget>(*frm, "tcMain")->setCurrentWidget(Child<QWidget>(*frm, "tabGroups"));
    DM->qDivision->Append();
    DM->qDivisionTitle->SetAsString("Arts"); // taken
    DM->qDivisionPath->SetAsString("/x");
    // The index of the new, unposted row.
    const int pending = DM->qDivision->CurrentRow();

    clickItem(Child<ListView>(*frm, "lvDivisions"), 0); // leaving the row posts it, which SQLite refuses
    ASSERT_EQ(dialogs.AskedDialogs().size(), 1);
    EXPECT_EQ(dialogs.AskedDialogs()[0].caption, "Configuration Error");
    EXPECT_TRUE(dialogs.AskedDialogs()[0].text.contains("Divisions.Title"));
    // The data set and the list both stay on the refused row instead of moving to the clicked one.
    EXPECT_EQ(DM->qDivision->CurrentRow(), pending);
    EXPECT_EQ(Child<ListView>(*frm, "lvDivisions")->CurrentRow(), pending);

    // The window goes on: the row is dropped, the list follows, actions still run.
    DM->qDivision->Cancel();
    // Row 1 is Maths.
    clickItem(Child<ListView>(*frm, "lvDivisions"), 1);
    EXPECT_EQ(DM->qDivisionTitle->AsString(), "Maths");
    EXPECT_TRUE(frm->Execute(Child<QAction>(*frm, "DivisionSetEditMode")));
    frm->Updater()->UpdateActions();
    EXPECT_TRUE(Child<QAction>(*frm, "DivisionDel")->isEnabled());
}

TEST_F(MainWindow, UnreadableSettingsFileStillLetsTheEditorStart)
{
    const QString path = SettingsPath();
    stop();
    // '[1, 2' is cut-off JSON.
    ASSERT_TRUE(testsupport::writeAll(path, "[1, 2"));
    // During this start a load error goes through the same report that start-up uses, which asks
    // one dialog. The handler is cleared right after, so later starts do not report this way.
    TDM::SetLoadErrorHandler([](const std::exception &) { ErrorBoundary::ReportCurrentException(); });
    start();
    TDM::SetLoadErrorHandler({});
    ASSERT_EQ(dialogs.AskedDialogs().size(), 1);
    EXPECT_FALSE(dialogs.AskedDialogs()[0].text.isEmpty());
    // Settings exist even though the file could not be read.
    ASSERT_NE(Settings, nullptr);
    // The default width, unless the screen is narrower (the offscreen one is 800 wide).
    EXPECT_EQ(frm->width(), qMin(900, QGuiApplication::primaryScreen()->availableSize().width()));
    EXPECT_EQ(frm->height(), 600);
    // The welcome page still shows.
    EXPECT_FALSE(Child<QWidget>(*frm, "ltWelcome")->isHidden());
}

// A settings file the editor cannot read is reported with its path at start, and its bytes stay
// where they are through the whole run, the close included: the user mends it and has every setting
// back. A file that reads as JSON with one member of the wrong kind is not unreadable: the rest of it
// is taken, and the close writes the settings as usual.
struct BrokenSettingsCase {
    const char *name;
    // The whole content written to settings.json before the start.
    QByteArray bytes;
    const char *reason; // what the report says besides the file; empty when nothing is reported
};

// Names a case in the test output by its name instead of by its bytes.
void PrintTo(const BrokenSettingsCase &c, std::ostream *os)
{
    *os << c.name;
}

// Unlike MainWindow, it adds no start() to SetUp; the test writes the file before starting.
class BrokenSettings : public EditorFixture, public ::testing::WithParamInterface<BrokenSettingsCase>
{
};

// A stored file with top 40, left 50, a 700 x 500 size, the Dark style and one recent file. The
// outer object is left open, so each case adds its own ending.
const QByteArray kStoredSettings =
    R"({"mainFormTop":40,"mainFormLeft":50,"mainFormWidth":700,"mainFormHeight":500,"style":"Dark",)"
    R"("mRU":{"items":{"ownsObjects":true,"listHelper":[1],"items":[{"filename":"\/data\/a.mvcfg",)"
    R"("caption":""}]},"maxCount":10})";

TEST_P(BrokenSettings, TheFileIsNamedAndKeptOrReadAsFarAsItGoes)
{
    const BrokenSettingsCase &c = GetParam();
    const QString path = SettingsPath();
    stop();
    // The settings folder may not exist yet.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    ASSERT_TRUE(testsupport::writeAll(path, c.bytes));
    // As start-up reports it.
    TDM::SetLoadErrorHandler([](const std::exception &) { ErrorBoundary::ReportCurrentException(); });
    start();
    TDM::SetLoadErrorHandler({});
    // The window is resized so that the written width, 640, can be told apart from the stored 700.
    frm->resize(640, 480);

    // An empty reason marks the case that is read instead of reported.
    if (*c.reason) {
        ASSERT_EQ(Errors().size(), 1);
        // The report gives the path in double quotes.
        EXPECT_TRUE(Errors()[0].contains("\"" + path + "\"")) << Errors()[0].toStdString();
        EXPECT_TRUE(Errors()[0].contains(QString::fromUtf8(c.reason))) << Errors()[0].toStdString();
        EXPECT_TRUE(DM->SettingsFileUnreadable());
        // Nothing, including recent files, is taken from a file that could not be read.
        EXPECT_TRUE(RecentFiles().isEmpty());
        EXPECT_TRUE(closeWindow());
        // The close leaves the bytes as they were.
        EXPECT_EQ(testsupport::readAll(path), c.bytes);
        // Only settings.json matches 'settings.json*', so no second file was left beside it.
        EXPECT_EQ(QDir(QFileInfo(path).path()).entryList({"settings.json*"}, QDir::Files),
                  QStringList{"settings.json"});
    } else {
        EXPECT_TRUE(dialogs.AskedDialogs().isEmpty());
        EXPECT_FALSE(DM->SettingsFileUnreadable());
        EXPECT_EQ(RecentFiles(), QStringList{"/data/a.mvcfg"});
        EXPECT_TRUE(closeWindow());
        const nlohmann::json written = SettingsJson();
        ASSERT_TRUE(written.is_object());
        // The style and the recent file come from the file, and the width comes from the window;
        // only the member of the wrong kind is dropped.
        EXPECT_EQ(written["style"], "Dark");
        EXPECT_EQ(written["mainFormWidth"], 640);
        EXPECT_EQ(written["mRU"]["items"]["items"][0]["filename"], "/data/a.mvcfg");
    }
}

// The first three cases end unreadable: a trailing comma, an array instead of an object, and the
// first half of the bytes. The fourth swaps the first member for a string and closes the object.
// The last argument names each test by its case.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, BrokenSettings,
    ::testing::Values(
        BrokenSettingsCase{"TrailingComma", kStoredSettings + ",}", "The input value is not a valid Object"},
        BrokenSettingsCase{"NoObject", "[" + kStoredSettings + "}]", "The input value is not a valid Object"},
        BrokenSettingsCase{"CutShort", kStoredSettings.left(kStoredSettings.size() / 2),
                           "The input value is not a valid Object"},
        BrokenSettingsCase{
            "OneMemberOfTheWrongKind",
            R"({"mainFormTop":"forty",)" + kStoredSettings.mid(kStoredSettings.indexOf(',') + 1) + "}", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// Mending the kept file by hand brings every setting back at the next start.
TEST_F(MainWindow, AMendedSettingsFileIsReadAtTheNextStart)
{
    const QString path = SettingsPath();
    stop();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    // The trailing-comma file from the first case.
    ASSERT_TRUE(testsupport::writeAll(path, kStoredSettings + ",}"));
    start();
    // The close must keep the broken bytes, so the file read next still ends in ',}'.
    EXPECT_TRUE(closeWindow());
    stop();

    QByteArray mended = testsupport::readAll(path);
    ASSERT_TRUE(mended.endsWith(",}"));
    // Removes the comma two bytes from the end and keeps the closing brace, which leaves valid
    // JSON.
    mended.remove(mended.size() - 2, 1);
    ASSERT_TRUE(testsupport::writeAll(path, mended));
    start();
    EXPECT_FALSE(DM->SettingsFileUnreadable());
    // Every stored setting is back: the style, the recent file and the width.
    EXPECT_EQ(Settings->Style(), "Dark");
    EXPECT_EQ(RecentFiles(), QStringList{"/data/a.mvcfg"});
    EXPECT_EQ(Settings->MainFormWidth(), 700);
}

} // namespace

// ---------------------------------------------------------------- layout

namespace
{

// Saves a picture of the window when MORVEL_SCREENSHOT_DIR names a folder (for looking at by eye).
void keepPicture(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("MORVEL_SCREENSHOT_DIR");
    // With the variable unset or empty, nothing is saved.
    if (!folder.isEmpty())
        window->grab().save(folder + "/" + name + ".png");
}

QRect inWindow(QWidget *w)
{
    // The widget's rectangle in its top-level window's coordinates, so widgets under different
    // parents can be compared.
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

TEST_F(MainWindow, LaidOutAsDeclared)
{
    // The translated texts are put in force before the restart, so the window is built with them.
    // The Clear at the end of the test puts the stored texts back.
    EditorLanguage::Start();
    stop();
    start();
    frm->resize(900, 600);
    QTest::qWait(50);
    keepPicture(frm.get(), "welcome");
    // The create panel shows on the welcome page and the settings panel does not.
    EXPECT_FALSE(Child<WelcomePanel>(*frm, "panWelcomeCreate")->isHidden());
    EXPECT_TRUE(Child<WelcomePanel>(*frm, "panWelcomeSettings")->isHidden());

    openConfig(SampleDivisions, SampleCourses, SampleLinks);
    QTest::qWait(50);
    const QRect side = inWindow(Child<QListWidget>(*frm, "lvMenu")),
                pages = inWindow(Child<QTabWidget>(*frm, "tcMain")),
                tools = inWindow(Child<QToolBar>(*frm, "tbMain")),
                status = inWindow(Child<QStatusBar>(*frm, "StatusBar"));
    // The side list is 200 pixels wide.
    EXPECT_EQ(side.width(), 200);
    // The side list keeps 2 pixels on its right and the pages 5 on their left.
    EXPECT_EQ(pages.left() - side.right() - 1, 7);
    EXPECT_GE(pages.width(), 600);
    // The tool bar sits wholly above the side list, and the status bar wholly below it, at the
    // window's bottom edge.
    EXPECT_LE(tools.bottom(), side.top());
    EXPECT_EQ(tools.height(), 40);
    EXPECT_GE(status.top(), side.bottom());
    EXPECT_EQ(status.bottom(), frm->height() - 1);
    // The file name's text keeps 3 pixels to the left and right and 1 above and below.
    const QLabel *fileName = Child<QLabel>(*frm, "lblConfigFileName");
    const int m = fileName->margin();
    // contentsRect shrunk by the margin must equal the label shrunk by 3 pixels at the sides and 1
    // at the top and bottom.
    EXPECT_EQ(fileName->contentsRect().adjusted(m, m, -m, -m), fileName->rect().adjusted(3, 1, -3, -1));

    const char *names[] = {"page-main", "page-courses", "page-groups", "page-report"};
    for (int i = 0; i < 4; ++i) {
        // Each page is shown by a click in the side list and pictured. The loop ends on the groups
        // page, which the checks below measure.
        clickItem(Child<QListWidget>(*frm, "lvMenu"), i);
        QTest::qWait(30);
        keepPicture(frm.get(), names[i]);
    }
    // On the groups page: three columns left to right, each header's toggle at its right end.
    const QRect divisions = inWindow(Child<QWidget>(*frm, "ltDivisions")),
                groups = inWindow(Child<QWidget>(*frm, "ltGroups")),
                groupCourses = inWindow(Child<QWidget>(*frm, "ltGroupCourses"));
    EXPECT_LT(divisions.right(), groups.left());
    EXPECT_LT(groups.right(), groupCourses.left());
    for (QToolButton *b : {Child<QToolButton>(*frm, "Button1"), Child<QToolButton>(*frm, "Button2"),
                           Child<QToolButton>(*frm, "Button4")}) {
        const QRect header = inWindow(b->parentWidget()), button = inWindow(b);
        // Each toggle is 40 x 31 and ends within 3 pixels of its header's right edge.
        EXPECT_EQ(button.size(), QSize(40, 31));
        EXPECT_LE(header.right() - button.right(), 3);
    }
    // Puts the stored texts back for the tests that follow.
    TranslationTable::Clear();
}

// On a window of 900 x 600 with the Russian texts: no caption runs into a button or a panel edge,
// and the group's courses are not squeezed by the two columns before them.
TEST_F(MainWindow, CaptionsFitANarrowWindow)
{
    EditorLanguage::Start();
    stop();
    start();
    frm->resize(900, 600);
    QTest::qWait(50);
    for (WelcomePanel *panel :
         {Child<WelcomePanel>(*frm, "panWelcomeCreate"), Child<WelcomePanel>(*frm, "panWelcomeOpen"),
          Child<WelcomePanel>(*frm, "panWelcomeHelp")}) {
        for (CaptionLabel *header : panel->findChildren<CaptionLabel *>()) {
            // The header shows its whole text, not a shortened one.
            EXPECT_EQ(header->ShownText(), header->text()) << header->objectName().toStdString();
            const QRect area(header->mapTo(panel, header->TextArea().topLeft()), header->TextArea().size());
            // The text's width in the font it is actually drawn with.
            const int needed = QFontMetrics(header->ShownFont()).horizontalAdvance(header->text());
            // Centred text keeps at least 6 pixels from the panel's right edge.
            EXPECT_LE(area.center().x() + needed / 2, panel->width() - 6)
                << header->objectName().toStdString();
        }
    }

    openConfig(SampleDivisions, SampleCourses, SampleLinks);
    // Row 2 shows the groups page.
    clickItem(Child<QListWidget>(*frm, "lvMenu"), 2);
    QTest::qWait(50);
    const int divisions = Child<QWidget>(*frm, "ltDivisions")->width(),
              groups = Child<QWidget>(*frm, "ltGroups")->width(),
              groupCourses = Child<QWidget>(*frm, "ltGroupCourses")->width();
    // At 900 wide the first two columns give up width below their declared 268 and 297.
    EXPECT_LT(divisions, 268);
    EXPECT_LT(groups, 297);
    // The third column keeps at least 80 % of the first column's width. Multiplying both sides (by
    // 10 and by 8) keeps the test in whole numbers.
    EXPECT_GE(groupCourses * 10, divisions * 8) << divisions << " " << groups << " " << groupCourses;
    const struct {
        CaptionLabel *header;
        QToolButton *toggle;
    } headers[] = {{Child<CaptionLabel>(*frm, "lblDivisions"), Child<QToolButton>(*frm, "Button1")},
                   {Child<CaptionLabel>(*frm, "Label1"), Child<QToolButton>(*frm, "Button2")},
                   {Child<CaptionLabel>(*frm, "lblCoursesOfGroup"), Child<QToolButton>(*frm, "Button4")}};
    // Each caption's text ends left of its toggle button.
    for (const auto &h : headers)
        EXPECT_LT(h.header->TextArea().right(), h.toggle->geometry().left())
            << h.header->objectName().toStdString();

    // With room to spare the declared widths hold and the group's courses take the rest.
    frm->resize(1300, 600);
    QTest::qWait(50);
    // At 1300 wide the declared widths hold, and the group's courses take the rest.
    EXPECT_EQ(Child<QWidget>(*frm, "ltDivisions")->width(), 268);
    EXPECT_EQ(Child<QWidget>(*frm, "ltGroups")->width(), 297);
    EXPECT_GT(Child<QWidget>(*frm, "ltGroupCourses")->width(), 297);
    TranslationTable::Clear();
}

} // namespace

// ---------------------------------------------------------------- translated and stored texts

namespace
{

TEST_F(MainWindow, TranslatedTextsAndTextsShownAsStored)
{
    const QString path = openConfig(SampleDivisions, SampleCourses);
    EditorLanguage::Start(); // the windows show their texts afresh when the change reaches them
    // Delivers the queued language-change events now instead of waiting for the loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(Child<QCheckBox>(*frm, "AutoConfig")->text(),
              QString::fromUtf8("Автоматическая конфигурация групп и курсов"));
    EXPECT_EQ(Child<CaptionLabel>(*frm, "lblCourses")->text(), QString::fromUtf8("Курсы"));
    // Window title, main menu, action texts, hints, side list and list items stay as stored.
    EXPECT_EQ(frm->windowTitle(), "Morvel Configurator");
    // The menu title is compared as shown by testsupport::shownText.
    EXPECT_EQ(testsupport::shownText(Child<QMenu>(*frm, "mitFile")->title()), "File");
    EXPECT_EQ(testsupport::shownText(Child<QAction>(*frm, "FileOpen")->text()), "Open...");
    EXPECT_EQ(Child<QAction>(*frm, "GroupSetEditMode")->toolTip(), "Set selection mode");
    EXPECT_EQ(Child<QListWidget>(*frm, "lvMenu")->item(0)->text(), "Main");
    EXPECT_EQ(Child<QTabWidget>(*frm, "tcMain")->tabText(0), "Main");
    EXPECT_EQ(Child<QComboBox>(*frm, "cbReportFormat")->itemText(1), "PDF");
    // The status bar keeps the open file's path when the table is put in force again.
    EditorLanguage::Reapply();
    // The re-applied table must not overwrite the status label with a translated text.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(Child<QLabel>(*frm, "lblConfigFileName")->text(), path);
    EXPECT_EQ(DM->Translate("Version"), QString::fromUtf8("Версия"));
    // A text missing from the table gives an empty string, not the text itself.
    EXPECT_EQ(DM->Translate("No such text"), QString());
    // Clear brings the stored English texts back once the change is delivered, and the file path
    // stays.
    TranslationTable::Clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(Child<QCheckBox>(*frm, "AutoConfig")->text(), "Auto configuration");
    EXPECT_EQ(Child<QLabel>(*frm, "lblConfigFileName")->text(), path);
}

} // namespace
