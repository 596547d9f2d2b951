// The editor used with the keyboard alone: menus by F10 and Alt+letter, Tab through the side list,
// the page and the lists, Space to tick, Enter to edit a record and on the welcome page, Alt+Down
// and F4 on the edits with a button, and the keys of the open template list; the focus is where the
// user expects it after opening a configuration and after every dialog, and it shows.
#include "About.h"
#include "EditorFixture.h"

#include <TestSupport.h>
#include <ui/ListView.h>
#include <ui/ModalRunner.h>
#include <ui/QtDialogService.h>
#include <ui/WelcomePanel.h>

#include <FindChild.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

namespace
{

// Counts every mouse event that reaches any object while it lives.
class MouseWatch : public QObject
{
public:
    MouseWatch() { qApp->installEventFilter(this); }
    ~MouseWatch() override { qApp->removeEventFilter(this); }
    int events = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            ++events;
            break;
        default:
            break;
        }
        return false;
    }
};

class Keyboard : public EditorFixture
{
protected:
    void startActive()
    {
        start();
        frm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
    }

    // A key goes where the desktop sends it: an open menu, else a modal window, else the focus.
    // Nothing here hands the activation back after a dialog: the program must do that itself.
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = QApplication::activePopupWidget();
        if (QWidget *modal = QApplication::activeModalWidget(); !target && modal)
            target = modal->focusWidget() ? modal->focusWidget() : modal;
        if (!target)
            target = QApplication::focusWidget();
        if (!target)
            target = QApplication::activeWindow();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, Qt::Key(k), modifiers);
        QTest::qWait(5);
    }

    static void type(const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); }

    // Presses Tab until the widget has the focus; answers whether it got there.
    bool tabTo(const QWidget *w, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        for (int i = 0; i < 40 && QApplication::focusWidget() != w; ++i)
            key(Qt::Key_Tab, modifiers);
        return QApplication::focusWidget() == w;
    }

    QStringList courses(const QString &file) const
    {
        return Rows(file, QStringLiteral("SELECT Title FROM Courses ORDER BY Title"));
    }

    // Shows a modal window as the desktop does and makes it the active one, as the user sees it.
    static void showActive(QDialog &dialog)
    {
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    // Shows the page through the side list, with the keys.
    void showPage(const char *page)
    {
        ASSERT_TRUE(tabTo(Child<QListWidget>(*frm, "lvMenu")));
        key(Qt::Key_Home);
        while (Child<QTabWidget>(*frm, "tcMain")->currentWidget() != Child<QWidget>(*frm, page) &&
               Child<QListWidget>(*frm, "lvMenu")->currentRow() < 3)
            key(Qt::Key_Down);
        ASSERT_EQ(Child<QTabWidget>(*frm, "tcMain")->currentWidget(), Child<QWidget>(*frm, page));
    }
};

const char *const kRecords = R"(
INSERT INTO Divisions (DivisionID, Enabled, Title, Path) VALUES (1, 1, 'Arts', '/d/arts');
INSERT INTO Divisions (DivisionID, Enabled, Title, Path) VALUES (2, 1, 'Sciences', '/d/sci');
INSERT INTO Groups (GroupID, DivisionID, Enabled, Title, Path) VALUES (10, 1, 1, 'Alpha', '/g/a');
INSERT INTO Groups (GroupID, DivisionID, Enabled, Title, Path) VALUES (11, 1, 1, 'Beta', '/g/b');
INSERT INTO Courses (CourseID, Enabled, Title, Path) VALUES (100, 1, 'Algebra', '/c/alg');
INSERT INTO Courses (CourseID, Enabled, Title, Path) VALUES (101, 1, 'Biology', '/c/bio');
INSERT INTO Courses (CourseID, Enabled, Title, Path) VALUES (102, 1, 'Chemistry', '/c/chem');
INSERT INTO GroupsCourses (GroupID, CourseID) VALUES (10, 100), (10, 101);
)";

