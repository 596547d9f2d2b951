// Visual styles and help: the style menu built from the styles folder, choosing and loading styles,
// files that are no style, the colours and name that reach the settings file, and the help pages.
#include "EditorFixture.h"
#include "TestSupport.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <functional>
#include <sys/stat.h>

namespace
{

// The two sheets paint different colours, so the application's style sheet shows which file was
// loaded last.
const QByteArray darkSheet = "QWidget { background-color: #202124; color: #e8eaed; }\n";
const QByteArray lightSheet = "QWidget { background-color: #fafafa; color: #202124; }\n";
// The restart notice as it reads with the Russian table in force; tests compare the recorded
// messages with it word for word.
const QString restartRu = QStringLiteral("Перезапустите приложение чтобы применить стиль по умолчанию.");

class StylesHelp : public EditorFixture
{
protected:
    // The folder exists only once addFile has made it, so a test that adds no file starts with no
    // styles folder at all.
    QString stylesDir() const { return dir.filePath("bin/styles"); }

    // The folder is made first because it may not exist yet; a failed write stops only this
    // helper, and the test itself goes on.
    void addFile(const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(stylesDir());
        ASSERT_TRUE(testsupport::writeAll(QDir(stylesDir()).filePath(name), bytes));
    }

    // The data module, the stored style, then the window.
    void startWithStyle(const QString &style)
    {
        // The style is stored before the window is made, so the window finds it already set when
        // it starts and loads it then.
        dm = std::make_unique<TDM>();
        Settings->SetStyle(style);
        frm = std::make_unique<TfrmMain>();
        frm->show();
        frm->Updater()->SetIdleUpdates(false);
    }

    // Reads each item's data rather than its text, so the list compares as stored style names
    // whatever the menu shows.
    QStringList menuNames() const
    {
        QStringList names;
        for (QAction *item : Child<QMenu>(*frm, "mitStyle")->actions())
            names << item->data().toString();
        return names;
    }

    // An empty list means no item is checked, as when the stored name matches no item.
    QStringList checkedNames() const
    {
        QStringList names;
        for (QAction *item : Child<QMenu>(*frm, "mitStyle")->actions())
            if (item->isChecked())
                names << item->data().toString();
        return names;
    }

    // Triggering the action runs the same change a click would, without opening the menu; the
    // index must be a valid position in the menu.
    void choose(int index) { Child<QMenu>(*frm, "mitStyle")->actions().at(index)->trigger(); }
    // Gives the first match, so with two "Default" items this is the built-in one at position 0,
    // and -1 for a name the menu lacks.
    int indexOf(const QString &name) const { return menuNames().indexOf(name); }

    // The file names of the styles folder without extension, in the folder's own order.
    QStringList listing() const
    {
        // Only files are listed, so a folder named folder.style is left out; completeBaseName
        // drops just the last extension, so notes.txt gives notes and my.dark.style gives my.dark.
        QStringList names;
        for (const QFileInfo &file : QDir(stylesDir()).entryInfoList(QDir::Files, QDir::Unsorted))
            names << file.completeBaseName();
        return names;
    }
};

TEST_F(StylesHelp, MenuListsEveryFileAndChecksTheStoredStyle)
{
    addFile("Dark.style", darkSheet);
    addFile("Light.style", lightSheet);
    addFile("notes.txt", "just notes");
    QDir().mkpath(QDir(stylesDir()).filePath("folder.style")); // folders are not styles
    startWithStyle("Light");

    // The menu is "Default" followed by every file in the folder's own order, notes from notes.txt
    // included; 4 items are Default, Dark, Light and notes, with the folder not counted.
    EXPECT_EQ(menuNames(), QStringList{"Default"} + listing());
    EXPECT_EQ(menuNames().size(), 4);
    EXPECT_EQ(checkedNames(), QStringList{"Light"});
    EXPECT_TRUE(frm->StyleBookInUse());
    EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(lightSheet));
    EXPECT_TRUE(Messages().isEmpty());

