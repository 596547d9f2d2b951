// MVCommon: stateless utility routines shared by the Morvel programs.
#pragma once

#include <QString>
#include <functional>

class MVCommon
{
public:
    MVCommon() = delete;

    // Appends "<local date-time>: <Value>\n" to FileName as UTF-8, creating the file's folder (with every
    // missing parent) first. Raises EArgumentException for a name without a folder part and
    // EInOutError when the folder or the file cannot be written.
    static void WriteLog(const QString &FileName, const QString &Value);

    // The desktop's two-letter language code, or the empty text where the platform offers no
    // locale service (as on Linux).
    static QString GetLangID();

    // Seam for the platform's locale service: a lookup answering the desktop's language code.
    // An empty function means "no locale service".
    using LocaleService = std::function<QString()>;
    static void SetLocaleService(LocaleService service);
};
