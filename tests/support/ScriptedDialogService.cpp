/*
 * Implements the scripted dialog service. Every request raises the count and, while recording is
 * on, stores an Asked entry. Questions and choosers then take the front of the answer queue, but
 * only when that answer is of their kind. An answer of the other kind stays queued for a later
 * request, and the request counts as unanswered. Messages and errors never consume answers.
 */
#include "ScriptedDialogService.h"

#include <algorithm>

void ScriptedDialogService::Answer(DialogButton button)
{
    m_answers.emplace_back(button);
}

void ScriptedDialogService::AnswerPath(std::optional<QString> path)
{
    // An empty optional is stored with chosen false and an empty path, and nextPath turns it back
    // into an empty optional.
    m_answers.emplace_back(PathAnswer{path.has_value(), path.value_or(QString())});
}

void ScriptedDialogService::Clear()
{
    m_answers.clear();
    // The KeepLast limit survives Clear.
    m_asked.clear();
    m_askedCount = 0;
    m_unanswered = 0;
}

void ScriptedDialogService::KeepLast(int count)
{
    // Any negative count becomes 0, which turns recording off; only the initial -1 records without
    // limit.
    m_keep = std::max(count, 0);
    // Drops what is already recorded beyond the new limit: 10 recorded and KeepLast(3) leaves the
    // newest 3.
    while (m_asked.size() > m_keep)
        m_asked.removeFirst();
}

void ScriptedDialogService::record(Asked &&asked)
{
    // With m_keep at -1 this never trims. With a limit of 3 and 3 stored, the oldest is dropped
    // before the append, so the size stays at 3.
    if (m_keep > 0 && m_asked.size() >= m_keep)
        m_asked.removeFirst();
    m_asked.append(std::move(asked));
}

DialogButton ScriptedDialogService::Ask(const QString &text, DialogKind kind, DialogButtons buttons,
                                        DialogButton defaultButton)
{
    ++m_askedCount;
    if (recording())
        record({Request::Ask, {}, text, kind, buttons, defaultButton, {}, {}});
    if (!m_answers.empty() && std::holds_alternative<DialogButton>(m_answers.front())) {
        const DialogButton answer = std::get<DialogButton>(m_answers.front());
        m_answers.pop_front();
        return answer;
    }
    ++m_unanswered;
    // Without a fitting answer the question gets Cancel if offered, else No.
    return buttons.testFlag(DialogButton::Cancel) ? DialogButton::Cancel : DialogButton::No;
}

void ScriptedDialogService::ShowMessage(const QString &text)
{
    ++m_askedCount;
    if (recording())
        record({Request::Message,
                {},
                text,
                DialogKind::Information,
                DialogButton::Ok,
                DialogButton::Ok,
                {},
                {}});
}

void ScriptedDialogService::ShowError(const QString &caption, const QString &text)
{
    ++m_askedCount;
    if (recording())
        record(
            {Request::Error, caption, text, DialogKind::Error, DialogButton::Ok, DialogButton::Ok, {}, {}});
}

std::optional<QString> ScriptedDialogService::nextPath()
{
    if (!m_answers.empty() && std::holds_alternative<PathAnswer>(m_answers.front())) {
        const PathAnswer answer = std::get<PathAnswer>(m_answers.front());
        m_answers.pop_front();
        // A queued Cancel is consumed but gives no path.
        if (answer.chosen)
            return answer.path;
        return std::nullopt;
    }
    ++m_unanswered;
    return std::nullopt;
}

std::optional<QString> ScriptedDialogService::askFile(Request request, const FileDialogOptions &options)
{
    ++m_askedCount;
    if (recording())
        record({request,
                options.caption,
                options.fileName,
                DialogKind::Information,
                {},
                DialogButton::None,
                options,
                {}});
    return nextPath();
}

std::optional<QString> ScriptedDialogService::OpenFile(const FileDialogOptions &options)
{
    return askFile(Request::OpenFile, options);
}

std::optional<QString> ScriptedDialogService::SaveFile(const FileDialogOptions &options)
{
    return askFile(Request::SaveFile, options);
}

std::optional<QString> ScriptedDialogService::ChooseFolder(const QString &caption, const QString &root,
                                                           const QString &start)
{
    ++m_askedCount;
    // The start folder goes into text and root into root.
    if (recording())
        record({Request::ChooseFolder,
                caption,
                start,
                DialogKind::Information,
                {},
                DialogButton::None,
                {},
                root});
    return nextPath();
}
