// A dialog service for tests: every answer is queued by the test beforehand, and every dialog asked
// for is counted and recorded (a benchmark that asks thousands of questions keeps only the last few,
// so that recording costs its measure nothing). Nothing is ever shown, so a test never waits on a
// modal window.
#pragma once

#include <ui/DialogService.h>

#include <QList>
#include <deque>
#include <variant>

class ScriptedDialogService : public DialogService
{
public:
    enum class Request { Ask, Message, Error, OpenFile, SaveFile, ChooseFolder };

    // One dialog as the code asked for it.
    struct Asked {
        Request request;
        QString caption; // the error caption, the chooser caption
        QString text;    // the question or notice; for choosers the proposed name or start folder
        DialogKind kind = DialogKind::Information;
        DialogButtons buttons;
        DialogButton defaultButton = DialogButton::None;
        FileDialogOptions fileOptions;
        QString root;
    };

    // Queue the answer of the next question.
    void Answer(DialogButton button);
    // Queue the result of the next file or folder chooser; an empty optional stands for Cancel.
    void AnswerPath(std::optional<QString> path);

    // The dialogs asked for, oldest first: every one, or the last ones as KeepLast says.
    const QList<Asked> &AskedDialogs() const { return m_asked; }
    // Records only the last `count` dialogs from here on (0: none); every dialog is still counted.
    void KeepLast(int count);
    // Every dialog asked for, recorded or not.
    int AskedCount() const { return m_askedCount; }
    // Dialogs that found no fitting answer in the queue (the test forgot one, or the code asked
    // something the test did not expect). Questions then get Cancel (else No), choosers Cancel.
    int Unanswered() const { return m_unanswered; }
    int PendingAnswers() const { return static_cast<int>(m_answers.size()); }
    void Clear();

    DialogButton Ask(const QString &text, DialogKind kind, DialogButtons buttons,
                     DialogButton defaultButton) override;
    void ShowMessage(const QString &text) override;
    void ShowError(const QString &caption, const QString &text) override;
    std::optional<QString> OpenFile(const FileDialogOptions &options) override;
    std::optional<QString> SaveFile(const FileDialogOptions &options) override;
    std::optional<QString> ChooseFolder(const QString &caption, const QString &root,
                                        const QString &start) override;

private:
    struct PathAnswer {
        bool chosen;
        QString path;
    };
    using Entry = std::variant<DialogButton, PathAnswer>;

    bool recording() const { return m_keep != 0; }
    void record(Asked &&asked);
    std::optional<QString> nextPath();
    std::optional<QString> askFile(Request request, const FileDialogOptions &options);

    std::deque<Entry> m_answers;
    QList<Asked> m_asked;
    int m_keep = -1; // how many dialogs are recorded; -1: all
    int m_askedCount = 0;
    int m_unanswered = 0;
};