TEST_F(Keyboard, AWholeSessionWithoutTheMouse)
{
    startActive();
    const QString file = newConfig(QStringLiteral("keys.mvcfg"),
                                   QStringLiteral("INSERT INTO Courses (Enabled, Title, Path) VALUES "
                                                  "(1, 'Algebra', '/a'), (1, 'Biology', '/b'), "
                                                  "(1, 'Chemistry', '/c');"));
    MouseWatch mouse;

    // The welcome page: Tab reaches the Open panel, Enter runs it.
    dialogs.AnswerPath(file);
    ASSERT_TRUE(tabTo(Child<WelcomePanel>(*frm, "panWelcomeOpen")));
    key(Qt::Key_Return);
    ASSERT_FALSE(Child<QTabWidget>(*frm, "tcMain")->isHidden());
    EXPECT_EQ(DM->Connection->Database(), file);

    // The side list switches the pages with the arrow keys.
    ASSERT_TRUE(tabTo(Child<QListWidget>(*frm, "lvMenu")));
    for (int page = 1; page < 4; ++page) {
        key(Qt::Key_Down);
        EXPECT_EQ(Child<QTabWidget>(*frm, "tcMain")->currentIndex(), page);
    }
    key(Qt::Key_Home);
    EXPECT_EQ(Child<QTabWidget>(*frm, "tcMain")->currentIndex(), 0);

    // A course added through the menu: Alt+C opens "Courses", A runs "Add course"; the dialog is
    // filled and confirmed from the keyboard.
    {
        ModalRunner::Scoped runner([this](QDialog &dialog) {
            dialog.show();
            dialog.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            type(QStringLiteral("Botany"));
            key(Qt::Key_Tab);
            type(QStringLiteral("/botany"));
            key(Qt::Key_Return);
            return dialog.result();
        });
        key(Qt::Key_C, Qt::AltModifier);
        ASSERT_EQ(QApplication::activePopupWidget(), Child<QMenu>(*frm, "mitCourses"));
        key(Qt::Key_A);
    }
    EXPECT_EQ(courses(file), QStringList({"Algebra", "Biology", "Botany", "Chemistry"}));

    // To the course list: the side list, Tab through the search box to the list and on to the
    // header's toggle, which Space presses; back to the list, Space ticks two items.
    ASSERT_TRUE(tabTo(Child<QListWidget>(*frm, "lvMenu"), Qt::ShiftModifier));
    key(Qt::Key_Home);
    key(Qt::Key_Down);
    ASSERT_EQ(Child<QTabWidget>(*frm, "tcMain")->currentWidget(), Child<QWidget>(*frm, "tabCourses"));
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Child<ListView>(*frm, "lvCourses")->SearchBox());
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Child<ListView>(*frm, "lvCourses"));
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Child<QToolButton>(*frm, "Button3"));
    key(Qt::Key_Space);
    EXPECT_TRUE(Child<ListView>(*frm, "lvCourses")->EditMode());
    key(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), Child<ListView>(*frm, "lvCourses"));
    QStringList ticked;
    key(Qt::Key_Home);
    key(Qt::Key_Space);
    ticked << Child<ListView>(*frm, "lvCourses")->Text(Child<ListView>(*frm, "lvCourses")->CurrentRow());
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Space);
    ticked << Child<ListView>(*frm, "lvCourses")->Text(Child<ListView>(*frm, "lvCourses")->CurrentRow());
    EXPECT_EQ(ticked.size(), 2);
    EXPECT_TRUE(Child<ListView>(*frm, "lvCourses")->SearchBox()->text().isEmpty());
    QStringList left = courses(file);
    for (const QString &title : ticked)
        left.removeAll(title);
    ASSERT_EQ(left.size(), 2);

    // Alt+C, D: "Delete course" deletes the ticked ones.
    key(Qt::Key_C, Qt::AltModifier);
    ASSERT_EQ(QApplication::activePopupWidget(), Child<QMenu>(*frm, "mitCourses"));
    key(Qt::Key_D);
    EXPECT_EQ(courses(file), left);

    // F10 opens the menu bar; Left goes round to "Help"; A opens About, which Escape closes.
    // The box is closed once it is up: a fixed delay can run out before it opens on a loaded machine,
    // and the box would then wait for a key that never comes.
    bool aboutShown = false;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *about = qobject_cast<TfrmAbout *>(QApplication::activeModalWidget())) {
            aboutShown = true;
            closer.stop();
            QTest::keyClick(about, Qt::Key_Escape);
        }
    });
    closer.start();
    key(Qt::Key_F10);
    ASSERT_EQ(QApplication::activePopupWidget(), Child<QMenu>(*frm, "mitFile"));
    key(Qt::Key_Left);
    ASSERT_EQ(QApplication::activePopupWidget(), Child<QMenu>(*frm, "mitHelp"));
    key(Qt::Key_A);
    EXPECT_TRUE(aboutShown);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    EXPECT_EQ(mouse.events, 0);
    EXPECT_TRUE(dialogs.AskedDialogs().size() == 1); // the file chooser only
}

} // namespace

