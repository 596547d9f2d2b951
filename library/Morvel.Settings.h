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

    const QString &SettingsFileName() const { return FSettingsFileName; }
    void SetSettingsFileName(const QString &Value) { FSettingsFileName = Value; }
    const QString &StylesDir() const { return FStylesDir; }
    void SetStylesDir(const QString &Value) { FStylesDir = Value; }
    const QString &HomeDir() const { return FHomeDir; }
    void SetHomeDir(const QString &Value) { FHomeDir = Value; }
    qint32 MainFormTop() const { return FMainFormTop; }
    void SetMainFormTop(qint32 Value) { FMainFormTop = Value; }
    qint32 MainFormLeft() const { return FMainFormLeft; }
    void SetMainFormLeft(qint32 Value) { FMainFormLeft = Value; }
    qint32 MainFormWidth() const { return FMainFormWidth; }
    void SetMainFormWidth(qint32 Value) { FMainFormWidth = Value; }
    qint32 MainFormHeight() const { return FMainFormHeight; }
    void SetMainFormHeight(qint32 Value) { FMainFormHeight = Value; }
    const QString &Style() const { return FStyle; }
    void SetStyle(const QString &Value) { FStyle = Value; }
    bool Styled() const { return FStyled; }
    void SetStyled(bool Value) { FStyled = Value; }
    TAlphaColor FontColor() const { return FFontColor; }
    void SetFontColor(TAlphaColor Value) { FFontColor = Value; }
    TAlphaColor FontHighlightColor() const { return FFonthigHlightColor; }
    void SetFontHighlightColor(TAlphaColor Value) { FFonthigHlightColor = Value; }
    const QString &SpellLanguage() const { return FSpellLanguage; }
    void SetSpellLanguage(const QString &Value) { FSpellLanguage = Value; }
    const QString &MediaDir() const { return FMediaDir; }
    void SetMediaDir(const QString &Value) { FMediaDir = Value; }
    bool LiveSpell() const { return FLiveSpell; }
    void SetLiveSpell(bool Value) { FLiveSpell = Value; }
    const QString &DictDir() const { return FDictDir; }
    void SetDictDir(const QString &Value) { FDictDir = Value; }
    TAlphaColor LabelColor() const { return FLabelColor; }
    void SetLabelColor(TAlphaColor Value) { FLabelColor = Value; }
    TAlphaColor AccentColor() const { return FAccentColor; }
    void SetAccentColor(TAlphaColor Value) { FAccentColor = Value; }
    TMVMRU *MRU() const { return FMRU.get(); }
    // Takes ownership of Value and releases the previous list; a null list becomes a new empty one.
    void SetMRU(std::unique_ptr<TMVMRU> Value);
    const QString &MRUFileName() const { return FMRUFileName; }
    void SetMRUFileName(const QString &Value) { FMRUFileName = Value; }
    float Scale() const { return FScale; }
    void SetScale(float Value) { FScale = Value; }
    const QString &TemplatesDir() const { return FTemplatesDir; }
    void SetTemplatesDir(const QString &Value) { FTemplatesDir = Value; }
    const QString &SpellDBFilename() const { return FSpellDBFilename; }
    void SetSpellDBFilename(const QString &Value) { FSpellDBFilename = Value; }
    qint32 SpellLangsCount() const { return FSpellLangsCount; }
    void SetSpellLangsCount(qint32 Value) { FSpellLangsCount = Value; }
    const QString &ApplicationURL() const { return FApplicationURL; }
    void SetApplicationURL(const QString &Value) { FApplicationURL = Value; }
    const QString &SupportURL() const { return FSupportURL; }
    void SetSupportURL(const QString &Value) { FSupportURL = Value; }
    const QString &HelpURL() const { return FHelpURL; }
    void SetHelpURL(const QString &Value) { FHelpURL = Value; }
    const QString &ApplicationDir() const { return FApplicationDir; }
    void SetApplicationDir(const QString &Value) { FApplicationDir = Value; }
    TAlphaColor FontParaColor() const { return FFontParaColor; }
    void SetFontParaColor(TAlphaColor Value) { FFontParaColor = Value; }
    qint32 SpellLanguageIndex() const { return FSpellLanguageIndex; }
    void SetSpellLanguageIndex(qint32 Value) { FSpellLanguageIndex = Value; }
    const QString &LocaleLangID() const { return FLocalLangID; }
    void SetLocaleLangID(const QString &Value) { FLocalLangID = Value; }
    const QString &PublicDocsDir() const { return FPublicDocsDir; }
    void SetPublicDocsDir(const QString &Value) { FPublicDocsDir = Value; }
    const QString &PublicDir() const { return FPublicDir; }
    void SetPublicDir(const QString &Value) { FPublicDir = Value; }
    const QString &LogFileName() const { return FLogFileName; }
    void SetLogFileName(const QString &Value) { FLogFileName = Value; }
    bool AutoSettingsPanelImage() const { return FAutoSettingsPanelImage; }
    void SetAutoSettingsPanelImage(bool Value) { FAutoSettingsPanelImage = Value; }
    bool AutoSettingsPanelTable() const { return FAutoSettingsPanelTable; }
    void SetAutoSettingsPanelTable(bool Value) { FAutoSettingsPanelTable = Value; }
    bool AutoSettingsPanelMedia() const { return FAutoSettingsPanelMedia; }
    void SetAutoSettingsPanelMedia(bool Value) { FAutoSettingsPanelMedia = Value; }
    bool AutoSettingsPanel3D() const { return FAutoSettingsPanel3D; }
    void SetAutoSettingsPanel3D(bool Value) { FAutoSettingsPanel3D = Value; }
    bool PlayInsertedeMedia() const { return FPlayInsertedeMedia; }
    void SetPlayInsertedeMedia(bool Value) { FPlayInsertedeMedia = Value; }
    bool ConfirmDelete() const { return FConfirmDelete; }
    void SetConfirmDelete(bool Value) { FConfirmDelete = Value; }
    const QString &HelpFileName() const { return FHelpFileName; }
    void SetHelpFileName(const QString &Value) { FHelpFileName = Value; }
    const QString &DockFileName() const { return FDockFileName; }
    void SetDockFileName(const QString &Value) { FDockFileName = Value; }
    quint8 RVEDefaultVAlign() const { return FRVEDefaultVAlign; }
    void SetRVEDefaultVAlign(quint8 Value) { FRVEDefaultVAlign = Value; }
    bool BackupOnSave() const { return FBackupOnSave; }
    void SetBackupOnSave(bool Value) { FBackupOnSave = Value; }
    bool SavePeriodical() const { return FSavePeriodical; }
    void SetSavePeriodical(bool Value) { FSavePeriodical = Value; }
    double SavePeriod() const { return FSavePeriod; }
    void SetSavePeriod(double Value) { FSavePeriod = Value; }
    const QString &NewDocFileName() const { return FNewDocFileName; }
    void SetNewDocFileName(const QString &Value) { FNewDocFileName = Value; }
    const QString &Language() const { return FLanguage; }
    void SetLanguage(const QString &Value) { FLanguage = Value; }
    bool RVEUseVCLTheme() const { return FRVEUseVCLTheme; }
    void SetRVEUseVCLTheme(bool Value) { FRVEUseVCLTheme = Value; }
    const QString &Email() const { return FEmail; }
    void SetEmail(const QString &Value) { FEmail = Value; }
    const QString &TempDir() const { return FTempDir; }
    void SetTempDir(const QString &Value) { FTempDir = Value; }
    const QString &UppodLastUsedSkinVideo() const { return FUppodLastUsedSkinVideo; }
    void SetUppodLastUsedSkinVideo(const QString &Value) { FUppodLastUsedSkinVideo = Value; }
    const QString &UppodLastUsedSkinAudio() const { return FUppodLastUsedSkinAudio; }
    void SetUppodLastUsedSkinAudio(const QString &Value) { FUppodLastUsedSkinAudio = Value; }
    const QString &UppodSkinsDir() const { return FUppodSkinsDir; }
    void SetUppodSkinsDir(const QString &Value) { FUppodSkinsDir = Value; }
    qint32 NewDocNumber() const { return FNewDocNumber; }
    void SetNewDocNumber(qint32 Value) { FNewDocNumber = Value; }
    const QString &DocumentDir() const { return FDocumentDir; }
    void SetDocumentDir(const QString &Value) { FDocumentDir = Value; }
    const QString &MainFontName() const { return FMainFontName; }
    void SetMainFontName(const QString &Value) { FMainFontName = Value; }
    qint32 MainFontSize() const { return FMainFontSize; }
    void SetMainFontSize(qint32 Value) { FMainFontSize = Value; }
    bool ShowSelectionToolbar() const { return FShowSelectionToolbar; }
    void SetShowSelectionToolbar(bool Value) { FShowSelectionToolbar = Value; }
    bool ShowExportToJSON() const { return FShowExportToJSON; }
    void SetShowExportToJSON(bool Value) { FShowExportToJSON = Value; }
    const QString &StyleDark() const { return FStyleDark; }
    void SetStyleDark(const QString &Value) { FStyleDark = Value; }
    bool StyleAutoDark() const { return FStyleAutoDark; }
    void SetStyleAutoDark(bool Value) { FStyleAutoDark = Value; }
    bool WEBInterface() const { return FWEBInterface; }
    void SetWEBInterface(bool Value) { FWEBInterface = Value; }

