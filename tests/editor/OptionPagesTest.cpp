// The option pages: every option control reaches its column and comes back after a reopen, the
// automatic-configuration switch governs the base paths, the folder choosers write at once, the
// folder-name templates reach the file when saved, and the report format's text mapping.
#include "PagesFixture.h"

#include <QCheckBox>
#include <QTest>

namespace
{

class OptionPages : public PagesFixture
{
protected:
    void SetUp() override
    {
        PagesFixture::SetUp();
        start();
        file = newConfig("options.mvcfg");
        open(file);
    }

    void open(const QString &path)
    {
        dialogs.AnswerPath(path);
        run(frm->FileOpen);
        ASSERT_EQ(frm->lblConfigFileName->text(), path);
    }

    void save() { run(frm->FileSave); }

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

    QString file;
};

struct BoxColumn {
    QCheckBox *TfrmMain::*box;
    const char *table;
    const char *column;
};

const BoxColumn boxes[] = {
    {&TfrmMain::cbAllowUserRegistration, "Main", "AllowUserRegistration"},
    {&TfrmMain::AutoConfig, "Main", "AutoConfig"},
    {&TfrmMain::cbViewRecentBooks, "Main", "ViewRecentBooks"},
    {&TfrmMain::cbViewToolbar, "Main", "ViewToolbar"},
    {&TfrmMain::cbViewMenu, "Main", "ViewMenu"},
    {&TfrmMain::cbViewBookHistory, "Main", "ViewBookHistory"},
    {&TfrmMain::cbWriteBookHistory, "Main", "WriteBookHistory"},
    {&TfrmMain::cbAllowUpdateBookHistory, "Main", "AllowUpdateBookHistory"},
    {&TfrmMain::cbAllowClearBookHistory, "Main", "AllowClearBookHistory"},
    {&TfrmMain::btnButtonExport, "Report", "AllowExport"},
    {&TfrmMain::btnButtonPrint, "Report", "AllowPrint"},
    {&TfrmMain::btnAutoSave, "Report", "AutoSave"},
};

TEST_F(OptionPages, TickedAndTypedOptionsAreSavedAndReadBack)
{
    // Typed while automatic configuration is on (the flips below turn it off).
    type(frm->edBasePathForCourses, "/srv/courses", true);
    type(frm->edBasePathForGroups, "/srv/divisions", true);
    // Every box shows its column's stored value; a click flips it.
    QStringList flipped;
    for (const BoxColumn &b : boxes) {
        QCheckBox *box = frm.get()->*b.box;
        const QString stored = column(b.table, b.column);
        EXPECT_EQ(box->isChecked(), stored == "1") << b.column;
        box->click();
        flipped << (stored == "1" ? "0" : "1");
    }
    type(frm->edReportFolderName, "%USER%/reports", false); // still in the edit when saving
    frm->cbReportFormat->setCurrentText("PDF");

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
        EXPECT_EQ((frm.get()->*boxes[i].box)->isChecked(), flipped[i] == "1") << boxes[i].column;
    EXPECT_EQ(frm->edBasePathForCourses->text(), "/srv/courses");
    EXPECT_EQ(frm->edBasePathForGroups->text(), "/srv/divisions");
    EXPECT_EQ(frm->edReportFolderName->text(), "%USER%/reports");
    EXPECT_EQ(frm->cbReportFormat->currentText(), "PDF");
}

// Check boxes write their field at each click; the edits only when committed.
TEST_F(OptionPages, TrackedAndUntrackedControls)
{
    frm->cbViewRecentBooks->click();
    EXPECT_TRUE(DM->qMainViewRecentBooks->AsBoolean());

    type(frm->edBasePathForCourses, "/typed", false);
    EXPECT_EQ(DM->qMainBasePathForCourses->AsString(), "");
    QTest::keyClick(frm->edBasePathForCourses, Qt::Key_Return);
    EXPECT_EQ(DM->qMainBasePathForCourses->AsString(), "/typed");

    type(frm->edReportFolderName, "typed", false);
    EXPECT_EQ(DM->qReportFolderName->AsString(), "%USER%");
}

// Text typed into an edit reaches the file however the window posts it while the cursor is still in
// the edit: Ctrl+S, closing the window, or opening another configuration with Ctrl+O; also when an
// earlier save has already put the option rows back into browse state.
TEST_F(OptionPages, TextTypedWithoutLeavingTheEditIsPosted)
{
    const struct {
        QLineEdit *TfrmMain::*edit;
        int page;
        const char *table;
        const char *column;
    } edits[] = {
        {&TfrmMain::edBasePathForCourses, 0, "Main", "BasePathForCourses"},
        {&TfrmMain::edBasePathForGroups, 0, "Main", "BasePathForGroups"},
        {&TfrmMain::edReportFolderName, 3, "Report", "FolderName"},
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
                frm->lvMenu->setCurrentRow(e.page);
                QLineEdit *edit = frm.get()->*e.edit;
                if (savedBefore) {
                    frm->cbViewMenu->click();
                    QTest::keyClick(frm->cbViewMenu, Qt::Key_S, Qt::ControlModifier);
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
                    ASSERT_EQ(frm->lblConfigFileName->text(), other);
                    break;
                }
                EXPECT_TRUE(Errors().isEmpty()) << Errors().join('\n').toStdString();
                EXPECT_EQ(Rows(path, QStringLiteral("SELECT %1 FROM %2").arg(e.column, e.table)),
                          QStringList{QStringLiteral("/typed/%1").arg(made)});
            }
        }
    }
}

