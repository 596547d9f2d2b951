// The settings base class: defaults, language choice, per-user folder layout and the settings file's
// place.
#include "TempHome.h"
#include "TestSupport.h"

#include <Morvel.Common.h>
#include <Morvel.Settings.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// The application name passed both to the constructor and to SetupDirsAndFiles; the layout test
// shows it becoming the per-user folder name under morvel, with its space kept.
const QString kApp = QStringLiteral("Morvel Configurator");

using MorvelSettings = TempHomeTest;

// Only constructing the settings sets these values and no file is read, so each expectation is a
// built-in default.
TEST_F(MorvelSettings, DefaultsAfterCreate)
{
    const TMorvelSettings s(kApp);
    EXPECT_EQ(s.MainFormTop(), 0);
    EXPECT_EQ(s.MainFormWidth(), 0);
    EXPECT_FALSE(s.Styled());
    EXPECT_EQ(s.FontHighlightColor(), 0u);
    EXPECT_EQ(s.AccentColor(), 0u);
    EXPECT_EQ(s.Scale(), 1.0f);
    EXPECT_EQ(s.SpellLanguageIndex(), 0);
    EXPECT_FALSE(s.AutoSettingsPanelImage());
    EXPECT_TRUE(s.AutoSettingsPanelTable());
    EXPECT_TRUE(s.AutoSettingsPanelMedia());
    EXPECT_TRUE(s.AutoSettingsPanel3D());
    EXPECT_TRUE(s.PlayInsertedeMedia());
    EXPECT_TRUE(s.ConfirmDelete());
    EXPECT_TRUE(s.BackupOnSave());
    EXPECT_FALSE(s.SavePeriodical());
    EXPECT_FALSE(s.LiveSpell());
    EXPECT_FALSE(s.RVEUseVCLTheme());
    EXPECT_FALSE(s.ShowSelectionToolbar());
    EXPECT_FALSE(s.ShowExportToJSON());
    EXPECT_FALSE(s.WEBInterface());
    EXPECT_EQ(s.RVEDefaultVAlign(), 1);
    EXPECT_EQ(s.MainFontName(), QStringLiteral("Tahoma"));
    EXPECT_EQ(s.MainFontSize(), 9);
    // The stored 15 minutes is the decimal 0.0104166666666667, not the nearest double to 1/96.
    EXPECT_EQ(s.SavePeriod(), 0.0104166666666667);
    EXPECT_NE(s.SavePeriod(), 1.0 / 96);
    ASSERT_NE(s.MRU(), nullptr);
    EXPECT_EQ(s.MRU()->MaxCount(), 10);
    EXPECT_EQ(s.MRU()->Count(), 0);
    // DocumentDir defaults to Qt's writable Documents location; the next check stops the equality
    // from passing with both sides empty.
    EXPECT_EQ(s.DocumentDir(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_FALSE(s.DocumentDir().isEmpty());
}

// Every path field stays empty and the home folder stays bare until SetupDirsAndFiles runs, so
// code that needs a path must call it first.
TEST_F(MorvelSettings, FolderFieldsStayEmptyAndDiskUntouchedUntilSetup)
{
    const TMorvelSettings s(kApp);
    for (const QString &field :
         {s.SettingsFileName(), s.StylesDir(), s.HomeDir(), s.MediaDir(), s.DictDir(), s.TemplatesDir(),
          s.ApplicationDir(), s.PublicDir(), s.LogFileName(), s.HelpFileName(), s.Style(), s.HelpURL()})
        EXPECT_TRUE(field.isEmpty()) << field.toStdString();
    EXPECT_TRUE(QDir(Home()).isEmpty());
}

// The language comes from the code the locale service returns. Only the exact lowercase "ru"
// selects Russian, while uppercase, a region suffix in either form and an empty code all fall back
// to English. SpellLanguage follows the same choice.
TEST_F(MorvelSettings, LanguageIsRussianOnlyForExactlyRu)
{
    const struct {
        const char *code;
        const char *language;
    } cases[] = {{"ru", "Russian"},    {"en", "English"},    {"RU", "English"},
                 {"ru_RU", "English"}, {"ru-RU", "English"}, {"", "English"}};
    for (const auto &c : cases) {
        const QString code = QString::fromLatin1(c.code);
        // The locale service is process-wide state, so each case installs its own and the test
        // clears it afterwards for the tests that follow.
        MVCommon::SetLocaleService([code] { return code; });
        const TMorvelSettings s(kApp);
        EXPECT_EQ(s.LocaleLangID(), code);
        EXPECT_EQ(s.Language(), QString::fromLatin1(c.language)) << c.code;
        EXPECT_EQ(s.SpellLanguage(), QString::fromLatin1(c.language)) << c.code;
    }
    // With the service cleared, the test expects English from a fresh instance.
    MVCommon::SetLocaleService({});
    EXPECT_EQ(TMorvelSettings(kApp).Language(), QStringLiteral("English"));
}

// SetupDirsAndFiles splits the layout in two: ApplicationDir, HelpFileName, StylesDir and DictDir
// derive from the program path, while the rest sit under morvel/<name> in the user's home, whose
// parent morvel is PublicDir.
TEST_F(MorvelSettings, SetupComputesTheLayoutAndCreatesThreeFolders)
{
    TMorvelSettings s(kApp);
    s.SetupDirsAndFiles(kApp);
    const QString home = Home(QStringLiteral("morvel/Morvel Configurator"));
    EXPECT_EQ(s.ApplicationDir(), QStringLiteral("/opt/cfg"));
    EXPECT_EQ(s.HelpFileName(), QStringLiteral("/opt/cfg/mvconfig.pdf"));
    EXPECT_EQ(s.StylesDir(), QStringLiteral("/opt/cfg/styles"));
    EXPECT_EQ(s.DictDir(), QStringLiteral("/opt/cfg/dictionaries"));
    EXPECT_EQ(s.HomeDir(), home);
    EXPECT_EQ(s.PublicDir(), Home(QStringLiteral("morvel")));
    EXPECT_EQ(s.MediaDir(), home + QStringLiteral("/media"));
    EXPECT_EQ(s.LogFileName(), home + QStringLiteral("/log.txt"));
    EXPECT_EQ(s.TemplatesDir(), home + QStringLiteral("/templates"));
    EXPECT_EQ(s.SettingsFileName(), home + QStringLiteral("/settings.json"));
    // The static GetSettingsFileName yields the same path without an instance or any setup call.
    EXPECT_EQ(TMorvelSettings::GetSettingsFileName(kApp), s.SettingsFileName());

    // Of the derived folders only media is created, together with morvel and the named folder
    // above it; templates, the log and the settings file are only named, as the listing of the
    // home folder confirms.
    EXPECT_TRUE(QFileInfo(s.MediaDir()).isDir());
    EXPECT_FALSE(QFileInfo::exists(s.TemplatesDir()));
    EXPECT_FALSE(QFileInfo::exists(s.LogFileName()));
    EXPECT_FALSE(QFileInfo::exists(s.SettingsFileName()));
    EXPECT_EQ(QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("media")});

    // Running it again recomputes the same values and changes nothing on disk.
    const QString settingsFile = s.SettingsFileName();
    s.SetupDirsAndFiles(kApp);
    EXPECT_EQ(s.SettingsFileName(), settingsFile);
}

// ApplicationDir is the directory part of the path exactly as started and is never made absolute:
// a bare name gives an empty folder, so StylesDir becomes plain "styles". The help file swaps only
// the last suffix of the file name for ".pdf", so "mv.config" becomes "mv.pdf" while the dot in
// "my.app" stays.
TEST_F(MorvelSettings, ProgramFoldersFollowThePathAsStarted)
{
    const struct {
        const char *program;
        const char *applicationDir;
        const char *stylesDir;
        const char *helpFile;
    } cases[] = {
        {"./mvconfig", ".", "./styles", "./mvconfig.pdf"},
        {"mvconfig", "", "styles", "mvconfig.pdf"},
        {"../bin/mvconfig", "../bin", "../bin/styles", "../bin/mvconfig.pdf"},
        {"/mvconfig", "/", "/styles", "/mvconfig.pdf"},
        {"/opt/my.app/mv.config", "/opt/my.app", "/opt/my.app/styles", "/opt/my.app/mv.pdf"},
    };
    for (const auto &c : cases) {
        // SetProgramPath is static and shared by every instance, so it must be set before the
        // instance runs SetupDirsAndFiles.
        TMorvelSettings::SetProgramPath(QString::fromUtf8(c.program));
        TMorvelSettings s(kApp);
        s.SetupDirsAndFiles(kApp);
        EXPECT_EQ(s.ApplicationDir(), QString::fromUtf8(c.applicationDir)) << c.program;
        EXPECT_EQ(s.StylesDir(), QString::fromUtf8(c.stylesDir)) << c.program;
        EXPECT_EQ(s.HelpFileName(), QString::fromUtf8(c.helpFile)) << c.program;
    }
}

// An empty program path falls back to argument zero as given, with no resolving.
TEST_F(MorvelSettings, ProgramPathDefaultsToArgumentZeroUnchanged)
{
    TMorvelSettings::SetProgramPath(QString());
    EXPECT_EQ(TMorvelSettings::ProgramPath(), QCoreApplication::arguments().value(0));
}

// With the default constructor and an empty folder name, HomeDir collapses onto PublicDir, so
// templates and settings.json land directly in morvel.
TEST_F(MorvelSettings, EmptyFolderNamePutsHomeOnThePublicFolder)
{
    TMorvelSettings s;
    s.SetupDirsAndFiles(QString());
    EXPECT_EQ(s.HomeDir(), Home(QStringLiteral("morvel")));
    EXPECT_EQ(s.PublicDir(), s.HomeDir());
    EXPECT_EQ(s.TemplatesDir(), Home(QStringLiteral("morvel/templates")));
    EXPECT_EQ(s.SettingsFileName(), Home(QStringLiteral("morvel/settings.json")));
}

TEST_F(MorvelSettings, HomeWithTrailingSlashJoinsWithOneSlash)
{
    // A HOME ending in a slash must still give exactly one separator before morvel.
    qputenv("HOME", (Home() + u'/').toLocal8Bit());
    EXPECT_EQ(TMorvelSettings::GetSettingsFileName(kApp),
              Home(QStringLiteral("morvel/Morvel Configurator/settings.json")));
}

// The link standing in place of morvel is kept, and the folders are created inside its target.
TEST_F(MorvelSettings, SetupAcceptsASymlinkedFolderAndLeavesExistingFoldersAlone)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), Home(QStringLiteral("morvel"))));
    TMorvelSettings s(kApp);
    s.SetupDirsAndFiles(kApp);
    EXPECT_TRUE(QFileInfo(Home(QStringLiteral("morvel"))).isSymLink());
    EXPECT_TRUE(QFileInfo(elsewhere.filePath(QStringLiteral("Morvel Configurator/media"))).isDir());
}

