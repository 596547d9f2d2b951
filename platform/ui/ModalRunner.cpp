#include "ModalRunner.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <utility>

namespace
{

// The window the last modal window handed the activation back to.
QPointer<QWidget> &handedBackTo()
{
    static QPointer<QWidget> window;
    return window;
}

// The window a modal window returns the activation to when it closes: the one that had the focus
// when it opened, else the one it belongs to. Activated again, a window gives the focus back to
// the control of it that had it.
QWidget *returnWindow(const QDialog &dialog)
{
    QWidget *window = nullptr;
    if (QWidget *focused = QApplication::focusWidget())
        window = focused->window();
    else if (QWidget *parent = dialog.parentWidget())
        window = parent->window();
    else
        window = ModalRunner::Owner();
    return window == &dialog ? nullptr : window;
}

} // namespace

ModalRunner::Runner &ModalRunner::Current()
{
    static Runner runner;
    return runner;
}

int ModalRunner::Exec(QDialog &dialog)
{
    const QPointer<QWidget> window = returnWindow(dialog);
    int result;
    if (const Runner &runner = Current())
        result = runner(dialog);
    else
        result = dialog.exec();
    if (dialog.isVisible())
        dialog.hide();
    if (window && window->isVisible()) {
        handedBackTo() = window;
        window->activateWindow();
    }
    return result;
}

QWidget *ModalRunner::Owner()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    QWidget *window = handedBackTo();
    return window && window->isVisible() ? window : nullptr;
}

ModalRunner::Scoped::Scoped(Runner runner) : m_previous(std::exchange(Current(), std::move(runner))) {}

ModalRunner::Scoped::~Scoped()
{
    Current() = std::move(m_previous);
}
