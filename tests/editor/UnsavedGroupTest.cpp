// A group whose save was refused waits among the groups with what was typed. Choosing another division
// reads that division's groups in their place, which would drop it: the window asks first, whichever
// way the division is chosen (a click, the arrow keys, a search that hides the division, adding a
// division). No keeps the division and the group as they are; Yes goes on without the group. Staying
// on the division (an edit of it cancelled) reads nothing and asks nothing.
#include "EditorFixture.h"

#include <db/DbDataSet.h>
#include <ui/ListView.h>
#include <ui/ModalRunner.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QWidget>
#include <functional>

namespace
{

const char *const kSeed = R"(
INSERT INTO Divisions (DivisionID, Enabled, Title, Path) VALUES (1, 1, 'North', '/d/north');
INSERT INTO Divisions (DivisionID, Enabled, Title, Path) VALUES (2, 1, 'South', '/d/south');
INSERT INTO Groups (GroupID, DivisionID, Enabled, Title, Path) VALUES (10, 1, 1, 'N-Group', '/g/n');
INSERT INTO Groups (GroupID, DivisionID, Enabled, Title, Path) VALUES (20, 2, 1, 'S-Group', '/g/s');
)";

// The question, for the group typed as "S-Group" (a title South's group has, so its save is refused).
const QString kQuestion = QStringLiteral("\"S-Group\" has not been saved: the groups are read again for "
                                         "another division, which discards it. Leave this division anyway?");

class UnsavedGroupTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        start();
        Child<QTabWidget>(*frm, "tcMain")->setCurrentWidget(Child<QWidget>(*frm, "tabGroups"));
        frm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
    }

    ListView *Divisions() const { return Child<ListView>(*frm, "lvDivisions"); }
    ListView *Groups() const { return Child<ListView>(*frm, "lvGroups"); }
    QAction *Action(const char *name) const { return Child<QAction>(*frm, name); }

    static QString CurrentText(const ListView *list)
    {
        return list->CurrentRow() >= 0 ? list->Text(list->CurrentRow()) : QString();
    }

    // A fresh file with North current and, in it, a group added whose save was refused.
    void OpenWithARefusedGroup(const QString &name)
    {
        Child<QLineEdit>(*Divisions(), "edSearch")->clear();
        openConfig(QString::fromUtf8(kSeed), name + QStringLiteral(".mvcfg"));
        frm->Updater()->UpdateActions();
        ASSERT_EQ(CurrentText(Divisions()), QStringLiteral("North"));
        ASSERT_TRUE(runEditDialog(Action("GroupAdd"), QStringLiteral("S-Group"), QStringLiteral("/g/typed")));
        ASSERT_EQ(ConfigurationErrors().size(), 1);
        ASSERT_EQ(DM->qGroup->State(), DbDataSetState::Insert);
        ASSERT_EQ(Texts(Groups()), (QStringList{"N-Group", "S-Group"}));
    }

    // The group is still there as typed: the list shows it and the edit dialog opens on it.
    void ExpectTheGroupKept()
    {
        EXPECT_EQ(DM->qGroup->State(), DbDataSetState::Insert);
        EXPECT_EQ(Texts(Groups()), (QStringList{"N-Group", "S-Group"}));
        QString title, path;
        ModalRunner::Scoped runner([&](QDialog &form) {
            title = form.findChild<QLineEdit *>(QStringLiteral("edTitle"))->text();
            path = form.findChild<QLineEdit *>(QStringLiteral("edPath"))->text();
            form.findChild<QPushButton *>(QStringLiteral("btnOK"))->click(); // refused once more
            return form.result();
        });
        frm->Updater()->UpdateActions();
        EXPECT_TRUE(run(Action("GroupEdit")));
        EXPECT_EQ(title, QStringLiteral("S-Group"));
        EXPECT_EQ(path, QStringLiteral("/g/typed"));
        EXPECT_EQ(DM->qGroup->State(), DbDataSetState::Insert);
    }
};

} // namespace