TEST_F(OptionPages, AutoConfigurationGovernsTheBasePaths)
{
    // A new configuration has automatic configuration on.
    ASSERT_TRUE(frm->AutoConfig->isChecked());
    EXPECT_TRUE(frm->edBasePathForCourses->isEnabled());
    EXPECT_TRUE(frm->btnBasePathForCourses->isEnabled());

    frm->AutoConfig->click();
    for (QWidget *w :
         std::initializer_list<QWidget *>{frm->edBasePathForCourses, frm->edBasePathForGroups,
                                          frm->btnBasePathForCourses, frm->btnBasePathForBranches})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    frm->AutoConfig->click();
    EXPECT_TRUE(frm->edBasePathForGroups->isEnabled());
    EXPECT_TRUE(frm->btnBasePathForBranches->isEnabled());

    // A configuration stored with AutoConfig 0 opens with them disabled, and one with 1 enabled again.
    const QString off = newConfig("off.mvcfg", "UPDATE Main SET AutoConfig = 0;");
    open(off);
    EXPECT_FALSE(frm->AutoConfig->isChecked());
    EXPECT_FALSE(frm->edBasePathForCourses->isEnabled());
    EXPECT_FALSE(frm->edBasePathForGroups->isEnabled());
    open(file);
    EXPECT_TRUE(frm->edBasePathForCourses->isEnabled());
}

TEST_F(OptionPages, FolderChoosersWriteTheColumnAtOnce)
{
    struct Case {
        QToolButton *button;
        QLineEdit *edit;
        DbField *field;
        const char *caption;
    } cases[] = {
        {frm->btnBasePathForCourses, frm->edBasePathForCourses, DM->qMainBasePathForCourses,
         "Выберите базовую папку с курсами"},
        {frm->btnBasePathForBranches, frm->edBasePathForGroups, DM->qMainBasePathForGroups,
         "Выберите базовую папку с подразделениями"},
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
    frm->lvMenu->setCurrentRow(3);
    ASSERT_EQ(frm->tcMain->currentWidget(), frm->tabReport);
    QListWidget *templates = frm->lbReportFolderName;
    EXPECT_FALSE(templates->isVisible());
    QStringList items;
    for (int i = 0; i < templates->count(); ++i)
        items << templates->item(i)->text();
    EXPECT_EQ(items, (QStringList{"%USER%", "%USERDOCUMENTS%", "%COMMONDOCUMENTS%"}));

    // The drop-down button shows and hides the list without touching the edit.
    type(frm->edReportFolderName, "old text", false);
    frm->btnShowFolderTemplates->click();
    EXPECT_TRUE(templates->isVisible());
    frm->btnShowFolderTemplates->click();
    EXPECT_FALSE(templates->isVisible());
    EXPECT_EQ(frm->edReportFolderName->text(), "old text");

    frm->btnShowFolderTemplates->click();
    QListWidgetItem *item = templates->item(1);
    QTest::mouseClick(templates->viewport(), Qt::LeftButton, {}, templates->visualItemRect(item).center());
    EXPECT_EQ(frm->edReportFolderName->text(), "%USERDOCUMENTS%");
    EXPECT_FALSE(templates->isVisible());
    EXPECT_EQ(DM->qReportFolderName->AsString(), "%USER%"); // reaches the field when saved

    save();
    EXPECT_EQ(column("Report", "FolderName"), "%USERDOCUMENTS%");
}

TEST_F(OptionPages, ReportFormatShowsAndStoresItsText)
{
    QStringList items;
    for (int i = 0; i < frm->cbReportFormat->count(); ++i)
        items << frm->cbReportFormat->itemText(i);
    EXPECT_EQ(items, (QStringList{"HTML", "PDF", "Text"}));
    EXPECT_EQ(frm->cbReportFormat->currentText(), "HTML");

    const struct {
        const char *chosen;
        const char *stored;
    } choices[] = {{"PDF", "1"}, {"Text", "2"}, {"HTML", "0"}};
    for (const auto &c : choices) {
        frm->cbReportFormat->setCurrentText(c.chosen);
        save();
        EXPECT_EQ(column("Report", "Format"), c.stored) << c.chosen;
    }

    // Any other stored value shows as "Text".
    open(newConfig("seven.mvcfg", "UPDATE Report SET Format = 7;"));
    EXPECT_EQ(frm->cbReportFormat->currentText(), "Text");
}

} // namespace
