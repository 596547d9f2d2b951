// The editor's settings file settings.json: its exact byte form, reading it back, and bad files.
#include "PathKinds.h"
#include "QStringPrinter.h"
#include "TempHome.h"
#include "TestSupport.h"

#include <ConfigSettings.h>
#include <Morvel.Common.h>
#include <Morvel.Errors.h>

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>

namespace
{

using Settings = std::unique_ptr<TConfigManagerSettings>;

// The size limit in bytes, with the cast made before multiplying so the product is a 64-bit value.
// For example, the 4 MiB named in the error messages below gives 4 * 1024 * 1024 = 4194304 bytes.
const qint64 kMaxFileSize = qint64(TConfigManagerSettings::MaxFileSizeMiB) * 1024 * 1024;

// The members of the file, in file order.
const std::vector<std::string> kMemberNames = {"settingsFileName",
                                               "stylesDir",
                                               "mainFormTop",
                                               "mainFormLeft",
                                               "mainFormWidth",
                                               "mainFormHeight",
                                               "style",
                                               "styled",
                                               "fontColor",
                                               "fonthigHlightColor",
                                               "spellLanguage",
                                               "liveSpell",
                                               "labelColor",
                                               "accentColor",
                                               "mRU",
                                               "mRUFileName",
                                               "scale",
                                               "spellDBFilename",
                                               "spellLangsCount",
                                               "fontParaColor",
                                               "spellLanguageIndex",
                                               "logFileName",
                                               "autoSettingsPanelImage",
                                               "autoSettingsPanelTable",
                                               "autoSettingsPanelMedia",
                                               "autoSettingsPanel3D",
                                               "playInsertedeMedia",
                                               "confirmDelete",
                                               "rVEDefaultVAlign",
                                               "backupOnSave",
                                               "savePeriodical",
                                               "savePeriod",
                                               "language",
                                               "rVEUseVCLTheme",
                                               "uppodLastUsedSkinVideo",
                                               "uppodLastUsedSkinAudio",
                                               "uppodSkinsDir",
                                               "newDocNumber",
                                               "documentDir",
                                               "mainFontName",
                                               "mainFontSize",
                                               "showSelectionToolbar",
                                               "showExportToJSON",
                                               "styleDark",
                                               "styleAutoDark"};

// Each test runs with a home folder of its own (TempHomeTest).
class ConfigSettings : public TempHomeTest
{
protected:
    // Runs after every test, including one that leaves early on a failed ASSERT, so a hook set by
    // a test never reaches the next one.
    void TearDown() override
    {
        // An empty function removes the before-open hook. This is done before the base teardown,
        // which owns the temporary home.
        TConfigManagerSettings::SetBeforeOpenHook({});
        TempHomeTest::TearDown();
    }
    QString FilePath() const
    {
        // Every test reads and writes through this path: the settings file for the application
        // folder, which lies inside this test's own home.
        return TMorvelSettings::GetSettingsFileName(TConfigManagerSettings::ApplicationFolder);
    }
    void WriteFile(const QByteArray &bytes) const
    {
        // A fresh home has no settings folder, so the folder is made first. mkpath does nothing if
        // the folder already exists.
        QDir().mkpath(QFileInfo(FilePath()).path());
        ASSERT_TRUE(testsupport::writeAll(FilePath(), bytes));
    }
    Settings Load() const
    {
        // The pointer starts out null and LoadFromFile fills it through the reference. A test
        // expecting failure can then check that it stayed null.
        Settings s;
        TConfigManagerSettings::LoadFromFile(s);
        return s;
    }
    Settings LoadText(const QByteArray &bytes) const
    {
        WriteFile(bytes);
        return Load();
    }
    // The written text as it reads with the home folder at /home/user.
    QByteArray AsUserHome(QByteArray text) const
    {
        // The file writes each '/' as "\/", so the home path is escaped the same way before it is
        // replaced. For example, a home of /tmp/x is searched as "\/tmp\/x" and becomes
        // "\/home\/user".
        return text.replace(m_home.path().toUtf8().replace("/", "\\/"), "\\/home\\/user");
    }
};

TEST_F(ConfigSettings, FirstRunFileMatchesTheKnownBytes)
{
    // With no file yet, loading gives the first-run defaults together with the computed folder
    // members such as settingsFileName and logFileName.
    Settings s = Load();
    ASSERT_TRUE(s);
    s->SetMainFormTop(150);
    s->SetMainFormLeft(300);
    s->SetMainFormWidth(900);
    s->SetMainFormHeight(600);
    // Colours are written as signed 32-bit numbers. 0xFF000000 becomes -16777216, and 0xFFFF7F50
    // becomes 0xFFFF7F50 - 2^32 = -32944.
    s->SetLabelColor(0xFF000000);
    s->SetAccentColor(0xFFFF7F50);
    // A single recent file is written as listHelper [1] and an items array of one slot, as the
    // expected text shows.
    s->MRU()->Add(QString(), QStringLiteral("/home/user/courses.mvcfg"));
    s->SaveToFile(s->SettingsFileName());

    const QByteArray written = AsUserHome(testsupport::readAll(FilePath()));
    const QByteArray beginning =
        R"({"settingsFileName":"\/home\/user\/morvel\/Morvel Configurator\/settings.json","stylesDir":"\/opt\/cfg\/styles","mainFormTop":150,"mainFormLeft":300,"mainFormWidth":900,"mainFormHeight":600,"style":"","styled":false,"fontColor":0,"fonthigHlightColor":0,"spellLanguage":"English","liveSpell":false,"labelColor":-16777216,"accentColor":-32944,"mRU":{"items":{"ownsObjects":true,"listHelper":[1],"items":[{"filename":"\/home\/user\/courses.mvcfg","caption":""}]},"maxCount":10},"mRUFileName":"","scale":1,)";
    const QByteArray rest =
        R"("spellDBFilename":"","spellLangsCount":0,"fontParaColor":0,"spellLanguageIndex":0,"logFileName":"\/home\/user\/morvel\/Morvel Configurator\/log.txt","autoSettingsPanelImage":false,"autoSettingsPanelTable":true,"autoSettingsPanelMedia":true,"autoSettingsPanel3D":true,"playInsertedeMedia":true,"confirmDelete":true,"rVEDefaultVAlign":1,"backupOnSave":true,"savePeriodical":false,"savePeriod":0.0104166666666667,"language":"English","rVEUseVCLTheme":false,"uppodLastUsedSkinVideo":"","uppodLastUsedSkinAudio":"","uppodSkinsDir":"","newDocNumber":0,"documentDir":"\/home\/user\/Documents","mainFontName":"Tahoma","mainFontSize":9,"showSelectionToolbar":false,"showExportToJSON":false,"styleDark":"","styleAutoDark":false})";
    // The front part is compared on its own first, so a mismatch there gives a short diff. The
    // full comparison follows.
    EXPECT_EQ(written.left(beginning.size()).toStdString(), beginning.toStdString());
    EXPECT_EQ(written.toStdString(), (beginning + rest).toStdString());
}

TEST_F(ConfigSettings, FreshObjectWritesAll45MembersInOrder)
{
    // A default-constructed object has empty folder members ("settingsFileName":""). Only a load
    // fills them in.
    const TConfigManagerSettings s;
    // Doubles are written with up to 15 significant digits and no trailing zeros. 1.0 is written
    // as 1, and 0.0104166666666667 keeps all 15 digits.
    const QByteArray text = s.ToJSONString();
    EXPECT_TRUE(
        text.contains(R"("mRU":{"items":{"ownsObjects":true,"listHelper":[0],"items":[]},"maxCount":10})"));
    EXPECT_TRUE(text.contains(R"("scale":1,)"));
    EXPECT_TRUE(text.contains(R"("savePeriod":0.0104166666666667,)"));
    EXPECT_TRUE(text.startsWith(R"({"settingsFileName":"","stylesDir":"",)"));
    // Pure ASCII without line breaks or other control characters.
    for (const char c : text)
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << int(c);
    EXPECT_FALSE(text.contains('\n'));

    // ordered_json keeps the members in file order, so the names can be compared as a sequence.
    // Plain nlohmann::json would sort them.
    const auto parsed = nlohmann::ordered_json::parse(text.toStdString());
    std::vector<std::string> names;
    for (const auto &member : parsed.items())
        names.push_back(member.key());
    // There are exactly 45 names and no others, so a missing, extra or reordered member fails this
    // check.
    EXPECT_EQ(names, kMemberNames);
}

TEST_F(ConfigSettings, TextsAreEscapedCodeUnitByCodeUnit)
{
    const struct {
        QString text;
        const char *written;
    } cases[] = {
        {QStringLiteral("\u0430"), R"("\u0430")"},
        {QStringLiteral("/a/b"), R"("\/a\/b")"},
        {QStringLiteral("say \"hi\" \\ there"), R"("say \"hi\" \\ there")"},
        {QStringLiteral("\b\t\n\f\r"), R"("\b\t\n\f\r")"},
        {QString(QChar(0x01)) + QChar(0x1F) + QChar(0x7F) + QChar(0xFF), "\"\\u0001\\u001F\x7F\\u00FF\""},
        {QString(QChar(0x7F)) + QChar(0x80) + QChar(0x81),
         "\"\x7F\\u0080\\u0081\""}, // the first code above ASCII
        {QStringLiteral("\U0001F600"), R"("\uD83D\uDE00")"},
        {QString(), R"("")"},
    };
    for (const auto &c : cases) {
        TConfigManagerSettings s;
        s.SetStyle(c.text);
        const QByteArray text = s.ToJSONString();
        // The trailing comma anchors the end of the value, so a case cannot pass by matching only
        // the start of the written string.
        const QByteArray member = QByteArray(R"("style":)") + c.written + ",";
        EXPECT_TRUE(text.contains(member)) << c.written;
        // Each case must also read back to the same QString, so the escaping is checked in both
        // directions.
        EXPECT_EQ(TConfigManagerSettings::FromJSONString(text)->Style(), c.text) << c.written;
    }
}

TEST_F(ConfigSettings, NumbersColoursAndFloatsHaveTheirFixedForms)
{
    TConfigManagerSettings s;
    s.SetMainFormTop(-20);
    s.SetAccentColor(0xFFFF7F50);
    // 0x7FFFFFFF is the largest colour that stays positive when read as signed, so it is written
    // as 2147483647.
    s.SetFontColor(0x7FFFFFFF);
    s.SetScale(0.1f);
    s.SetSavePeriod(0.5);
    s.SetRVEDefaultVAlign(255);
    const QByteArray text = s.ToJSONString();
    for (const char *member :
         {R"("mainFormTop":-20,)", R"("accentColor":-32944,)", R"("fontColor":2147483647,)",
          R"("scale":0.100000001490116,)", R"("savePeriod":0.5,)", R"("rVEDefaultVAlign":255,)"})
        EXPECT_TRUE(text.contains(member)) << member;

    const Settings back = TConfigManagerSettings::FromJSONString(text);
    EXPECT_EQ(back->AccentColor(), 0xFFFF7F50u);
    EXPECT_EQ(back->FontColor(), 0x7FFFFFFFu);
    EXPECT_EQ(back->Scale(), 0.1f);
    EXPECT_EQ(back->RVEDefaultVAlign(), 255);
}

TEST_F(ConfigSettings, ValuesJsonCannotHoldAreWrittenAsZero)
{
    TConfigManagerSettings s;
    // Infinity and NaN have no JSON number form. Writing them as 0 keeps the file parseable, which
    // the last check confirms.
    s.SetScale(std::numeric_limits<float>::infinity());
    s.SetSavePeriod(std::numeric_limits<double>::quiet_NaN());
    const QByteArray text = s.ToJSONString();
    EXPECT_TRUE(text.contains(R"("scale":0,)"));
    EXPECT_TRUE(text.contains(R"("savePeriod":0,)"));
    EXPECT_NO_THROW(TConfigManagerSettings::FromJSONString(text));
}

TEST_F(ConfigSettings, RecentFilesWriteTheirStorageSlots)
{
    const struct {
        int added;
        int deletedAfter;
        const char *written;
    } cases[] = {
        {3, 0,
         R"("listHelper":[3],"items":[{"filename":"\/f0","caption":""},{"filename":"\/f1","caption":""},{"filename":"\/f2","caption":""},null]},"maxCount":10})"},
        {3, 2, R"("listHelper":[1],"items":[{"filename":"\/f2","caption":""},null,null,null]})"},
        {2, 0,
         R"("listHelper":[2],"items":[{"filename":"\/f0","caption":""},{"filename":"\/f1","caption":""}]})"},
        {12, 0, R"("listHelper":[10],"items":[{"filename":"\/f2","caption":""},)"},
    };
    for (const auto &c : cases) {
        TConfigManagerSettings s;
        // Add appends at the end. When more than maxCount (10) entries are added, the oldest are
        // dropped from the front. In the 12-entry case, f0 and f1 go, so the list starts with f2.
        for (int i = 0; i < c.added; ++i)
            s.MRU()->Add(QString(), QStringLiteral("/f%1").arg(i));
        // Deleting does not shrink storage. From 3 entries, two Delete(0) calls leave f2 and three
        // null slots, because the capacity stays at 4.
        for (int i = 0; i < c.deletedAfter; ++i)
            s.MRU()->Delete(0);
        const QByteArray text = s.ToJSONString();
        EXPECT_TRUE(text.contains(c.written)) << text.toStdString();
        const auto parsed = nlohmann::json::parse(text.toStdString());
        const auto &slotArray = parsed["mRU"]["items"]["items"];
        // Slots grow with the count as 0, 1, 2, 4 and then 16 for the counts used here. For
        // example, 3 added gives 4 slots: three entries and a null.
        const int expectedSlots = c.added <= 1 ? c.added : c.added <= 2 ? 2 : c.added <= 4 ? 4 : 16;
        EXPECT_EQ(int(slotArray.size()), expectedSlots) << c.added;
    }
}

// A file saved, loaded and saved again must come out byte for byte the same. This covers escaped
// texts, negative numbers, floats, flags and a recent-files list with a hole in its storage.
TEST_F(ConfigSettings, WrittenFileReadsBackToTheSameBytes)
{
    Settings s = Load();
    s->SetStyle(QStringLiteral("\u0422\u0451\u043C\u043D\u044B\u0439 \"dark\""));
    s->SetMainFormTop(-20);
    s->SetAccentColor(0xFFFF7F50);
    s->SetScale(1.25f);
    s->SetSavePeriod(1.0 / 3);
    s->SetMRUFileName(QStringLiteral("C:\\old\\mru.ini"));
    s->SetStyled(true);
    s->SetConfirmDelete(false);
    for (int i = 0; i < 3; ++i)
        s->MRU()->Add(QStringLiteral("c%1").arg(i), QStringLiteral("/home/user/\u043A%1.mvcfg").arg(i));
    // Removing the middle entry leaves c0 and c2 with 4 slots. After reloading, the capacity still
    // reads 4, because it comes from the length of the slot array.
    s->MRU()->Delete(1);
    s->SaveToFile(s->SettingsFileName());
    const QByteArray first = testsupport::readAll(FilePath());

    Settings back = Load();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Style(), s->Style());
    EXPECT_EQ(back->MRU()->Count(), 2);
    EXPECT_EQ(back->MRU()->MRUItems()->Capacity(), 4);
    EXPECT_EQ(back->MRU()->Items(1)->Caption(), QStringLiteral("c2"));
    back->SaveToFile(back->SettingsFileName());
    EXPECT_EQ(testsupport::readAll(FilePath()).toStdString(), first.toStdString());
}