TEST_F(UnsavedGroupTest, ChoosingAnotherDivisionAsksBeforeTheGroupIsDropped)
{
    const struct {
        const char *name;
        std::function<void()> move; // how the user goes to another division
        const char *afterYes;       // the division current once the user let the group go
        QStringList groupsOnYes;    // the groups shown then
    } moves[] = {
        {"click",
         [this] {
             const int row = FindRow(*Divisions(), QStringLiteral("South"));
             QTest::mouseClick(Divisions()->viewport(), Qt::LeftButton, {},
                               RowRect(*Divisions(), row).center());
         },
         "South",
         {"S-Group"}},
        {"keys",
         [this] {
             Divisions()->setFocus();
             QTest::keyClick(Divisions(), Qt::Key_Down);
         },
         "South",
         {"S-Group"}},
        {"search", [this] { Search(Divisions(), QStringLiteral("South")); }, "South", {"S-Group"}},
        // A new division has no groups; its dialog is cancelled, which goes back to North.
        {"add division",
         [this] {
             ModalRunner::Scoped runner([](QDialog &form) {
                 form.findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
                 return form.result();
             });
             run(Action("DivisionAdd"));
         },
         "North",
         {"N-Group"}},
    };
    for (const auto &m : moves)
        for (const DialogButton answer : {DialogButton::No, DialogButton::Yes}) {
            SCOPED_TRACE(QStringLiteral("%1, %2")
                             .arg(QLatin1String(m.name), answer == DialogButton::Yes ? "Yes" : "No")
                             .toStdString());
            dialogs.Clear();
            OpenWithARefusedGroup(QStringLiteral("%1-%2").arg(QString::fromLatin1(m.name)).arg(int(answer)));
            dialogs.Answer(answer);
            m.move();
            ASSERT_EQ(Questions(), QStringList{kQuestion});
            EXPECT_EQ(dialogs.AskedDialogs().last().defaultButton, DialogButton::No);
            EXPECT_EQ(dialogs.Unanswered(), 0);
            if (answer == DialogButton::No) {
                // The division stays current and shown, whatever the search.
                EXPECT_EQ(CurrentText(Divisions()), QStringLiteral("North"));
                EXPECT_FALSE(IsRowHidden(*Divisions(), FindRow(*Divisions(), QStringLiteral("North"))));
                EXPECT_EQ(DM->qDivisionTitle->AsString(), QStringLiteral("North"));
                ExpectTheGroupKept();
            } else {
                EXPECT_EQ(CurrentText(Divisions()), QString::fromLatin1(m.afterYes));
                EXPECT_EQ(DM->qGroup->State(), DbDataSetState::Browse);
                EXPECT_EQ(Texts(Groups()), m.groupsOnYes);
            }
            EXPECT_EQ(Rows(QStringLiteral("SELECT Title, DivisionID FROM Groups ORDER BY GroupID")),
                      (QStringList{"N-Group|1", "S-Group|2"}));
            EXPECT_EQ(Rows(QStringLiteral("SELECT Title FROM Divisions ORDER BY DivisionID")),
                      (QStringList{"North", "South"}));
        }
}

// Cancelling an edit of the division reads nothing new: its groups, the unsaved one with them, stay.
TEST_F(UnsavedGroupTest, StayingOnTheDivisionKeepsTheGroupWithoutAQuestion)
{
    OpenWithARefusedGroup(QStringLiteral("stay"));
    ModalRunner::Scoped runner([](QDialog &form) {
        form.findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
        return form.result();
    });
    frm->Updater()->UpdateActions();
    EXPECT_TRUE(run(Action("DivisionEdit")));
    EXPECT_TRUE(Questions().isEmpty());
    EXPECT_EQ(CurrentText(Divisions()), QStringLiteral("North"));
    ExpectTheGroupKept();
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Groups")), QStringList{"2"});
}
