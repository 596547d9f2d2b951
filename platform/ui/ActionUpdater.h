// Runs the update handlers of a window's actions whenever the event loop is about to wait, and once
// more right before an action runs; an action runs only when it is enabled then.
//
// An idle pass visits the controls that are shown, the way the user sees them: first the items of the
// window's visible menu bars, then every other shown control (a control on a hidden page or inside a
// hidden container is skipped), each kind shallower before deeper in the widget tree. For every visited
// item or button the update handler of its action runs, so an action that sits on several visited
// controls is updated several times, and the last visit wins.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <unordered_map>

class QAction;
class QWidget;

class ActionUpdater : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void()>;

    // Updates the actions shown in root (usually a window) and runs their handlers.
    explicit ActionUpdater(QWidget *root);

    void SetUpdateHandler(QAction *action, Handler handler);
    // Wires the action's execution: every trigger (menu item, button, shortcut, Execute) first runs the
    // update handler and then the handler, inside the error boundary, only when still enabled.
    void SetExecuteHandler(QAction *action, Handler handler);

    // Runs the action as its menu item would. Answers whether its handler ran.
    bool Execute(QAction *action);

    // One idle pass.
    void UpdateActions();
    // The actions of the controls an idle pass visits now, in order, with repeats.
    QList<QAction *> VisitOrder() const;

    // Whether passes run on their own when the event loop goes idle (on by default).
    void SetIdleUpdates(bool on);

private:
    void runUpdate(QAction *action);
    void onTriggered(QAction *action);

    QPointer<QWidget> m_root;
    std::unordered_map<QAction *, Handler> m_update;
    std::unordered_map<QAction *, Handler> m_execute;
    QMetaObject::Connection m_idle;
    bool m_updating = false;
    QAction *m_alreadyUpdated = nullptr;
};