// Loading with no file creates the folders (MediaDir exists afterwards) but does not write the
// settings file. Only SaveToFile does.
TEST_F(ConfigSettings, NoFileGivesDefaultsAndFoldersButNoFile)
{
    const Settings s = Load();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->MRU()->MaxCount(), 10);
    EXPECT_EQ(s->Language(), QStringLiteral("English"));
    EXPECT_EQ(s->SettingsFileName(), FilePath());
    EXPECT_TRUE(QFileInfo(s->MediaDir()).isDir());
    EXPECT_FALSE(QFileInfo::exists(FilePath()));
}

TEST_F(ConfigSettings, FolderMembersFromTheFileAreRecomputed)
{
    // The folder members in the file point elsewhere and must be ignored. "MainFormTop" with a
    // different case is still read.
    const Settings s = LoadText(
        R"({"settingsFileName":"\/elsewhere\/settings.json","stylesDir":"\/x","logFileName":"\/y","homeDir":"\/h","helpURL":"http:\/\/evil","MainFormTop":77})");
    EXPECT_EQ(s->SettingsFileName(), FilePath());
    // The styles folder is recomputed rather than taken from the file's "\/x". The log file and
    // home folder are derived from the settings file's own folder, and helpURL stays empty.
    EXPECT_EQ(s->StylesDir(), QStringLiteral("/opt/cfg/styles"));
    EXPECT_EQ(s->LogFileName(), QFileInfo(FilePath()).path() + QStringLiteral("/log.txt"));
    EXPECT_EQ(s->HomeDir(), QFileInfo(FilePath()).path());
    EXPECT_TRUE(s->HelpURL().isEmpty());
    EXPECT_EQ(s->MainFormTop(), 77);
}

