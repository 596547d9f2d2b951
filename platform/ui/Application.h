// The editor's application object. Any error that escapes an event handler ends in the error boundary
// here instead of unwinding through Qt's event loop. Creating it also readies the process (see
// PrepareProcess).
#pragma once

#include <QApplication>

class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // A write beyond the process's file-size limit (ulimit -f) would otherwise end the program with
    // SIGXFSZ before anything could be shown or saved; ignored, the write fails with EFBIG and is
    // reported like a full disk.
    static void PrepareProcess();
};
