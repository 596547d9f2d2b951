#include "ActionUpdater.h"

#include "ErrorBoundary.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QQueue>
#include <QToolButton>
#include <QWidget>

namespace
{

// The shown widgets below root in breadth-first order: shallower before deeper, siblings in creation
// order. Hidden widgets take their whole subtree with them; popup menus and other windows are not part
// of the tree the user sees.
QList<QWidget *> shownWidgets(QWidget *root)
{
    QList<QWidget *> result;
    QQueue<QWidget *> queue;
    queue.enqueue(root);
    while (!queue.isEmpty()) {
        QWidget *widget = queue.dequeue();
        for (QObject *child : widget->children()) {
            auto *w = qobject_cast<QWidget *>(child);
            if (!w || w->isWindow() || w->isHidden())
                continue;
            result << w;
            queue.enqueue(w);
        }
    }
    return result;
}

QAction *actionOf(QWidget *widget)
{
    if (auto *button = qobject_cast<QToolButton *>(widget))
        return button->defaultAction();
    return nullptr;
}

void appendMenuActions(QMenuBar *bar, QList<QAction *> &out)
{
    // Breadth first over the menu tree: the bar's menus, then their items, then submenu items.
    QQueue<QAction *> queue;
    for (QAction *a : bar->actions())
        queue.enqueue(a);
    while (!queue.isEmpty()) {
        QAction *action = queue.dequeue();
        if (!action->isVisible() || action->isSeparator())
            continue;
        out << action;
        if (QMenu *menu = action->menu())
            for (QAction *a : menu->actions())
                queue.enqueue(a);
    }
}

} // namespace

ActionUpdater::ActionUpdater(QWidget *root) : QObject(root), m_root(root)
{
    SetIdleUpdates(true);
}

void ActionUpdater::SetIdleUpdates(bool on)
{
    QObject::disconnect(m_idle);
    m_idle = {};
    if (!on)
        return;
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread()))
        m_idle =
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &ActionUpdater::UpdateActions);
}

void ActionUpdater::SetUpdateHandler(QAction *action, Handler handler)
{
    m_update[action] = std::move(handler);
}

void ActionUpdater::SetExecuteHandler(QAction *action, Handler handler)
{
    const bool wired = m_execute.count(action) > 0;
    m_execute[action] = std::move(handler);
    if (!wired)
        connect(action, &QAction::triggered, this, [this, action] { onTriggered(action); });
}

void ActionUpdater::runUpdate(QAction *action)
{
    const auto it = m_update.find(action);
    if (it != m_update.end() && it->second)
        ErrorBoundary::Run(it->second);
}

bool ActionUpdater::Execute(QAction *action)
{
    if (!action)
        return false;
    runUpdate(action);
    if (!action->isEnabled())
        return false;
    // trigger() flips a checkable action and emits triggered(), which lands in onTriggered; the update
    // handler has just run, so it is not run twice.
    m_alreadyUpdated = action;
    action->trigger();
    m_alreadyUpdated = nullptr;
    return m_execute.count(action) > 0;
}

void ActionUpdater::onTriggered(QAction *action)
{
    if (m_alreadyUpdated == action)
        m_alreadyUpdated = nullptr;
    else
        runUpdate(action);
    if (!action->isEnabled()) {
        // The action was enabled when the user chose it but its rule refuses it now: nothing runs,
        // and an auto-checking action keeps the state it had.
        if (action->isCheckable()) {
            const QSignalBlocker block(action);
            action->setChecked(!action->isChecked());
        }
        return;
    }
    const auto it = m_execute.find(action);
    if (it != m_execute.end() && it->second)
        ErrorBoundary::Run(it->second);
}

QList<QAction *> ActionUpdater::VisitOrder() const
{
    QList<QAction *> order;
    if (!m_root)
        return order;
    const QList<QWidget *> widgets = shownWidgets(m_root);
    for (QWidget *w : widgets)
        if (auto *bar = qobject_cast<QMenuBar *>(w))
            appendMenuActions(bar, order);
    for (QWidget *w : widgets)
        if (QAction *action = actionOf(w))
            order << action;
    return order;
}

void ActionUpdater::UpdateActions()
{
    if (m_updating || !m_root)
        return;
    m_updating = true;
    for (QAction *action : VisitOrder())
        runUpdate(action);
    m_updating = false;
}
