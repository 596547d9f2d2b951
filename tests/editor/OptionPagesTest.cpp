// The option pages: every option control reaches its column and comes back after a reopen, the
// automatic-configuration switch governs the base paths, the folder choosers write at once, the
// folder-name templates reach the file when saved, and the report format's text mapping.
#include "EditorFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWidget>

namespace
{

class OptionPages : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        start();
        file = newConfig("options.mvcfg");
        open(file);
    }

    void open(const QString &path)
    {
        dialogs.AnswerPath(path);
        run(Child<QAction>(*frm, "FileOpen"));
        ASSERT_EQ(Child<QLabel>(*frm, "lblConfigFileName")->text(), path);
    }

    void save() { run(Child<QAction>(*frm, "FileSave")); }

    QString column(const QString &table, const QString &name) const
    {
        return Rows(file, QStringLiteral("SELECT %1 FROM %2").arg(name, table)).value(0);
    }

    // Types into an edit and commits it with Enter, as the user does.
    static void type(QLineEdit *edit, const QString &text, bool commit)
    {
        edit->selectAll();
        QTest::keyClicks(edit, text);
        if (commit)
            QTest::keyClick(edit, Qt::Key_Return);
    }
};

struct BoxColumn {
    const char *box; // the check box's object name
    const char *table;
    const char *column;
};

const BoxColumn boxes[] = {
    {"cbAllowUserRegistration", "Main", "AllowUserRegistration"},
    {"AutoConfig", "Main", "AutoConfig"},
    {"cbViewRecentBooks", "Main", "ViewRecentBooks"},
    {"cbViewToolbar", "Main", "ViewToolbar"},
    {"cbViewMenu", "Main", "ViewMenu"},
    {"cbViewBookHistory", "Main", "ViewBookHistory"},
    {"cbWriteBookHistory", "Main", "WriteBookHistory"},
    {"cbAllowUpdateBookHistory", "Main", "AllowUpdateBookHistory"},
    {"cbAllowClearBookHistory", "Main", "AllowClearBookHistory"},
    {"btnButtonExport", "Report", "AllowExport"},
    {"btnButtonPrint", "Report", "AllowPrint"},
    {"btnAutoSave", "Report", "AutoSave"},
};

TEST_F(OptionPages, TickedAndTypedOptionsAreSavedAndReadBack)
{
    // Typed while automatic configuration is on (the flips below turn it off).
    type(Child<QLineEdit>(*frm, "edBasePathForCourses"), "/srv/courses", true);
    type(Child<QLineEdit>(*frm, "edBasePathForGroups"), "/srv/divisions", true);
    // Every box shows its column's stored value; a click flips it.
    QStringList flipped;
    for (const BoxColumn &b : boxes) {
        QCheckBox *box = Child<QCheckBox>(*frm, b.box);
        const QString stored = column(b.table, b.column);
        EXPECT_EQ(box->isChecked(), stored == "1") << b.column;
        box->click();
        flipped << (stored == "1" ? "0" : "1");
    }
    type(Child<QLineEdit>(*frm, "edReportFolderName"), "%USER%/reports",
         false); // still in the edit when saving
    Child<QComboBox>(*frm, "cbReportFormat")->setCurrentText("PDF");

    // Nothing reaches the file before saving.
    EXPECT_EQ(column("Main", "BasePathForCourses"), "NULL");
    save();
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join('\n').toStdString();
    for (int i = 0; i < int(std::size(boxes)); ++i)
        EXPECT_EQ(column(boxes[i].table, boxes[i].column), flipped[i]) << boxes[i].column;
    EXPECT_EQ(column("Main", "BasePathForCourses"), "/srv/courses");
    EXPECT_EQ(column("Main", "BasePathForGroups"), "/srv/divisions");
    EXPECT_EQ(column("Report", "FolderName"), "%USER%/reports");
    EXPECT_EQ(column("Report", "Format"), "1");

    // Another configuration, then this one again: the controls show what was saved.
    open(newConfig("other.mvcfg"));
    open(file);
    for (int i = 0; i < int(std::size(boxes)); ++i)
        EXPECT_EQ(Child<QCheckBox>(*frm, boxes[i].box)->isChecked(), flipped[i] == "1") << boxes[i].column;
    EXPECT_EQ(Child<QLineEdit>(*frm, "edBasePathForCourses")->text(), "/srv/courses");
    EXPECT_EQ(Child<QLineEdit>(*frm, "edBasePathForGroups")->text(), "/srv/divisions");
    EXPECT_EQ(Child<QLineEdit>(*frm, "edReportFolderName")->text(), "%USER%/reports");
    EXPECT_EQ(Child<QComboBox>(*frm, "cbReportFormat")->currentText(), "PDF");
}

