// Runs every modal window of the program: the editor's own dialogs (the edit dialog, the course
// picker, the About box) and the dialog service's message boxes and choosers. By default a window
// runs its modal loop; a runner put in force receives the window in place of the user instead,
// fills its controls, presses its buttons and answers the modal result, so tests never wait on a
// modal window.
//
// When the window closes, the activation and the focus go back to the window and the control that
// had them. Qt leaves that to the desktop, and without a window manager (or on the offscreen
// platform) no window would be active afterwards and the keyboard would reach nothing.
#pragma once

#include <functional>

class QDialog;
class QWidget;

class ModalRunner
{
public:
    ModalRunner() = delete;

    // The runner receives the dialog, built and filled, before it would be shown, and answers its
    // modal result (QDialog::Accepted or QDialog::Rejected).
    using Runner = std::function<int(QDialog &dialog)>;

    // Shows the dialog modally through the runner in force, or through its own modal loop when
    // none is; answers the modal result. The dialog is closed when this returns, and the focus is
    // back where it was before.
    static int Exec(QDialog &dialog);

    // The window a new modal window belongs to: the active window, or, while the desktop has not
    // yet handed the activation back after a modal window closed, the window it goes back to.
    static QWidget *Owner();

    // Puts a runner in force for the lifetime of the guard, then restores the one before.
    class Scoped
    {
    public:
        explicit Scoped(Runner runner);
        ~Scoped();
        Scoped(const Scoped &) = delete;
        Scoped &operator=(const Scoped &) = delete;

    private:
        Runner m_previous;
    };

private:
    static Runner &Current();
};
