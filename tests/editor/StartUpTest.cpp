// Start-up ties the layers together: database errors and the editor's own findings about a file reach
// the "Configuration Error" dialog with their own message, every other error the plain message box,
// and the wait cursor shows while the database works.
#include "ScriptedDialogService.h"

#include <Morvel.Errors.h>
#include <RecordNotStored.h>
#include <StartUp.h>
#include <db/DbBusyScope.h>
#include <db/DbConnection.h>
#include <db/DbFinding.h>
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
    // The editor's own findings about a file's contents are shown as the configuration's errors, with
    // the file they name.
    EXPECT_FALSE(ErrorBoundary::Run(
        [] { throw ERecordNotStored("\"Physics\" is no longer in the configuration.", "/cfg/a.mvcfg"); }));
    EXPECT_FALSE(ErrorBoundary::Run([] { throw DbFinding("Two records share a key.", "/cfg/b.mvcfg"); }));

    const auto &shown = dialogs.AskedDialogs();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0].caption, "Configuration Error");
    EXPECT_EQ(shown[0].text, "no such table: Missing");
    EXPECT_EQ(shown[1].caption, QApplication::applicationName());
    EXPECT_EQ(shown[1].text, "'abc' is not a valid integer value");
    EXPECT_EQ(shown[2].caption, "Configuration Error");
    EXPECT_EQ(shown[2].text, "\"Physics\" is no longer in the configuration.\nFile: /cfg/a.mvcfg");
    EXPECT_EQ(shown[3].caption, "Configuration Error");
    EXPECT_EQ(shown[3].text, "Two records share a key.\nFile: /cfg/b.mvcfg");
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