    // Dark loads quietly and is the only item checked.
    choose(indexOf("Dark"));
    EXPECT_EQ(checkedNames(), QStringList{"Dark"});
    EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(darkSheet));
    EXPECT_EQ(Settings->Style(), "Dark");
    EXPECT_TRUE(Messages().isEmpty());

    // notes has no notes.style: a silent reset, and the name stays stored and checked.
    choose(indexOf("notes"));
    EXPECT_EQ(checkedNames(), QStringList{"notes"});
    EXPECT_EQ(Settings->Style(), "notes");
    EXPECT_FALSE(frm->StyleBookInUse());
    EXPECT_TRUE(Messages().isEmpty());
    // Closing the window writes the settings file, which keeps the name of the style that failed
    // to load.
    ASSERT_TRUE(closeWindow());
    EXPECT_EQ(SettingsJson()["style"], "notes");
}

TEST_F(StylesHelp, MissingFolderGivesOnlyDefault)
{
    // No folder means only the built-in item, and the stored Dark matches none, so nothing is
    // checked while the name stays stored.
    startWithStyle("Dark");
    EXPECT_EQ(menuNames(), QStringList{"Default"});
    EXPECT_TRUE(checkedNames().isEmpty());
    EXPECT_FALSE(frm->StyleBookInUse());
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(Settings->Style(), "Dark");
}

TEST_F(StylesHelp, FirstStartWritesTheDefaultLookToTheSettingsFile)
{
    addFile("Dark.style", darkSheet);
    start();
    EXPECT_TRUE(checkedNames().isEmpty());
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    ASSERT_TRUE(closeWindow());
    const nlohmann::json json = SettingsJson();
    // -16777216 is 0xFF000000 read as a signed 32-bit number, the label colour checked below, and
    // -32944 is 0xFFFF7F50, the accent colour the dotted-name test expects.
    EXPECT_EQ(json["style"], "");
    EXPECT_EQ(json["labelColor"], -16777216);
    EXPECT_EQ(json["accentColor"], -32944);
}

TEST_F(StylesHelp, DefaultAsksForARestartAndADefaultFileIsNeverLoaded)
{
    addFile("Dark.style", darkSheet);
    addFile("Default.style", lightSheet);
    startWithStyle("Dark");
    // A file named Default.style adds a second "Default" item after the built-in one.
    ASSERT_EQ(menuNames().count("Default"), 2);

    // Both Default items are tried; each round first loads Dark, so that choosing Default changes
    // away from a loaded style.
    for (int index : {0, int(menuNames().lastIndexOf("Default"))}) {
        choose(indexOf("Dark"));
        choose(index);
        EXPECT_EQ(Settings->Style(), "Default");
        EXPECT_FALSE(frm->StyleBookInUse());
        EXPECT_EQ(checkedNames(), QStringList{"Default"});
        // The item just chosen is the checked one at its own position, so the file item and the
        // built-in item are told apart.
        EXPECT_TRUE(Child<QMenu>(*frm, "mitStyle")->actions().at(index)->isChecked());
        // The look chosen earlier in the run stays until the restart the notice asks for.
        EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(darkSheet));
    }
    // One notice per Default choice, two in all, whichever Default item was used.
    EXPECT_EQ(Messages(), (QStringList{restartRu, restartRu}));
}

TEST_F(StylesHelp, NameWithDotsLoadsItsOwnFile)
{
    addFile("my.dark.style", darkSheet);
    startWithStyle("");
    ASSERT_EQ(menuNames(), (QStringList{"Default", "my.dark"}));
    // Position 1 is the only file item, my.dark, which loads my.dark.style and not a file cut at
    // its first dot.
    choose(1);
    EXPECT_EQ(Settings->Style(), "my.dark");
    EXPECT_TRUE(frm->StyleBookInUse());
    EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(darkSheet));
    // The sheet sets no accent, and the stored accent equals the value the first start writes.
    EXPECT_EQ(Settings->AccentColor(), 0xFFFF7F50u);
}

