// The main window measured as it is shown: bounds kept from one run to the next, the tool bar, the
// option pages at several widths, and the template list under its edit, in every look.
#include "EditorFixture.h"

#include <FindChild.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <ui/ListView.h>
#include <ui/WelcomePanel.h>

void PrintTo(const QRect &r, std::ostream *os);
std::ostream &operator<<(std::ostream &os, const QRect &r)
{
    PrintTo(r, &os);
    return os;
}

void PrintTo(const QRect &r, std::ostream *os)
{
    *os << r.left() << "," << r.top() << " " << r.width() << "x" << r.height();
}

namespace
{

class WindowGeometry : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        copyShippedStyles();
    }

    // Starts the program with these stored bounds, as a window with or without a frame.
    void startWith(const QRect &stored, bool frame)
    {
        dm = std::make_unique<TDM>();
        Settings->SetMainFormTop(stored.top());
        Settings->SetMainFormLeft(stored.left());
        Settings->SetMainFormWidth(stored.width());
        Settings->SetMainFormHeight(stored.height());
        frm = std::make_unique<TfrmMain>();
        frm->setWindowFlag(Qt::FramelessWindowHint, !frame);
        frm->show();
        QTest::qWait(20);
    }

    QRect storedBounds() const
    {
        const nlohmann::json json = SettingsJson();
        return QRect(json["mainFormLeft"].get<int>(), json["mainFormTop"].get<int>(),
                     json["mainFormWidth"].get<int>(), json["mainFormHeight"].get<int>());
    }

    // Opens a new configuration and shows the page; the window gets the size asked for.
    void showPage(QWidget *page, const QSize &size)
    {
        if (Child<QTabWidget>(*frm, "tcMain")->isHidden())
            openConfig(QString(), QStringLiteral("pages.mvcfg"));
        frm->resize(size);
        Child<QTabWidget>(*frm, "tcMain")->setCurrentWidget(page);
        QTest::qWait(30);
    }
};

const QStringList Looks = {QStringLiteral("Default"), QStringLiteral("Dark"), QStringLiteral("Light")};

TEST_F(WindowGeometry, StoredBoundsComeBackUnchangedRunAfterRun)
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const struct {
        QRect stored;   // left, top, width, height as stored
        QRect expected; // the client area shown, and stored again
        bool frameless; // only: the platform pulls a framed window that starts off the screen back in
    } cases[] = {
        {QRect(300, 0, 640, 100), QRect(300, screen.height() / 2 - 300, 640, 100), false},
        {QRect(40, 60, 150, 480), QRect(40, 60, 150, 480), false},
        {QRect(-20, 35, 700, 500), QRect(-20, 35, 700, 500), true},
    };
    for (const bool frame : {true, false}) {
        for (const auto &c : cases) {
            if (frame && c.frameless)
                continue;
            SCOPED_TRACE(testing::Message()
                         << (frame ? "frame " : "frameless ") << c.stored.left() << "," << c.stored.top()
                         << " " << c.stored.width() << "x" << c.stored.height());
            QRect stored = c.stored;
            for (int run = 0; run < 3; ++run) {
                startWith(stored, frame);
                EXPECT_EQ(frm->geometry(), c.expected) << "run " << run;
                ASSERT_TRUE(closeWindow());
                stop();
                stored = storedBounds();
                EXPECT_EQ(stored, c.expected) << "run " << run;
            }
        }
    }
}

