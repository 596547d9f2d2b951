// The record the window acts on is one its list shows: after a list is read again while its search
// hides the record that was current, the first record shown becomes current; when the search shows
// none, no record is current, its details are empty and the actions that need one are disabled.
#include "EditorFixture.h"

#include <Courses.h>
#include <db/DbDataSet.h>
#include <ui/ListView.h>
#include <ui/ModalRunner.h>

#include <QAction>
#include <QPushButton>
#include <cstring>
#include <functional>

namespace
{

// D-big comes first by title and holds G-big (with Alpha), G-one and G-one2 (with Beta); D-one2
// holds G-three (with Beta). Zulu is in no group.
const char *const kSeed = R"(
INSERT INTO Divisions (DivisionID, Enabled, Title, Path) VALUES (1, 1, 'D-big', '/d/big');
INSERT INTO Divisions (DivisionID, Enabled, Title, Path) VALUES (2, 1, 'D-one', '/d/one');
INSERT INTO Divisions (DivisionID, Enabled, Title, Path) VALUES (3, 1, 'D-one2', '/d/one2');
INSERT INTO Groups (GroupID, DivisionID, Enabled, Title, Path) VALUES (10, 1, 1, 'G-big', '/g/big');
INSERT INTO Groups (GroupID, DivisionID, Enabled, Title, Path) VALUES (11, 1, 1, 'G-one', '/g/one');
INSERT INTO Groups (GroupID, DivisionID, Enabled, Title, Path) VALUES (12, 1, 1, 'G-one2', '/g/one2');
INSERT INTO Groups (GroupID, DivisionID, Enabled, Title, Path) VALUES (20, 3, 1, 'G-three', '/g/three');
INSERT INTO Courses (CourseID, Enabled, Title, Path) VALUES (100, 1, 'Alpha', '/c/alpha');
INSERT INTO Courses (CourseID, Enabled, Title, Path) VALUES (101, 1, 'Beta', '/c/beta');
INSERT INTO Courses (CourseID, Enabled, Title, Path) VALUES (102, 1, 'C-one', '/c/one');
INSERT INTO Courses (CourseID, Enabled, Title, Path) VALUES (103, 1, 'C-one2', '/c/one2');
INSERT INTO Courses (CourseID, Enabled, Title, Path) VALUES (104, 1, 'Zulu', '/c/zulu');
INSERT INTO GroupsCourses (GroupID, CourseID) VALUES (10, 100), (12, 101), (20, 101);
)";

// One record list with what belongs to it.
struct Kind {
    const char *list, *toggle, *del, *edit, *add, *table, *key;
};
const Kind kGroups{"lvGroups", "GroupSetEditMode", "GroupDel", "GroupEdit", "GroupAdd", "Groups", "GroupID"};
const Kind kDivisions{"lvDivisions", "DivisionSetEditMode", "DivisionDel", "DivisionEdit",
                      "DivisionAdd", "Divisions",           "DivisionID"};
const Kind kCourses{"lvCourses", "CourseSetEditMode", "CourseDel", "CourseEdit",
                    "CourseAdd", "Courses",           "CourseID"};

class SearchedListsTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        start();
    }

    // A fresh configuration from the seed, named after the case, with the search typed into a list.
    void OpenWithSearch(const QString &name, const Kind &kind, const char *search)
    {
        for (const char *list : {"lvCourses", "lvDivisions", "lvGroups"})
            Child<QLineEdit>(*Child<ListView>(*frm, list), "edSearch")->clear();
        openConfig(QString::fromUtf8(kSeed), name + QStringLiteral(".mvcfg"));
        Search(List(kind), QString::fromUtf8(search));
        frm->Updater()->UpdateActions();
    }

    ListView *List(const Kind &kind) const { return Child<ListView>(*frm, kind.list); }
    QAction *Action(const char *name) const { return Child<QAction>(*frm, name); }

    // The text of the list's current item; empty when none is current.
    static QString CurrentText(const ListView *list)
    {
        return list->CurrentRow() >= 0 ? list->Text(list->CurrentRow()) : QString();
    }

    // Renames the current record of the kind through its Edit action (to a title the search still
    // shows); answers whether the dialog opened, and in it the title it was opened with.
    bool RenameCurrent(const Kind &kind, const QString &title, QString &openedWith)
    {
        bool shown = false;
        ModalRunner::Scoped runner([&](QDialog &form) {
            shown = true;
            auto *edit = form.findChild<QLineEdit *>(QStringLiteral("edTitle"));
            openedWith = edit->text();
            edit->selectAll();
            QTest::keyClicks(edit, title);
            form.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            return form.result();
        });
        frm->Updater()->UpdateActions();
        run(Action(kind.edit));
        return shown;
    }

    // Adds these courses to the current group through the picker; answers whether it opened.
    bool AddCoursesToGroup(const QStringList &titles)
    {
        bool shown = false;
        ModalRunner::Scoped runner([&](QDialog &dialog) {
            shown = true;
            auto &picker = static_cast<TfrmCourses &>(dialog);
            for (const QString &title : titles)
                picker.lvCourses()->SetChecked(FindRow(*picker.lvCourses(), title), true);
            picker.findChild<QPushButton *>(QStringLiteral("btnAdd"))->click();
            return picker.result();
        });
        frm->Updater()->UpdateActions();
        run(Action("CourseGroupAdd"));
        return shown;
    }

    // What the window stands on once the list was read again: the current item (empty: none),
    // the lists of the groups page, and where Edit and adding courses to the group act.
    struct Expected {
        const char *current; // "" for none
        QStringList groups, groupCourses;
        qint64 key;         // of the current record, which Edit renames
        qint64 linkedGroup; // the group that adding a course links it to; 0: adding is disabled
    };

    void ExpectStandsOn(const Kind &kind, const Expected &e)
    {
        ListView *list = List(kind);
        EXPECT_EQ(CurrentText(list), QString::fromUtf8(e.current));
        EXPECT_EQ(Texts(Child<ListView>(*frm, "lvGroups")), e.groups);
        EXPECT_EQ(Texts(Child<ListView>(*frm, "lvGroupCourses")), e.groupCourses);

        // The actions that need a current record are enabled exactly when there is one: of the kind
        // read again, as expected; a division and a course stay current in the other lists, and a
        // group wherever the division has one.
        frm->Updater()->UpdateActions();
        const bool current = *e.current != '\0';
        const auto is = [&](const Kind &other) { return std::strcmp(kind.list, other.list) == 0; };
        const bool divisionCurrent = is(kDivisions) ? current : true;
        EXPECT_EQ(Action("DivisionEdit")->isEnabled(), divisionCurrent);
        EXPECT_EQ(Action("GroupAdd")->isEnabled(), divisionCurrent);
        EXPECT_EQ(Action("GroupEdit")->isEnabled(), is(kGroups) ? current : !e.groups.isEmpty());
        EXPECT_EQ(Action("CourseEdit")->isEnabled(), is(kCourses) ? current : true);
        EXPECT_EQ(Action("CourseGroupAdd")->isEnabled(), e.linkedGroup != 0);

        const QStringList before = Rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(kind.table));
        QString openedWith;
        const bool edited = RenameCurrent(kind, QStringLiteral("Renamed-one"), openedWith);
        if (*e.current == '\0') {
            EXPECT_FALSE(edited);
            EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(kind.table)), before);
        } else {
            EXPECT_TRUE(edited);
            EXPECT_EQ(openedWith, QString::fromUtf8(e.current));
            EXPECT_EQ(
                Rows(QStringLiteral("SELECT %1 FROM %2 WHERE Title='Renamed-one'").arg(kind.key, kind.table)),
                QStringList{QString::number(e.key)});
        }

        const QStringList links =
            Rows(QStringLiteral("SELECT GroupID || '-' || CourseID FROM GroupsCourses"));
        const bool added = AddCoursesToGroup({QStringLiteral("Zulu")});
        EXPECT_EQ(added, e.linkedGroup != 0);
        if (e.linkedGroup != 0)
            EXPECT_EQ(Rows(QStringLiteral("SELECT GroupID FROM GroupsCourses WHERE CourseID=104")),
                      QStringList{QString::number(e.linkedGroup)});
        else
            EXPECT_EQ(Rows(QStringLiteral("SELECT GroupID || '-' || CourseID FROM GroupsCourses")), links);
        // Nothing went wrong on the way, in any box.
        EXPECT_TRUE(Errors().isEmpty()) << Errors().join('\n').toStdString();
    }

    // Runs the kind's Edit action with the dialog shown and active, as the user has it.
    bool EditWith(const Kind &kind, const std::function<int(QDialog &form, QLineEdit *title)> &user)
    {
        bool shown = false;
        ModalRunner::Scoped runner([&](QDialog &form) {
            shown = true;
            form.show();
            form.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
            return user(form, form.findChild<QLineEdit *>(QStringLiteral("edTitle")));
        });
        frm->Updater()->UpdateActions();
        run(Action(kind.edit));
        return shown;
    }

    static int Press(QDialog &form, const char *button)
    {
        form.findChild<QPushButton *>(QString::fromLatin1(button))->click();
        return form.result();
    }
};

