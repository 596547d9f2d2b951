// Shows the editor's own modal windows (the edit dialog, the course picker). By default a window
// runs its modal loop; a runner put in force receives the window in place of the user instead,
// fills its controls, presses its buttons and answers the modal result, so tests never wait on a
// modal window.
#pragma once

#include <functional>

class QDialog;

class ModalRunner
{
public:
    ModalRunner() = delete;

    // The runner receives the dialog, built and filled, before it would be shown, and answers its
    // modal result (QDialog::Accepted or QDialog::Rejected).
    using Runner = std::function<int(QDialog &dialog)>;

    // Shows the dialog modally through the runner in force, or through its own modal loop when
    // none is; answers the modal result.
    static int Exec(QDialog &dialog);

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