// The start-up rules, then the fit to the screen's available area with the window manager's frame.
TEST(WindowBounds, WholeFrameFitsTheAvailableArea)
{
    const QMargins openbox(1, 20, 1, 5); // the frame of a common window manager
    const QRect fullHd(0, 0, 1920, 1080);
    const QRect belowPanel(0, 30, 1920, 1050);
    const int huge = 16777216;
    const struct {
        const char *what;
        QRect stored;    // left, top, width, height as stored
        QSize screen;    // in the toolkit's units (logical pixels)
        QRect available; // the screen's available area
        QMargins frame;  // the frame round the client area
        QRect expected;  // the client area
    } cases[] = {
        {"first run", {0, 0, 0, 0}, {1920, 1080}, fullHd, openbox, {510, 240, 900, 600}},
        {"small screen", {0, 0, 900, 600}, {1366, 767}, {0, 0, 1366, 767}, openbox, {233, 83, 900, 600}},
        {"lower bounds", {10, 30, 149, 99}, {1920, 1080}, fullHd, openbox, {10, 30, 900, 600}},
        {"lower bounds kept", {10, 30, 150, 100}, {1920, 1080}, fullHd, openbox, {10, 30, 150, 100}},
        {"only exactly 0 is replaced", {7, -20, 800, 500}, {1920, 1080}, fullHd, openbox, {7, -20, 800, 500}},
        {"zero top alone", {300, 0, 800, 500}, {1920, 1080}, fullHd, openbox, {300, 240, 800, 500}},
        {"a window that fits keeps its place",
         {1000, 500, 900, 570},
         {1920, 1080},
         fullHd,
         openbox,
         {1000, 500, 900, 570}},
        {"huge", {500, 400, huge, huge}, {1920, 1080}, fullHd, openbox, {1, 20, 1918, 1055}},
        {"huge below a panel",
         {500, 400, huge, huge},
         {1920, 1080},
         belowPanel,
         openbox,
         {1, 50, 1918, 1025}},
        {"huge, no frame", {500, 400, huge, huge}, {1920, 1080}, fullHd, {}, fullHd},
        // The second run after a screen-sized window left at the top left corner: the start-up
        // rules put it at 510, 240, where it would run off the screen.
        {"screen-sized at 0, 0", {0, 0, 1920, 1080}, {1920, 1080}, fullHd, openbox, {1, 20, 1918, 1055}},
        {"large at 0, 0", {0, 0, 1600, 900}, {1920, 1080}, fullHd, openbox, {319, 175, 1600, 900}},
        {"wide with a zero left", {0, 100, 1600, 500}, {1920, 1080}, fullHd, openbox, {319, 100, 1600, 500}},
        // A scale factor of 2 on a 1920 x 1080 screen: 960 x 540 in the toolkit's units, and the
        // frame half as thick.
        {"scale 2, first run", {0, 0, 0, 0}, {960, 540}, {0, 0, 960, 540}, {1, 10, 1, 3}, {30, 10, 900, 527}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TConfigManagerSettings s;
        s.SetMainFormLeft(c.stored.left());
        s.SetMainFormTop(c.stored.top());
        s.SetMainFormWidth(c.stored.width());
        s.SetMainFormHeight(c.stored.height());
        TfrmMain::CorrectBounds(s, c.screen, c.available, c.frame);
        const QRect client(s.MainFormLeft(), s.MainFormTop(), s.MainFormWidth(), s.MainFormHeight());
        EXPECT_EQ(client, c.expected);
        if (c.stored.top() != -20) {
            EXPECT_TRUE(c.available.contains(client.marginsAdded(c.frame))) << client.marginsAdded(c.frame);
        }
    }
}

// A size stored far beyond the screen: on this run and the next ones the whole window, frame and
// all, lies within the screen's available area, and fills its width.
TEST_F(WindowGeometry, SizeBeyondTheScreenIsShrunkToItsAvailableArea)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QRect stored(500, 400, 16777216, 16777216);
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        startWith(stored, true);
        ASSERT_NE(frm->frameGeometry(), frm->geometry()) << "the platform gives no frame";
        EXPECT_TRUE(available.contains(frm->frameGeometry())) << frm->frameGeometry();
        EXPECT_EQ(frm->frameGeometry().width(), available.width());
        const QRect shown = frm->geometry();
        ASSERT_TRUE(closeWindow());
        stop();
        stored = storedBounds();
        EXPECT_EQ(stored, shown);
    }
    // The second run after today's stored form of such a window (the screen's size at 0, 0): the
    // start-up rules move it off the screen, and it comes back.
    // The same with a window that fits the screen but not where the rules put it.
    for (const QSize size : {available.size(), available.size() - QSize(100, 100)}) {
        startWith(QRect(QPoint(0, 0), size), true);
        EXPECT_TRUE(available.contains(frm->frameGeometry())) << frm->frameGeometry();
        stop();
    }

    // The lower bounds hold as before.
    startWith(QRect(10, 10, 149, 16777216), true);
    EXPECT_EQ(frm->width(), qMin(900, available.width() - (frm->frameGeometry().width() - frm->width())));
    EXPECT_TRUE(available.contains(frm->frameGeometry())) << frm->frameGeometry();
    stop();
    startWith(QRect(10, 10, 640, 99), true);
    EXPECT_EQ(frm->size(), QSize(640, 600));
}

