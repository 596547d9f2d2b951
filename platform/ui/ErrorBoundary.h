// The one place where errors of actions, menu items and events end. Every entry from Qt into our code
// runs inside it: an error of the kind the program names with SetCaptionedErrors() is shown in a dialog
// under that kind's caption with the error's message, every other error in a message box under the
// application's name with its own text, and the run goes on. No exception ever travels through Qt's
// event loop.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class ErrorBoundary
{
public:
    ErrorBoundary() = delete;

    // Answers the message of the exception being handled when it is of the captioned kind, nothing
    // otherwise. Called only inside a catch block, so it may rethrow with "throw;" to look.
    using Classifier = std::function<std::optional<QString>()>;

    // Names the kind of error that has a dialog caption of its own. Start-up calls it once; the
    // boundary itself knows nothing of the layers whose errors it shows.
    static void SetCaptionedErrors(QString caption, Classifier classify);

    // Runs work; an error it raises is reported. Answers whether work finished without error.
    static bool Run(const std::function<void()> &work) noexcept;

    // A slot for a Qt signal: runs handler with the signal's arguments inside the boundary.
    template <typename Handler> static auto Guarded(Handler handler)
    {
        return [handler](auto &&...args) { Run([&] { handler(args...); }); };
    }

    // Reports the exception being handled; call it only inside a catch block.
    static void ReportCurrentException() noexcept;
};
