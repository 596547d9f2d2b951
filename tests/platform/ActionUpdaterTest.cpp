// Idle-time action updates: which controls a pass visits and in which order, and how running an action
// re-checks its rule first.
#include "ScriptedDialogService.h"

#include <Morvel.Errors.h>
#include <ui/ActionUpdater.h>

#include <QAction>
#include <QEventLoop>
#include <QMainWindow>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace
{

QToolButton *buttonFor(QAction *action, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setDefaultAction(action);
    return button;
}

// A window with a menu, a tool bar and two stacked pages, each page holding one button deep inside.
struct Window {
    QMainWindow window;
    QAction *menuOnly = new QAction("menu only", &window);
    QAction *shared = new QAction("shared", &window);
    QAction *onPageOne = new QAction("page one", &window);
    QAction *onPageTwo = new QAction("page two", &window);
    QAction *inHiddenMenu = new QAction("hidden menu", &window);
    QStackedWidget *pages = nullptr;
    QToolBar *toolBar = nullptr;

    Window()
    {
        QMenu *visible = window.menuBar()->addMenu("Visible");
        visible->addAction(menuOnly);
        visible->addSeparator();
        visible->addAction(shared);
        QMenu *hidden = window.menuBar()->addMenu("Hidden");
        hidden->addAction(inHiddenMenu);
        hidden->menuAction()->setVisible(false);

        toolBar = window.addToolBar("tools");
        toolBar->addAction(shared);

        auto *central = new QWidget;
        auto *layout = new QVBoxLayout(central);
        pages = new QStackedWidget;
        layout->addWidget(pages);
        for (QAction *action : {onPageOne, onPageTwo}) {
            auto *page = new QWidget;
            auto *inner = new QWidget(page);
            buttonFor(action, inner);
            pages->addWidget(page);
        }
        // A stray copy of the shared action deep on page one: visited after the tool bar's copy.
        buttonFor(shared, pages->widget(0)->findChild<QWidget *>());
        window.setCentralWidget(central);
        // A tool bar places (and shows) its buttons when it is laid out.
        window.resize(400, 300);
        window.show();
    }
};

TEST(ActionUpdater, VisitsMenusFirstThenShownControlsShallowBeforeDeep)
{
    Window w;
    ActionUpdater updater(&w.window);
    const QList<QAction *> order = updater.VisitOrder();
    // The bar's menu, then its items; the hidden menu and its item are not visited.
    ASSERT_GE(order.size(), 6);
    EXPECT_EQ(order[0]->text(), "Visible");
    EXPECT_EQ(order[1], w.menuOnly);
    EXPECT_EQ(order[2], w.shared);
    EXPECT_FALSE(order.contains(w.inHiddenMenu));
    EXPECT_EQ(order.mid(3), (QList<QAction *>{w.shared, w.onPageOne, w.shared}));

    w.pages->setCurrentIndex(1); // page one is hidden now, with every button on it
    EXPECT_EQ(updater.VisitOrder().mid(3), (QList<QAction *>{w.shared, w.onPageTwo}));

    w.toolBar->hide();
    EXPECT_EQ(updater.VisitOrder().mid(3), (QList<QAction *>{w.onPageTwo}));
}

TEST(ActionUpdater, LastVisitWinsWhenTwoRulesSetOneAction)
{
    Window w;
    ActionUpdater updater(&w.window);
    updater.SetIdleUpdates(false);
    QAction *target = w.menuOnly;
    bool ownRule = false, otherRule = true;
    updater.SetUpdateHandler(target, [&] { target->setEnabled(ownRule); });
    // The action on page one sets the target too, and is visited after the menu item.
    updater.SetUpdateHandler(w.onPageOne, [&] { target->setEnabled(otherRule); });

    updater.UpdateActions();
    EXPECT_TRUE(target->isEnabled());

    w.pages->setCurrentIndex(1);
    updater.UpdateActions();
    EXPECT_FALSE(target->isEnabled());
}

TEST(ActionUpdater, RunsAtIdleWhenTheEventLoopWaits)
{
    Window w;
    ActionUpdater updater(&w.window);
    int passes = 0;
    updater.SetUpdateHandler(w.menuOnly, [&] { ++passes; });
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_GT(passes, 0);

    updater.SetIdleUpdates(false);
    passes = 0;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(passes, 0);
}

TEST(ActionUpdater, ExecuteRechecksTheRuleAndRunsOnlyWhenEnabled)
{
    Window w;
    ActionUpdater updater(&w.window);
    updater.SetIdleUpdates(false);
    bool allowed = false;
    int updates = 0, runs = 0;
    updater.SetUpdateHandler(w.menuOnly, [&] {
        ++updates;
        w.menuOnly->setEnabled(allowed);
    });
    updater.SetExecuteHandler(w.menuOnly, [&] { ++runs; });

    w.menuOnly->setEnabled(true); // stale state from the last idle pass
    EXPECT_FALSE(updater.Execute(w.menuOnly));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(updates, 1);

    allowed = true;
    EXPECT_TRUE(updater.Execute(w.menuOnly));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(updates, 2); // once per run, not twice

    // A trigger from a menu item or shortcut takes the same road.
    allowed = false;
    w.menuOnly->setEnabled(true);
    w.menuOnly->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(w.menuOnly->isEnabled());
}

TEST(ActionUpdater, RefusedCheckableActionKeepsItsCheckedState)
{
    Window w;
    ActionUpdater updater(&w.window);
    updater.SetIdleUpdates(false);
    w.onPageOne->setCheckable(true);
    bool allowed = true;
    int runs = 0;
    updater.SetUpdateHandler(w.onPageOne, [&] { w.onPageOne->setEnabled(allowed); });
    updater.SetExecuteHandler(w.onPageOne, [&] { ++runs; });

    updater.Execute(w.onPageOne);
    EXPECT_TRUE(w.onPageOne->isChecked());
    allowed = false;
    w.onPageOne->setEnabled(true);
    w.onPageOne->trigger();
    EXPECT_TRUE(w.onPageOne->isChecked());
    EXPECT_EQ(runs, 1);
}

TEST(ActionUpdater, ErrorsOfHandlersAreReportedAndTheRunGoesOn)
{
    Window w;
    ScriptedDialogService dialogs;
    ScopedDialogService scope(dialogs);
    ActionUpdater updater(&w.window);
    updater.SetIdleUpdates(false);
    updater.SetUpdateHandler(w.menuOnly, [] { throw EConvertError("'x' is not a valid integer value"); });
    int later = 0;
    updater.SetUpdateHandler(w.onPageOne, [&] { ++later; });
    updater.SetExecuteHandler(w.onPageOne, [] { throw std::runtime_error("broken"); });

    updater.UpdateActions();
    EXPECT_EQ(later, 1);
    updater.Execute(w.onPageOne);
    ASSERT_EQ(dialogs.AskedDialogs().size(), 2);
    EXPECT_EQ(dialogs.AskedDialogs()[0].text, "'x' is not a valid integer value");
    EXPECT_EQ(dialogs.AskedDialogs()[1].text, "broken");
    EXPECT_NE(dialogs.AskedDialogs()[1].caption, "Configuration Error");
}

} // namespace