// At a scale factor the window places itself in its own pixels, not the screen's device pixels: on a
// screen of 2048 x 1536 device pixels at a factor of 2 the window sees 1024 x 768, and a first run puts
// its 900 x 600 in the middle of that. The factor is fixed when the application starts, so this test
// program runs the check again in a child process of its own under QT_SCALE_FACTOR=2.
TEST_F(WindowGeometry, FirstRunWindowIsCentredOnAScaledScreen)
{
    if (qEnvironmentVariableIsSet("MORVEL_SCALED_CHILD")) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        ASSERT_EQ(screen->devicePixelRatio(), 2.0);
        ASSERT_EQ(screen->size(), QSize(1024, 768))
            << screen->size().width() << "x" << screen->size().height();
        startWith(QRect(), true);
        EXPECT_EQ(frm->geometry(), QRect(1024 / 2 - 450, 768 / 2 - 300, 900, 600));
        EXPECT_TRUE(screen->availableGeometry().contains(frm->frameGeometry())) << frm->frameGeometry();
        return;
    }
    const QString screens = dir.filePath(QStringLiteral("screens.json"));
    QFile config(screens);
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 2048, "height": 1536,
                     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screens);
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    environment.insert(QStringLiteral("MORVEL_SCALED_CHILD"), QStringLiteral("1"));
    const ::testing::TestInfo *self = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QLatin1String(self->test_suite_name()), QLatin1String(self->name()))});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
}

} // namespace

