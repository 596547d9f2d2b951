// The error boundary shows the errors of the kind the program gives a caption of its own under that
// caption and everything else in a plain message box; the wait cursor shows from the outermost busy
// span to its end.
#include "ScriptedDialogService.h"

#include <Morvel.Errors.h>
#include <ui/ErrorBoundary.h>
#include <ui/WaitCursor.h>

#include <QApplication>
#include <gtest/gtest.h>
#include <optional>

namespace
{

class EngineError : public Exception
{
public:
    using Exception::Exception;
};

// Every kind of error the boundary meets, in the order the cases below raise them.
void raiseEveryKind()
{
    EXPECT_FALSE(ErrorBoundary::Run([] { throw EngineError("no such table: Missing"); }));
    EXPECT_FALSE(ErrorBoundary::Run([] { throw EConvertError("'abc' is not a valid integer value"); }));
    EXPECT_FALSE(ErrorBoundary::Run([] { throw std::runtime_error("plain"); }));
    EXPECT_FALSE(ErrorBoundary::Run([] { throw 42; }));
    EXPECT_TRUE(ErrorBoundary::Run([] {}));
}

class ErrorBoundaryTest : public ::testing::Test
{
protected:
    void TearDown() override { ErrorBoundary::SetCaptionedErrors(QString(), {}); }

    ScriptedDialogService m_dialogs;
    ScopedDialogService m_scope{m_dialogs};
};

TEST_F(ErrorBoundaryTest, TheCaptionedKindGetsItsOwnDialogOthersAPlainMessageBox)
{
    ErrorBoundary::SetCaptionedErrors(QStringLiteral("Engine Error"), []() -> std::optional<QString> {
        try {
            throw;
        } catch (const EngineError &e) {
            return e.Message();
        } catch (...) {
            return std::nullopt;
        }
    });
    raiseEveryKind();

    const auto &shown = m_dialogs.AskedDialogs();
    ASSERT_EQ(shown.size(), 4);
    for (const auto &asked : shown)
        EXPECT_EQ(asked.request, ScriptedDialogService::Request::Error);
    EXPECT_EQ(shown[0].caption, "Engine Error");
    EXPECT_EQ(shown[0].text, "no such table: Missing");
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(shown[i].caption, QApplication::applicationName()) << i;
    EXPECT_EQ(shown[1].text, "'abc' is not a valid integer value");
    EXPECT_EQ(shown[2].text, "plain");
    EXPECT_FALSE(shown[3].text.isEmpty());
}

TEST_F(ErrorBoundaryTest, WithoutACaptionedKindOrWithAFailingClassifierEveryErrorIsPlain)
{
    const auto expectAllPlain = [this] {
        raiseEveryKind();
        const auto &shown = m_dialogs.AskedDialogs();
        ASSERT_EQ(shown.size(), 4);
        for (const auto &asked : shown)
            EXPECT_EQ(asked.caption, QApplication::applicationName());
        EXPECT_EQ(shown[0].text, "no such table: Missing");
    };
    expectAllPlain();

    m_dialogs.Clear();
    ErrorBoundary::SetCaptionedErrors(QStringLiteral("Engine Error"),
                                      []() -> std::optional<QString> { throw std::runtime_error("lost"); });
    expectAllPlain();
}

TEST(WaitCursor, ShowsFromTheOutermostBusySpanToItsEnd)
{
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    {
        WaitCursor outer;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            WaitCursor inner;
            EXPECT_EQ(WaitCursor::Depth(), 2);
        }
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(WaitCursor::Depth(), 1);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(WaitCursor::Depth(), 0);
    WaitCursor::End(); // an end without a start changes nothing
    EXPECT_EQ(WaitCursor::Depth(), 0);
}

} // namespace