namespace
{

TEST_F(Keyboard, WelcomePanelsAndRecentEntriesRunFromTheKeyboard)
{
    start();
    const QString a = newConfig(QStringLiteral("a.mvcfg"));
    const QString b = newConfig(QStringLiteral("b.mvcfg"));
    stop();
    dm = std::make_unique<TDM>();
    for (const QString &file : {a, b})
        Settings->MRU()->MRUItems()->Add(std::make_unique<TMVMRUItem>(QString(), file));
    frm = std::make_unique<TfrmMain>();
    frm->show();
    frm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
    MouseWatch mouse;

    // The first panel has the focus at start; Tab visits the other shown panels in order, then
    // the recent list.
    QList<QWidget *> visited{QApplication::focusWidget()};
    for (int i = 0; i < 8 && QApplication::focusWidget() != Child<QListWidget>(*frm, "lvMRU"); ++i) {
        key(Qt::Key_Tab);
        visited << QApplication::focusWidget();
    }
    EXPECT_EQ(visited, (QList<QWidget *>{Child<WelcomePanel>(*frm, "panWelcomeCreate"),
                                         Child<WelcomePanel>(*frm, "panWelcomeOpen"),
                                         Child<WelcomePanel>(*frm, "panWelcomeHelp"),
                                         Child<QListWidget>(*frm, "lvMRU")}));
    // Space on the Help panel runs help.
    ASSERT_TRUE(tabTo(Child<WelcomePanel>(*frm, "panWelcomeHelp"), Qt::ShiftModifier));
    key(Qt::Key_Space);
    EXPECT_EQ(opener->urls.size(), 1);

    // Enter on the second recent entry opens it.
    ASSERT_TRUE(tabTo(Child<QListWidget>(*frm, "lvMRU")));
    key(Qt::Key_Home);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_TRUE(Child<QWidget>(*frm, "ltWelcome")->isHidden());
    EXPECT_EQ(Child<QLabel>(*frm, "lblConfigFileName")->text(), b);
    EXPECT_EQ(mouse.events, 0);
}

TEST_F(Keyboard, TabRunsFromTheSideListThroughThePageAndEachListsSearchBoxListAndToggle)
{
    startActive();
    openConfig(QString(), QStringLiteral("tabs.mvcfg"));
    const struct {
        QWidget *page;
        QList<QWidget *> order;
    } pages[] = {
        {Child<QWidget>(*frm, "tabMain"),
         {Child<QCheckBox>(*frm, "cbAllowUserRegistration"), Child<QCheckBox>(*frm, "AutoConfig"),
          Child<QLineEdit>(*frm, "edBasePathForGroups"), Child<QLineEdit>(*frm, "edBasePathForCourses"),
          Child<QCheckBox>(*frm, "cbViewRecentBooks"), Child<QCheckBox>(*frm, "cbViewToolbar"),
          Child<QCheckBox>(*frm, "cbViewMenu"), Child<QCheckBox>(*frm, "cbViewBookHistory"),
          Child<QCheckBox>(*frm, "cbWriteBookHistory"), Child<QCheckBox>(*frm, "cbAllowUpdateBookHistory"),
          Child<QCheckBox>(*frm, "cbAllowClearBookHistory")}},
        {Child<QWidget>(*frm, "tabCourses"),
         {Child<ListView>(*frm, "lvCourses")->SearchBox(), Child<ListView>(*frm, "lvCourses"),
          Child<QToolButton>(*frm, "Button3")}},
        {Child<QWidget>(*frm, "tabGroups"),
         {Child<ListView>(*frm, "lvDivisions")->SearchBox(), Child<ListView>(*frm, "lvDivisions"),
          Child<QToolButton>(*frm, "Button1"), Child<ListView>(*frm, "lvGroups")->SearchBox(),
          Child<ListView>(*frm, "lvGroups"), Child<QToolButton>(*frm, "Button2"),
          Child<ListView>(*frm, "lvGroupCourses")->SearchBox(), Child<ListView>(*frm, "lvGroupCourses"),
          Child<QToolButton>(*frm, "Button4")}},
        {Child<QWidget>(*frm, "tabReport"),
         {Child<QCheckBox>(*frm, "btnButtonExport"), Child<QCheckBox>(*frm, "btnButtonPrint"),
          Child<QCheckBox>(*frm, "btnAutoSave"), Child<QComboBox>(*frm, "cbReportFormat"),
          Child<QLineEdit>(*frm, "edReportFolderName")}},
    };
    Child<QCheckBox>(*frm, "AutoConfig")
        ->setChecked(true); // the base-path edits take the focus only while enabled
    for (const auto &p : pages) {
        SCOPED_TRACE(p.page->objectName().toStdString());
        ASSERT_TRUE(tabTo(Child<QListWidget>(*frm, "lvMenu")));
        while (Child<QTabWidget>(*frm, "tcMain")->currentWidget() != p.page)
            key(Qt::Key_Down);
        for (QWidget *expected : p.order) {
            key(Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), expected)
                << QApplication::focusWidget()->objectName().toStdString() << " instead of "
                << expected->objectName().toStdString();
        }
        key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Child<QListWidget>(*frm, "lvMenu"))
            << QApplication::focusWidget()->objectName().toStdString() << " "
            << QApplication::focusWidget()->metaObject()->className() << " back round to the side list";
    }
}

TEST_F(Keyboard, SideListFollowsWhateverSwitchesThePage)
{
    startActive();
    openConfig(QString(), QStringLiteral("pages.mvcfg"));
    ASSERT_TRUE(tabTo(Child<QCheckBox>(*frm, "cbAllowUserRegistration")));
    key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Child<QTabWidget>(*frm, "tcMain")->currentWidget(), Child<QWidget>(*frm, "tabCourses"));
    EXPECT_EQ(Child<QListWidget>(*frm, "lvMenu")->currentRow(), 1);
    Child<QTabWidget>(*frm, "tcMain")->setCurrentWidget(Child<QWidget>(*frm, "tabReport"));
    EXPECT_EQ(Child<QListWidget>(*frm, "lvMenu")->currentRow(), 3);
}