namespace
{

QRect inWindow(const QWidget *w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

TEST_F(WindowGeometry, ToolBarButtonsAreDeclaredSizeAndFitTheBarInEveryLook)
{
    start();
    for (const QString &look : Looks) {
        SCOPED_TRACE(look.toStdString());
        applyLook(look);
        showPage(Child<QWidget>(*frm, "tabCourses"), QSize(900, 600));
        const QRect bar = inWindow(Child<QToolBar>(*frm, "tbMain"));
        EXPECT_EQ(bar.height(), 40);
        int buttons = 0;
        for (QAction *action : Child<QToolBar>(*frm, "tbMain")->actions()) {
            if (action->isSeparator())
                continue;
            const QRect button = inWindow(Child<QToolBar>(*frm, "tbMain")->widgetForAction(action));
            EXPECT_EQ(button.size(), QSize(40, 40)) << action->objectName().toStdString();
            EXPECT_TRUE(bar.contains(button)) << action->objectName().toStdString();
            ++buttons;
        }
        EXPECT_EQ(buttons, 11);
    }
}

TEST_F(WindowGeometry, ViewBoxIsDeclaredWidthAndHistoryBoxTakesTheRest)
{
    start();
    for (const QString &look : Looks) {
        SCOPED_TRACE(look.toStdString());
        applyLook(look);
        for (const int width : {1400, 900}) {
            SCOPED_TRACE(width);
            showPage(Child<QWidget>(*frm, "tabMain"), QSize(width, 600));
            // The history box reaches the page's right margin and shows its texts whole.
            const QWidget *contents = Child<QWidget>(*frm, "tabMainContents");
            EXPECT_EQ(Child<QGroupBox>(*frm, "gbViewHistory")
                          ->mapTo(contents, QPoint(Child<QGroupBox>(*frm, "gbViewHistory")->width(), 0))
                          .x(),
                      contents->width() - 5);
            EXPECT_GE(Child<QGroupBox>(*frm, "gbViewHistory")->width(),
                      Child<QGroupBox>(*frm, "gbViewHistory")->minimumSizeHint().width());
            // With room to spare the view box is 369 wide; at the default width the long Russian
            // history texts take what they need from it, and the page does not scroll.
            const int room = contents->width() - 10 - 5 - 6 -
                             Child<QGroupBox>(*frm, "gbViewHistory")->minimumSizeHint().width();
            EXPECT_EQ(Child<QGroupBox>(*frm, "gbView")->width(), qMin(369, room));
            EXPECT_EQ(Child<QScrollArea>(*frm, "sbTabMain")->horizontalScrollBar()->maximum(), 0);
            if (width == 1400)
                EXPECT_EQ(Child<QGroupBox>(*frm, "gbView")->width(), 369);
            else
                EXPECT_GE(Child<QGroupBox>(*frm, "gbView")->width(), 340);
        }
    }
}

// On a small window the option pages keep every text whole and scroll to it.
TEST_F(WindowGeometry, OptionPagesScrollRatherThanCutTheirControls)
{
    start();
    for (const QString &look : Looks) {
        SCOPED_TRACE(look.toStdString());
        applyLook(look);
        for (QWidget *page : {Child<QWidget>(*frm, "tabMain"), Child<QWidget>(*frm, "tabReport")}) {
            showPage(page, QSize(640, 480));
            QScrollArea *scroll = page->findChild<QScrollArea *>();
            ASSERT_NE(scroll, nullptr);
            QWidget *contents = scroll->widget();
            for (QAbstractButton *box : contents->findChildren<QCheckBox *>()) {
                EXPECT_GE(box->width(), box->sizeHint().width()) << box->objectName().toStdString();
                const QRect inContents(box->mapTo(contents, QPoint(0, 0)), box->size());
                EXPECT_TRUE(contents->rect().contains(inContents)) << box->objectName().toStdString();
            }
            if (page == Child<QWidget>(*frm, "tabMain")) {
                // The history box lies partly beyond the right edge: the page scrolls to it.
                EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0);
                scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
                const QRect box = inWindow(Child<QGroupBox>(*frm, "gbViewHistory"));
                EXPECT_LE(box.right(), inWindow(scroll->viewport()).right());
            }
        }
    }
}

TEST_F(WindowGeometry, TemplateListOpensUnderItsEditInEveryLook)
{
    start();
    for (const QString &look : Looks) {
        SCOPED_TRACE(look.toStdString());
        applyLook(look);
        showPage(Child<QWidget>(*frm, "tabReport"), QSize(900, 600));
        Child<QToolButton>(*frm, "btnShowFolderTemplates")->click();
        ASSERT_TRUE(Child<QListWidget>(*frm, "lbReportFolderName")->isVisible());
        const QRect edit = inWindow(Child<QLineEdit>(*frm, "edReportFolderName")),
                    list = inWindow(Child<QListWidget>(*frm, "lbReportFolderName"));
        EXPECT_GT(list.top(), edit.bottom());
        EXPECT_LE(list.top(), edit.bottom() + 3);
        EXPECT_EQ(list.left(), edit.left());
        Child<QToolButton>(*frm, "btnShowFolderTemplates")->click();
        EXPECT_TRUE(Child<QListWidget>(*frm, "lbReportFolderName")->isHidden());
    }
}

} // namespace

namespace
{

// A window lower than the welcome page scrolls it rather than lay its parts over each other; the
// scroll area goes with the page when the editor replaces it.
TEST_F(WindowGeometry, WelcomePageScrollsInALowWindow)
{
    start();
    frm->resize(640, 300);
    QTest::qWait(30);
    const QRect panels = inWindow(Child<QWidget>(*frm, "ltWelcomePanels")),
                recent = inWindow(Child<QLabel>(*frm, "lblRecent"));
    EXPECT_GE(recent.top(), panels.bottom());
    EXPECT_GT(Child<QScrollArea>(*frm, "sbWelcome")->verticalScrollBar()->maximum(), 0);

    openConfig(QString(), QStringLiteral("w.mvcfg"));
    frm->resize(900, 600);
    QTest::qWait(30);
    EXPECT_TRUE(Child<QScrollArea>(*frm, "sbWelcome")->isHidden());
    EXPECT_EQ(inWindow(Child<QTabWidget>(*frm, "tcMain")).right(),
              frm->width() - 3); // the pages reach the right margin
}

} // namespace