TEST_F(ConfigSettings, MemberNamesIgnoreCaseAndTheLaterWins)
{
    // Member names are matched without regard to case, and the last of several spellings wins:
    // mainFormTop gets 2, and mainFormLeft gets 5 out of 3, 4 and 5. Unknown members are skipped
    // along with any nested value they hold.
    const Settings s = TConfigManagerSettings::FromJSONString(
        R"({"mainformtop":1,"MAINFORMTOP":2,"mainFormLeft":3,"MainFormLeft":4,"mainFormLeft":5,"STYLE":"x","unknown":{"deep":[1,2]}})");
    EXPECT_EQ(s->MainFormTop(), 2);
    EXPECT_EQ(s->MainFormLeft(), 5);
    EXPECT_EQ(s->Style(), QStringLiteral("x"));
}

TEST_F(ConfigSettings, MembersOfTheWrongKindReadAsZero)
{
    const struct {
        const char *value;
        qint32 top;
    } cases[] = {
        {R"("abc")", 0},
        {"1.5", 0},
        {"2147483648", 0},
        {"-2147483649", 0},
        {"1e2", 0},
        {"true", 0},
        {"null", 0},
        {"[1]", 0},
        {"{}", 0},
        {"99999999999999999999999", 0},
        {"-2147483648", std::numeric_limits<qint32>::min()},
        {"2147483647", 2147483647},
        {"-0", 0},
    };
    for (const auto &c : cases) {
        // Each case puts one mainFormTop value in front of fixed members of mixed kinds, so the
        // check also shows that a bad member does not disturb the members after it.
        const QByteArray text =
            QByteArray(R"({"mainFormTop":)") + c.value +
            R"(,"mainFormLeft":300,"style":7,"styled":"true","scale":"2","savePeriod":2,"fontColor":-32944})";
        const Settings s = TConfigManagerSettings::FromJSONString(text);
        // An integer member accepts only a plain integer literal within the qint32 range.
        // Fractions, exponents, out-of-range numbers and every non-number read as 0, while
        // -2147483648, 2147483647 and -0 are accepted.
        EXPECT_EQ(s->MainFormTop(), c.top) << c.value;
        EXPECT_EQ(s->MainFormLeft(), 300) << c.value;
        EXPECT_EQ(s->Style(), QString());
        EXPECT_FALSE(s->Styled());
        // A string where a number is expected reads as 0. A string where a string is expected but
        // a number is given (style:7) reads as empty. "true" as text does not set a flag.
        EXPECT_EQ(s->Scale(), 0.0f);
        // An integer is accepted for a floating member, so savePeriod 2 reads as 2.0.
        EXPECT_EQ(s->SavePeriod(), 2.0);
        // A signed colour is reinterpreted as unsigned, so -32944 reads back as 0xFFFF7F50.
        EXPECT_EQ(s->FontColor(), 0xFFFF7F50u);
        EXPECT_TRUE(s->ConfirmDelete()); // untouched members keep their defaults
    }
}

