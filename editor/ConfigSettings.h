// The configuration editor's settings and its per-user file settings.json.
#pragma once

#include <Morvel.Settings.h>

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class TConfigManagerSettings : public TMorvelSettings
{
public:
    // The editor's folder inside the per-user folder "morvel".
    static inline const QString ApplicationFolder = QStringLiteral("Morvel Configurator");

    TConfigManagerSettings();

    // Nothing to prepare; kept for the settings classes of the Morvel family.
    void Init() {}

    // A settings file larger than this is not read.
    static constexpr int MaxFileSizeMiB = 4;

    // Writes the whole object to FileName as settings.json (creating its folder when missing). The
    // text goes to a temporary file that replaces FileName only once it is complete; through a
    // link, the file it leads to is replaced and the link stays.
    // Raises EInOutError when the file cannot be written, or when what lies at FileName (after
    // following links) is something other than a regular file, which is left as it is.
    void SaveToFile(const QString &FileName);

    // Reads settings.json from its per-user place into a new object, or makes one with the defaults
    // when there is no file or an empty one, then computes its folders. Settings receives the
    // object; on an error it keeps what it held: EConvertError "The input value is not a valid
    // Object"; EInOutError when the file cannot be opened or read, when it is larger than
    // MaxFileSizeMiB, or when what lies there is no regular file (a folder, device or pipe, or a
    // link to one), which is then never opened. The message of those that concern the file itself
    // says why, without repeating the file's name ("It is not a regular file but a folder.").
    static void LoadFromFile(std::unique_ptr<TConfigManagerSettings> &Settings);

    // A test's way into the load: Hook runs on every load once the settings path has been looked
    // at and before the file found there is opened for reading. None by default.
    static void SetBeforeOpenHook(std::function<void()> Hook);

    // The exact text of settings.json for this object.
    QByteArray ToJSONString() const;
    // A new object with the defaults and the members of Text taken in. Raises EConvertError
    // "The input value is not a valid Object" when Text is no JSON object. Folders are not computed.
    static std::unique_ptr<TConfigManagerSettings> FromJSONString(const QByteArray &Text);
};
