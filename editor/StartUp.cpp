#include "StartUp.h"

#include "RecordNotStored.h"

#include <db/DbConnection.h>
#include <db/DbError.h>
#include <db/DbFinding.h>
#include <ui/ErrorBoundary.h>
#include <ui/WaitCursor.h>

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
            return e.Message();
        } catch (const ERecordNotStored &e) {
            return e.Message();
        } catch (const DbFinding &e) {
            return e.Message();
        } catch (...) {
            return std::nullopt;
        }
    });
}
