// The edit dialog: adding and editing each kind of record, the warnings and the OK button, the
// folder chooser, and what reaches the file.
#include "EditorFixture.h"

#include <Courses.h>
#include <DlgEdit.h>
#include <db/DbDataSet.h>
#include <db/DbError.h>
#include <ui/ListView.h>
#include <ui/ModalRunner.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <QWindow>
#include <functional>

namespace
{

const char *const kSeed = R"(
INSERT INTO Divisions (DivisionID, Enabled, Title, Path, Notes) VALUES (1, 1, 'North', '/srv/north', 'n');
INSERT INTO Divisions (DivisionID, Enabled, Title, Path, Notes) VALUES (2, 1, 'South', '/srv/south', NULL);
INSERT INTO Groups (GroupID, DivisionID, Enabled, Title, Path) VALUES (10, 1, 1, 'N-Group', '/g/n');
INSERT INTO Groups (GroupID, DivisionID, Enabled, Title, Path) VALUES (20, 2, 1, 'S-Group', '/g/s');
INSERT INTO Courses (CourseID, Enabled, Title, Path, Notes) VALUES (100, 1, 'Algebra', '/c/alg', NULL);
INSERT INTO Courses (CourseID, Enabled, Title, Path, Notes) VALUES (101, 0, 'Biology', '/c/bio', 'old');
)";

// How to go on after another program's change refused an edit, as the refusal says it.
const QString kWayOn =
    QStringLiteral("What you typed is kept and Edit shows it again, but OK cannot save it over the other "
                   "program's change. Cancel in the edit dialog reads the record as the file holds it now; "
                   "then edit it again.");

// The controls of an open dialog, found by name as a user finds them by sight.
struct Dialog {
    QDialog &form;
    QLineEdit *edTitle() const { return form.findChild<QLineEdit *>(QStringLiteral("edTitle")); }
    QLineEdit *edPath() const { return form.findChild<QLineEdit *>(QStringLiteral("edPath")); }
    QLineEdit *edNotes() const { return form.findChild<QLineEdit *>(QStringLiteral("edNotes")); }
    QCheckBox *cbEnabled() const { return form.findChild<QCheckBox *>(QStringLiteral("cbEnabled")); }
    QPushButton *btnOK() const { return form.findChild<QPushButton *>(QStringLiteral("btnOK")); }
    QPushButton *btnCancel() const { return form.findChild<QPushButton *>(QStringLiteral("btnCancel")); }
    QToolButton *btnBrowse() const { return form.findChild<QToolButton *>(QStringLiteral("btnBrowse")); }
    bool titleWarning() const
    {
        return !form.findChild<QLabel *>(QStringLiteral("lblTitleWarning"))->isHidden();
    }
    bool pathWarning() const
    {
        return !form.findChild<QLabel *>(QStringLiteral("lblPathWarning"))->isHidden();
    }

    void retype(QLineEdit *edit, const QString &text) const
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    int ok() const
    {
        btnOK()->click();
        return form.result();
    }
    int cancel() const
    {
        btnCancel()->click();
        return form.result();
    }
};

// Runs EditDataSet with the user's part played by `user`, which answers the modal result.
void RunEdit(TDlgEditType type, const std::function<int(const Dialog &)> &user)
{
    ModalRunner::Scoped runner([&](QDialog &form) {
        form.show();
        return user(Dialog{form});
    });
    TfrmDlgEdit::EditDataSet(type);
}

struct Kind {
    const char *name;
    TDlgEditType type;
    DbDataSet *TDM::*dataSet;
    const char *table;
    const char *caption; // as the Russian table in force shows it
};

const Kind kKinds[] = {
    {"Division", detDivisions, &TDM::qDivision, "Divisions", "Подразделение"},
    {"Group", detGroups, &TDM::qGroup, "Groups", "Группа"},
    {"Course", detCourses, &TDM::qCourse, "Courses", "Курс"},
};

class DlgEditTest : public EditorFixture, public ::testing::WithParamInterface<Kind>
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        startDataModuleOn(QString::fromUtf8(kSeed));
    }
    DbDataSet *dataSet() const { return DM->*GetParam().dataSet; }
    QString table() const { return QString::fromLatin1(GetParam().table); }
};

class DlgEditCourseTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        startDataModuleOn(QString::fromUtf8(kSeed));
    }
};

} // namespace

TEST_P(DlgEditTest, AddOpensEmptyAndPostsTheTypedRowOnOk)
{
    const int before = Count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table()));
    dataSet()->Append();
    RunEdit(GetParam().type, [&](const Dialog &dlg) {
        EXPECT_EQ(dlg.form.windowTitle(), QString::fromUtf8(GetParam().caption));
        EXPECT_TRUE(dlg.titleWarning());
        EXPECT_TRUE(dlg.pathWarning());
        EXPECT_FALSE(dlg.btnOK()->isEnabled());
        EXPECT_TRUE(dlg.cbEnabled()->isChecked()); // the new row's default
        EXPECT_EQ(dlg.form.focusWidget(), dlg.edTitle());
        dlg.edTitle()->insert(QStringLiteral("Новый")); // as pasted: typing knows no Cyrillic keys
        EXPECT_FALSE(dlg.titleWarning());
        EXPECT_FALSE(dlg.btnOK()->isEnabled());
        QTest::keyClicks(dlg.edPath(), QStringLiteral("/new/path"));
        QTest::keyClicks(dlg.edNotes(), QStringLiteral("some notes"));
        EXPECT_TRUE(dlg.btnOK()->isEnabled());
        return dlg.ok();
    });
    EXPECT_EQ(dataSet()->State(), DbDataSetState::Browse);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table())), before + 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Enabled, Path, Notes FROM %1 WHERE Title='Новый'").arg(table())),
              QStringList{QStringLiteral("1|/new/path|some notes")});
    if (GetParam().type == detGroups) { // the group goes to the current division
        EXPECT_EQ(Rows(QStringLiteral("SELECT DivisionID FROM Groups WHERE Title='Новый'")),
                  QStringList{"1"});
    }
}

TEST_P(DlgEditTest, CancelledAddLeavesNoRow)
{
    const QStringList before = Rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table()));
    const int records = dataSet()->RecordCount();
    dataSet()->Append();
    RunEdit(GetParam().type, [](const Dialog &dlg) {
        QTest::keyClicks(dlg.edTitle(), QStringLiteral("Dropped"));
        QTest::keyClicks(dlg.edPath(), QStringLiteral("/dropped"));
        return dlg.cancel();
    });
    EXPECT_EQ(dataSet()->State(), DbDataSetState::Browse);
    EXPECT_EQ(dataSet()->RecordCount(), records);
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table())), before);
}