TEST_F(ConfigSettings, RecentFilesMemberIsRebuilt)
{
    const struct {
        const char *mru;
        int maxCount;
        int count;
        int slotArray;
    } cases[] = {
        {nullptr, 10, 0, 0},
        {R"({"items":{"ownsObjects":true,"listHelper":[1],"items":[{"filename":"\/a","caption":""}]}})", 5, 1,
         1},
        {R"({"items":{"ownsObjects":true,"listHelper":[5],"items":[{"filename":"\/a"},{"caption":"c"}]},"maxCount":7})",
         7, 2, 2},
        {R"({"items":{"listHelper":[3],"items":[{"filename":"\/a"},null,7,{"filename":"\/d"}]},"maxCount":10})",
         10, 1, 4},
        {R"({"items":{"listHelper":[],"items":[{"filename":"\/a"}]},"maxCount":10})", 10, 0, 1},
        {R"({"items":{"listHelper":[-3],"items":[null,null]},"maxCount":10})", 10, 0, 2},
        {R"({"Items":{"ListHelper":[1],"ITEMS":[{"FileName":"\/a"}]},"MaxCount":3})", 3, 1, 1},
        {R"({"maxCount":4})", 4, 0, 0},
        {R"("not a list")", 10, 0, 0},
        {"null", 10, 0, 0},
    };
    for (const auto &c : cases) {
        // A null pointer in mru stands for a file that has no mRU member at all.
        const QByteArray text = c.mru ? QByteArray(R"({"mRU":)") + c.mru + "}" : QByteArray("{}");
        const Settings s = TConfigManagerSettings::FromJSONString(text);
        // Whatever the member holds, including a string or null, the recent-files list is always
        // rebuilt and never left null.
        ASSERT_NE(s->MRU(), nullptr);
        EXPECT_EQ(s->MRU()->MaxCount(), c.maxCount) << text.toStdString();
        EXPECT_EQ(s->MRU()->Count(), c.count) << text.toStdString();
        // Capacity always follows the length of the slot array, even when listHelper disagrees.
        // For example, [1 object] with listHelper [] gives 0 entries but 1 slot.
        EXPECT_EQ(s->MRU()->MRUItems()->Capacity(), c.slotArray) << text.toStdString();
        if (c.count > 0) {
            EXPECT_EQ(s->MRU()->Items(0)->FileName(), QStringLiteral("/a"));
            EXPECT_EQ(s->MRU()->Items(0)->Caption(), QString());
        }
        // An entry with only one of filename or caption reads the missing one as an empty string.
        // The listHelper of 5 over two slots yields only 2 entries.
        if (c.count > 1) {
            EXPECT_EQ(s->MRU()->Items(1)->FileName(), QString());
            EXPECT_EQ(s->MRU()->Items(1)->Caption(), QStringLiteral("c"));
        }
    }
}

