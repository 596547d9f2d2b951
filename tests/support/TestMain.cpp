// Shared entry point of the test programs.
#include <QTemporaryDir>
#include <QtGlobal>
#include <gtest/gtest.h>

#ifdef MORVEL_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif
#ifdef MORVEL_TEST_EDITOR
#include <StartUp.h>
#endif

int main(int argc, char **argv)
{
    // Tests never need a real display, and never touch the real home folder.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("HOME", home.path().toLocal8Bit());

    TestApplication app(argc, argv);
#ifdef MORVEL_TEST_EDITOR
    StartUp::WireServices();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
