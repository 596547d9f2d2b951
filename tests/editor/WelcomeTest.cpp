// The welcome page: the recent configurations in the list and in both "Recent" submenus, opening
// and removing entries, the panels and the strip that grows as they wrap.
#include "EditorFixture.h"
#include "TestSupport.h"

#include <ui/CaptionLabel.h>
#include <ui/FlowBox.h>
#include <ui/ListView.h>
#include <ui/WelcomePanel.h>

#include <QAction>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QWidget>

namespace
{

// The question asked each time a recent entry whose file no longer exists is picked; the removal
// test expects it once for the No answer and once for the Yes answer.
const QString strFileNotExistsRu = QStringLiteral("Этот файл не существует. Удалить его из списка?");

// The welcome tests build the window in startWith rather than through start(), so the recent
// entries they need are in the settings before the window exists.
class Welcome : public EditorFixture
{
protected:
    // The data module, the given recent entries, then the window.
    void startWith(const QStringList &recent)
    {
        // The entries go into the settings before the window is constructed, and expectRecent
        // checks the list and both menus right after startWith with no refresh in between.
        dm = std::make_unique<TDM>();
        for (const QString &file : recent)
            Settings->MRU()->MRUItems()->Add(std::make_unique<TMVMRUItem>(QString(), file));
        frm = std::make_unique<TfrmMain>();
        frm->show();
        // With idle updates off, action states change only when a test asks for them.
        frm->Updater()->SetIdleUpdates(false);
    }

    // One recent entry as its shown text and its index. The defaulted == lets EXPECT_EQ compare
    // whole lists, and PrintTo makes a failure print entries as "text#tag".
    struct Item {
        QString text;
        int tag;
        bool operator==(const Item &) const = default;
    };
    friend void PrintTo(const Item &item, std::ostream *os)
    {
        *os << item.text.toStdString() << '#' << item.tag;
    }

    QList<Item> listItems() const
    {
        QList<Item> items;
        // The index comes from the item's Qt::UserRole + 1 data, not from its row, so a wrong
        // stored index fails even when the order is right.
        for (int i = 0; i < Child<QListWidget>(*frm, "lvMRU")->count(); ++i)
            items.append({Child<QListWidget>(*frm, "lvMRU")->item(i)->text(),
                          Child<QListWidget>(*frm, "lvMRU")->item(i)->data(Qt::UserRole + 1).toInt()});
        return items;
    }

    // A menu's recent items as file name (TagString) and index (Tag); the shown text must be the name.
    static QList<Item> menuItems(QMenu *menu)
    {
        QList<Item> items;
        for (QAction *action : menu->actions()) {
            const QString name = action->property("TagString").toString();
            // Each '&' in the name must appear doubled in the action text, so "R&D 3" shows
            // literally instead of turning D into a mnemonic.
            EXPECT_EQ(action->text(), QString(name).replace('&', "&&"));
            items.append({name, action->property("Tag").toInt()});
        }
        return items;
    }

    // Each file's index is its position, counted from 0: {a, b} gives a#0 and b#1.
    static QList<Item> expected(const QStringList &files)
    {
        QList<Item> items;
        for (int i = 0; i < files.size(); ++i)
            items.append({files[i], i});
        return items;
    }

    // The settings, the list and both "Recent" submenus must all hold the same files in the same
    // order with the same indexes.
    void expectRecent(const QStringList &files)
    {
        EXPECT_EQ(RecentFiles(), files);
        EXPECT_EQ(listItems(), expected(files));
        EXPECT_EQ(menuItems(Child<QMenu>(*frm, "mbitRecent")), expected(files));
        EXPECT_EQ(menuItems(Child<QMenu>(*frm, "mitRecent")), expected(files));
    }

