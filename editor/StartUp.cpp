#include "StartUp.h"

#include "DataModule.h"

#include <db/DbConnection.h>
#include <db/DbError.h>
#include <db/DbFinding.h>
#include <ui/ErrorBoundary.h>
#include <ui/WaitCursor.h>

namespace
{

// SQLite names the file only when the file itself failed; its words about a statement (a table that
// another program dropped meanwhile, a constraint) say what failed but not where. Every statement of
// the editor runs on the data module's one connection, so they are about its file.
QString NamingOpenConfiguration(const QString &message)
{
    if (!DM || DbError::NamesFile(message))
        return message;
    return DbError::NamingFile(message, DM->Connection->OpenFileName());
}

} // namespace

void StartUp::WireServices()
{
    DbConnection::SetBusyHook([](bool busy) {
        if (busy)
            WaitCursor::Begin();
        else
            WaitCursor::End();
    });
    ErrorBoundary::SetCaptionedErrors(QStringLiteral("Configuration Error"), []() -> std::optional<QString> {
        try {
            throw;
        } catch (const DbError &e) {
            return NamingOpenConfiguration(e.Message());
        } catch (const DbFinding &e) {
            return e.Message();
        } catch (...) {
            return std::nullopt;
        }
    });
}
