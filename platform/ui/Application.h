// The editor's application object. Any error that escapes an event handler ends in the error boundary
// here instead of unwinding through Qt's event loop.
#pragma once

#include <QApplication>

class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