    // Reads the entries as written to the settings file on disk, not as held in memory. Slots that
    // are not JSON objects are skipped.
    static QStringList settingsFileRecent()
    {
        QStringList files;
        const nlohmann::json json = SettingsJson();
        for (const auto &slot : json["mRU"]["items"]["items"])
            if (slot.is_object())
                files << QString::fromStdString(slot["filename"].get<std::string>());
        return files;
    }

    // Clicks the centre of the item's rectangle in viewport coordinates, as a user would, rather
    // than setting the current item directly.
    void clickListItem(int row)
    {
        QListWidgetItem *item = Child<QListWidget>(*frm, "lvMRU")->item(row);
        QTest::mouseClick(Child<QListWidget>(*frm, "lvMRU")->viewport(), Qt::LeftButton, {},
                          Child<QListWidget>(*frm, "lvMRU")->visualItemRect(item).center());
    }

    // trigger() runs the recent entry's action without opening the menu.
    void clickMenuItem(QMenu *menu, int index) { menu->actions().at(index)->trigger(); }
};

TEST_F(Welcome, EmptyRecentList)
{
    startWith({});
    EXPECT_FALSE(Child<QWidget>(*frm, "ltWelcome")->isHidden());
    EXPECT_EQ(Child<QListWidget>(*frm, "lvMRU")->count(), 0);
    EXPECT_TRUE(Child<QMenu>(*frm, "mbitRecent")->actions().isEmpty());
    EXPECT_TRUE(Child<QMenu>(*frm, "mitRecent")->actions().isEmpty());
}

TEST_F(Welcome, TenEntriesOldestFirstEverywhere)
{
    QStringList files;
    // Ten entries, each with an '&' in its folder name, to exercise the doubling that menuItems
    // checks.
    for (int i = 0; i < 10; ++i)
        files << dir.filePath(QStringLiteral("R&D %1/config.mvcfg").arg(i));
    startWith(files);
    expectRecent(files);
}

// Entry 1 of three is gone: No keeps it; Yes removes exactly it, from the list item or either menu.
TEST_F(Welcome, MissingEntryIsRemovedOnlyOnYesAndOnlyThatOne)
{
    start();
    const QString first = newConfig("first.mvcfg");
    const QString last = newConfig("last.mvcfg");
    const QString gone = dir.filePath("gone.mvcfg");
    stop();

    // Three ways to pick an entry. Each pass of the loop below rebuilds the settings file from
    // nothing, so every way starts from the same three entries.
    const std::function<void(int)> clicks[] = {
        [this](int row) { clickListItem(row); },
        [this](int row) { clickMenuItem(Child<QMenu>(*frm, "mitRecent"), row); },
        [this](int row) { clickMenuItem(Child<QMenu>(*frm, "mbitRecent"), row); },
    };
    for (const auto &click : clicks) {
        // The settings file holds the three entries from an earlier run.
        QFile::remove(SettingsPath());
        // Closing the window writes the three entries to the file, and the second start reads them
        // back from it.
        startWith({first, gone, last});
        ASSERT_TRUE(closeWindow());
        stop();
        start();
        ASSERT_EQ(RecentFiles(), (QStringList{first, gone, last}));
        // Dialogs asked in earlier passes are counted here, so the later count covers only this
        // pass.
        const int asked = dialogs.AskedDialogs().size();

        dialogs.Answer(DialogButton::No);
        click(1);
        expectRecent({first, gone, last});

        dialogs.Answer(DialogButton::Yes);
        click(1);
        // Exactly two dialogs were asked, one per click, and both were the missing-file question.
        ASSERT_EQ(dialogs.AskedDialogs().size(), asked + 2);
        EXPECT_EQ(Questions().mid(Questions().size() - 2),
                  (QStringList{strFileNotExistsRu, strFileNotExistsRu}));
        expectRecent({first, last});
        EXPECT_TRUE(Child<QWidget>(*frm, "ltWelcome")->isVisible());

        // The removal reaches the settings file when the window closes.
        EXPECT_EQ(settingsFileRecent(), (QStringList{first, gone, last}));
        // Until the window closes, the file still lists the removed entry; closing is what writes
        // the shorter list.
        ASSERT_TRUE(closeWindow());
        EXPECT_EQ(settingsFileRecent(), (QStringList{first, last}));
        stop();
    }
    EXPECT_EQ(dialogs.Unanswered(), 0);
}

TEST_F(Welcome, DuplicateEntriesAreRemovedByIndex)
{
    const QString gone = dir.filePath("gone.mvcfg");
    const QString other = dir.filePath("other.mvcfg");
    // The missing file appears at index 0 and again at 2. Picking index 2 removes only that copy,
    // leaving {gone, other}, so removal goes by index and not by name.
    startWith({gone, other, gone});
    dialogs.Answer(DialogButton::Yes);
    clickListItem(2);
    expectRecent({gone, other});
}

TEST_F(Welcome, ExistingEntryOpensWithoutChangingTheList)
{
    start();
    const QString a = newConfig("a.mvcfg");
    const QString b = newConfig("b.mvcfg");
    stop();
    startWith({a, b});
    // An existing file opens at once: the welcome page hides, the file label shows its path, the
    // list keeps its order and no dialog is asked.
    clickListItem(0);
    EXPECT_TRUE(Child<QWidget>(*frm, "ltWelcome")->isHidden());
    EXPECT_EQ(Child<QLabel>(*frm, "lblConfigFileName")->text(), a);
    EXPECT_EQ(RecentFiles(), (QStringList{a, b}));
    EXPECT_TRUE(dialogs.AskedDialogs().isEmpty());

    // The main menu still reaches the recent configurations once the welcome page is gone, and
    // lists the configurations opened since.
    clickMenuItem(Child<QMenu>(*frm, "mitRecent"), 1);
    EXPECT_EQ(Child<QLabel>(*frm, "lblConfigFileName")->text(), b);
    // The path answered has no extension; the new configuration is saved as c.mvcfg and joins the
    // recent entries at index 2.
    dialogs.AnswerPath(dir.filePath("c"));
    frm->Execute(Child<QAction>(*frm, "FileNew"));
    expectRecent({a, b, dir.filePath("c.mvcfg")});
}

TEST_F(Welcome, EntryThatIsNoConfigurationShowsTheErrorAndStays)
{
    const QString bad = dir.filePath("bad.mvcfg");
    // 2048 'z' bytes, which the program cannot read as a configuration.
    ASSERT_TRUE(testsupport::writeAll(bad, QByteArray(2048, 'z')));
    startWith({bad});
    clickListItem(0);
    ASSERT_EQ(Errors().size(), 1);
    // The entry shows a configuration error instead of the missing-file question, and the entry
    // stays in the list.
    EXPECT_EQ(dialogs.AskedDialogs().last().caption, "Configuration Error");
    EXPECT_TRUE(Questions().isEmpty());
    EXPECT_FALSE(Child<QWidget>(*frm, "ltWelcome")->isHidden());
    expectRecent({bad});
}

TEST_F(Welcome, PanelsRunTheirActions)
{
    startWith({});
    EXPECT_FALSE(Child<WelcomePanel>(*frm, "panWelcomeSettings")->isVisible());
    for (WelcomePanel *panel :
         {Child<WelcomePanel>(*frm, "panWelcomeCreate"), Child<WelcomePanel>(*frm, "panWelcomeOpen"),
          Child<WelcomePanel>(*frm, "panWelcomeHelp")}) {
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->cursor().shape(), Qt::PointingHandCursor);
    }

