#include "Morvel.Settings.h"

#include "Morvel.Common.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{
const QString kMakerFolder = QStringLiteral("morvel");

// The platform's path join: b alone when a is empty or b is absolute, a alone when b is empty.
QString Join(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.startsWith(u'/'))
        return b;
    if (b.isEmpty())
        return a;
    return a.endsWith(u'/') ? a + b : a + u'/' + b;
}

// The folder part of a path: everything before its last "/" ("/" itself for a file in the root),
// or the empty text for a bare name.
QString FolderOf(const QString &Path)
{
    const qsizetype slash = Path.lastIndexOf(u'/');
    if (slash < 0)
        return QString();
    return slash == 0 ? QStringLiteral("/") : Path.left(slash);
}

// Path with the extension of its file name replaced by Ext (appended when it has none).
QString ChangeExtension(const QString &Path, const QString &Ext)
{
    const qsizetype slash = Path.lastIndexOf(u'/');
    const qsizetype dot = Path.lastIndexOf(u'.');
    return (dot > slash ? Path.left(dot) : Path) + Ext;
}

// The home folder as the platform reports it: the HOME environment variable.
QString HomeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    return home.isEmpty() ? QDir::homePath() : home;
}

// Creates Path with every missing parent, only when it does not exist yet. A folder that cannot be
// created is not reported here: the first write into it fails instead.
void ForceDirectories(const QString &Path)
{
    if (Path.isEmpty() || QFileInfo(Path).isDir())
        return;
    QDir().mkpath(Path);
}

QString &ProgramPathOverride()
{
    static QString path;
    return path;
}
} // namespace

TMorvelSettings::TMorvelSettings(const QString &) : FMRU(std::make_unique<TMVMRU>(10))
{
    FScale = 1.0f;
    FLocalLangID = MVCommon::GetLangID();
    // Only the exact code "ru" picks Russian; any other report, or none, means English.
    FSpellLanguage = FLanguage =
        FLocalLangID == QLatin1String("ru") ? QStringLiteral("Russian") : QStringLiteral("English");
    FAutoSettingsPanelTable = true;
    FAutoSettingsPanelMedia = true;
    FAutoSettingsPanel3D = true;
    FPlayInsertedeMedia = true;
    FConfirmDelete = true;
    FBackupOnSave = true;
    FSavePeriod = 0.0104166666666667; // 15 minutes, as the family's programs have always stored it
    FRVEDefaultVAlign = 1;
    FMainFontName = QStringLiteral("Tahoma");
    FMainFontSize = 9;
    FDocumentDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

TMorvelSettings::~TMorvelSettings() = default;

void TMorvelSettings::SetMRU(std::unique_ptr<TMVMRU> Value)
{
    FMRU = Value ? std::move(Value) : std::make_unique<TMVMRU>(10);
}

QString TMorvelSettings::ProgramPath()
{
    const QString &path = ProgramPathOverride();
    if (!path.isNull())
        return path;
    return QCoreApplication::instance() ? QCoreApplication::arguments().value(0) : QString();
}

void TMorvelSettings::SetProgramPath(const QString &Path)
{
    ProgramPathOverride() = Path;
}

void TMorvelSettings::SetupDirsAndFiles(const QString &ApplicationPath)
{
    // The program's own folders follow the path it was started by, unresolved: started by a
    // relative path they are relative too, started by bare name they are the working folder.
    const QString program = ProgramPath();
    const QString home = HomeFolder();

    FApplicationDir = FolderOf(program);
    FHelpFileName = ChangeExtension(program, QStringLiteral(".pdf"));
    FHomeDir = Join(Join(home, kMakerFolder), ApplicationPath);
    FMediaDir = Join(FHomeDir, QStringLiteral("media"));
    FLogFileName = Join(FHomeDir, QStringLiteral("log.txt"));
    FStylesDir = Join(FApplicationDir, QStringLiteral("styles"));
    FDictDir = Join(FApplicationDir, QStringLiteral("dictionaries"));
    FPublicDir = Join(home, kMakerFolder);
    FTemplatesDir = Join(Join(FPublicDir, ApplicationPath), QStringLiteral("templates"));
    FSettingsFileName = Join(FHomeDir, QStringLiteral("settings.json"));

    ForceDirectories(FHomeDir);
    ForceDirectories(FPublicDir);
    ForceDirectories(FMediaDir);
}

void TMorvelSettings::SaveToFile(const QString &FileName)
{
    ForceDirectories(FolderOf(FileName));
}

QString TMorvelSettings::GetSettingsFileName(const QString &ApplicationPath)
{
    return Join(Join(Join(HomeFolder(), kMakerFolder), ApplicationPath), QStringLiteral("settings.json"));
}
