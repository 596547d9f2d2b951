/*
 * Catches any exception that escapes event delivery, reports it through the error boundary, and
 * answers that the event was not handled.
 */
#include "Application.h"

#include "ErrorBoundary.h"

#include <csignal>

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    PrepareProcess();
}

void Application::PrepareProcess()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ErrorBoundary::ReportCurrentException();
        return false;
    }
}
