// The editor used with the keyboard alone: menus by F10 and Alt+letter, Tab through the side list,
// the page and the lists, Space to tick, Enter on the welcome page; and the focus shows in every look.
#include "About.h"
#include "EditorFixture.h"

#include <TestSupport.h>
#include <ui/ListView.h>
#include <ui/ModalRunner.h>
#include <ui/WelcomePanel.h>

#include <FindChild.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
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
    // When a dialog has closed, the desktop hands the activation back to the main window.
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        if (!QApplication::activeWindow() && !QApplication::activeModalWidget()) {
            frm->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
        }
        QWidget *target = QApplication::activePopupWidget();
        if (!target)
            target = QApplication::activeModalWidget();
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
};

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
    ticked << Child<ListView>(*frm, "lvCourses")->Text(Child<ListView>(*frm, "lvCourses")->currentRow());
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Space);
    ticked << Child<ListView>(*frm, "lvCourses")->Text(Child<ListView>(*frm, "lvCourses")->currentRow());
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
    bool aboutShown = false;
    QTimer::singleShot(50, [&aboutShown] {
        QWidget *about = QApplication::activeModalWidget();
        aboutShown = qobject_cast<TfrmAbout *>(about) != nullptr;
        if (about)
            QTest::keyClick(about, Qt::Key_Escape);
    });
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