TEST_F(ConfigSettings, EncodingFollowsTheByteOrderMark)
{
    const QString text = QStringLiteral(R"({"style":"\u0421\u0442\u0438\u043B\u044C"})");
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    // The same text is tried as UTF-8 with a byte order mark, as UTF-16LE with a mark, and as
    // UTF-8 without one. All three must decode alike.
    for (const QByteArray &bytes :
         {QByteArray("\xEF\xBB\xBF") + text.toUtf8(), QByteArray(utf16(text)), text.toUtf8()}) {
        const Settings s = LoadText(bytes);
        EXPECT_EQ(s->Style(), QStringLiteral("\u0421\u0442\u0438\u043B\u044C"));
    }
}

TEST_F(ConfigSettings, BadFilesRaiseAndLeaveTheSettingsAlone)
{
    const QByteArray cases[] = {
        "   ",
        "not json",
        "[]",
        "123",
        R"("text")",
        "null",
        "{",
        R"({"style":"x"} trailing)",
        R"({"scale":1e999})",
        QByteArray(200000, '['),
        QByteArray(100000, '{'),
        QByteArray("\xFF\xFE\x00"),
    };
    for (const QByteArray &bytes : cases) {
        WriteFile(bytes);
        Settings s = std::make_unique<TConfigManagerSettings>();
        // The address is kept so the check can show that a failed load neither replaces nor resets
        // the object the caller holds.
        TConfigManagerSettings *before = s.get();
        try {
            TConfigManagerSettings::LoadFromFile(s);
            // ADD_FAILURE rather than FAIL, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << bytes.left(40).toStdString();
        } catch (const EConvertError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("The input value is not a valid Object"));
        }
        EXPECT_EQ(s.get(), before);
        // No media folder appears, which shows that the folders are made only after the file has
        // parsed.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(FilePath()).path() + QStringLiteral("/media")));
    }
}