TEST_P(DlgEditTest, EditShowsTheRowReadyAndPostsOnlyOnOk)
{
    const QString title = dataSet()->FieldByName(QStringLiteral("Title"))->AsString();
    const QString where =
        QStringLiteral("SELECT Title, Path, Notes FROM %1 WHERE Title='%2'").arg(table(), title);
    const QStringList before = Rows(where);
    ASSERT_EQ(before.size(), 1);

    // Cancel: the edits are dropped, the file keeps the row.
    RunEdit(GetParam().type, [&](const Dialog &dlg) {
        EXPECT_EQ(dlg.edTitle()->text(), title);
        EXPECT_FALSE(dlg.titleWarning());
        EXPECT_FALSE(dlg.pathWarning());
        EXPECT_TRUE(dlg.btnOK()->isEnabled()); // at once, without typing
        dlg.retype(dlg.edNotes(), QStringLiteral("changed"));
        return dlg.cancel();
    });
    EXPECT_EQ(dataSet()->State(), DbDataSetState::Browse);
    EXPECT_EQ(Rows(where), before);

    // OK: the new values reach the file.
    RunEdit(GetParam().type, [&](const Dialog &dlg) {
        EXPECT_NE(dlg.edNotes()->text(), QStringLiteral("changed"));
        dlg.retype(dlg.edNotes(), QStringLiteral("changed"));
        dlg.retype(dlg.edPath(), QStringLiteral("/moved"));
        return dlg.ok();
    });
    EXPECT_EQ(dataSet()->State(), DbDataSetState::Browse);
    EXPECT_EQ(Rows(where), QStringList{title + QStringLiteral("|/moved|changed")});
}

TEST_P(DlgEditTest, DuplicateTitleFailsOnPostAndTheRowKeepsItsValues)
{
    // Every title is unique in its table; group titles across all divisions.
    const QString taken = GetParam().type == detDivisions ? QStringLiteral("South")
                          : GetParam().type == detGroups  ? QStringLiteral("S-Group")
                                                          : QStringLiteral("Biology");
    const QStringList before = Rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table()));
    dataSet()->Append();
    EXPECT_THROW(RunEdit(GetParam().type,
                         [&](const Dialog &dlg) {
                             QTest::keyClicks(dlg.edTitle(), taken);
                             QTest::keyClicks(dlg.edPath(), QStringLiteral("/dup"));
                             return dlg.ok();
                         }),
                 DbError);
    EXPECT_EQ(dataSet()->State(), DbDataSetState::Insert);
    EXPECT_EQ(dataSet()->FieldByName(QStringLiteral("Title"))->AsString(), taken);
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table())), before);

    // The next dialog of the kind shows the entered values again; cancelling it drops the row.
    RunEdit(GetParam().type, [&](const Dialog &dlg) {
        EXPECT_EQ(dlg.edTitle()->text(), taken);
        EXPECT_EQ(dlg.edPath()->text(), QStringLiteral("/dup"));
        EXPECT_TRUE(dlg.btnOK()->isEnabled());
        return dlg.cancel();
    });
    EXPECT_EQ(dataSet()->State(), DbDataSetState::Browse);
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table())), before);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DlgEditTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind> &info) {
                             return std::string(info.param.name);
                         });

// ---- Validation: only the texts of the two edits count ---------------------------------------

TEST_F(DlgEditCourseTest, WarningsAndOkFollowTheTexts)
{
    struct Case {
        const char *title;
        const char *path;
        bool titleWarning;
        bool pathWarning;
    };
    const Case cases[] = {
        {"", "", true, true},
        {"   ", "/p", true, false},      // blanks only
        {" \t\x01 ", "/p", true, false}, // every code up to the blank counts as blank
        {"T", " \t ", false, true},
        {"  Spaced  ", "/p", false, false}, // a character above the blank is enough
        {"\xc2\xa0", "/p", false, false},   // the no-break space is above the blank
    };
    DM->qCourse->Append();
    RunEdit(detCourses, [&](const Dialog &dlg) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.title);
            dlg.edTitle()->setText(QString::fromUtf8(c.title));
            dlg.edPath()->setText(QString::fromUtf8(c.path));
            EXPECT_EQ(dlg.titleWarning(), c.titleWarning);
            EXPECT_EQ(dlg.pathWarning(), c.pathWarning);
            EXPECT_EQ(dlg.btnOK()->isEnabled(), !c.titleWarning && !c.pathWarning);
        }
        return dlg.cancel();
    });
}

TEST_F(DlgEditCourseTest, LeadingAndTrailingBlanksAreStoredAsTyped)
{
    DM->qCourse->Append();
    RunEdit(detCourses, [](const Dialog &dlg) {
        QTest::keyClicks(dlg.edTitle(), QStringLiteral("  Spaced  "));
        QTest::keyClicks(dlg.edPath(), QStringLiteral(" /p "));
        return dlg.ok();
    });
    EXPECT_EQ(
        Rows(QStringLiteral("SELECT '[' || Title || ']', '[' || Path || ']' FROM Courses WHERE CourseID "
                            "NOT IN (100, 101)")),
        QStringList{QStringLiteral("[  Spaced  ]|[ /p ]")});
}

TEST_F(DlgEditCourseTest, ClearingThePathWarnsAndOneCharacterRestoresOk)
{
    RunEdit(detCourses, [](const Dialog &dlg) {
        EXPECT_TRUE(dlg.btnOK()->isEnabled());
        dlg.edPath()->selectAll();
        QTest::keyClick(dlg.edPath(), Qt::Key_Backspace);
        EXPECT_TRUE(dlg.pathWarning());
        EXPECT_FALSE(dlg.titleWarning());
        EXPECT_FALSE(dlg.btnOK()->isEnabled());
        QTest::keyClicks(dlg.edPath(), QStringLiteral("x"));
        EXPECT_FALSE(dlg.pathWarning());
        EXPECT_TRUE(dlg.btnOK()->isEnabled());
        return dlg.ok();
    });
    EXPECT_EQ(Rows(QStringLiteral("SELECT Path FROM Courses WHERE CourseID=100")), QStringList{"x"});
}

TEST_F(DlgEditCourseTest, EnterPostsThroughTheDefaultButtonAndEscapeCancels)
{
    RunEdit(detCourses, [](const Dialog &dlg) {
        dlg.retype(dlg.edTitle(), QStringLiteral("Algebra II"));
        QTest::keyClick(dlg.edTitle(), Qt::Key_Return);
        return dlg.form.result();
    });
    EXPECT_EQ(Rows(QStringLiteral("SELECT Title FROM Courses WHERE CourseID=100")),
              QStringList{"Algebra II"});

    RunEdit(detCourses, [](const Dialog &dlg) {
        dlg.retype(dlg.edTitle(), QStringLiteral("Algebra III"));
        QTest::keyClick(&dlg.form, Qt::Key_Escape);
        return dlg.form.result();
    });
    EXPECT_EQ(Rows(QStringLiteral("SELECT Title FROM Courses WHERE CourseID=100")),
              QStringList{"Algebra II"});
    EXPECT_EQ(DM->qCourse->State(), DbDataSetState::Browse);
}

TEST_F(DlgEditCourseTest, EnabledBoxWritesTheFlag)
{
    RunEdit(detCourses, [](const Dialog &dlg) {
        EXPECT_TRUE(dlg.cbEnabled()->isChecked());
        dlg.cbEnabled()->click();
        return dlg.ok();
    });
    EXPECT_EQ(Rows(QStringLiteral("SELECT Enabled FROM Courses WHERE CourseID=100")), QStringList{"0"});
}

// ---- The folder chooser ------------------------------------------------------------------------

