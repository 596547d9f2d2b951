#include "ErrorBoundary.h"

#include "DialogService.h"

#include <Morvel.Errors.h>
#include <db/DbError.h>

#include <QCoreApplication>
#include <exception>

namespace
{

void show(bool databaseError, const QString &text)
{
    try {
        if (databaseError)
            Dialogs().ShowError(ErrorBoundary::ErrorCaption(), text);
        else
            Dialogs().ShowError(QCoreApplication::applicationName(), text);
    } catch (...) {
        // Showing the report failed as well; there is nobody left to tell.
        qWarning("%s", qUtf8Printable(text));
    }
}

} // namespace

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
    try {
        throw;
    } catch (const DbError &e) {
        show(true, e.Message());
    } catch (const Exception &e) {
        show(false, e.Message());
    } catch (const std::exception &e) {
        show(false, QString::fromUtf8(e.what()));
    } catch (...) {
        show(false, QStringLiteral("Unknown error"));
    }
}
