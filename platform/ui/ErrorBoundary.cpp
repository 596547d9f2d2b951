#include "ErrorBoundary.h"

#include "DialogService.h"

#include <Morvel.Errors.h>

#include <QCoreApplication>
#include <exception>

namespace
{

struct CaptionedErrors {
    QString caption;
    ErrorBoundary::Classifier classify;
};

CaptionedErrors &captioned()
{
    static CaptionedErrors errors;
    return errors;
}

void show(const QString &caption, const QString &text)
{
    try {
        Dialogs().ShowError(caption, text);
    } catch (...) {
        // Showing the report failed as well; there is nobody left to tell.
        qWarning("%s", qUtf8Printable(text));
    }
}

// The message of the exception being handled, when the program gave it a caption of its own.
std::optional<QString> captionedMessage() noexcept
{
    try {
        if (captioned().classify)
            return captioned().classify();
    } catch (...) {
        // A classifier that fails leaves the error to the plain message box.
    }
    return std::nullopt;
}

} // namespace

void ErrorBoundary::SetCaptionedErrors(QString caption, Classifier classify)
{
    captioned() = CaptionedErrors{std::move(caption), std::move(classify)};
}

bool ErrorBoundary::Run(const std::function<void()> &work) noexcept
{
    try {
        work();
        return true;
    } catch (...) {
        ReportCurrentException();
        return false;
    }
}

void ErrorBoundary::ReportCurrentException() noexcept
{
    if (const std::optional<QString> message = captionedMessage()) {
        show(captioned().caption, *message);
        return;
    }
    const QString plain = QCoreApplication::applicationName();
    try {
        throw;
    } catch (const Exception &e) {
        show(plain, e.Message());
    } catch (const std::exception &e) {
        show(plain, QString::fromUtf8(e.what()));
    } catch (...) {
        show(plain, QStringLiteral("Unknown error"));
    }
}