TEST_F(DlgEditCourseTest, ChosenFolderGoesIntoTheFieldAndIsPostedOnOk)
{
    dialogs.AnswerPath(QStringLiteral("/chosen/folder"));
    RunEdit(detCourses, [&](const Dialog &dlg) {
        dlg.edPath()->selectAll();
        QTest::keyClick(dlg.edPath(), Qt::Key_Backspace);
        EXPECT_FALSE(dlg.btnOK()->isEnabled());
        QTest::keyClicks(dlg.edPath(), QStringLiteral("/typed"));
        dlg.btnBrowse()->click();
        EXPECT_EQ(DM->qCoursePath->AsString(), QStringLiteral("/chosen/folder"));
        EXPECT_EQ(dlg.edPath()->text(), QStringLiteral("/chosen/folder"));
        EXPECT_TRUE(dlg.btnOK()->isEnabled());
        return dlg.ok();
    });
    ASSERT_EQ(dialogs.AskedDialogs().size(), 1);
    const ScriptedDialogService::Asked &asked = dialogs.AskedDialogs().first();
    EXPECT_EQ(asked.request, ScriptedDialogService::Request::ChooseFolder);
    EXPECT_EQ(asked.caption, QStringLiteral("Select a path")); // never translated
    EXPECT_EQ(asked.text, QStringLiteral("/typed"));           // starts at the edit's text
    EXPECT_EQ(asked.root, QString());
    EXPECT_EQ(Rows(QStringLiteral("SELECT Path FROM Courses WHERE CourseID=100")),
              QStringList{"/chosen/folder"});
}

TEST_F(DlgEditCourseTest, ChosenFolderThenCancelKeepsTheOldPath)
{
    dialogs.AnswerPath(QStringLiteral("/chosen"));
    RunEdit(detCourses, [](const Dialog &dlg) {
        dlg.btnBrowse()->click();
        EXPECT_EQ(dlg.edPath()->text(), QStringLiteral("/chosen"));
        return dlg.cancel();
    });
    EXPECT_EQ(DM->qCoursePath->AsString(), QStringLiteral("/c/alg"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Path FROM Courses WHERE CourseID=100")), QStringList{"/c/alg"});
}

TEST_F(DlgEditCourseTest, CancelledChooserChangesNothing)
{
    dialogs.AnswerPath(std::nullopt);
    RunEdit(detCourses, [](const Dialog &dlg) {
        dlg.btnBrowse()->click();
        EXPECT_EQ(dlg.edPath()->text(), QStringLiteral("/c/alg"));
        EXPECT_FALSE(DM->qCourse->Modified());
        return dlg.ok();
    });
    EXPECT_EQ(Rows(QStringLiteral("SELECT Path FROM Courses WHERE CourseID=100")), QStringList{"/c/alg"});
}

TEST_F(DlgEditCourseTest, FormLayoutAndTabOrder)
{
    TfrmDlgEdit dlg;
    EXPECT_EQ(dlg.size(), QSize(578, 310));
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize()); // not resizable
    const Dialog d{dlg};
    EXPECT_TRUE(d.btnOK()->isDefault());
    EXPECT_EQ(d.btnBrowse()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(d.btnBrowse()->parentWidget(), d.edPath());
    // Tab visits the controls that take focus in this order.
    QList<QWidget *> tabOrder;
    for (QWidget *w = d.edTitle(); tabOrder.size() < 6; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->window() == &dlg)
            tabOrder << w;
    EXPECT_EQ(tabOrder, (QList<QWidget *>{d.edTitle(), d.edPath(), d.edNotes(), d.cbEnabled(), d.btnOK(),
                                          d.btnCancel()}));
    // Form texts go through the table in force; "OK" has no entry.
    EXPECT_EQ(dlg.findChild<QLabel *>(QStringLiteral("lblTitleWarning"))->text(),
              QStringLiteral("Значение не можетбыть пустым"));
    EXPECT_EQ(d.btnOK()->text(), QStringLiteral("OK"));
}

// What the window manager is told of the shown dialog: a system menu, a minimise button and no
// maximise button, and one size as both its least and its largest, so it offers no resizing. The
// Russian texts and a style with a larger font change nothing of that.
TEST_F(DlgEditCourseTest, WindowManagerIsToldOfAFixedSizeAndNoMaximise)
{
    for (const QString &sheet : {QString(), QStringLiteral("QWidget { font-size: 20px; padding: 4px; }")}) {
        SCOPED_TRACE(sheet.toStdString());
        qApp->setStyleSheet(sheet);
        DM->qCourse->First();
        RunEdit(detCourses, [](const Dialog &d) {
            QWindow *window = d.form.windowHandle();
            EXPECT_NE(window, nullptr);
            if (!window)
                return int(QDialog::Rejected);
            const Qt::WindowFlags flags = window->flags();
            EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
            EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
            EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
            EXPECT_TRUE(
                flags.testFlag(Qt::CustomizeWindowHint)); // otherwise the platform adds its own buttons
            EXPECT_EQ(window->minimumSize(), QSize(578, 310));
            EXPECT_EQ(window->maximumSize(), QSize(578, 310));
            EXPECT_EQ(d.form.size(), QSize(578, 310));
            return d.cancel();
        });
    }
    qApp->setStyleSheet(QString());
}

// ---- The main window's add, edit and double-click handlers ----------------------------------------

namespace
{

class RecordHandlersTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        startOn(QString::fromUtf8(kSeed));
    }

    // Runs an action with the dialog answered by `user`; answers how many dialogs were shown.
    int RunWithDialog(QAction *action, const std::function<int(const Dialog &)> &user)
    {
        int shown = 0;
        ModalRunner::Scoped runner([&](QDialog &form) {
            ++shown;
            return user(Dialog{form});
        });
        run(action);
        return shown;
    }

    static int Fill(const Dialog &dlg, const QString &title, const QString &path)
    {
        QTest::keyClicks(dlg.edTitle(), title);
        QTest::keyClicks(dlg.edPath(), path);
        return dlg.ok();
    }
};

class RecordHandlersEmptyTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        startOn(QString());
    }
};

} // namespace