// Enter on a record list edits its current record, as a double click does, and the edit reaches
// that record in the file; in selection mode too, and with the keypad's Enter. The group's course
// list, which has nothing to open, opens nothing.
TEST_F(Keyboard, EnterOnARecordListEditsItsCurrentRecord)
{
    startActive();
    openConfig(QString::fromUtf8(kRecords), QStringLiteral("enter.mvcfg"));
    const struct {
        const char *list;
        const char *page;
        const char *toggle;
        const char *table;
        const char *keyColumn;
    } cases[] = {
        {"lvCourses", "tabCourses", "Button3", "Courses", "CourseID"},
        {"lvDivisions", "tabGroups", "Button1", "Divisions", "DivisionID"},
        {"lvGroups", "tabGroups", "Button2", "Groups", "GroupID"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        auto *list = Child<ListView>(*frm, c.list);
        showPage(c.page);
        ASSERT_TRUE(tabTo(list));
        QStringList seen;
        ModalRunner::Scoped runner([&](QDialog &dialog) {
            showActive(dialog);
            seen << dialog.findChild<QLineEdit *>(QStringLiteral("edTitle"))->text();
            EXPECT_TRUE(tabTo(dialog.findChild<QLineEdit *>(QStringLiteral("edNotes"))));
            type(QStringLiteral("by Enter %1").arg(seen.size()));
            key(Qt::Key_Return);
            return dialog.result();
        });
        const QString notes = QStringLiteral("SELECT %1 || ':' || Notes FROM %2 WHERE Notes <> '' ORDER BY 1")
                                  .arg(QString::fromUtf8(c.keyColumn), QString::fromUtf8(c.table));

        key(Qt::Key_Home);
        key(Qt::Key_Down);
        const int second = list->CurrentRow();
        ASSERT_EQ(second, 1);
        key(Qt::Key_Return);
        EXPECT_EQ(seen, QStringList{list->Text(second)});
        EXPECT_EQ(Rows(notes), QStringList{QStringLiteral("%1:by Enter 1").arg(list->Tag(second))});
        EXPECT_EQ(QApplication::focusWidget(), list);

        // Selection mode, the keypad's Enter, the first record.
        ASSERT_TRUE(tabTo(Child<QToolButton>(*frm, c.toggle)));
        key(Qt::Key_Space);
        ASSERT_TRUE(list->EditMode());
        ASSERT_TRUE(tabTo(list, Qt::ShiftModifier));
        key(Qt::Key_Home);
        key(Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(seen, (QStringList{list->Text(second), list->Text(0)}));
        EXPECT_EQ(Rows(notes), (QStringList{QStringLiteral("%1:by Enter 2").arg(list->Tag(0)),
                                            QStringLiteral("%1:by Enter 1").arg(list->Tag(second))}));
        EXPECT_TRUE(list->CheckedRows().isEmpty());
    }

    int opened = 0;
    ModalRunner::Scoped runner([&](QDialog &) {
        ++opened;
        return int(QDialog::Rejected);
    });
    showPage("tabGroups");
    auto *groupCourses = Child<ListView>(*frm, "lvGroupCourses");
    ASSERT_TRUE(tabTo(groupCourses));
    key(Qt::Key_Home);
    ASSERT_GE(groupCourses->CurrentRow(), 0);
    key(Qt::Key_Return);
    EXPECT_EQ(opened, 0);
}

// In the course picker Enter on the list presses Add: the ticked courses are linked.
TEST_F(Keyboard, EnterInTheCoursePickerPressesAdd)
{
    startActive();
    openConfig(QString::fromUtf8(kRecords), QStringLiteral("picker.mvcfg"));
    showPage("tabGroups");
    ASSERT_TRUE(tabTo(Child<ListView>(*frm, "lvGroups")));
    key(Qt::Key_Home);
    key(Qt::Key_Down);
    ASSERT_EQ(Child<ListView>(*frm, "lvGroups")->Text(Child<ListView>(*frm, "lvGroups")->CurrentRow()),
              "Beta");
    int result = -1;
    ModalRunner::Scoped runner([&](QDialog &picker) {
        showActive(picker);
        EXPECT_TRUE(tabTo(picker.findChild<ListView *>(QStringLiteral("lvCourses"))));
        key(Qt::Key_Home);
        key(Qt::Key_Space);
        key(Qt::Key_End);
        key(Qt::Key_Space);
        key(Qt::Key_Return);
        result = picker.result();
        return result;
    });
    key(Qt::Key_G, Qt::AltModifier);
    key(Qt::Key_C);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(Rows(QStringLiteral("SELECT CourseID FROM GroupsCourses WHERE GroupID = 11 ORDER BY 1")),
              (QStringList{"100", "102"}));
}

// The question of the Qt dialog service about overwriting a file, with the file chooser's answer
// given beforehand.
class SaveAsExisting : public QtDialogService
{
public:
    explicit SaveAsExisting(QString file) : m_file(std::move(file)) {}
    std::optional<QString> SaveFile(const FileDialogOptions &) override { return m_file; }

private:
    QString m_file;
};

// Whatever dialog closes, the focus is back on the control that had it, and the keys reach it: no
// window is left inactive, whether or not the desktop hands the activation back.
TEST_F(Keyboard, FocusGoesBackToTheSideListWhenADialogCloses)
{
    startActive();
    openConfig(QString::fromUtf8(kRecords), QStringLiteral("back.mvcfg"));
    const QStringList before = Rows(QStringLiteral("SELECT Title FROM Courses ORDER BY 1"));
    SaveAsExisting overwrite(file);
    const struct {
        const char *name;
        std::function<void()> open;
    } cases[] = {
        {"edit dialog",
         [this] {
             key(Qt::Key_C, Qt::AltModifier);
             key(Qt::Key_E);
         }},
        {"course picker",
         [this] {
             key(Qt::Key_G, Qt::AltModifier);
             key(Qt::Key_C);
         }},
        {"About box",
         [this] {
             key(Qt::Key_H, Qt::AltModifier);
             key(Qt::Key_A);
         }},
        {"question",
         [this, &overwrite] {
             ScopedDialogService real(overwrite);
             key(Qt::Key_N, Qt::ControlModifier);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *side = Child<QListWidget>(*frm, "lvMenu");
        showPage("tabCourses");
        ASSERT_EQ(QApplication::focusWidget(), side);
        int shown = 0;
        {
            ModalRunner::Scoped runner([&](QDialog &dialog) {
                ++shown;
                showActive(dialog);
                key(Qt::Key_Escape);
                return dialog.result();
            });
            c.open();
        }
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(QApplication::focusWidget(), side);
        key(Qt::Key_Down);
        EXPECT_EQ(side->currentRow(), 2);
        EXPECT_EQ(Child<QTabWidget>(*frm, "tcMain")->currentWidget(), Child<QWidget>(*frm, "tabGroups"));
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT Title FROM Courses ORDER BY 1")), before);
}

// After a configuration is opened or created from the welcome page, or named on the command line,
// the focus is on the side list, where Down shows the next page.
TEST_F(Keyboard, OpeningOrCreatingPutsTheFocusOnTheSideList)
{
    start();
    const QString existing = newConfig(QStringLiteral("existing.mvcfg"), QString::fromUtf8(kRecords));
    const QString created = dir.filePath(QStringLiteral("created.mvcfg"));
    stop();
    const struct {
        const char *name;
        std::function<void()> open;
        bool commandLine = false;
    } cases[] = {
        {"Create panel",
         [&] {
             dialogs.AnswerPath(created);
             ASSERT_TRUE(tabTo(Child<WelcomePanel>(*frm, "panWelcomeCreate")));
             key(Qt::Key_Return);
         }},
        {"Open panel",
         [&] {
             dialogs.AnswerPath(existing);
             ASSERT_TRUE(tabTo(Child<WelcomePanel>(*frm, "panWelcomeOpen")));
             key(Qt::Key_Space);
         }},
        {"recent configuration",
         [&] {
             ASSERT_TRUE(tabTo(Child<QListWidget>(*frm, "lvMRU")));
             key(Qt::Key_Home);
             key(Qt::Key_Return);
         }},
        {"command line", [] {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dm = std::make_unique<TDM>();
        Settings->MRU()->MRUItems()->Add(std::make_unique<TMVMRUItem>(QString(), existing));
        TfrmMain::SetCommandLineArguments(c.commandLine ? QStringList{existing} : QStringList());
        frm = std::make_unique<TfrmMain>();
        frm->show();
        frm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
        c.open();
        ASSERT_FALSE(Child<QTabWidget>(*frm, "tcMain")->isHidden());
        EXPECT_EQ(QApplication::focusWidget(), Child<QListWidget>(*frm, "lvMenu"));
        key(Qt::Key_Down);
        EXPECT_EQ(Child<QTabWidget>(*frm, "tcMain")->currentWidget(), Child<QWidget>(*frm, "tabCourses"));
        stop();
        TfrmMain::SetCommandLineArguments(QStringList());
    }
    EXPECT_EQ(Rows(created, QStringLiteral("SELECT COUNT(*) FROM Main")), QStringList{"1"});
}

// The file chooser of the Qt dialog service, shown and active, answered with the file.
void chooseFileByKeys(QDialog &dialog, const QString &fileName)
{
    dialog.show();
    dialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto *chooser = qobject_cast<QFileDialog *>(&dialog);
    EXPECT_NE(chooser, nullptr);
    if (!chooser)
        return;
    chooser->selectFile(fileName);
    dialog.accept(); // the chooser's own check of the name runs
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Whatever had the focus before another configuration is opened or created (here the report folder
// name), the focus is on the side list afterwards, so the next keys typed change nothing in the new
// file; with the scripted chooser, the Qt file dialog, the recent-files menu and the new file's chooser.
TEST_F(Keyboard, KeysTypedAfterAnOpenReachTheSideListNotTheEditThatHadTheFocus)
{
    start();
    const QString other =
        newConfig(QStringLiteral("other.mvcfg"), QStringLiteral("UPDATE Report SET FolderName = '%USER%';"));
    const QString created = dir.filePath(QStringLiteral("created.mvcfg"));
    stop();
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    QtDialogService qtDialogs;
    const struct {
        const char *name;
        QString opened;
        std::function<void()> open;
    } cases[] = {
        {"Ctrl+O", other,
         [&] {
             dialogs.AnswerPath(other);
             key(Qt::Key_O, Qt::ControlModifier);
         }},
        {"Ctrl+O with the Qt file dialog", other,
         [&] {
             ScopedDialogService real(qtDialogs);
             ModalRunner::Scoped runner([&](QDialog &dialog) {
                 chooseFileByKeys(dialog, other);
                 return dialog.result();
             });
             key(Qt::Key_O, Qt::ControlModifier);
             // The desktop hands the activation back when it likes; the open is done by then.
             EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == frm.get(); }));
         }},
        {"File > Recent", other,
         [&] {
             key(Qt::Key_F, Qt::AltModifier);
             ASSERT_EQ(QApplication::activePopupWidget(), Child<QMenu>(*frm, "mitFile"));
             key(Qt::Key_R);
             ASSERT_EQ(QApplication::activePopupWidget(), Child<QMenu>(*frm, "mitRecent"));
             key(Qt::Key_Return);
         }},
        {"Ctrl+N", created,
         [&] {
             dialogs.AnswerPath(created);
             key(Qt::Key_N, Qt::ControlModifier);
         }},
    };
    int run = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(created);
        dm = std::make_unique<TDM>();
        Settings->MRU()->MRUItems()->Add(std::make_unique<TMVMRUItem>(QString(), other));
        frm = std::make_unique<TfrmMain>();
        frm->show();
        frm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
        openConfig(QStringLiteral("UPDATE Report SET FolderName = '%USERDOCUMENTS%';"),
                   QStringLiteral("first%1.mvcfg").arg(++run));
        showPage("tabReport");
        auto *folder = Child<QLineEdit>(*frm, "edReportFolderName");
        ASSERT_TRUE(tabTo(folder));

        c.open();
        ASSERT_EQ(DM->Connection->Database(), c.opened);
        const QStringList stored = Rows(c.opened, QStringLiteral("SELECT FolderName FROM Report"));
        EXPECT_EQ(QApplication::focusWidget(), Child<QListWidget>(*frm, "lvMenu"));
        key(Qt::Key_Q);
        key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(folder->text(), stored.value(0));
        EXPECT_EQ(Rows(c.opened, QStringLiteral("SELECT FolderName FROM Report")), stored);
        EXPECT_EQ(Rows(file, QStringLiteral("SELECT FolderName FROM Report")),
                  QStringList{"%USERDOCUMENTS%"});
        stop();
    }
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
    EXPECT_EQ(Rows(other, QStringLiteral("SELECT FolderName FROM Report")), QStringList{"%USER%"});
}

// Alt+Down and F4 in an edit with a "..." button run its folder chooser: the base paths on the
// general options page, which take the folder into their column at once, and the edit dialog's path.
TEST_F(Keyboard, AltDownAndF4RunTheFolderChooserOfTheirEdit)
{
    startActive();
    file = newConfig(QStringLiteral("choosers.mvcfg"),
                     QString::fromUtf8(kRecords) + QStringLiteral("UPDATE Main SET AutoConfig = 1;"));
    dialogs.AnswerPath(file);
    key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(DM->Connection->Database(), file);
    const struct {
        const char *edit;
        const char *caption;
        const char *column;
    } edits[] = {
        {"edBasePathForCourses", "Выберите базовую папку с курсами", "BasePathForCourses"},
        {"edBasePathForGroups", "Выберите базовую папку с подразделениями", "BasePathForGroups"},
    };
    const struct {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Alt+Down", Qt::Key_Down, Qt::AltModifier}, {"F4", Qt::Key_F4, Qt::NoModifier}};
    for (const auto &e : edits)
        for (const auto &k : keys) {
            SCOPED_TRACE(std::string(e.edit) + " " + k.name);
            showPage("tabMain");
            ASSERT_TRUE(tabTo(Child<QLineEdit>(*frm, e.edit)));
            const QString chosen = QStringLiteral("/chosen/%1/%2").arg(e.column, k.name);
            dialogs.AnswerPath(chosen);
            key(k.key, k.modifiers);
            ASSERT_FALSE(dialogs.AskedDialogs().isEmpty());
            EXPECT_EQ(dialogs.AskedDialogs().last().request, ScriptedDialogService::Request::ChooseFolder);
            EXPECT_EQ(dialogs.AskedDialogs().last().caption, e.caption);
            EXPECT_EQ(dialogs.PendingAnswers(), 0);
            EXPECT_EQ(Child<QLineEdit>(*frm, e.edit)->text(), chosen);
            EXPECT_EQ(QApplication::focusWidget(), Child<QLineEdit>(*frm, e.edit));
            key(Qt::Key_S, Qt::ControlModifier);
            EXPECT_EQ(Rows(QStringLiteral("SELECT %1 FROM Main").arg(e.column)), QStringList{chosen});
        }

    // The edit dialog's path: the chooser starts at the path shown and its folder is what OK posts.
    showPage("tabCourses");
    ASSERT_TRUE(tabTo(Child<ListView>(*frm, "lvCourses")));
    key(Qt::Key_Home);
    for (const auto &k : keys) {
        SCOPED_TRACE(k.name);
        const QString chosen = QStringLiteral("/chosen/path/%1").arg(k.name);
        QString start;
        ModalRunner::Scoped runner([&](QDialog &dialog) {
            showActive(dialog);
            auto *path = dialog.findChild<QLineEdit *>(QStringLiteral("edPath"));
            EXPECT_TRUE(tabTo(path));
            start = path->text();
            dialogs.AnswerPath(chosen);
            key(k.key, k.modifiers);
            EXPECT_EQ(path->text(), chosen);
            EXPECT_TRUE(dialog.isVisible());
            key(Qt::Key_Return);
            return dialog.result();
        });
        key(Qt::Key_Return);
        EXPECT_EQ(dialogs.AskedDialogs().last().request, ScriptedDialogService::Request::ChooseFolder);
        EXPECT_EQ(dialogs.AskedDialogs().last().caption, "Select a path");
        EXPECT_EQ(dialogs.AskedDialogs().last().text, start);
        EXPECT_EQ(Rows(QStringLiteral("SELECT Path FROM Courses WHERE Title = 'Algebra'")),
                  QStringList{chosen});
    }
}

// The report folder's template list from the keyboard: Alt+Down or F4 opens it, Up and Down move,
// Enter picks (the template replaces the text) and closes it, Escape closes it without a change. A
// list the mouse opened takes the same keys.
TEST_F(Keyboard, TheTemplateListRunsFromTheKeyboard)
{
    startActive();
    openConfig(QStringLiteral("UPDATE Report SET FolderName = '%USER%';"), QStringLiteral("templates.mvcfg"));
    auto *folder = Child<QLineEdit>(*frm, "edReportFolderName");
    auto *templates = Child<QListWidget>(*frm, "lbReportFolderName");
    showPage("tabReport");
    ASSERT_TRUE(tabTo(folder));

    // Opened on the template the edit holds; Down twice and Up, Enter.
    key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(templates->isVisible());
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Up);
    key(Qt::Key_Return);
    EXPECT_TRUE(templates->isHidden());
    EXPECT_EQ(folder->text(), "%USERDOCUMENTS%");
    EXPECT_EQ(QApplication::focusWidget(), folder);
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Rows(QStringLiteral("SELECT FolderName FROM Report")), QStringList{"%USERDOCUMENTS%"});

    // F4, a move, Escape: closed, nothing changed; F4 twice opens and closes it again.
    key(Qt::Key_F4);
    ASSERT_TRUE(templates->isVisible());
    key(Qt::Key_Down);
    key(Qt::Key_Escape);
    EXPECT_TRUE(templates->isHidden());
    EXPECT_EQ(folder->text(), "%USERDOCUMENTS%");
    key(Qt::Key_F4);
    ASSERT_TRUE(templates->isVisible());
    key(Qt::Key_F4);
    EXPECT_TRUE(templates->isHidden());

    // A text of one's own: the list opens with no template chosen; Up starts at the bottom, and
    // typing goes on into the edit while the list is open.
    folder->selectAll();
    type(QStringLiteral("reports"));
    key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(templates->isVisible());
    key(Qt::Key_Return);
    EXPECT_TRUE(templates->isHidden());
    EXPECT_EQ(folder->text(), "reports");
    key(Qt::Key_Down, Qt::AltModifier);
    key(Qt::Key_Up);
    key(Qt::Key_Return);
    EXPECT_EQ(folder->text(), "%COMMONDOCUMENTS%");

    // Opened with the mouse while the focus is on the side list: the keys reach it all the same.
    showPage("tabReport");
    QTest::mouseClick(Child<QToolButton>(*frm, "btnShowFolderTemplates"), Qt::LeftButton);
    ASSERT_TRUE(templates->isVisible());
    key(Qt::Key_Up);
    key(Qt::Key_Return);
    EXPECT_TRUE(templates->isHidden());
    EXPECT_EQ(folder->text(), "%USERDOCUMENTS%");
    QTest::mouseClick(Child<QToolButton>(*frm, "btnShowFolderTemplates"), Qt::LeftButton);
    ASSERT_TRUE(templates->isVisible());
    key(Qt::Key_Escape);
    EXPECT_TRUE(templates->isHidden());
    EXPECT_EQ(folder->text(), "%USERDOCUMENTS%");
    EXPECT_EQ(Child<QTabWidget>(*frm, "tcMain")->currentWidget(), Child<QWidget>(*frm, "tabReport"));
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Rows(QStringLiteral("SELECT FolderName FROM Report")), QStringList{"%USERDOCUMENTS%"});
}

// Only Alt+Down and F4 press an edit's button. Down and Up, alone or with another modifier, are the
// edit's own keys or its window's: they open no chooser and no template list and change no text.
TEST_F(Keyboard, OtherArrowKeysLeaveAnEditsButtonAlone)
{
    startActive();
    file = newConfig(QStringLiteral("arrows.mvcfg"),
                     QStringLiteral("UPDATE Main SET AutoConfig = 1, BasePathForCourses = '/courses', "
                                    "BasePathForGroups = '/divisions';"
                                    "UPDATE Report SET FolderName = 'reports';"));
    dialogs.AnswerPath(file);
    key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(DM->Connection->Database(), file);
    auto *templates = Child<QListWidget>(*frm, "lbReportFolderName");
    const struct {
        const char *page;
        const char *edit;
        const char *text;
    } edits[] = {
        {"tabMain", "edBasePathForCourses", "/courses"},
        {"tabMain", "edBasePathForGroups", "/divisions"},
        {"tabReport", "edReportFolderName", "reports"},
    };
    const struct {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"Down", Qt::Key_Down, Qt::NoModifier},           {"Up", Qt::Key_Up, Qt::NoModifier},
        {"Ctrl+Down", Qt::Key_Down, Qt::ControlModifier}, {"Shift+Down", Qt::Key_Down, Qt::ShiftModifier},
        {"Alt+Up", Qt::Key_Up, Qt::AltModifier},
    };
    for (const auto &e : edits) {
        SCOPED_TRACE(e.edit);
        auto *edit = Child<QLineEdit>(*frm, e.edit);
        showPage(e.page);
        ASSERT_TRUE(tabTo(edit));
        const qsizetype asked = dialogs.AskedDialogs().size();
        for (const auto &k : keys) {
            SCOPED_TRACE(k.name);
            key(k.key, k.modifiers);
            EXPECT_EQ(dialogs.AskedDialogs().size(), asked);
            EXPECT_TRUE(templates->isHidden());
            EXPECT_EQ(edit->text(), e.text);
            EXPECT_EQ(QApplication::focusWidget(), edit);
        }
        // The button is there to press all the same.
        key(Qt::Key_Down, Qt::AltModifier);
        EXPECT_TRUE(dialogs.AskedDialogs().size() > asked || templates->isVisible());
        if (templates->isVisible())
            key(Qt::Key_Escape);
        EXPECT_EQ(edit->text(), e.text);
    }
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Rows(QStringLiteral(
                  "SELECT BasePathForCourses || BasePathForGroups || FolderName FROM Main, Report")),
              QStringList{"/courses/divisionsreports"});
}

// Counts the keys that reach a window, passed on by the widgets below it.
class KeysReachingWindow : public QObject
{
public:
    explicit KeysReachingWindow(QWidget *window) : m_window(window) { window->installEventFilter(this); }
    ~KeysReachingWindow() override { m_window->removeEventFilter(this); }
    QList<int> keys;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::KeyPress)
            keys << static_cast<QKeyEvent *>(event)->key();
        return false;
    }