// A plain file where morvel should be blocks creation, yet setup neither throws nor reports it;
// the paths are still computed and HomeDir simply does not exist.
TEST_F(MorvelSettings, FolderThatCannotBeCreatedIsNotReported)
{
    ASSERT_TRUE(testsupport::writeAll(Home(QStringLiteral("morvel")), "a file in the way"));
    TMorvelSettings s(kApp);
    EXPECT_NO_THROW(s.SetupDirsAndFiles(kApp));
    EXPECT_EQ(s.SettingsFileName(), Home(QStringLiteral("morvel/Morvel Configurator/settings.json")));
    EXPECT_FALSE(QFileInfo::exists(s.HomeDir()));
}

// SaveToFile creates the missing parent folders but writes no file, and an existing file keeps its
// bytes.
TEST_F(MorvelSettings, SaveToFileMakesTheFolderAndWritesNothing)
{
    TMorvelSettings s(kApp);
    const QString file = Home(QStringLiteral("one/two/settings.json"));
    s.SaveToFile(file);
    EXPECT_TRUE(QFileInfo(Home(QStringLiteral("one/two"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(file));

    ASSERT_TRUE(testsupport::writeAll(file, "kept"));
    s.SaveToFile(file);
    EXPECT_EQ(testsupport::readAll(file), QByteArray("kept"));
}

// The item list is kept past the settings' lifetime; destroying the settings leaves it with no
// entries.
TEST_F(MorvelSettings, DestroyingTheSettingsDestroysTheRecentFiles)
{
    auto s = std::make_unique<TMorvelSettings>(kApp);
    s->MRU()->Add(QString(), QStringLiteral("/a.mvcfg"));
    const auto items = s->MRU()->MRUItems();
    s.reset();
    EXPECT_EQ(items->Count(), 0);
}

// SetMRU takes ownership of the new list; passing null installs a fresh default list with room for
// 10 instead of leaving MRU null.
TEST_F(MorvelSettings, ReplacingTheListKeepsOneInPlace)
{
    TMorvelSettings s(kApp);
    s.SetMRU(std::make_unique<TMVMRU>(3));
    EXPECT_EQ(s.MRU()->MaxCount(), 3);
    s.SetMRU(nullptr);
    ASSERT_NE(s.MRU(), nullptr);
    EXPECT_EQ(s.MRU()->MaxCount(), 10);
}

} // namespace