TEST_F(RecordHandlersTest, AddActionsOpenTheDialogOnANewRowOfTheirKind)
{
    EXPECT_EQ(RunWithDialog(Child<QAction>(*frm, "DivisionAdd"),
                            [](const Dialog &d) { return Fill(d, "East", "/srv/east"); }),
              1);
    EXPECT_EQ(RunWithDialog(Child<QAction>(*frm, "CourseAdd"),
                            [](const Dialog &d) { return Fill(d, "Chemistry", "/c/chem"); }),
              1);
    Select(Child<ListView>(*frm, "lvDivisions"), QStringLiteral("South"));
    EXPECT_EQ(RunWithDialog(Child<QAction>(*frm, "GroupAdd"),
                            [](const Dialog &d) {
                                EXPECT_EQ(d.form.windowTitle(), QStringLiteral("Группа"));
                                return Fill(d, "S-Second", "/g/s2");
                            }),
              1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Title FROM Divisions ORDER BY Title")),
              (QStringList{"East", "North", "South"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Enabled, Title FROM Courses ORDER BY Title")),
              (QStringList{"1|Algebra", "0|Biology", "1|Chemistry"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DivisionID, Enabled FROM Groups WHERE Title='S-Second'")),
              QStringList{"2|1"});
    // The lists show the new rows (where the datasets hold them until they are next reopened).
    const auto sorted = [](QStringList texts) {
        texts.sort();
        return texts;
    };
    EXPECT_EQ(sorted(Texts(Child<ListView>(*frm, "lvDivisions"))), (QStringList{"East", "North", "South"}));
    EXPECT_EQ(sorted(Texts(Child<ListView>(*frm, "lvGroups"))), (QStringList{"S-Group", "S-Second"}));
    EXPECT_EQ(sorted(Texts(Child<ListView>(*frm, "lvCourses"))),
              (QStringList{"Algebra", "Biology", "Chemistry"}));
}

TEST_F(RecordHandlersTest, CancelledDivisionAddLeavesNoRowAndKeepsTheHintHidden)
{
    Child<QLabel>(*frm, "lblAddDivision")->show();
    EXPECT_EQ(
        RunWithDialog(Child<QAction>(*frm, "DivisionAdd"),
                      [&](const Dialog &d) {
                          EXPECT_TRUE(
                              Child<QLabel>(*frm, "lblAddDivision")->isHidden()); // hidden before the dialog
                          return d.cancel();
                      }),
        1);
    EXPECT_TRUE(Child<QLabel>(*frm, "lblAddDivision")->isHidden());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Divisions")), 2);
    EXPECT_EQ(Texts(Child<ListView>(*frm, "lvDivisions")), (QStringList{"North", "South"}));
    EXPECT_EQ(DM->qDivision->State(), DbDataSetState::Browse);
}

TEST_F(RecordHandlersTest, EditActionsAndDoubleClicksEditTheListsCurrentItem)
{
    frm->show();
    struct Case {
        ListView *list;
        QAction *edit;
        const char *title;
        const char *table;
    };
    Select(Child<ListView>(*frm, "lvDivisions"), QStringLiteral("South"));
    const Case cases[] = {
        {Child<ListView>(*frm, "lvDivisions"), Child<QAction>(*frm, "DivisionEdit"), "South", "Divisions"},
        {Child<ListView>(*frm, "lvGroups"), Child<QAction>(*frm, "GroupEdit"), "S-Group", "Groups"},
        {Child<ListView>(*frm, "lvCourses"), Child<QAction>(*frm, "CourseEdit"), "Biology", "Courses"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        Child<QTabWidget>(*frm, "tcMain")
            ->setCurrentWidget(c.list == Child<ListView>(*frm, "lvCourses")
                                   ? Child<QWidget>(*frm, "tabCourses")
                                   : Child<QWidget>(*frm, "tabGroups"));
        Select(c.list, QString::fromUtf8(c.title));
        // The action edits the current item's row.
        EXPECT_EQ(RunWithDialog(c.edit,
                                [&](const Dialog &d) {
                                    EXPECT_EQ(d.edTitle()->text(), QString::fromUtf8(c.title));
                                    d.retype(d.edNotes(), QStringLiteral("by action"));
                                    return d.ok();
                                }),
                  1);
        EXPECT_EQ(Rows(QStringLiteral("SELECT Notes FROM %1 WHERE Title='%2'").arg(c.table, c.title)),
                  QStringList{"by action"});
        // A double-click on the item does the same.
        const int row = FindRow(*c.list, QString::fromUtf8(c.title));
        int shown = 0;
        {
            ModalRunner::Scoped runner([&](QDialog &form) {
                ++shown;
                const Dialog d{form};
                d.retype(d.edNotes(), QStringLiteral("by double-click"));
                return d.ok();
            });
            const QPoint at = RowRect(*c.list, row).center();
            QTest::mousePress(c.list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(c.list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(c.list->viewport(), Qt::LeftButton, {}, at);
        }
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(Rows(QStringLiteral("SELECT Notes FROM %1 WHERE Title='%2'").arg(c.table, c.title)),
                  QStringList{"by double-click"});
    }
}

TEST_F(RecordHandlersEmptyTest, CourseAddOpensTheDialogAlsoOnAnEmptyList)
{
    ASSERT_EQ(Child<ListView>(*frm, "lvCourses")->Count(), 0);
    int shown = 0;
    {
        ModalRunner::Scoped runner([&](QDialog &form) {
            ++shown;
            const Dialog d{form};
            EXPECT_EQ(d.form.windowTitle(), QStringLiteral("Курс"));
            EXPECT_TRUE(d.cbEnabled()->isChecked());
            QTest::keyClicks(d.edTitle(), QStringLiteral("First"));
            QTest::keyClicks(d.edPath(), QStringLiteral("/c/first"));
            return d.ok();
        });
        ASSERT_TRUE(run(Child<QAction>(*frm, "CourseAdd")));
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Enabled, Title, Path FROM Courses")),
              QStringList{"1|First|/c/first"});
    EXPECT_EQ(Texts(Child<ListView>(*frm, "lvCourses")), QStringList{"First"});
}

TEST_F(RecordHandlersEmptyTest, EditOnAnEmptyListDoesNothing)
{
    int shown = 0;
    ModalRunner::Scoped runner([&](QDialog &) {
        ++shown;
        return int(QDialog::Accepted);
    });
    for (QAction *edit : {Child<QAction>(*frm, "DivisionEdit"), Child<QAction>(*frm, "GroupEdit"),
                          Child<QAction>(*frm, "CourseEdit")})
        EXPECT_FALSE(run(edit)) << edit->objectName().toStdString();
    EXPECT_EQ(shown, 0);
    // Without a division there is no group to add either.
    EXPECT_FALSE(run(Child<QAction>(*frm, "GroupAdd")));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Groups")), 0);
}

TEST_F(RecordHandlersTest, RefusedPostIsShownAndTheWindowGoesOn)
{
    EXPECT_EQ(RunWithDialog(Child<QAction>(*frm, "DivisionAdd"),
                            [](const Dialog &d) { return Fill(d, "South", "/again"); }),
              1);
    ASSERT_EQ(ConfigurationErrors().size(), 1);
    EXPECT_TRUE(ConfigurationErrors().first().contains(QStringLiteral("UNIQUE")))
        << ConfigurationErrors().first().toStdString();
    EXPECT_EQ(DM->qDivision->State(), DbDataSetState::Insert);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Divisions")), 2);

    // Editing again shows the entered values; a new title posts the row.
    EXPECT_EQ(RunWithDialog(Child<QAction>(*frm, "DivisionEdit"),
                            [](const Dialog &d) {
                                EXPECT_EQ(d.edPath()->text(), QStringLiteral("/again"));
                                d.retype(d.edTitle(), QStringLiteral("West"));
                                return d.ok();
                            }),
              1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Title, Path FROM Divisions WHERE DivisionID > 2")),
              QStringList{"West|/again"});
}

// Another program renames a course after the window drew it; the user, still seeing the old title,
// edits it. The other program's title is not written over: the message names the course, the field
// and the file, and the typed title stays pending (the dialog shows it again). Cancelling reads the
// course again as the file holds it; an edit of a field the other program left alone is written
// beside its change.
TEST_F(RecordHandlersTest, TitleAnotherProgramChangedMeanwhileIsNotWrittenOver)
{
    Child<QTabWidget>(*frm, "tcMain")->setCurrentWidget(Child<QWidget>(*frm, "tabCourses"));
    ListView *list = Child<ListView>(*frm, "lvCourses");
    QAction *edit = Child<QAction>(*frm, "CourseEdit");
    Select(list, QStringLiteral("Algebra"));
    EXPECT_EQ(RunWithDialog(edit,
                            [&](const Dialog &d) {
                                EXPECT_EQ(d.edTitle()->text(), QStringLiteral("Algebra"));
                                Exec(QStringLiteral(
                                    "UPDATE Courses SET Title = 'Algebra-other' WHERE CourseID = 100"));
                                d.retype(d.edTitle(), QStringLiteral("Algebra-editor"));
                                return d.ok();
                            }),
              1);
    ASSERT_EQ(ConfigurationErrors(),
              QStringList{
                  QStringLiteral("Nothing was changed: another program changed the field Title of the course "
                                 "\"Algebra\" in the file after it was read here.\n"
                                 "The file now holds Title \"Algebra-other\".\n") +
                  kWayOn + QStringLiteral("\nFile: ") + file});
    EXPECT_EQ(Rows(QStringLiteral("SELECT Title FROM Courses WHERE CourseID = 100")),
              QStringList{"Algebra-other"});
    EXPECT_EQ(DM->qCourse->State(), DbDataSetState::Edit);

    EXPECT_EQ(RunWithDialog(edit,
                            [](const Dialog &d) {
                                EXPECT_EQ(d.edTitle()->text(), QStringLiteral("Algebra-editor"));
                                return d.cancel();
                            }),
              1);
    EXPECT_EQ(Texts(list), (QStringList{"Algebra-other", "Biology"}));

    Exec(QStringLiteral("UPDATE Courses SET Path = '/c/alg-other' WHERE CourseID = 100"));
    Select(list, QStringLiteral("Algebra-other"));
    EXPECT_EQ(RunWithDialog(edit,
                            [](const Dialog &d) {
                                EXPECT_EQ(d.edTitle()->text(), QStringLiteral("Algebra-other"));
                                d.retype(d.edTitle(), QStringLiteral("Algebra-editor"));
                                return d.ok();
                            }),
              1);
    EXPECT_EQ(ConfigurationErrors().size(), 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Title, Path FROM Courses WHERE CourseID = 100")),
              QStringList{"Algebra-editor|/c/alg-other"});
}

// The user's way on after another program's change refused an edit, told with the refusal every time:
// what the file holds now (each field the dialog shows that differs from what was read here) and that
// cancelling the edit reads it. OK refuses the typed values as often as it is tried; Cancel reads the
// record as the file holds it, and an edit from there is written.
TEST_F(RecordHandlersTest, RefusedEditSaysWhatTheFileHoldsAndHowToGoOn)
{
    Child<QTabWidget>(*frm, "tcMain")->setCurrentWidget(Child<QWidget>(*frm, "tabCourses"));
    ListView *list = Child<ListView>(*frm, "lvCourses");
    QAction *edit = Child<QAction>(*frm, "CourseEdit");
    Select(list, QStringLiteral("Biology"));
    Exec(QStringLiteral("UPDATE Courses SET Title = 'Biology-other', Path = '/c/other', Enabled = 1 "
                        "WHERE CourseID = 101"));
    const QString refused =
        QStringLiteral(
            "Nothing was changed: another program changed the field Title of the course \"Biology\" in "
            "the file after it was read here.\n"
            "The file now holds Title \"Biology-other\", Path \"/c/other\", Enabled \"True\".\n") +
        kWayOn + QStringLiteral("\nFile: ") + file;

    // OK, and OK again on what Edit shows: refused each time, each time with the way on.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_EQ(RunWithDialog(edit,
                                [&](const Dialog &d) {
                                    if (attempt == 1)
                                        d.retype(d.edTitle(), QStringLiteral("Biology-mine"));
                                    EXPECT_EQ(d.edTitle()->text(), QStringLiteral("Biology-mine"));
                                    EXPECT_EQ(d.edPath()->text(), QStringLiteral("/c/bio"));
                                    return d.ok();
                                }),
                  1);
        EXPECT_EQ(ConfigurationErrors(), QStringList(attempt, refused));
        EXPECT_EQ(DM->qCourse->State(), DbDataSetState::Edit);
        // What was typed stays where the user sees it.
        EXPECT_EQ(Texts(list), (QStringList{"Algebra", "Biology-mine"}));
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT Title, Path, Enabled FROM Courses WHERE CourseID = 101")),
              QStringList{"Biology-other|/c/other|1"});

    // As the message says: Cancel reads the record as the file holds it, and the next edit starts there.
    EXPECT_EQ(RunWithDialog(edit, [](const Dialog &d) { return d.cancel(); }), 1);
    EXPECT_EQ(Texts(list), (QStringList{"Algebra", "Biology-other"}));
    EXPECT_EQ(RunWithDialog(edit,
                            [](const Dialog &d) {
                                EXPECT_EQ(d.edTitle()->text(), QStringLiteral("Biology-other"));
                                EXPECT_EQ(d.edPath()->text(), QStringLiteral("/c/other"));
                                EXPECT_TRUE(d.cbEnabled()->isChecked());
                                d.retype(d.edTitle(), QStringLiteral("Biology-mine"));
                                return d.ok();
                            }),
              1);
    EXPECT_EQ(ConfigurationErrors().size(), 2);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Title, Path, Enabled FROM Courses WHERE CourseID = 101")),
              QStringList{"Biology-mine|/c/other|1"});
}

// Adding a record never blanks the other items of its list: each keeps its record's text and key
// while the dialog is open, after a refused post and after a cancel, so a delete run still finds them.
TEST_F(RecordHandlersTest, AddingKeepsEveryOtherItemWithItsTextAndKey)
{
    Exec(QStringLiteral("INSERT INTO GroupsCourses (GroupID, CourseID) VALUES (10, 100), (20, 101);"));
    Select(Child<ListView>(*frm, "lvCourses"), QStringLiteral("Biology"));
    // Every item but the new row's, as "text=key".
    const auto items = [this] {
        QStringList shown;
        for (int i = 0; i < Child<ListView>(*frm, "lvCourses")->Count(); ++i) {
            const ListView *list = Child<ListView>(*frm, "lvCourses");
            if (DM->qCourse->State() != DbDataSetState::Insert || i != DM->qCourse->CurrentRow())
                shown << QStringLiteral("%1=%2").arg(list->Text(i)).arg(list->Tag(i));
        }
        return shown.join(QLatin1Char(' ')).toStdString();
    };
    const std::string whole = "Algebra=100 Biology=101";

    // A title that another course has: the post is refused and the new row stays pending.
    EXPECT_EQ(RunWithDialog(Child<QAction>(*frm, "CourseAdd"),
                            [&](const Dialog &d) {
                                EXPECT_EQ(items(), whole);
                                return Fill(d, "Algebra", "/c/again");
                            }),
              1);
    ASSERT_EQ(ConfigurationErrors().size(), 1);
    ASSERT_EQ(DM->qCourse->State(), DbDataSetState::Insert);
    EXPECT_EQ(items(), whole);

    // Ticking the stored courses and deleting them, Yes to each question (the first lets the unsaved
    // course go), leaves no course.
    ASSERT_TRUE(run(Child<QAction>(*frm, "CourseSetEditMode")));
    for (int i = 0; i < Child<ListView>(*frm, "lvCourses")->Count(); ++i)
        if (Child<ListView>(*frm, "lvCourses")->Tag(i) != 0)
            Child<ListView>(*frm, "lvCourses")->SetChecked(i, true);
    for (int i = 0; i < 3; ++i)
        dialogs.Answer(DialogButton::Yes);
    ASSERT_TRUE(run(Child<QAction>(*frm, "CourseDel")));
    EXPECT_EQ(Questions().size(), 3);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Courses")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM GroupsCourses")), 0);
}

