// The scripted dialog service answers from its queue and records what was asked; the filter text of
// the file choosers becomes Qt's name filters.
#include "QStringPrinter.h"
#include "ScriptedDialogService.h"

#include <ui/DialogService.h>

#include <gtest/gtest.h>

// Answers are queued before the calls that take them: one button for Ask, then one path per file
// or folder chooser, taken front to back. A nullopt path makes the chooser return nullopt, as a
// cancelled one would.
TEST(DialogService, ScriptedAnswersComeInOrderAndQuestionsAreRecorded)
{
    ScriptedDialogService script;
    ScopedDialogService scope(script);
    script.Answer(DialogButton::No);
    script.AnswerPath(QString("/tmp/a.mvcfg"));
    script.AnswerPath(std::nullopt);

    // The queued No is returned even though Yes is passed as the default button; the default is
    // still recorded, as asked[0] shows below.
    EXPECT_EQ(Dialogs().Ask("Delete?", DialogKind::Confirmation, DialogButton::Yes | DialogButton::No,
                            DialogButton::Yes),
              DialogButton::No);
    FileDialogOptions options;
    options.filter = "Morvel config files (*.mvcfg)|*.mvcfg";
    EXPECT_EQ(Dialogs().OpenFile(options), QString("/tmp/a.mvcfg"));
    EXPECT_EQ(Dialogs().ChooseFolder("Pick", "", ""), std::nullopt);
    // Zero here means each of the three calls found a queued answer of its own kind.
    EXPECT_EQ(script.Unanswered(), 0);

    const auto &asked = script.AskedDialogs();
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[0].text, "Delete?");
    EXPECT_EQ(asked[0].buttons, DialogButton::Yes | DialogButton::No);
    EXPECT_EQ(asked[0].defaultButton, DialogButton::Yes);
    EXPECT_EQ(asked[1].request, ScriptedDialogService::Request::OpenFile);
    EXPECT_EQ(asked[1].fileOptions.filter, options.filter);
    EXPECT_EQ(asked[2].caption, "Pick");
}

TEST(DialogService, MissingOrMismatchedAnswersAreCountedAndCancel)
{
    ScriptedDialogService script;
    ScopedDialogService scope(script);
    // The queued path does not fit the first Ask: that Ask returns Cancel, is counted as
    // unanswered, and the path stays queued (PendingAnswers is 1).
    script.AnswerPath(QString("/x")); // a path where a button is expected
    EXPECT_EQ(Dialogs().Ask("?", DialogKind::Confirmation,
                            DialogButton::Yes | DialogButton::No | DialogButton::Cancel, DialogButton::Yes),
              DialogButton::Cancel);
    // Without Cancel among the buttons, this second unanswered Ask returns No instead.
    EXPECT_EQ(
        Dialogs().Ask("?", DialogKind::Confirmation, DialogButton::Yes | DialogButton::No, DialogButton::Yes),
        DialogButton::No);
    EXPECT_EQ(script.Unanswered(), 2);
    EXPECT_EQ(script.PendingAnswers(), 1);
}

// A long run of questions (a benchmark's) is counted in full while only the last few are recorded;
// limiting the record later drops the oldest.
TEST(DialogService, ScriptedKeepsTheLastDialogsAskedAndCountsEveryOne)
{
    struct Case {
        // askedBefore is how many questions are asked before KeepLast is called.
        int keep; // -1: never told
        int askedBefore;
        QStringList recorded;
    };
    // For example, {1, 3, {"q4"}}: q1 to q3 are recorded, KeepLast(1) before q4 trims the record
    // to q3, and q4 then pushes q3 out. With {0, 0, {}} nothing is recorded, yet AskedCount still
    // reaches 4.
    const Case cases[] = {
        {-1, 0, {"q1", "q2", "q3", "q4"}}, {2, 0, {"q3", "q4"}}, {0, 0, {}}, {1, 3, {"q4"}},
        {3, 3, {"q2", "q3", "q4"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "keep " << c.keep << " after " << c.askedBefore);
        ScriptedDialogService script;
        ScopedDialogService scope(script);
        for (int i = 1; i <= 4; ++i) {
            // KeepLast is called just before question askedBefore + 1 is asked.
            if (i == c.askedBefore + 1 && c.keep >= 0)
                script.KeepLast(c.keep);
            script.Answer(DialogButton::Yes);
            // Odd questions go through Ask and take the queued Yes. Even ones are messages that
            // leave their Yes queued, so two answers remain at the end.
            if (i % 2)
                EXPECT_EQ(Dialogs().Ask(QStringLiteral("q%1").arg(i), DialogKind::Confirmation,
                                        DialogButton::Yes | DialogButton::No, DialogButton::No),
                          DialogButton::Yes);
            else
                Dialogs().ShowMessage(QStringLiteral("q%1").arg(i));
        }
        EXPECT_EQ(script.AskedCount(), 4);
        EXPECT_EQ(script.PendingAnswers(), 2); // the messages took no answer
        QStringList recorded;
        for (const ScriptedDialogService::Asked &asked : script.AskedDialogs())
            recorded << asked.text;
        EXPECT_EQ(recorded, c.recorded);
        // Clear resets the count as well as the record.
        script.Clear();
        EXPECT_EQ(script.AskedCount(), 0);
    }
}

TEST(DialogService, ScopesNestAndRestore)
{
    // Taken before any scope, so the last check shows that the outermost scope restores the
    // service it replaced.
    DialogService *outerDefault = &Dialogs();
    ScriptedDialogService a, b;
    {
        ScopedDialogService sa(a);
        {
            ScopedDialogService sb(b);
            EXPECT_EQ(&Dialogs(), &b);
        }
        EXPECT_EQ(&Dialogs(), &a);
    }
    EXPECT_EQ(&Dialogs(), outerDefault);
}

TEST(DialogService, FilterEntries)
{
    // Each description|patterns pair becomes one entry. Here the description already ends with its
    // patterns in parentheses, so nothing is appended. In the next case the patterns are appended
    // in parentheses, with ';' turned into spaces.
    EXPECT_EQ(DialogService::FilterEntries("Morvel config files (*.mvcfg)|*.mvcfg"),
              QStringList{"Morvel config files (*.mvcfg)"});
    EXPECT_EQ(DialogService::FilterEntries("Styles|*.style;*.css|All|*"),
              (QStringList{"Styles (*.style *.css)", "All (*)"}));
    // An empty filter gives no entries.
    EXPECT_TRUE(DialogService::FilterEntries("").isEmpty());
}
