// The scripted dialog service answers from its queue and records what was asked; the filter text of
// the file choosers becomes Qt's name filters.
#include "ScriptedDialogService.h"

#include <ui/DialogService.h>

#include <gtest/gtest.h>

TEST(DialogService, ScriptedAnswersComeInOrderAndQuestionsAreRecorded)
{
    ScriptedDialogService script;
    ScopedDialogService scope(script);
    script.Answer(DialogButton::No);
    script.AnswerPath(QString("/tmp/a.mvcfg"));
    script.AnswerPath(std::nullopt);

    EXPECT_EQ(Dialogs().Ask("Delete?", DialogKind::Confirmation, DialogButton::Yes | DialogButton::No,
                            DialogButton::Yes),
              DialogButton::No);
    FileDialogOptions options;
    options.filter = "Morvel config files (*.mvcfg)|*.mvcfg";
    EXPECT_EQ(Dialogs().OpenFile(options), QString("/tmp/a.mvcfg"));
    EXPECT_EQ(Dialogs().ChooseFolder("Pick", "", ""), std::nullopt);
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
    script.AnswerPath(QString("/x")); // a path where a button is expected
    EXPECT_EQ(Dialogs().Ask("?", DialogKind::Confirmation,
                            DialogButton::Yes | DialogButton::No | DialogButton::Cancel, DialogButton::Yes),
              DialogButton::Cancel);
    EXPECT_EQ(
        Dialogs().Ask("?", DialogKind::Confirmation, DialogButton::Yes | DialogButton::No, DialogButton::Yes),
        DialogButton::No);
    EXPECT_EQ(script.Unanswered(), 2);
    EXPECT_EQ(script.PendingAnswers(), 1);
}

TEST(DialogService, ScopesNestAndRestore)
{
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
    EXPECT_EQ(DialogService::FilterEntries("Morvel config files (*.mvcfg)|*.mvcfg"),
              QStringList{"Morvel config files (*.mvcfg)"});
    EXPECT_EQ(DialogService::FilterEntries("Styles|*.style;*.css|All|*"),
              (QStringList{"Styles (*.style *.css)", "All (*)"}));
    EXPECT_TRUE(DialogService::FilterEntries("").isEmpty());
}
