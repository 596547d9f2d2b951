// The configuration editor's settings and its per-user file settings.json.
#pragma once

#include <Morvel.Settings.h>

#include <QByteArray>
#include <QString>
#include <memory>

class TConfigManagerSettings : public TMorvelSettings
{
public:
    // The editor's folder inside the per-user folder "morvel".
    static inline const QString ApplicationFolder = QStringLiteral("Morvel Configurator");

    TConfigManagerSettings();

    // Nothing to prepare; kept for the settings classes of the Morvel family.
    void Init() {}

    // Writes the whole object to FileName as settings.json (creating its folder when missing). The
    // text goes to a temporary file that replaces FileName only once it is complete.
    // Raises EInOutError when the file cannot be written.
    void SaveToFile(const QString &FileName);

    // Reads settings.json from its per-user place into a new object, or makes one with the defaults
    // when there is no file, then computes its folders. Settings receives the object; on an error
    // (EConvertError "The input value is not a valid Object", EInOutError) it keeps what it held.
    static void LoadFromFile(std::unique_ptr<TConfigManagerSettings> &Settings);

    // The exact text of settings.json for this object.
    QByteArray ToJSONString() const;
    // A new object with the defaults and the members of Text taken in. Raises EConvertError
    // "The input value is not a valid Object" when Text is no JSON object. Folders are not computed.
    static std::unique_ptr<TConfigManagerSettings> FromJSONString(const QByteArray &Text);
};