// A file that is no style gives the message at every start and the default look; the name stays.
TEST_F(StylesHelp, FilesThatAreNoStyleGiveTheMessageAndTheDefaultLook)
{
    // An empty file, a few raw bytes that are no sheet, a sheet whose brace is never closed, and a
    // valid sheet made unreadable.
    const struct {
        const char *name;
        QByteArray bytes;
        bool unreadable;
    } cases[] = {
        {"Empty", "", false},
        {"Binary",
         QByteArray("\x7f"
                    "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0",
                    20),
         false},
        {"Broken", "QWidget { color: red; ", false},
        {"Locked", darkSheet, true},
    };
    for (const auto &c : cases) {
        const QString file = QDir(stylesDir()).filePath(QString::fromLatin1(c.name) + ".style");
        addFile(QString::fromLatin1(c.name) + ".style", c.bytes);
        if (c.unreadable) {
            // Clearing every permission makes the file unreadable for an ordinary user; if it can
            // still be opened, the case is skipped.
            QFile::setPermissions(file, QFileDevice::Permissions());
            if (QFile(file).open(QIODevice::ReadOnly))
                continue; // running with rights that read any file
        }
        // Messages and the sheet left from the round before are cleared, so each check sees only
        // this start.
        dialogs.Clear();
        qApp->setStyleSheet(QString());
        startWithStyle(QString::fromLatin1(c.name));
        EXPECT_EQ(Messages(), QStringList{"Can not load style " + QString::fromLatin1(c.name)}) << c.name;
        EXPECT_TRUE(qApp->styleSheet().isEmpty()) << c.name;
        EXPECT_FALSE(frm->StyleBookInUse()) << c.name;
        EXPECT_EQ(Settings->Style(), QString::fromLatin1(c.name));
        // The label colour stays at 0xFF000000, the same value the first start writes.
        EXPECT_EQ(Settings->LabelColor(), 0xFF000000u);

        // Chosen from the menu: the message, no restart notice, and the item stays checked.
        dialogs.Clear();
        choose(indexOf(QString::fromLatin1(c.name)));
        EXPECT_EQ(Messages(), QStringList{"Can not load style " + QString::fromLatin1(c.name)}) << c.name;
        EXPECT_EQ(checkedNames(), QStringList{QString::fromLatin1(c.name)});
        // The window is closed before the next round starts a new one; read and write rights come
        // back first so the file can be removed.
        stop();
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::remove(file);
    }
}