private:
    QWidget *m_window;
};

// While the template list is closed its keys are not its own: Up and Down move no template, and
// Enter and Escape go on to the window. Text of one's own stays as typed, also when a template was
// chosen before, and Ctrl+S stores it.
TEST_F(Keyboard, TheClosedTemplateListTakesNoKeys)
{
    startActive();
    openConfig(QStringLiteral("UPDATE Report SET FolderName = '%USER%';"), QStringLiteral("closed.mvcfg"));
    auto *folder = Child<QLineEdit>(*frm, "edReportFolderName");
    auto *templates = Child<QListWidget>(*frm, "lbReportFolderName");
    showPage("tabReport");
    ASSERT_TRUE(tabTo(folder));
    key(Qt::Key_Down, Qt::AltModifier);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    ASSERT_TRUE(templates->isHidden());
    ASSERT_EQ(folder->text(), "%USERDOCUMENTS%");
    const int chosen = templates->currentRow();

    folder->selectAll();
    type(QStringLiteral("reports"));
    KeysReachingWindow window(frm.get());
    const struct {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool reachesWindow;
    } keys[] = {
        {"Up", Qt::Key_Up, Qt::NoModifier, false},
        {"Down", Qt::Key_Down, Qt::NoModifier, false},
        {"Return", Qt::Key_Return, Qt::NoModifier, true},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, true},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, true},
    };
    for (const auto &k : keys) {
        SCOPED_TRACE(k.name);
        window.keys.clear();
        key(k.key, k.modifiers);
        EXPECT_TRUE(templates->isHidden());
        EXPECT_EQ(templates->currentRow(), chosen);
        EXPECT_EQ(folder->text(), "reports");
        EXPECT_EQ(QApplication::focusWidget(), folder);
        if (k.reachesWindow) {
            EXPECT_EQ(window.keys, QList<int>{k.key});
        }
    }
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Rows(QStringLiteral("SELECT FolderName FROM Report")), QStringList{"reports"});
}