// After OK the list keeps the posted row as its current item, so editing it again stays possible.
TEST_F(RecordHandlersTest, PostedRowStaysTheCurrentItem)
{
    Child<QTabWidget>(*frm, "tcMain")->setCurrentWidget(Child<QWidget>(*frm, "tabCourses"));
    Select(Child<ListView>(*frm, "lvCourses"), QStringLiteral("Biology"));
    EXPECT_EQ(RunWithDialog(Child<QAction>(*frm, "CourseEdit"),
                            [](const Dialog &d) {
                                d.retype(d.edNotes(), QStringLiteral("edited"));
                                return d.ok();
                            }),
              1);
    ASSERT_GE(Child<ListView>(*frm, "lvCourses")->CurrentRow(), 0);
    EXPECT_EQ(Child<ListView>(*frm, "lvCourses")->Text(Child<ListView>(*frm, "lvCourses")->CurrentRow()),
              QStringLiteral("Biology"));
    frm->Updater()->UpdateActions();
    EXPECT_TRUE(Child<QAction>(*frm, "CourseEdit")->isEnabled());

    EXPECT_EQ(RunWithDialog(Child<QAction>(*frm, "CourseAdd"),
                            [](const Dialog &d) { return Fill(d, "Chemistry", "/c/chem"); }),
              1);
    ASSERT_GE(Child<ListView>(*frm, "lvCourses")->CurrentRow(), 0);
    EXPECT_EQ(Child<ListView>(*frm, "lvCourses")->Text(Child<ListView>(*frm, "lvCourses")->CurrentRow()),
              QStringLiteral("Chemistry"));
    EXPECT_EQ(DM->qCourseTitle->AsString(), QStringLiteral("Chemistry"));
    frm->Updater()->UpdateActions();
    EXPECT_TRUE(Child<QAction>(*frm, "CourseEdit")->isEnabled());
}

