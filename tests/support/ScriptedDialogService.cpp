#include "ScriptedDialogService.h"

void ScriptedDialogService::Answer(DialogButton button)
{
    m_answers.emplace_back(button);
}

void ScriptedDialogService::AnswerPath(std::optional<QString> path)
{
    m_answers.emplace_back(PathAnswer{path.has_value(), path.value_or(QString())});
}

void ScriptedDialogService::Clear()
{
    m_answers.clear();
    m_asked.clear();
    m_unanswered = 0;
}

DialogButton ScriptedDialogService::Ask(const QString &text, DialogKind kind, DialogButtons buttons,
                                        DialogButton defaultButton)
{
    Asked asked{Request::Ask, {}, text, kind, buttons, defaultButton, {}, {}};
    m_asked << asked;
    if (!m_answers.empty() && std::holds_alternative<DialogButton>(m_answers.front())) {
        const DialogButton answer = std::get<DialogButton>(m_answers.front());
        m_answers.pop_front();
        return answer;
    }
    ++m_unanswered;
    return buttons.testFlag(DialogButton::Cancel) ? DialogButton::Cancel : DialogButton::No;
}

void ScriptedDialogService::ShowMessage(const QString &text)
{
    m_asked << Asked{Request::Message, {}, text, DialogKind::Information, DialogButton::Ok,
                     DialogButton::Ok, {}, {}};
}

void ScriptedDialogService::ShowError(const QString &caption, const QString &text)
{
    m_asked << Asked{Request::Error,   caption,          text, DialogKind::Error,
                     DialogButton::Ok, DialogButton::Ok, {},   {}};
}

std::optional<QString> ScriptedDialogService::nextPath()
{
    if (!m_answers.empty() && std::holds_alternative<PathAnswer>(m_answers.front())) {
        const PathAnswer answer = std::get<PathAnswer>(m_answers.front());
        m_answers.pop_front();
        if (answer.chosen)
            return answer.path;
        return std::nullopt;
    }
    ++m_unanswered;
    return std::nullopt;
}

std::optional<QString> ScriptedDialogService::askFile(Request request, const FileDialogOptions &options)
{
    m_asked << Asked{request, options.caption,    options.fileName, DialogKind::Information,
                     {},      DialogButton::None, options,          {}};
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
    m_asked << Asked{Request::ChooseFolder, caption, start, DialogKind::Information, {},
                     DialogButton::None,    {},      root};
    return nextPath();
}
