// MVCommon: stateless utility routines shared by the Morvel programs.
#pragma once

#include <QString>
#include <functional>

class MVCommon
{
public:
    MVCommon() = delete;

    // The desktop's two-letter language code, or the empty text where the platform offers no
    // locale service (as on Linux).
    static QString GetLangID();

    // Seam for the platform's locale service: a lookup answering the desktop's language code.
    // An empty function means "no locale service".
    using LocaleService = std::function<QString()>;
    static void SetLocaleService(LocaleService service);
};
