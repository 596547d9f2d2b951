// The error boundary shows database errors under "Configuration Error" and everything else in a plain
// message box; the wait cursor follows the database layer's busy spans.
#include <db/DbBusyScope.h>
#include <db/DbConnection.h>
#include <db/DbError.h>
#include <ui/ErrorBoundary.h>
#include <ui/ScriptedDialogService.h>
#include <ui/WaitCursor.h>

#include <Morvel.Errors.h>

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ErrorBoundary, DatabaseErrorsGoToTheConfigurationErrorDialogOthersToAMessageBox)
{
    ScriptedDialogService dialogs;
    ScopedDialogService scope(dialogs);
    QTemporaryDir dir;
    DbConnection connection;
    connection.SetDatabase(dir.filePath("e.db"));
    connection.Open();

    EXPECT_FALSE(ErrorBoundary::Run([&] { connection.ExecSQL("SELECT * FROM Missing"); }));
    EXPECT_FALSE(ErrorBoundary::Run([] { throw EConvertError("'abc' is not a valid integer value"); }));
    EXPECT_FALSE(ErrorBoundary::Run([] { throw std::runtime_error("plain"); }));
    EXPECT_FALSE(ErrorBoundary::Run([] { throw 42; }));
    EXPECT_TRUE(ErrorBoundary::Run([] {}));

    const auto &shown = dialogs.AskedDialogs();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0].request, ScriptedDialogService::Request::Error);
    EXPECT_EQ(shown[0].caption, "Configuration Error");
    EXPECT_EQ(shown[0].text, "no such table: Missing");
    for (int i = 1; i < 4; ++i)
        EXPECT_NE(shown[i].caption, "Configuration Error");
    EXPECT_EQ(shown[1].text, "'abc' is not a valid integer value");
    EXPECT_EQ(shown[2].text, "plain");
    EXPECT_FALSE(shown[3].text.isEmpty());
}

TEST(WaitCursor, ShowsFromTheOutermostBusySpanToItsEnd)
{
    WaitCursor::FollowDatabase();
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