// Half a surrogate pair in a text is written as its own escape; reading it back costs that one
// character, not the file.
TEST_F(ConfigSettings, LoneSurrogatesReadBackAsReplacementCharacter)
{
    TConfigManagerSettings s;
    // The text holds a lone high surrogate, an 'a', a lone low surrogate and a valid pair. Each
    // lone half is written as its own escape.
    s.SetStyle(QString(QChar(0xD800)) + u'a' + QChar(0xDC00) + QStringLiteral("\U0001F600"));
    const QByteArray text = s.ToJSONString();
    EXPECT_TRUE(text.contains(R"("style":"\uD800a\uDC00\uD83D\uDE00")"));
    EXPECT_EQ(TConfigManagerSettings::FromJSONString(text)->Style(),
              QStringLiteral("\uFFFDa\uFFFD\U0001F600"));

    const Settings escaped =
        TConfigManagerSettings::FromJSONString(R"({"style":"\\uD800\"\uD800","language":"\uDBFF\uDFFF"})");
    EXPECT_EQ(escaped->Style(), QStringLiteral("\\uD800\"\uFFFD"));
    EXPECT_EQ(escaped->Language(), QStringLiteral("\U0010FFFF"));
}

TEST_F(ConfigSettings, DeeplyNestedAndHugeValuesLoad)
{
    const QByteArray deep = QByteArray(R"({"style":)") + QByteArray(200000, '[') + QByteArray(200000, ']') +
                            R"(,"mainFormTop":5})";
    const Settings nested = LoadText(deep);
    EXPECT_EQ(nested->Style(), QString());
    EXPECT_EQ(nested->MainFormTop(), 5);

    // A text that fills the file up to the largest size read.
    const QByteArray head = R"({"style":")", tail = R"(","mainFormTop":6})";
    const QByteArray longText(kMaxFileSize - head.size() - tail.size(), 'a');
    const Settings huge = LoadText(head + longText + tail);
    ASSERT_EQ(QFileInfo(FilePath()).size(), kMaxFileSize);
    EXPECT_EQ(huge->Style().size(), longText.size());
    EXPECT_EQ(huge->MainFormTop(), 6);
}

// A file larger than settings can be is refused by its size, never read: the sparse one would
// take gigabytes of memory.
TEST_F(ConfigSettings, FilesLargerThanTheLimitAreNotRead)
{
    // One byte over the limit, and 1536 MiB, which QFile::resize makes without writing the data.
    for (const qint64 size : {kMaxFileSize + 1, qint64(1536) * 1024 * 1024}) {
        WriteFile("{}");
        ASSERT_TRUE(QFile::resize(FilePath(), size));
        Settings s;
        try {
            TConfigManagerSettings::LoadFromFile(s);
            ADD_FAILURE() << "no error for " << size << " bytes";
        } catch (const EInOutError &e) {
            EXPECT_EQ(e.Message(),
                      QStringLiteral("It is larger than 4 MiB, more than any settings file holds."));
        }
        EXPECT_FALSE(s);
        // The refused file keeps its size: loading does not truncate or rewrite it.
        EXPECT_EQ(QFileInfo(FilePath()).size(), size);
    }
}

