#include "DialogService.h"

#include "QtDialogService.h"

namespace
{

DialogService *g_current = nullptr;

DialogService &defaultService()
{
    static QtDialogService service;
    return service;
}

} // namespace

DialogService::~DialogService() = default;

QStringList DialogService::FilterEntries(const QString &filter)
{
    QStringList entries;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString caption = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Captions usually repeat the pattern already ("Config files (*.mvcfg)"); Qt reads the
        // pattern from the last parentheses, so add it only where it is missing.
        if (caption.endsWith(QLatin1Char(')')) && caption.contains(QLatin1Char('(')))
            entries << caption;
        else
            entries << QStringLiteral("%1 (%2)").arg(caption, patterns);
    }
    return entries;
}

DialogService &Dialogs()
{
    return g_current ? *g_current : defaultService();
}

ScopedDialogService::ScopedDialogService(DialogService &service) : m_previous(g_current)
{
    g_current = &service;
}

ScopedDialogService::~ScopedDialogService()
{
    g_current = m_previous;
}
