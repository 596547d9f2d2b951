// Start-up of the configuration editor: the application object, then the data module (which loads
// the settings), then the translation table in force, then the main window, then the message loop
// until the main window has closed. Leaving the block destroys the window first and the data module
// last.
#include "DataModule.h"
#include "EditorLanguage.h"
#include "Main.h"
#include "StartUp.h"

#include <ui/Application.h>
#include <ui/ErrorBoundary.h>

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvel Configurator"));
    // The installed desktop entry is mvconfig.desktop: desktops match the window to it by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("mvconfig"));
    StartUp::WireServices();
    // A settings file that cannot be read is reported; the run goes on with the defaults.
    TDM::SetLoadErrorHandler([](const std::exception &) { ErrorBoundary::ReportCurrentException(); });

    int result = 0;
    {
        TDM dataModule;
        EditorLanguage::Start();
        TfrmMain mainWindow;
        mainWindow.show();
        result = QApplication::exec();
    }
    return result;
}