// While the dialog is open, the course list shows the row as the user has filled it so far, before
// anything reaches the file: the title once its edit is left, and the picture of Enabled as the
// insert handler set it for a new course or as the user ticked it for an existing one.
TEST_F(RecordHandlersTest, CourseListShowsTheRowAsFilledSoFarWhileTheDialogIsOpen)
{
    Child<QTabWidget>(*frm, "tcMain")->setCurrentWidget(Child<QWidget>(*frm, "tabCourses"));
    ListView *list = Child<ListView>(*frm, "lvCourses");
    struct Case {
        const char *action;
        const char *current; // the item made current first, if any
        bool tick;           // the user ticks Enabled (Biology is stored disabled)
    };
    const Case cases[] = {{"CourseAdd", nullptr, false}, {"CourseEdit", "Biology", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        if (c.current)
            Select(list, QString::fromUtf8(c.current));
        EXPECT_EQ(RunWithDialog(Child<QAction>(*frm, c.action),
                                [&](const Dialog &d) {
                                    d.form.show();
                                    d.form.activateWindow();
                                    EXPECT_TRUE(QTest::qWaitForWindowActive(&d.form));
                                    d.edTitle()->selectAll();
                                    QTest::keyClicks(d.edTitle(), QStringLiteral("Typed"));
                                    QTest::keyClick(d.edTitle(), Qt::Key_Tab);
                                    EXPECT_EQ(QApplication::focusWidget(), d.edPath());
                                    if (c.tick)
                                        d.cbEnabled()->click();
                                    const int row = list->CurrentRow();
                                    EXPECT_EQ(row, DM->qCourse->CurrentRow());
                                    EXPECT_EQ(list->Text(row), QStringLiteral("Typed"));
                                    EXPECT_FALSE(RowIcon(*list, row).isNull());
                                    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Courses"
                                                                   " WHERE Title='Typed' OR Enabled=1")),
                                              1); // Algebra alone
                                    return d.cancel();
                                }),
                  1);
        EXPECT_EQ(Texts(list), (QStringList{"Algebra", "Biology"}));
        EXPECT_TRUE(RowIcon(*list, 1).isNull()); // Biology as stored again
    }
}

namespace
{

// A file from another tool: its key columns are declared without PRIMARY KEY, and two courses and
// two divisions share a key.
const char *const kTwinKeys = R"(
INSERT INTO Main (AutoConfig) VALUES (1);
INSERT INTO Report (AllowExport) VALUES (0);
INSERT INTO Divisions (DivisionID, Enabled, Title, Path) VALUES (1, 1, 'D1', '/d/1'), (1, 1, 'D1-twin', '/d/t');
INSERT INTO Courses (CourseID, Enabled, Title, Path) VALUES (5, 1, 'Alpha', '/c/a'), (5, 1, 'Bravo', '/c/b');
INSERT INTO Courses (CourseID, Enabled, Title, Path) VALUES (6, 1, 'Solo', '/c/s');
)";

QString LooseKeySchema()
{
    QString script = TDM::CreateConfigScript();
    for (const char *key : {"[CourseID]", "[DivisionID]"})
        script.replace(
            QStringLiteral("%1 INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE").arg(QLatin1String(key)),
            QStringLiteral("%1 INTEGER").arg(QLatin1String(key)));
    return script;
}

class TwinKeysTest : public RecordHandlersEmptyTest
{
protected:
    void SetUp() override
    {
        RecordHandlersEmptyTest::SetUp();
        file = dir.filePath(QStringLiteral("loose.mvcfg"));
        Exec(file, LooseKeySchema() + QString::fromUtf8(kTwinKeys));
        DM->OpenConfig(file);
        frm->ShowEditor();
        frm->Updater()->UpdateActions();
    }

    // Edits the named item of a list through its edit action, retyping one of the dialog's fields.
    void EditItem(const char *tab, const char *list, const char *action, const QString &title,
                  QLineEdit *(Dialog::*field)() const, const QString &text)
    {
        Child<QTabWidget>(*frm, "tcMain")->setCurrentWidget(Child<QWidget>(*frm, tab));
        Select(Child<ListView>(*frm, list), title);
        ModalRunner::Scoped runner([&](QDialog &form) {
            const Dialog d{form};
            d.retype((d.*field)(), text);
            return d.ok();
        });
        run(Child<QAction>(*frm, action));
    }
};

} // namespace

