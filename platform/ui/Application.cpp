#include "Application.h"

#include "ErrorBoundary.h"

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ErrorBoundary::ReportCurrentException();
        return false;
    }
}
