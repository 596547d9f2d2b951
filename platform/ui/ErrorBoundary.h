// The one place where errors of actions, menu items and events end. Every entry from Qt into our code
// runs inside it: database errors are shown in the dialog captioned "Configuration Error" with the
// engine's message, every other error in a message box with its own text, and the run goes on. No
// exception ever travels through Qt's event loop.
#pragma once

#include <QString>
#include <functional>

class ErrorBoundary
{
public:
    ErrorBoundary() = delete;

    static QString ErrorCaption() { return QStringLiteral("Configuration Error"); }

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