// An edit of one record never reaches a twin that shares its key: nothing is written, the user is
// told why and which file, and the typed values stay pending; a record with a key of its own is
// written as always.
TEST_F(TwinKeysTest, EditOfARecordWhoseKeyIsSharedChangesNothing)
{
    const QString refused = QStringLiteral("Nothing was changed: 2 records of %1 have the key %2, which must "
                                           "name one record only.\nFile: ") +
                            file;
    EditItem("tabCourses", "lvCourses", "CourseEdit", QStringLiteral("Alpha"), &Dialog::edPath,
             QStringLiteral("/edited-alpha"));
    ASSERT_EQ(ConfigurationErrors(), QStringList{refused.arg("Courses", "CourseID = 5")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT Title, Path FROM Courses ORDER BY Title")),
              (QStringList{"Alpha|/c/a", "Bravo|/c/b", "Solo|/c/s"}));
    EXPECT_EQ(DM->qCourse->State(), DbDataSetState::Edit);
    EXPECT_EQ(DM->qCoursePath->AsString(), QStringLiteral("/edited-alpha"));
    DM->qCourse->Cancel();

    EditItem("tabGroups", "lvDivisions", "DivisionEdit", QStringLiteral("D1"), &Dialog::edTitle,
             QStringLiteral("D1-renamed"));
    ASSERT_EQ(ConfigurationErrors().size(), 2);
    EXPECT_EQ(ConfigurationErrors().last(), refused.arg("Divisions", "DivisionID = 1"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Title FROM Divisions ORDER BY Title")),
              (QStringList{"D1", "D1-twin"}));
    DM->qDivision->Cancel();

    EditItem("tabCourses", "lvCourses", "CourseEdit", QStringLiteral("Solo"), &Dialog::edPath,
             QStringLiteral("/c/solo"));
    EXPECT_EQ(ConfigurationErrors().size(), 2);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Title, Path FROM Courses ORDER BY Title")),
              (QStringList{"Alpha|/c/a", "Bravo|/c/b", "Solo|/c/solo"}));
}

// A delete run over a record whose key is shared deletes nothing and says so with true numbers; the
// twin the user did not tick stays, and so does every other record of the run.
TEST_F(TwinKeysTest, DeleteRunOverASharedKeyDeletesNothing)
{
    Child<QTabWidget>(*frm, "tcMain")->setCurrentWidget(Child<QWidget>(*frm, "tabCourses"));
    Tick(Child<QAction>(*frm, "CourseSetEditMode"), Child<ListView>(*frm, "lvCourses"), {"Alpha", "Solo"});
    ASSERT_TRUE(run(Child<QAction>(*frm, "CourseDel")));
    EXPECT_EQ(ConfigurationErrors(),
              QStringList{"Records to delete share their key with other records: 1 of 2. Nothing was "
                          "deleted.\nFile: " +
                          file});
    EXPECT_EQ(Rows(QStringLiteral("SELECT Title FROM Courses ORDER BY Title")),
              (QStringList{"Alpha", "Bravo", "Solo"}));
    EXPECT_EQ(Texts(Child<ListView>(*frm, "lvCourses")), (QStringList{"Alpha", "Bravo", "Solo"}));
}

namespace
{

// A file from another tool whose keys are plain INTEGER columns, which SQLite does not fill in (the
// divisions' key is UNIQUE, as the groups' reference to it needs).
const char *const kLooseKeys = R"(
INSERT INTO Main (AutoConfig) VALUES (1);
INSERT INTO Report (AllowExport) VALUES (0);
INSERT INTO Divisions (DivisionID, Enabled, Title, Path) VALUES (1, 1, 'D1', '/d/1');
INSERT INTO Groups (GroupID, DivisionID, Enabled, Title, Path) VALUES (3, 1, 1, 'G1', '/g/1');
INSERT INTO Courses (CourseID, Enabled, Title, Path) VALUES (6, 1, 'Solo', '/c/s');
)";

class LooseKeysTest : public RecordHandlersEmptyTest
{
protected:
    void SetUp() override
    {
        RecordHandlersEmptyTest::SetUp();
        OpenFile("INTEGER", "");
    }

    // Makes the file, with the courses' key column declared as courseKey (empty: no type) and more
    // courses, and opens it in the window.
    void OpenFile(const char *courseKey, const char *courses)
    {
        QString script = TDM::CreateConfigScript();
        for (const auto &[key, loose] : {std::pair{"CourseID", courseKey}, std::pair{"GroupID", "INTEGER"},
                                         std::pair{"DivisionID", "INTEGER UNIQUE"}})
            script.replace(QStringLiteral("[%1] INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE")
                               .arg(QLatin1String(key)),
                           QStringLiteral("[%1] %2").arg(QLatin1String(key), QLatin1String(loose)).trimmed());
        file = dir.filePath(QStringLiteral("loose-keys.mvcfg"));
        Exec(file, script + QString::fromUtf8(kLooseKeys) + QString::fromUtf8(courses));
        ASSERT_EQ(Count(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE sql LIKE '%PRIMARY KEY%'")),
                  0);
        DM->OpenConfig(file);
        frm->ShowEditor();
        frm->Updater()->UpdateActions();
    }

    void Page(const char *tab)
    {
        Child<QTabWidget>(*frm, "tcMain")->setCurrentWidget(Child<QWidget>(*frm, tab));
    }
};

} // namespace

// Records added to such a file get keys of their own, one above the largest, and can then be edited,
// linked and deleted like any other, without a message and with nothing left pending at the close.
TEST_F(LooseKeysTest, AddedRecordsGetKeysAndCanBeEditedLinkedAndDeleted)
{
    Page("tabCourses");
    ASSERT_TRUE(
        runEditDialog(Child<QAction>(*frm, "CourseAdd"), QStringLiteral("Delta"), QStringLiteral("/c/d")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ifnull(CourseID, 'NULL'), Title FROM Courses ORDER BY Title")),
              (QStringList{"7|Delta", "6|Solo"}));
    Select(Child<ListView>(*frm, "lvCourses"), QStringLiteral("Delta"));
    ASSERT_TRUE(
        runEditDialog(Child<QAction>(*frm, "CourseEdit"), QStringLiteral("Delta2"), QStringLiteral("/c/d2")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT CourseID, Title, Path FROM Courses WHERE CourseID = 7")),
              QStringList{"7|Delta2|/c/d2"});

    Page("tabGroups");
    Select(Child<ListView>(*frm, "lvGroups"), QStringLiteral("G1"));
    frm->Updater()->UpdateActions();
    ModalRunner::Scoped picker([](QDialog &dialog) {
        auto &courses = static_cast<TfrmCourses &>(dialog);
        const int row = FindRow(*courses.lvCourses(), QStringLiteral("Delta2"));
        EXPECT_GE(row, 0);
        courses.lvCourses()->SetChecked(row, true);
        courses.findChild<QPushButton *>(QStringLiteral("btnAdd"))->click();
        return courses.result();
    });
    ASSERT_TRUE(run(Child<QAction>(*frm, "CourseGroupAdd")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT GroupID, CourseID FROM GroupsCourses")), QStringList{"3|7"});

    ASSERT_TRUE(
        runEditDialog(Child<QAction>(*frm, "DivisionAdd"), QStringLiteral("D2"), QStringLiteral("/d/2")));
    frm->Updater()->UpdateActions();
    ASSERT_TRUE(
        runEditDialog(Child<QAction>(*frm, "GroupAdd"), QStringLiteral("G2"), QStringLiteral("/g/2")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ifnull(DivisionID, 'NULL'), Title FROM Divisions ORDER BY Title")),
              (QStringList{"1|D1", "2|D2"}));
    EXPECT_EQ(
        Rows(QStringLiteral("SELECT ifnull(GroupID, 'NULL'), DivisionID, Title FROM Groups ORDER BY Title")),
        (QStringList{"3|1|G1", "4|2|G2"}));
    Select(Child<ListView>(*frm, "lvGroups"), QStringLiteral("G2"));
    frm->Updater()->UpdateActions();
    ASSERT_TRUE(
        runEditDialog(Child<QAction>(*frm, "GroupEdit"), QStringLiteral("G2b"), QStringLiteral("/g/2b")));
    Select(Child<ListView>(*frm, "lvDivisions"), QStringLiteral("D2"));
    frm->Updater()->UpdateActions();
    ASSERT_TRUE(
        runEditDialog(Child<QAction>(*frm, "DivisionEdit"), QStringLiteral("D2b"), QStringLiteral("/d/2b")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Title, Path FROM Divisions WHERE DivisionID = 2")),
              QStringList{"D2b|/d/2b"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT Title, Path FROM Groups WHERE GroupID = 4")),
              QStringList{"G2b|/g/2b"});

    Page("tabCourses");
    Tick(Child<QAction>(*frm, "CourseSetEditMode"), Child<ListView>(*frm, "lvCourses"), {"Delta2"});
    dialogs.Answer(DialogButton::Yes); // it is used by G1
    ASSERT_TRUE(run(Child<QAction>(*frm, "CourseDel")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT CourseID, Title FROM Courses")), QStringList{"6|Solo"});
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM GroupsCourses")), 0);

    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
    EXPECT_TRUE(closeWindow());
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
    EXPECT_EQ(dialogs.Unanswered(), 0);
}

namespace
{

// The same file where the courses' keys are of kinds another tool may leave: an untyped key column
// that holds a text among its integers, or an integer key that is the largest integer there is.
class LooseKeyValuesTest : public LooseKeysTest
{
protected:
    void SetUp() override { RecordHandlersEmptyTest::SetUp(); }
};

} // namespace

// A text key ranks above every number, yet the added course gets the integer above the largest
// integer key, no twin of another course: it is then edited, linked and deleted alone.
TEST_F(LooseKeyValuesTest, CourseAddedAmongTextKeysGetsAKeyOfItsOwn)
{
    OpenFile("", "INSERT INTO Courses (CourseID, Enabled, Title, Path) VALUES (3, 1, 'C3', '/c/3'), "
                 "(4, 1, 'C4', '/c/4'), ('2', 1, 'C2', '/c/2');");
    const QString courses =
        QStringLiteral("SELECT typeof(CourseID) || ':' || CourseID, Title, Path FROM Courses "
                       "ORDER BY Title");
    Page("tabCourses");
    ASSERT_TRUE(
        runEditDialog(Child<QAction>(*frm, "CourseAdd"), QStringLiteral("Delta"), QStringLiteral("/c/d")));
    EXPECT_EQ(Rows(courses), (QStringList{"text:2|C2|/c/2", "integer:3|C3|/c/3", "integer:4|C4|/c/4",
                                          "integer:7|Delta|/c/d", "integer:6|Solo|/c/s"}));
    Select(Child<ListView>(*frm, "lvCourses"), QStringLiteral("Delta"));
    ASSERT_TRUE(
        runEditDialog(Child<QAction>(*frm, "CourseEdit"), QStringLiteral("Delta2"), QStringLiteral("/c/d2")));
    EXPECT_EQ(Rows(courses), (QStringList{"text:2|C2|/c/2", "integer:3|C3|/c/3", "integer:4|C4|/c/4",
                                          "integer:7|Delta2|/c/d2", "integer:6|Solo|/c/s"}));

    Page("tabGroups");
    Select(Child<ListView>(*frm, "lvGroups"), QStringLiteral("G1"));
    frm->Updater()->UpdateActions();
    ModalRunner::Scoped picker([](QDialog &dialog) {
        auto &picked = static_cast<TfrmCourses &>(dialog);
        const int row = FindRow(*picked.lvCourses(), QStringLiteral("Delta2"));
        EXPECT_GE(row, 0);
        picked.lvCourses()->SetChecked(row, true);
        picked.findChild<QPushButton *>(QStringLiteral("btnAdd"))->click();
        return picked.result();
    });
    ASSERT_TRUE(run(Child<QAction>(*frm, "CourseGroupAdd")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT GroupID, CourseID FROM GroupsCourses")), QStringList{"3|7"});

    Page("tabCourses");
    Tick(Child<QAction>(*frm, "CourseSetEditMode"), Child<ListView>(*frm, "lvCourses"), {"Delta2"});
    dialogs.Answer(DialogButton::Yes); // it is used by G1
    ASSERT_TRUE(run(Child<QAction>(*frm, "CourseDel")));
    EXPECT_EQ(Rows(courses), (QStringList{"text:2|C2|/c/2", "integer:3|C3|/c/3", "integer:4|C4|/c/4",
                                          "integer:6|Solo|/c/s"}));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM GroupsCourses")), 0);

    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
    EXPECT_TRUE(closeWindow());
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
    EXPECT_EQ(dialogs.Unanswered(), 0);
}

// Above the largest integer key there is no key left: the add is refused, naming the table and the
// file, nothing is written, and the typed course stays pending as with any refused add.
TEST_F(LooseKeyValuesTest, CourseAddedAboveTheLargestIntegerKeyIsRefused)
{
    OpenFile("INTEGER", "INSERT INTO Courses (CourseID, Enabled, Title, Path) VALUES "
                        "(9223372036854775807, 1, 'Max', '/c/m');");
    const QString courses =
        QStringLiteral("SELECT typeof(CourseID) || ':' || CourseID, Title FROM Courses ORDER BY Title");
    Page("tabCourses");
    ASSERT_TRUE(
        runEditDialog(Child<QAction>(*frm, "CourseAdd"), QStringLiteral("Delta"), QStringLiteral("/c/d")));
    EXPECT_EQ(ConfigurationErrors(),
              QStringList{"Nothing was added: the key CourseID of Courses already holds the largest integer, "
                          "9223372036854775807, so no key is left for a new record.\nFile: " +
                          file});
    EXPECT_EQ(Rows(courses), (QStringList{"integer:9223372036854775807|Max", "integer:6|Solo"}));
    EXPECT_EQ(DM->qCourse->State(), DbDataSetState::Insert);
    EXPECT_EQ(DM->qCourseTitle->AsString(), QStringLiteral("Delta"));
    EXPECT_EQ(DM->qCoursePath->AsString(), QStringLiteral("/c/d"));
}
