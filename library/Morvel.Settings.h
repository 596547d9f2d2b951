// The base class of a Morvel program's per-user settings: window bounds, style, colours, languages,
// the recent-files list, options of the Morvel family's other programs, and the folders and files of
// the per-user layout (home/morvel/<program folder>). A program derives its own class from it, which
// decides how the settings file is written and read.
#pragma once

#include "Morvel.MRU.h"

#include <QString>
#include <QtGlobal>
#include <memory>

// A 32-bit alpha colour, 0xAARRGGBB.
using TAlphaColor = quint32;

// Every field of the settings, in declaration order: the kind of its accessors, its type, the field,
// its property, and whether the settings file stores it. The class's fields and properties and the
// members of a program's settings file are all made from this one list. A member is named after its
// field without the "F", starting in lower case, and the members follow the fields' order, so the
// names (misspellings such as FFonthigHlightColor included) and their order are part of every
// settings file ever written and never change.
// Kinds: Text, read by reference; Value, read by value; List, owned and read through a pointer.
// clang-format off
#define MORVEL_SETTINGS_FIELDS(FIELD)                                                        \
    FIELD(Text,   QString,      FSettingsFileName,        SettingsFileName,       Stored)    \
    FIELD(Text,   QString,      FStylesDir,               StylesDir,              Stored)    \
    FIELD(Text,   QString,      FHomeDir,                 HomeDir,                NotStored) \
    FIELD(Value,  qint32,       FMainFormTop,             MainFormTop,            Stored)    \
    FIELD(Value,  qint32,       FMainFormLeft,            MainFormLeft,           Stored)    \
    FIELD(Value,  qint32,       FMainFormWidth,           MainFormWidth,          Stored)    \
    FIELD(Value,  qint32,       FMainFormHeight,          MainFormHeight,         Stored)    \
    FIELD(Text,   QString,      FStyle,                   Style,                  Stored)    \
    FIELD(Value,  bool,         FStyled,                  Styled,                 Stored)    \
    FIELD(Value,  TAlphaColor,  FFontColor,               FontColor,              Stored)    \
    FIELD(Value,  TAlphaColor,  FFonthigHlightColor,      FontHighlightColor,     Stored)    \
    FIELD(Text,   QString,      FSpellLanguage,           SpellLanguage,          Stored)    \
    FIELD(Text,   QString,      FMediaDir,                MediaDir,               NotStored) \
    FIELD(Value,  bool,         FLiveSpell,               LiveSpell,              Stored)    \
    FIELD(Text,   QString,      FDictDir,                 DictDir,                NotStored) \
    FIELD(Value,  TAlphaColor,  FLabelColor,              LabelColor,             Stored)    \
    FIELD(Value,  TAlphaColor,  FAccentColor,             AccentColor,            Stored)    \
    FIELD(List,   TMVMRU,       FMRU,                     MRU,                    Stored)    \
    FIELD(Text,   QString,      FMRUFileName,             MRUFileName,            Stored)    \
    FIELD(Value,  float,        FScale,                   Scale,                  Stored)    \
    FIELD(Text,   QString,      FTemplatesDir,            TemplatesDir,           NotStored) \
    FIELD(Text,   QString,      FSpellDBFilename,         SpellDBFilename,        Stored)    \
    FIELD(Value,  qint32,       FSpellLangsCount,         SpellLangsCount,        Stored)    \
    FIELD(Text,   QString,      FApplicationURL,          ApplicationURL,         NotStored) \
    FIELD(Text,   QString,      FSupportURL,              SupportURL,             NotStored) \
    FIELD(Text,   QString,      FHelpURL,                 HelpURL,                NotStored) \
    FIELD(Text,   QString,      FApplicationDir,          ApplicationDir,         NotStored) \
    FIELD(Value,  TAlphaColor,  FFontParaColor,           FontParaColor,          Stored)    \
    FIELD(Value,  qint32,       FSpellLanguageIndex,      SpellLanguageIndex,     Stored)    \
    FIELD(Text,   QString,      FLocalLangID,             LocaleLangID,           NotStored) \
    FIELD(Text,   QString,      FPublicDocsDir,           PublicDocsDir,          NotStored) \
    FIELD(Text,   QString,      FPublicDir,               PublicDir,              NotStored) \
    FIELD(Text,   QString,      FLogFileName,             LogFileName,            Stored)    \
    FIELD(Value,  bool,         FAutoSettingsPanelImage,  AutoSettingsPanelImage, Stored)    \
    FIELD(Value,  bool,         FAutoSettingsPanelTable,  AutoSettingsPanelTable, Stored)    \
    FIELD(Value,  bool,         FAutoSettingsPanelMedia,  AutoSettingsPanelMedia, Stored)    \
    FIELD(Value,  bool,         FAutoSettingsPanel3D,     AutoSettingsPanel3D,    Stored)    \
    FIELD(Value,  bool,         FPlayInsertedeMedia,      PlayInsertedeMedia,     Stored)    \
    FIELD(Value,  bool,         FConfirmDelete,           ConfirmDelete,          Stored)    \
    FIELD(Text,   QString,      FHelpFileName,            HelpFileName,           NotStored) \
    FIELD(Text,   QString,      FDockFileName,            DockFileName,           NotStored) \
    FIELD(Value,  quint8,       FRVEDefaultVAlign,        RVEDefaultVAlign,       Stored)    \
    FIELD(Value,  bool,         FBackupOnSave,            BackupOnSave,           Stored)    \
    FIELD(Value,  bool,         FSavePeriodical,          SavePeriodical,         Stored)    \
    FIELD(Value,  double,       FSavePeriod,              SavePeriod,             Stored)    \
    FIELD(Text,   QString,      FNewDocFileName,          NewDocFileName,         NotStored) \
    FIELD(Text,   QString,      FLanguage,                Language,               Stored)    \
    FIELD(Value,  bool,         FRVEUseVCLTheme,          RVEUseVCLTheme,         Stored)    \
    FIELD(Text,   QString,      FEmail,                   Email,                  NotStored) \
    FIELD(Text,   QString,      FTempDir,                 TempDir,                NotStored) \
    FIELD(Text,   QString,      FUppodLastUsedSkinVideo,  UppodLastUsedSkinVideo, Stored)    \
    FIELD(Text,   QString,      FUppodLastUsedSkinAudio,  UppodLastUsedSkinAudio, Stored)    \
    FIELD(Text,   QString,      FUppodSkinsDir,           UppodSkinsDir,          Stored)    \
    FIELD(Value,  qint32,       FNewDocNumber,            NewDocNumber,           Stored)    \
    FIELD(Text,   QString,      FDocumentDir,             DocumentDir,            Stored)    \
    FIELD(Text,   QString,      FMainFontName,            MainFontName,           Stored)    \
    FIELD(Value,  qint32,       FMainFontSize,            MainFontSize,           Stored)    \
    FIELD(Value,  bool,         FShowSelectionToolbar,    ShowSelectionToolbar,   Stored)    \
    FIELD(Value,  bool,         FShowExportToJSON,        ShowExportToJSON,       Stored)    \
    FIELD(Text,   QString,      FStyleDark,               StyleDark,              Stored)    \
    FIELD(Value,  bool,         FStyleAutoDark,           StyleAutoDark,          Stored)    \
    FIELD(Value,  bool,         FWEBInterface,            WEBInterface,           NotStored)

