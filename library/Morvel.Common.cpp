#include "Morvel.Common.h"

namespace {
// Linux registers no locale service, so there is nothing to ask by default.
MVCommon::LocaleService &localeService()
{
    static MVCommon::LocaleService service;
    return service;
}
} // namespace

QString MVCommon::GetLangID()
{
    const auto &service = localeService();
    return service ? service() : QString();
}

void MVCommon::SetLocaleService(LocaleService service)
{
    localeService() = std::move(service);
}