// The three record lists, the text each is searched for, its first record the search shows, and the
// one after it.
const struct Searched {
    const Kind &kind;
    const char *first, *second;
} kSearched[] = {
    {kGroups, "G-one", "G-one2"},
    {kDivisions, "D-one", "D-one2"},
    {kCourses, "C-one", "C-one2"},
};

} // namespace

// A delete run reads its list again; the search still hides the record the reread makes current.
TEST_F(SearchedListsTest, DeleteRunWithASearchLeavesTheFirstShownRecordCurrentOrNone)
{
    const struct {
        const char *name;
        const Kind &kind;
        QStringList ticked; // among those the search "one" shows
        Expected expected;
    } cases[] = {
        {"group", kGroups, {"G-one"}, {"G-one2", {"G-big", "G-one2"}, {"Beta"}, 12, 12}},
        {"groups", kGroups, {"G-one", "G-one2"}, {"", {"G-big"}, {}, 0, 0}},
        {"division", kDivisions, {"D-one"}, {"D-one2", {"G-three"}, {"Beta"}, 3, 20}},
        {"divisions", kDivisions, {"D-one", "D-one2"}, {"", {}, {}, 0, 0}},
        // D-big and G-big stay current: the course search hides no group.
        {"course", kCourses, {"C-one"}, {"C-one2", {"G-big", "G-one", "G-one2"}, {"Alpha"}, 103, 10}},
        {"courses", kCourses, {"C-one", "C-one2"}, {"", {"G-big", "G-one", "G-one2"}, {"Alpha"}, 0, 10}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.Clear();
        OpenWithSearch(QString::fromUtf8(c.name), c.kind, "one");
        Tick(Action(c.kind.toggle), List(c.kind), c.ticked);
        for (int i = 0; i < c.ticked.size(); ++i)
            dialogs.Answer(DialogButton::Yes);
        ASSERT_TRUE(run(Action(c.kind.del)));
        ASSERT_TRUE(
            Rows(QStringLiteral("SELECT Title FROM %1 WHERE Title='%2'").arg(c.kind.table, c.ticked.first()))
                .isEmpty());
        ExpectStandsOn(c.kind, c.expected);
        ASSERT_TRUE(run(Action(c.kind.toggle)));
    }
}

// Other rereads: the configuration opened again with the search typed, a record added that the
// search hides once it is stored, and a search that shows nothing.
TEST_F(SearchedListsTest, OtherRereadsWithASearchLeaveTheFirstShownRecordCurrentOrNone)
{
    enum class Reread { None, Reopen, Add };
    const struct {
        const char *name;
        const Kind &kind;
        const char *search;
        Reread reread;
        const char *added; // the title of the record added
        Expected expected;
    } cases[] = {
        {"reopen-groups",
         kGroups,
         "one",
         Reread::Reopen,
         "",
         {"G-one", {"G-big", "G-one", "G-one2"}, {}, 11, 11}},
        {"reopen-divisions", kDivisions, "one", Reread::Reopen, "", {"D-one", {}, {}, 2, 0}},
        {"added-group",
         kGroups,
         "one",
         Reread::Add,
         "G-new",
         {"G-one", {"G-big", "G-one", "G-one2", "G-new"}, {}, 11, 11}},
        {"added-course",
         kCourses,
         "one",
         Reread::Add,
         "Zed",
         {"C-one", {"G-big", "G-one", "G-one2"}, {"Alpha"}, 102, 10}},
        {"added-division", kDivisions, "one", Reread::Add, "D-new", {"D-one", {}, {}, 2, 0}},
        {"typed-groups", kGroups, "nothing", Reread::None, "", {"", {"G-big", "G-one", "G-one2"}, {}, 0, 0}},
        {"typed-divisions", kDivisions, "nothing", Reread::None, "", {"", {}, {}, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.Clear();
        OpenWithSearch(QString::fromUtf8(c.name), c.kind, c.search);
        if (c.reread == Reread::Reopen)
            DM->OpenConfig(file);
        if (c.reread == Reread::Add) {
            const QString title = QString::fromUtf8(c.added);
            // A search that does not match the new record's empty title must not keep the dialog shut.
            if (!runEditDialog(Action(c.kind.add), title, QStringLiteral("/new/") + title)) {
                ADD_FAILURE() << "no dialog to add " << c.added;
                continue;
            }
            ASSERT_EQ(
                Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Title='%2'").arg(c.kind.table, title)),
                1);
        }
        ExpectStandsOn(c.kind, c.expected);
    }
}

// Without a current division there is nothing to add a group to.
TEST_F(SearchedListsTest, NoCurrentDivisionDisablesAddingAGroup)
{
    OpenWithSearch(QStringLiteral("nodivision"), kDivisions, "nothing");
    EXPECT_FALSE(runEditDialog(Action("GroupAdd"), QStringLiteral("G-orphan"), QStringLiteral("/g/o")));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Groups")), 4);
    // Cleared, the search shows every division again, none of them current until one is chosen.
    Child<QLineEdit>(*List(kDivisions), "edSearch")->clear();
    EXPECT_EQ(List(kDivisions)->CurrentRow(), -1);
    Select(List(kDivisions), QStringLiteral("D-one2"));
    EXPECT_EQ(Texts(Child<ListView>(*frm, "lvGroups")), QStringList{"G-three"});
    EXPECT_EQ(Texts(Child<ListView>(*frm, "lvGroupCourses")), QStringList{"Beta"});
}

// A record being edited stays in its list, current, whatever the search, also once what was typed no
// longer matches it: here a title the file holds for another record, which the save refuses, so the
// typed title stays pending in the list.
TEST_F(SearchedListsTest, RecordBeingEditedStaysShownWhenItsTypedTextNoLongerMatches)
{
    const char *taken[] = {"G-big", "D-big", "Alpha"}; // titles the search "one" hides
    for (int i = 0; i < 3; ++i) {
        const Searched &c = kSearched[i];
        SCOPED_TRACE(c.kind.list);
        dialogs.Clear();
        OpenWithSearch(QString::fromUtf8(c.kind.table), c.kind, "one");
        ListView *list = List(c.kind);
        ASSERT_EQ(CurrentText(list), QString::fromUtf8(c.first));
        const QString typed = QString::fromUtf8(taken[i]);
        EXPECT_TRUE(EditWith(c.kind, [&](QDialog &form, QLineEdit *title) {
            title->selectAll();
            QTest::keyClicks(title, typed);
            QTest::keyClick(title, Qt::Key_Tab); // the title is left: the list shows what was typed
            const int row = list->CurrentRow();
            EXPECT_GE(row, 0);
            EXPECT_EQ(list->Text(row), typed);
            EXPECT_FALSE(IsRowHidden(*list, row));
            return Press(form, "btnOK");
        }));
        ASSERT_EQ(ConfigurationErrors().size(), 1);
        EXPECT_TRUE(ConfigurationErrors().first().contains(QStringLiteral("UNIQUE")))
            << ConfigurationErrors().first().toStdString();
        const int row = list->CurrentRow();
        ASSERT_GE(row, 0);
        EXPECT_EQ(list->Text(row), typed);
        EXPECT_FALSE(IsRowHidden(*list, row));
        EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Title='%2'").arg(c.kind.table, typed)),
                  QStringList{"1"});
    }
}

// Another program renames the record the user is editing; the save is refused and the typed title
// stays pending. The user opens the edit again, types the title as it was read back in and cancels:
// the record is read again as the file holds it, which the search hides, and the list follows: the
// first record the search shows becomes current.
TEST_F(SearchedListsTest, CancelAfterARefusedEditShowsTheRecordAsTheFileHoldsItNow)
{
    for (const Searched &c : kSearched) {
        SCOPED_TRACE(c.kind.list);
        dialogs.Clear();
        OpenWithSearch(QString::fromUtf8(c.kind.table), c.kind, "one");
        ListView *list = List(c.kind);
        const QString first = QString::fromUtf8(c.first);
        ASSERT_EQ(CurrentText(list), first);
        const QString renamed = QString(first).replace(QLatin1String("one"), QLatin1String("zed"));
        Exec(QStringLiteral("UPDATE %1 SET Title='%2' WHERE Title='%3'").arg(c.kind.table, renamed, first));

        EXPECT_TRUE(EditWith(c.kind, [&](QDialog &form, QLineEdit *title) {
            title->selectAll();
            QTest::keyClicks(title, first + QStringLiteral("-mine"));
            return Press(form, "btnOK");
        }));
        ASSERT_EQ(ConfigurationErrors().size(), 1);
        ASSERT_TRUE(
            ConfigurationErrors().first().startsWith(QStringLiteral("Nothing was changed: another program")))
            << ConfigurationErrors().first().toStdString();

        EXPECT_TRUE(EditWith(c.kind, [&](QDialog &form, QLineEdit *title) {
            EXPECT_EQ(title->text(), first + QStringLiteral("-mine"));
            title->selectAll();
            QTest::keyClicks(title, first);
            QTest::keyClick(title, Qt::Key_Tab);
            return Press(form, "btnCancel");
        }));
        EXPECT_EQ(ConfigurationErrors().size(), 1);
        const int row = FindRow(*list, renamed);
        ASSERT_GE(row, 0);
        EXPECT_TRUE(IsRowHidden(*list, row));
        EXPECT_EQ(CurrentText(list), QString::fromUtf8(c.second));
        EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Title='%2'").arg(c.kind.table, renamed)),
                  QStringList{"1"});
    }
}
