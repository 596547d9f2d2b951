// Start-up ties the layers together: database errors reach the "Configuration Error" dialog with
// SQLite's own message, every other error the plain message box, and the wait cursor shows while
// the database works.
#include "ScriptedDialogService.h"

#include <DataModule.h>
#include <Morvel.Errors.h>
#include <StartUp.h>
#include <db/DbBusyScope.h>
#include <db/DbConnection.h>
#include <ui/ErrorBoundary.h>
#include <ui/WaitCursor.h>

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(StartUp, DatabaseErrorsGoToTheConfigurationErrorDialogOthersToAMessageBox)
{
    StartUp::WireServices();
    ScriptedDialogService dialogs;
    ScopedDialogService scope(dialogs);
    QTemporaryDir dir;
    DbConnection connection;
    connection.SetDatabase(dir.filePath("e.db"));
    connection.Open();

    EXPECT_FALSE(ErrorBoundary::Run([&] { connection.ExecSQL("SELECT * FROM Missing"); }));
    EXPECT_FALSE(ErrorBoundary::Run([] { throw EConvertError("'abc' is not a valid integer value"); }));
    // A run that meets a record the file no longer holds is shown as the configuration's error.
    EXPECT_FALSE(
        ErrorBoundary::Run([] { TDM::RaiseNotStored("\"Physics\" is no longer in the configuration."); }));

    const auto &shown = dialogs.AskedDialogs();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].caption, "Configuration Error");
    EXPECT_EQ(shown[0].text, "no such table: Missing");
    EXPECT_EQ(shown[1].caption, QApplication::applicationName());
    EXPECT_EQ(shown[1].text, "'abc' is not a valid integer value");
    EXPECT_EQ(shown[2].caption, "Configuration Error");
    EXPECT_EQ(shown[2].text, "\"Physics\" is no longer in the configuration.");
}

TEST(StartUp, TheWaitCursorFollowsTheDatabaseLayersBusySpans)
{
    StartUp::WireServices();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    {
        DbBusyScope outer;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            DbBusyScope inner;
            EXPECT_EQ(WaitCursor::Depth(), 1);
        }
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(WaitCursor::Depth(), 0);
}
