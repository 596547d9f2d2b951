#include "ModalRunner.h"

#include <QDialog>
#include <utility>

ModalRunner::Runner &ModalRunner::Current()
{
    static Runner runner;
    return runner;
}

int ModalRunner::Exec(QDialog &dialog)
{
    if (const Runner &runner = Current())
        return runner(dialog);
    return dialog.exec();
}

ModalRunner::Scoped::Scoped(Runner runner) : m_previous(std::exchange(Current(), std::move(runner))) {}

ModalRunner::Scoped::~Scoped()
{
    Current() = std::move(m_previous);
}