private:
    QString FSettingsFileName;
    QString FStylesDir;
    QString FHomeDir;
    qint32 FMainFormTop = 0;
    qint32 FMainFormLeft = 0;
    qint32 FMainFormWidth = 0;
    qint32 FMainFormHeight = 0;
    QString FStyle;
    bool FStyled = false;
    TAlphaColor FFontColor = 0;
    TAlphaColor FFonthigHlightColor = 0;
    QString FSpellLanguage;
    QString FMediaDir;
    bool FLiveSpell = false;
    QString FDictDir;
    TAlphaColor FLabelColor = 0;
    TAlphaColor FAccentColor = 0;
    std::unique_ptr<TMVMRU> FMRU;
    QString FMRUFileName;
    float FScale = 0;
    QString FTemplatesDir;
    QString FSpellDBFilename;
    qint32 FSpellLangsCount = 0;
    QString FApplicationURL;
    QString FSupportURL;
    QString FHelpURL;
    QString FApplicationDir;
    TAlphaColor FFontParaColor = 0;
    qint32 FSpellLanguageIndex = 0;
    QString FLocalLangID;
    QString FPublicDocsDir;
    QString FPublicDir;
    QString FLogFileName;
    bool FAutoSettingsPanelImage = false;
    bool FAutoSettingsPanelTable = false;
    bool FAutoSettingsPanelMedia = false;
    bool FAutoSettingsPanel3D = false;
    bool FPlayInsertedeMedia = false;
    bool FConfirmDelete = false;
    QString FHelpFileName;
    QString FDockFileName;
    quint8 FRVEDefaultVAlign = 0;
    bool FBackupOnSave = false;
    bool FSavePeriodical = false;
    double FSavePeriod = 0;
    QString FNewDocFileName;
    QString FLanguage;
    bool FRVEUseVCLTheme = false;
    QString FEmail;
    QString FTempDir;
    QString FUppodLastUsedSkinVideo;
    QString FUppodLastUsedSkinAudio;
    QString FUppodSkinsDir;
    qint32 FNewDocNumber = 0;
    QString FDocumentDir;
    QString FMainFontName;
    qint32 FMainFontSize = 0;
    bool FShowSelectionToolbar = false;
    bool FShowExportToJSON = false;
    QString FStyleDark;
    bool FStyleAutoDark = false;
    bool FWEBInterface = false;
};