// Check boxes write their field at each click; the edits only when committed.
TEST_F(OptionPages, TrackedAndUntrackedControls)
{
    Child<QCheckBox>(*frm, "cbViewRecentBooks")->click();
    EXPECT_TRUE(DM->qMainViewRecentBooks->AsBoolean());

    type(Child<QLineEdit>(*frm, "edBasePathForCourses"), "/typed", false);
    EXPECT_EQ(DM->qMainBasePathForCourses->AsString(), "");
    QTest::keyClick(Child<QLineEdit>(*frm, "edBasePathForCourses"), Qt::Key_Return);
    EXPECT_EQ(DM->qMainBasePathForCourses->AsString(), "/typed");

    type(Child<QLineEdit>(*frm, "edReportFolderName"), "typed", false);
    EXPECT_EQ(DM->qReportFolderName->AsString(), "%USER%");
}

// Text typed into an edit reaches the file however the window posts it while the cursor is still in
// the edit: Ctrl+S, closing the window, or opening another configuration with Ctrl+O; also when an
// earlier save has already put the option rows back into browse state.
TEST_F(OptionPages, TextTypedWithoutLeavingTheEditIsPosted)
{
    const struct {
        const char *edit; // the edit's object name
        int page;
        const char *table;
        const char *column;
    } edits[] = {
        {"edBasePathForCourses", 0, "Main", "BasePathForCourses"},
        {"edBasePathForGroups", 0, "Main", "BasePathForGroups"},
        {"edReportFolderName", 3, "Report", "FolderName"},
    };
    enum Way { Save, Close, OpenAnother };
    const char *wayNames[] = {"save", "close", "open another"};
    int made = 0;
    for (const auto &e : edits) {
        for (const Way way : {Save, Close, OpenAnother}) {
            for (const bool savedBefore : {false, true}) {
                SCOPED_TRACE(std::string(e.column) + ", " + wayNames[way] +
                             (savedBefore ? ", saved before" : ""));
                stop();
                start();
                const QString path = newConfig(QStringLiteral("typed%1.mvcfg").arg(++made));
                const QString other = newConfig(QStringLiteral("other%1.mvcfg").arg(made));
                open(path);
                frm->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
                Child<QListWidget>(*frm, "lvMenu")->setCurrentRow(e.page);
                QLineEdit *edit = Child<QLineEdit>(*frm, e.edit);
                if (savedBefore) {
                    Child<QCheckBox>(*frm, "cbViewMenu")->click();
                    QTest::keyClick(Child<QCheckBox>(*frm, "cbViewMenu"), Qt::Key_S, Qt::ControlModifier);
                    ASSERT_EQ(Rows(path, "SELECT ViewMenu FROM Main"), QStringList{"0"});
                    ASSERT_EQ(DM->qReport->State(), DbDataSetState::Browse);
                }
                edit->setFocus();
                ASSERT_TRUE(edit->hasFocus());
                edit->selectAll();
                QTest::keyClicks(edit, QStringLiteral("/typed/%1").arg(made));

                switch (way) {
                case Save:
                    QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
                    break;
                case Close:
                    ASSERT_TRUE(closeWindow());
                    break;
                case OpenAnother:
                    dialogs.AnswerPath(other);
                    QTest::keyClick(edit, Qt::Key_O, Qt::ControlModifier);
                    ASSERT_EQ(Child<QLabel>(*frm, "lblConfigFileName")->text(), other);
                    break;
                }
                EXPECT_TRUE(Errors().isEmpty()) << Errors().join('\n').toStdString();
                EXPECT_EQ(Rows(path, QStringLiteral("SELECT %1 FROM %2").arg(e.column, e.table)),
                          QStringList{QStringLiteral("/typed/%1").arg(made)});
            }
        }
    }
}