// The file is read to its end whatever size it had when it was looked at: one rewritten longer or
// shorter just before it is opened is read as it is then (growing over several steps), and one that
// then holds more than the limit is refused.
TEST_F(ConfigSettings, AFileRewrittenOnceLookedAtIsReadAsItIsThen)
{
    // 300 KiB is far more than the 55 or so bytes that were first looked at, so the read must go
    // on past the size it first saw.
    const QByteArray longStyle(300 * 1024, 'x');
    const struct {
        const char *name;
        QByteArray then;
        // Two cases read as 2 and 3. The third, kMaxFileSize spaces after the object, pushes the
        // file one object's length past the limit, so it must be refused.
        qint32 top; // what it reads as; -1: refused for its size
    } cases[] = {
        {"longer", R"({"mainFormTop":2,"style":")" + longStyle + R"("})", 2},
        {"shorter", R"({"mainFormTop":3})", 3},
        {"larger than the limit", R"({"mainFormTop":4})" + QByteArray(kMaxFileSize, ' '), -1},
    };
    for (const auto &c : cases) {
        WriteFile(R"({"mainFormTop":1,"style":"abcdefghijklmnopqrstuvwxyz"})");
        int rewritten = 0;
        // In place: the file that was looked at is the one that changes.
        TConfigManagerSettings::SetBeforeOpenHook(
            [&] { rewritten += testsupport::writeAll(FilePath(), c.then); });
        Settings s;
        try {
            TConfigManagerSettings::LoadFromFile(s);
        } catch (const EInOutError &e) {
            EXPECT_EQ(c.top, -1) << c.name << ": " << e.Message().toStdString();
            EXPECT_EQ(e.Message(),
                      QStringLiteral("It is larger than 4 MiB, more than any settings file holds."));
        }
        // The hook is cleared inside the loop, before any assertion that could end the test early,
        // and before the next case writes the file.
        TConfigManagerSettings::SetBeforeOpenHook({});
        EXPECT_EQ(rewritten, 1) << c.name;
        if (c.top == -1) {
            EXPECT_FALSE(s) << c.name;
            continue;
        }
        ASSERT_TRUE(s) << c.name;
        EXPECT_EQ(s->MainFormTop(), c.top) << c.name;
        // The shorter file has no style member, so none of the first file's 26 letters may survive
        // in the result.
        EXPECT_EQ(s->Style().size(), c.top == 2 ? longStyle.size() : 0) << c.name;
    }
}

// An empty file holds nothing to keep: it counts as no file, and the next save fills it.
TEST_F(ConfigSettings, EmptyFileCountsAsNone)
{
    WriteFile(QByteArray());
    const Settings s = Load();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->MRU()->MaxCount(), 10);
    EXPECT_EQ(s->SettingsFileName(), FilePath());
    EXPECT_TRUE(QFileInfo(s->MediaDir()).isDir());
    s->SaveToFile(s->SettingsFileName());
    // The save fills the empty file with exactly the text ToJSONString gives.
    EXPECT_EQ(testsupport::readAll(FilePath()), s->ToJSONString());
}

// Settings kept elsewhere and linked into place: read through the link, and the save replaces the
// file it leads to, keeping the link.
TEST_F(ConfigSettings, ALinkToARegularFileIsReadAndWrittenThrough)
{
    // The real file lies under dotfiles in the home, and the settings path is made a symbolic link
    // to it.
    const QString target = Home(QStringLiteral("dotfiles/settings.json"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
    ASSERT_TRUE(testsupport::writeAll(target, R"({"mainFormTop":9})"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(FilePath()).path()));
    ASSERT_TRUE(QFile::link(target, FilePath()));

    const Settings s = Load();
    EXPECT_EQ(s->MainFormTop(), 9);
    s->SetMainFormTop(10);
    s->SaveToFile(s->SettingsFileName());
    // After the save, the path is still a link to the same target, and that target is now a
    // regular file.
    EXPECT_EQ(testsupport::Describe(FilePath()), "link to " + target.toStdString() + ", file");
    EXPECT_EQ(testsupport::readAll(target), s->ToJSONString());
}

// Whatever lies at the path and is no regular file, after following links, is not the settings
// file: loading names what it is without opening it (a pipe would wait for a writer for ever),
// saving refuses to replace it, and it stays as it was.
struct NotAFileCase {
    // name is used for the test's name.
    const char *name;
    testsupport::PathKind kind;
    // %1 is replaced with the link's target, FilePath() followed by ".target", as the test builds
    // it.
    const char *reason; // %1: the link's target
};

// gtest prints a parameter with this function, so a failure names the case instead of dumping its
// bytes.
void PrintTo(const NotAFileCase &c, std::ostream *os)
{
    *os << c.name;
}

// The fixture is the home-folder fixture with one NotAFileCase as its parameter.
class ConfigSettingsNotAFile : public ConfigSettings, public ::testing::WithParamInterface<NotAFileCase>
{
};

TEST_P(ConfigSettingsNotAFile, IsNamedAndLeftAlone)
{
    const NotAFileCase &c = GetParam();
    // Some kinds, such as a device node, may not be creatable on every system, so the case is
    // skipped rather than failed.
    if (!testsupport::MakeAt(c.kind, FilePath()))
        GTEST_SKIP() << "the system refuses to make " << c.name;
    const std::string before = testsupport::Describe(FilePath());
    QString reason = QString::fromUtf8(c.reason);
    reason.replace(QStringLiteral("%1"), FilePath() + QStringLiteral(".target"));

    Settings s = std::make_unique<TConfigManagerSettings>();
    TConfigManagerSettings *held = s.get();
    try {
        TConfigManagerSettings::LoadFromFile(s);
        ADD_FAILURE() << "no error";
    } catch (const EInOutError &e) {
        EXPECT_EQ(e.Message(), reason);
    }
    // As with bad contents, a refused load leaves the caller's object in place.
    EXPECT_EQ(s.get(), held);

    try {
        s->SaveToFile(FilePath());
        ADD_FAILURE() << "no error";
    } catch (const EInOutError &e) {
        // The save message names the path and then gives the same reason as the load.
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot create file \"%1\". %2").arg(FilePath(), reason));
    }
    EXPECT_EQ(testsupport::Describe(FilePath()), before);
    // Nothing was left beside it either.
    QStringList entries{"settings.json"};
    // Only a link case has a target beside it. Any other entry would be something the save left
    // behind.
    if (QFileInfo(FilePath()).isSymLink())
        entries << "settings.json.target";
    EXPECT_EQ(QDir(QFileInfo(FilePath()).path())
                  .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
              entries);
}