#define MORVEL_SETTINGS_ACCESSORS(Kind, Type, Field, Property, Stored)                                   \
    MORVEL_SETTINGS_ACCESSORS_##Kind(Type, Field, Property)
#define MORVEL_SETTINGS_ACCESSORS_Text(Type, Field, Property)                                            \
    const Type &Property() const { return Field; }                                                       \
    void Set##Property(const Type &Value) { Field = Value; }
#define MORVEL_SETTINGS_ACCESSORS_Value(Type, Field, Property)                                           \
    Type Property() const { return Field; }                                                              \
    void Set##Property(Type Value) { Field = Value; }
// Setting the list takes Value over and releases the previous list; a null list becomes a new one.
#define MORVEL_SETTINGS_ACCESSORS_List(Type, Field, Property)                                            \
    Type *Property() const { return Field.get(); }                                                       \
    void Set##Property(std::unique_ptr<Type> Value);

#define MORVEL_SETTINGS_FIELD(Kind, Type, Field, Property, Stored) MORVEL_SETTINGS_FIELD_##Kind(Type, Field)
#define MORVEL_SETTINGS_FIELD_Text(Type, Field) Type Field;
#define MORVEL_SETTINGS_FIELD_Value(Type, Field) Type Field{};
#define MORVEL_SETTINGS_FIELD_List(Type, Field) std::unique_ptr<Type> Field;
// clang-format on

class TMorvelSettings
{
public:
    // ApplicationPath (the program's folder name) is accepted for symmetry with SetupDirsAndFiles and
    // not used: construction computes no folder and touches no disk.
    explicit TMorvelSettings(const QString &ApplicationPath = QString());
    ~TMorvelSettings();
    TMorvelSettings(const TMorvelSettings &) = delete;
    TMorvelSettings &operator=(const TMorvelSettings &) = delete;

    // Computes the folder and file fields for the program folder ApplicationPath and creates the
    // per-user folders (home, public, media) where missing. The program's own location comes from
    // the program path (see SetProgramPath).
    void SetupDirsAndFiles(const QString &ApplicationPath);
    // Makes sure the folder of FileName exists; writes nothing. Descendants write the file itself.
    void SaveToFile(const QString &FileName);
    // home/morvel/<ApplicationPath>/settings.json, known before any settings object exists.
    static QString GetSettingsFileName(const QString &ApplicationPath);

    // The program path exactly as the program was started (argument 0 of the command line, taken
    // unchanged). A null text, the default, means: ask the running application.
    static QString ProgramPath();
    static void SetProgramPath(const QString &Path);

    // Each field's property: Name() reads it, SetName(Value) writes it, with no side effect.
    MORVEL_SETTINGS_FIELDS(MORVEL_SETTINGS_ACCESSORS)

private:
    MORVEL_SETTINGS_FIELDS(MORVEL_SETTINGS_FIELD)
};

#undef MORVEL_SETTINGS_ACCESSORS
#undef MORVEL_SETTINGS_ACCESSORS_Text
#undef MORVEL_SETTINGS_ACCESSORS_Value
#undef MORVEL_SETTINGS_ACCESSORS_List
#undef MORVEL_SETTINGS_FIELD
#undef MORVEL_SETTINGS_FIELD_Text
#undef MORVEL_SETTINGS_FIELD_Value
#undef MORVEL_SETTINGS_FIELD_List