// Another program saves the options between this window's read and its save. An option it changed
// meanwhile is not written over: nothing of the save reaches the file, the message names the page,
// the field and the file, and the typed text stays in the edit. Read anew (by opening the file again,
// the changes discarded), the same typing is saved, and an option only the other program changed
// stays as it wrote it.
TEST_F(OptionPages, OptionAnotherProgramChangedMeanwhileIsNotWrittenOver)
{
    frm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
    QLineEdit *groups = Child<QLineEdit>(*frm, "edBasePathForGroups");
    ASSERT_EQ(groups->text(), QString());
    Exec(file, QStringLiteral("UPDATE Main SET BasePathForGroups = 'fromA'"));

    Child<QCheckBox>(*frm, "cbViewMenu")->click();
    groups->setFocus();
    type(groups, QStringLiteral("fromB"), false);
    QTest::keyClick(groups, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ConfigurationErrors(),
              QStringList{QStringLiteral(
                              "Nothing was changed: another program changed the field BasePathForGroups of "
                              "the general options (page \"Main\") in the file after it was read "
                              "here.\nFile: ") +
                          file});
    EXPECT_EQ(Rows(file, QStringLiteral("SELECT ifnull(BasePathForGroups, 'NULL'), ViewMenu FROM Main")),
              QStringList{"fromA|1"});
    EXPECT_EQ(groups->text(), QStringLiteral("fromB"));
    EXPECT_FALSE(Child<QCheckBox>(*frm, "cbViewMenu")->isChecked());
    EXPECT_EQ(DM->qMain->State(), DbDataSetState::Edit);

    // Opened again: the save is refused once more, the changes are discarded, the file's values show.
    dialogs.AnswerPath(file);
    dialogs.Answer(DialogButton::Yes);
    run(Child<QAction>(*frm, "FileOpen"));
    EXPECT_EQ(ConfigurationErrors().size(), 2);
    EXPECT_EQ(groups->text(), QStringLiteral("fromA"));
    EXPECT_TRUE(Child<QCheckBox>(*frm, "cbViewMenu")->isChecked());

    Exec(file, QStringLiteral("UPDATE Main SET BasePathForCourses = 'other/courses'"));
    groups->setFocus();
    type(groups, QStringLiteral("fromB"), false);
    QTest::keyClick(groups, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ConfigurationErrors().size(), 2);
    EXPECT_EQ(Rows(file, QStringLiteral("SELECT BasePathForGroups, BasePathForCourses FROM Main")),
              QStringList{"fromB|other/courses"});
    EXPECT_EQ(dialogs.Unanswered(), 0);
}

TEST_F(OptionPages, AutoConfigurationGovernsTheBasePaths)
{
    // A new configuration has automatic configuration on.
    ASSERT_TRUE(Child<QCheckBox>(*frm, "AutoConfig")->isChecked());
    EXPECT_TRUE(Child<QLineEdit>(*frm, "edBasePathForCourses")->isEnabled());
    EXPECT_TRUE(Child<QToolButton>(*frm, "btnBasePathForCourses")->isEnabled());

    Child<QCheckBox>(*frm, "AutoConfig")->click();
    for (QWidget *w : std::initializer_list<QWidget *>{Child<QLineEdit>(*frm, "edBasePathForCourses"),
                                                       Child<QLineEdit>(*frm, "edBasePathForGroups"),
                                                       Child<QToolButton>(*frm, "btnBasePathForCourses"),
                                                       Child<QToolButton>(*frm, "btnBasePathForBranches")})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    Child<QCheckBox>(*frm, "AutoConfig")->click();
    EXPECT_TRUE(Child<QLineEdit>(*frm, "edBasePathForGroups")->isEnabled());
    EXPECT_TRUE(Child<QToolButton>(*frm, "btnBasePathForBranches")->isEnabled());

    // A configuration stored with AutoConfig 0 opens with them disabled, and one with 1 enabled again.
    const QString off = newConfig("off.mvcfg", "UPDATE Main SET AutoConfig = 0;");
    open(off);
    EXPECT_FALSE(Child<QCheckBox>(*frm, "AutoConfig")->isChecked());
    EXPECT_FALSE(Child<QLineEdit>(*frm, "edBasePathForCourses")->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>(*frm, "edBasePathForGroups")->isEnabled());
    open(file);
    EXPECT_TRUE(Child<QLineEdit>(*frm, "edBasePathForCourses")->isEnabled());
}