using testsupport::PathKind;
// The case names double as the test names through the lambda, giving names such as
// ConfigSettings/ConfigSettingsNotAFile.IsNamedAndLeftAlone/Folder.
INSTANTIATE_TEST_SUITE_P(
    ConfigSettings, ConfigSettingsNotAFile,
    ::testing::Values(
        NotAFileCase{"Folder", PathKind::Folder, "It is not a regular file but a folder."},
        NotAFileCase{"NamedPipe", PathKind::NamedPipe, "It is not a regular file but a named pipe."},
        NotAFileCase{"Device", PathKind::Device, "It is not a regular file but a character device."},
        NotAFileCase{"LinkToFolder", PathKind::LinkToFolder,
                     "It is not a regular file but a link to a folder, \"%1\"."},
        NotAFileCase{"LinkToNamedPipe", PathKind::LinkToNamedPipe,
                     "It is not a regular file but a link to a named pipe, \"%1\"."},
        NotAFileCase{"LinkToDevice", PathKind::LinkToDevice,
                     "It is not a regular file but a link to a character device, \"%1\"."}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ConfigSettings, SaveCreatesTheFolderAndReplacesTheWholeFile)
{
    TConfigManagerSettings s;
    const QString file = m_home.filePath(QStringLiteral("a/b/settings.json"));
    ASSERT_TRUE(QDir().mkpath(m_home.filePath(QStringLiteral("a/b"))));
    ASSERT_TRUE(testsupport::writeAll(file, QByteArray(100000, 'x')));
    s.SaveToFile(file);
    EXPECT_EQ(testsupport::readAll(file), s.ToJSONString());

    const QString fresh = m_home.filePath(QStringLiteral("c/d/settings.json"));
    // The folders c and d do not exist yet, so the save must create them.
    s.SaveToFile(fresh);
    EXPECT_EQ(testsupport::readAll(fresh), s.ToJSONString());
}

TEST_F(ConfigSettings, FailedSaveRaisesAndKeepsTheOldFile)
{
    ASSERT_TRUE(testsupport::writeAll(m_home.filePath(QStringLiteral("blocker")), "x"));
    TConfigManagerSettings s;
    // The folder is a regular file, so the path cannot be made. An empty path fails as well, and
    // both failures raise EInOutError.
    EXPECT_THROW(s.SaveToFile(m_home.filePath(QStringLiteral("blocker/settings.json"))), EInOutError);
    EXPECT_THROW(s.SaveToFile(QString()), EInOutError);

    // A write cut short (here by a file-size limit) must leave the previous file as it was.
    const QString file = m_home.filePath(QStringLiteral("settings.json"));
    ASSERT_TRUE(testsupport::writeAll(file, "{\"old\":1}"));
    // Without this, exceeding the size limit would send SIGXFSZ and end the process. Ignored, it
    // makes the write fail instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // 64 bytes is far short of the full settings text but more than the 9-byte old file, so the
    // save is cut off part way.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool raised = false;
    try {
        s.SaveToFile(file);
    } catch (const EInOutError &) {
        raised = true;
    }
    // The limit is restored right after the save, so later writes in this process are not cut
    // short.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_TRUE(raised);
    // The failed save raised an error and still left the previous contents in place.
    EXPECT_EQ(testsupport::readAll(file), QByteArray("{\"old\":1}"));
}

TEST_F(ConfigSettings, UnreadableFileRaisesFileError)
{
    // Root bypasses file permissions, so the read would succeed and the test could not show a
    // failure.
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind root";
    WriteFile("{}");
    // Write-only for the owner: the file exists and passes the size and kind checks, but cannot be
    // read.
    QFile::setPermissions(FilePath(), QFileDevice::WriteOwner);
    Settings s;
    EXPECT_THROW(TConfigManagerSettings::LoadFromFile(s), EInOutError);
    // An unreadable file leaves the pointer null, as an oversized file does.
    EXPECT_FALSE(s);
}

} // namespace