    // A null path cancels the save and open file dialogs. The help panel opens its address through
    // the opener without asking anything, so only two dialogs are expected.
    dialogs.AnswerPath(std::nullopt);
    QTest::mouseClick(Child<WelcomePanel>(*frm, "panWelcomeCreate"), Qt::LeftButton, {}, QPoint(100, 50));
    dialogs.AnswerPath(std::nullopt);
    QTest::mouseClick(Child<WelcomePanel>(*frm, "panWelcomeOpen"), Qt::LeftButton, {}, QPoint(100, 50));
    // A click on a panel's label counts for the panel.
    QTest::mouseClick(Child<CaptionLabel>(*frm, "lblWelcomeHelpHeader"), Qt::LeftButton, {}, QPoint(5, 5));

    ASSERT_EQ(dialogs.AskedDialogs().size(), 2);
    EXPECT_EQ(dialogs.AskedDialogs()[0].request, ScriptedDialogService::Request::SaveFile);
    EXPECT_EQ(dialogs.AskedDialogs()[1].request, ScriptedDialogService::Request::OpenFile);
    EXPECT_EQ(opener->urls, QStringList{"https://ru.example.com/docs/configurator/"});
}

// From the top: the title strip with its faint shadow, 20 down the panels, 20 down the header of the
// recent list and 10 below it the list itself; the page keeps 10 from the window's edges.
TEST_F(Welcome, PageIsLaidOutDownFromItsShadowedTitle)
{
    startWith({});
    QApplication::processEvents();
    const auto *shadow =
        qobject_cast<QGraphicsDropShadowEffect *>(Child<QWidget>(*frm, "ltWelcomeTop")->graphicsEffect());
    ASSERT_NE(shadow, nullptr);
    // Black at alpha 102 of 255, offset about 0.707 on each axis.
    EXPECT_EQ(shadow->color(), QColor(0, 0, 0, 102));
    EXPECT_NEAR(shadow->xOffset(), 0.707, 0.001);
    EXPECT_NEAR(shadow->yOffset(), 0.707, 0.001);
    EXPECT_LE(shadow->blurRadius(), 3);

    const auto gapAbove = [](const QWidget *below, const QWidget *above) {
        // QRect::bottom() is top + height - 1, hence the + 1. The title at y 10 with height 73 has
        // bottom 82, so a widget at y 103 lies 20 below it.
        return below->y() - (above->geometry().bottom() + 1);
    };
    EXPECT_EQ(Child<QWidget>(*frm, "ltWelcomeTop")->y(), 10);
    EXPECT_EQ(Child<QWidget>(*frm, "ltWelcomeTop")->height(), 73);
    EXPECT_EQ(gapAbove(Child<FlowBox>(*frm, "ltWelcomePanels"), Child<QWidget>(*frm, "ltWelcomeTop")), 20);
    EXPECT_EQ(gapAbove(Child<QLabel>(*frm, "lblRecent"), Child<FlowBox>(*frm, "ltWelcomePanels")), 20);
    EXPECT_EQ(gapAbove(Child<QListWidget>(*frm, "lvMRU"), Child<QLabel>(*frm, "lblRecent")), 10);
}

TEST_F(Welcome, PanelStripGrowsAsThePanelsWrap)
{
    startWith({});
    FlowBox *strip = Child<FlowBox>(*frm, "ltWelcomePanels");
    WelcomePanel *info = Child<WelcomePanel>(*frm, "panWelcomeHelp");
    const auto check = [&](int windowWidth, int lines) {
        frm->resize(windowWidth, 700);
        QApplication::processEvents();
        QApplication::processEvents();
        // The strip keeps 20 below its last panel and always contains it.
        EXPECT_EQ(info->geometry().bottom() + 1 + 20, strip->height()) << windowWidth;
        // Panels are 100 high with 5 above and below, lines start 20 below the strip's top.
        EXPECT_EQ(strip->height(), 20 + lines * 110 - 5 + 20) << windowWidth;
        EXPECT_TRUE(strip->rect().contains(info->geometry())) << windowWidth;
    };
    check(900, 1);
    check(560, 2);
    check(300, 3);
    // Widening back to 900 must shrink the strip to one line again, not only grow it.
    check(900, 1);
}

} // namespace