TEST_F(OptionPages, FolderChoosersWriteTheColumnAtOnce)
{
    struct Case {
        QToolButton *button;
        QLineEdit *edit;
        DbField *field;
        const char *caption;
    } cases[] = {
        {Child<QToolButton>(*frm, "btnBasePathForCourses"), Child<QLineEdit>(*frm, "edBasePathForCourses"),
         DM->qMainBasePathForCourses, "Выберите базовую папку с курсами"},
        {Child<QToolButton>(*frm, "btnBasePathForBranches"), Child<QLineEdit>(*frm, "edBasePathForGroups"),
         DM->qMainBasePathForGroups, "Выберите базовую папку с подразделениями"},
    };
    for (const Case &c : cases) {
        c.edit->setFocus();
        dialogs.AnswerPath(QStringLiteral("/chosen/%1").arg(c.button->objectName()));
        c.button->click();
        const ScriptedDialogService::Asked asked = dialogs.AskedDialogs().last();
        EXPECT_EQ(asked.request, ScriptedDialogService::Request::ChooseFolder);
        EXPECT_EQ(asked.caption, c.caption);
        EXPECT_TRUE(asked.root.isEmpty());
        EXPECT_TRUE(asked.text.isEmpty()); // it does not start at the edit's text
        EXPECT_EQ(c.edit->text(), "/chosen/" + c.button->objectName());
        EXPECT_EQ(c.field->AsString(), "/chosen/" + c.button->objectName());

        // Cancel changes nothing.
        dialogs.AnswerPath(std::nullopt);
        c.button->click();
        EXPECT_EQ(c.field->AsString(), "/chosen/" + c.button->objectName());
    }
    save();
    EXPECT_EQ(column("Main", "BasePathForCourses"), "/chosen/btnBasePathForCourses");
    EXPECT_EQ(column("Main", "BasePathForGroups"), "/chosen/btnBasePathForBranches");
}

TEST_F(OptionPages, FolderTemplateReplacesTheTextAndIsSaved)
{
    Child<QListWidget>(*frm, "lvMenu")->setCurrentRow(3);
    ASSERT_EQ(Child<QTabWidget>(*frm, "tcMain")->currentWidget(), Child<QWidget>(*frm, "tabReport"));
    QListWidget *templates = Child<QListWidget>(*frm, "lbReportFolderName");
    EXPECT_FALSE(templates->isVisible());
    QStringList items;
    for (int i = 0; i < templates->count(); ++i)
        items << templates->item(i)->text();
    EXPECT_EQ(items, (QStringList{"%USER%", "%USERDOCUMENTS%", "%COMMONDOCUMENTS%"}));

    // The drop-down button shows and hides the list without touching the edit.
    type(Child<QLineEdit>(*frm, "edReportFolderName"), "old text", false);
    Child<QToolButton>(*frm, "btnShowFolderTemplates")->click();
    EXPECT_TRUE(templates->isVisible());
    Child<QToolButton>(*frm, "btnShowFolderTemplates")->click();
    EXPECT_FALSE(templates->isVisible());
    EXPECT_EQ(Child<QLineEdit>(*frm, "edReportFolderName")->text(), "old text");

    Child<QToolButton>(*frm, "btnShowFolderTemplates")->click();
    QListWidgetItem *item = templates->item(1);
    QTest::mouseClick(templates->viewport(), Qt::LeftButton, {}, templates->visualItemRect(item).center());
    EXPECT_EQ(Child<QLineEdit>(*frm, "edReportFolderName")->text(), "%USERDOCUMENTS%");
    EXPECT_FALSE(templates->isVisible());
    EXPECT_EQ(DM->qReportFolderName->AsString(), "%USER%"); // reaches the field when saved

    save();
    EXPECT_EQ(column("Report", "FolderName"), "%USERDOCUMENTS%");
}

TEST_F(OptionPages, ReportFormatShowsAndStoresItsText)
{
    QStringList items;
    for (int i = 0; i < Child<QComboBox>(*frm, "cbReportFormat")->count(); ++i)
        items << Child<QComboBox>(*frm, "cbReportFormat")->itemText(i);
    EXPECT_EQ(items, (QStringList{"HTML", "PDF", "Text"}));
    EXPECT_EQ(Child<QComboBox>(*frm, "cbReportFormat")->currentText(), "HTML");

    const struct {
        const char *chosen;
        const char *stored;
    } choices[] = {{"PDF", "1"}, {"Text", "2"}, {"HTML", "0"}};
    for (const auto &c : choices) {
        Child<QComboBox>(*frm, "cbReportFormat")->setCurrentText(c.chosen);
        save();
        EXPECT_EQ(column("Report", "Format"), c.stored) << c.chosen;
    }

    // Any other stored value shows as "Text".
    open(newConfig("seven.mvcfg", "UPDATE Report SET Format = 7;"));
    EXPECT_EQ(Child<QComboBox>(*frm, "cbReportFormat")->currentText(), "Text");
}