// At start the focused welcome panel shows its mark, before any key has moved the focus.
TEST_F(Keyboard, TheFocusedWelcomePanelIsMarkedFromTheStart)
{
    startActive();
    auto *create = Child<WelcomePanel>(*frm, "panWelcomeCreate");
    ASSERT_EQ(QApplication::focusWidget(), create);
    const QImage focused = create->grab().toImage();
    Child<QListWidget>(*frm, "lvMRU")->setFocus(Qt::OtherFocusReason);
    ASSERT_FALSE(create->hasFocus());
    EXPECT_TRUE(QTest::qWaitFor([&] { return create->grab().toImage() != focused; }));
}

// The main menu's texts read as given, each with one underlined letter of its own in its menu.
TEST_F(Keyboard, MenuTitlesAndItemsHaveDistinctMnemonics)
{
    start();
    const auto shown = testsupport::shownText;
    const auto mnemonic = [](const QString &text) { return QKeySequence::mnemonic(text); };
    const QStringList titles = {"File", "Courses", "Divisions", "Groups", "View", "Help"};
    QStringList seen;
    QList<QKeySequence> keys;
    for (QAction *title : Child<QMenuBar>(*frm, "menuMain")->actions()) {
        if (!title->isVisible())
            continue;
        seen << shown(title->text());
        EXPECT_FALSE(mnemonic(title->text()).isEmpty()) << title->text().toStdString();
        EXPECT_FALSE(keys.contains(mnemonic(title->text()))) << title->text().toStdString();
        keys << mnemonic(title->text());
        QList<QKeySequence> itemKeys;
        for (QAction *item : title->menu()->actions()) {
            if (item->isSeparator() || item->menu() == Child<QMenu>(*frm, "mitRecent") ||
                item->menu() == Child<QMenu>(*frm, "mitStyle"))
                continue;
            SCOPED_TRACE(item->text().toStdString());
            EXPECT_FALSE(mnemonic(item->text()).isEmpty());
            EXPECT_FALSE(itemKeys.contains(mnemonic(item->text())));
            itemKeys << mnemonic(item->text());
        }
    }
    EXPECT_EQ(seen, titles);
    EXPECT_EQ(shown(Child<QAction>(*frm, "FileOpen")->text()), "Open...");
    EXPECT_EQ(shown(Child<QAction>(*frm, "CourseGroupDel")->text()), "Delete course");
    EXPECT_EQ(Child<QAction>(*frm, "FileSave")->toolTip(), "Save");
}

} // namespace