// A style file that would never finish reading (a pipe, a device, a link to /dev/zero) or that is
// far too large is a failed load at start, at once: the message and the default look. A link to a
// regular style file loads as the file does.
TEST_F(StylesHelp, OnlyRegularFilesOfASaneSizeAreLoaded)
{
    QDir().mkpath(stylesDir());
    const QDir styles(stylesDir());
    addFile("real.css", darkSheet);
    // MaxFileSize spaces inside a comment plus the sheet make the file larger than the limit while
    // it still parses as a sheet.
    QByteArray huge = darkSheet + "/*" + QByteArray(StyleBook::MaxFileSize, ' ') + "*/\n";
    const struct {
        const char *name;
        std::function<bool(const QString &path)> make;
        bool loads;
    } cases[] = {
        {"Pipe", [](const QString &path) { return ::mkfifo(path.toLocal8Bit().constData(), 0600) == 0; },
         false},
        {"Device", [](const QString &path) { return QFile::link("/dev/null", path); }, false},
        {"Zero", [](const QString &path) { return QFile::link("/dev/zero", path); }, false},
        {"Huge", [&](const QString &path) { return testsupport::writeAll(path, huge); }, false},
        {"Linked", [&](const QString &path) { return QFile::link(styles.filePath("real.css"), path); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        // Each case makes its own name.style beside real.css.
        ASSERT_TRUE(c.make(styles.filePath(name + ".style")));
        dialogs.Clear();
        qApp->setStyleSheet(QString());
        startWithStyle(name);
        if (c.loads) {
            EXPECT_TRUE(Messages().isEmpty());
            EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(darkSheet));
        } else {
            EXPECT_EQ(Messages(), QStringList{"Can not load style " + name});
            EXPECT_TRUE(qApp->styleSheet().isEmpty());
            EXPECT_FALSE(frm->StyleBookInUse());
        }
        // Loaded or not, the stored name is kept.
        EXPECT_EQ(Settings->Style(), name);
        stop();
    }
}

TEST_F(StylesHelp, ChoosingAStyleRebuildsTheRecentItems)
{
    addFile("Dark.style", darkSheet);
    // The recent files are added after the data module and before the window, so the window builds
    // its lists from two entries.
    dm = std::make_unique<TDM>();
    const QStringList files = {dir.filePath("a.mvcfg"), dir.filePath("b.mvcfg")};
    for (const QString &file : files)
        Settings->MRU()->Add(QString(), file);
    frm = std::make_unique<TfrmMain>();
    frm->Updater()->SetIdleUpdates(false);
    QListWidgetItem *before = Child<QListWidget>(*frm, "lvMRU")->item(0);
    ASSERT_TRUE(before);

    // Choosing a style rebuilds the recent lists; they must come back with the same two files in
    // the order they were added.
    choose(indexOf("Dark"));
    ASSERT_EQ(Child<QListWidget>(*frm, "lvMRU")->count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Child<QListWidget>(*frm, "lvMRU")->item(i)->text(), files[i]);
        // Each row carries its position in UserRole + 1, and each menu action carries it as the
        // Tag property, from 0 to 1.
        EXPECT_EQ(Child<QListWidget>(*frm, "lvMRU")->item(i)->data(Qt::UserRole + 1).toInt(), i);
        EXPECT_EQ(Child<QMenu>(*frm, "mitRecent")->actions().at(i)->property("Tag").toInt(), i);
    }
    EXPECT_EQ(Child<QMenu>(*frm, "mbitRecent")->actions().size(), 2);
    EXPECT_EQ(Child<QMenu>(*frm, "mitRecent")->actions().size(), 2);
}

TEST_F(StylesHelp, HelpPagesFollowTheLanguage)
{
    start();
    EXPECT_EQ(Settings->HelpURL(), "https://ru.example.com/docs/configurator/");
    EXPECT_EQ(Settings->ApplicationURL(), "https://ru.example.com/tavrelle.html");
    EXPECT_EQ(Settings->SupportURL(), "https://ru.example.com/support.html");
    run(Child<QAction>(*frm, "HelpIndex"));
    EXPECT_EQ(opener->urls, QStringList{"https://ru.example.com/docs/configurator/"});

    // "en", the upper-case "RU" and the empty name all give the other set of links, so only the
    // exact name "ru" selects the Russian pages.
    for (const char *lang : {"en", "RU", ""}) {
        EditorLanguage::Component().SetLang(QString::fromLatin1(lang));
        frm->SetupLinks();
        EXPECT_EQ(Settings->HelpURL(), "https://www.example.com/docs/tavrelle/") << lang;
        EXPECT_EQ(Settings->ApplicationURL(), "https://www.example.com/tavrelle.html") << lang;
        EXPECT_EQ(Settings->SupportURL(), "https://www.example.com/support.html") << lang;
    }
    // The language component is shared by every test, so the Russian setting is put back for the
    // next one.
    EditorLanguage::Component().SetLang("ru");
}

TEST_F(StylesHelp, PdfManualIsHandedToTheDesktopUnchecked)
{
    start();
    run(Child<QAction>(*frm, "HelpDocPDF"));
    // The path under the test folder goes to the opener as it is, with no question and no error,
    // though this test writes no such file.
    EXPECT_EQ(opener->files, QStringList{dir.filePath("bin/mvconfig.pdf")});
    EXPECT_TRUE(dialogs.AskedDialogs().isEmpty());
    EXPECT_TRUE(Errors().isEmpty());
}

} // namespace