// Values another tool stored that no check box can show: each open and each save brings one notice
// naming the file and every such field with its value, the boxes show unticked, and the stored
// values stay byte for byte until the user changes that option, by keyboard here.
TEST_F(OptionPages, ValuesNoBoxCanShowAreNamedInOneNoticeAndKept)
{
    const QString path = newConfig("foreign.mvcfg");
    Exec(path, "UPDATE Main SET AllowUserRegistration = 'maybe', ViewMenu = 'x';"
               "UPDATE Report SET AllowExport = 'no';");
    const auto bad = [&path](const QString &table, const QString &column) {
        return Rows(path, QStringLiteral("SELECT typeof(%1) || ':' || hex(%1) FROM %2").arg(column, table))
            .value(0);
    };
    const QString maybe = bad("Main", "AllowUserRegistration");
    ASSERT_EQ(maybe, "text:" + QString::fromLatin1(QByteArray("maybe").toHex().toUpper()));
    const QString x = bad("Main", "ViewMenu");
    const QString no = bad("Report", "AllowExport");
    const auto notice = [&path](const QStringList &fields) {
        QString lines;
        for (const QString &field : fields)
            lines += field + "\n";
        return "The configuration \"" + path + "\" holds option values that cannot be shown:\n" + lines +
               "These options show cleared. Their stored values stay as they are until you change the "
               "options.";
    };
    const QString registration = "Main.AllowUserRegistration: 'maybe' is not a valid boolean value";
    const QString menu = "Main.ViewMenu: 'x' is not a valid boolean value";
    const QString report = "Report.AllowExport: 'no' is not a valid boolean value";

    frm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
    dialogs.Clear();
    dialogs.AnswerPath(path);
    QTest::keyClick(frm.get(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(Child<QLabel>(*frm, "lblConfigFileName")->text(), path);
    file = path;
    // The chooser, then the one notice.
    ASSERT_EQ(dialogs.AskedDialogs().size(), 2);
    EXPECT_EQ(Messages(), QStringList{notice({registration, menu, report})});
    for (const char *box : {"cbAllowUserRegistration", "cbViewMenu", "btnButtonExport"})
        EXPECT_FALSE(Child<QCheckBox>(*frm, box)->isChecked()) << box;

    // Another option changed and saved: one notice again, the values as they were.
    Child<QListWidget>(*frm, "lvMenu")->setCurrentRow(0);
    QCheckBox *toolbar = Child<QCheckBox>(*frm, "cbViewToolbar");
    const QString toolbarBefore = column("Main", "ViewToolbar");
    toolbar->setFocus();
    QTest::keyClick(toolbar, Qt::Key_Space);
    QTest::keyClick(toolbar, Qt::Key_S, Qt::ControlModifier);
    EXPECT_NE(column("Main", "ViewToolbar"), toolbarBefore);
    ASSERT_EQ(dialogs.AskedDialogs().size(), 3);
    EXPECT_EQ(Messages().value(1), notice({registration, menu, report}));
    EXPECT_EQ(bad("Main", "AllowUserRegistration"), maybe);
    EXPECT_EQ(bad("Main", "ViewMenu"), x);
    EXPECT_EQ(bad("Report", "AllowExport"), no);

    // Ticked by the user: stored, and no longer named.
    QCheckBox *registrationBox = Child<QCheckBox>(*frm, "cbAllowUserRegistration");
    registrationBox->setFocus();
    QTest::keyClick(registrationBox, Qt::Key_Space);
    EXPECT_TRUE(registrationBox->isChecked());
    Child<QListWidget>(*frm, "lvMenu")->setCurrentRow(3);
    QCheckBox *exportBox = Child<QCheckBox>(*frm, "btnButtonExport");
    exportBox->setFocus();
    QTest::keyClick(exportBox, Qt::Key_Space); // ticked
    QTest::keyClick(exportBox, Qt::Key_Space); // and unticked again: the user's choice all the same
    EXPECT_FALSE(exportBox->isChecked());
    QTest::keyClick(exportBox, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join('\n').toStdString();
    ASSERT_EQ(dialogs.AskedDialogs().size(), 4);
    EXPECT_EQ(Messages().value(2), notice({menu}));
    EXPECT_EQ(Rows(path, "SELECT AllowUserRegistration FROM Main"), QStringList{"1"});
    EXPECT_EQ(Rows(path, "SELECT AllowExport FROM Report"), QStringList{"0"});
    EXPECT_EQ(bad("Main", "ViewMenu"), x);

    // Opening it again (which saves it first) names the one value left, once.
    dialogs.AnswerPath(path);
    QTest::keyClick(exportBox, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(Messages().mid(3), QStringList{notice({menu})});
    EXPECT_EQ(bad("Main", "ViewMenu"), x);
}

} // namespace
