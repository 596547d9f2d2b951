// What lies at the settings path, through a whole run of the window. An empty file or a link to a
// regular file is a settings file: the run starts without a word and the close writes it (through
// the link, which stays). Anything else, after following links (a folder, a device, a named pipe, a
// file larger than settings can be), is named at start with the reason, the run goes on with the
// defaults, and the close leaves it exactly as it was, with no question.
#include "EditorFixture.h"
#include "PathKinds.h"
#include "TestSupport.h"

#include <ui/ErrorBoundary.h>

#include <cstdio>
#include <sys/inotify.h>
#include <unistd.h>

namespace
{

using testsupport::PathKind;

const QByteArray kStoredSettings =
    R"({"mRU":{"items":{"ownsObjects":true,"listHelper":[1],"items":[{"filename":"\/data\/a.mvcfg",)"
    R"("caption":""}]},"maxCount":10}})";

struct SettingsPathCase {
    const char *name;
    bool (*make)(const QString &path); // false when the system refuses to make it
    const char *reason;                // %1: the link's target; empty when nothing is reported
    QStringList recent = {};           // the recent files the settings hold at start
};

void PrintTo(const SettingsPathCase &c, std::ostream *os)
{
    *os << c.name;
}

template <PathKind kind> bool Make(const QString &path)
{
    return testsupport::MakeAt(kind, path);
}

// Whatever a test left at the settings path, beside it or in place of its folder is gone afterwards.
class SettingsPathTest : public EditorFixture
{
protected:
    void TearDown() override
    {
        TConfigManagerSettings::SetBeforeOpenHook({});
        EditorFixture::TearDown();
        const QString folder = QFileInfo(SettingsPath()).path();
        for (const QString &path : {SettingsPath(), SettingsPath() + QStringLiteral(".target"), folder}) {
            const QFileInfo info(path);
            if (info.isDir() && !info.isSymLink()) {
                if (path != folder)
                    QDir(path).removeRecursively();
            } else {
                QFile::remove(path);
            }
        }
    }

    // Starts the window with a load error reported as start-up reports it.
    void startReportingLoadErrors()
    {
        TDM::SetLoadErrorHandler([](const std::exception &) { ErrorBoundary::ReportCurrentException(); });
        start();
        TDM::SetLoadErrorHandler({});
    }
};

class SettingsFile : public SettingsPathTest, public ::testing::WithParamInterface<SettingsPathCase>
{
};

TEST_P(SettingsFile, AtItsPathIsUsedOrNamedAndLeftAlone)
{
    const SettingsPathCase &c = GetParam();
    const QString path = SettingsPath();
    const QString target = path + QStringLiteral(".target");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    if (!c.make(path))
        GTEST_SKIP() << "the system refuses to make " << c.name;
    const std::string before = testsupport::Describe(path);
    const qint64 sizeBefore = QFileInfo(path).size();

    startReportingLoadErrors();
    EXPECT_EQ(RecentFiles(), c.recent);
    frm->resize(640, 480);

    if (*c.reason) {
        QString reason = QString::fromUtf8(c.reason);
        reason.replace(QStringLiteral("%1"), target);
        EXPECT_EQ(Errors().size(), 1);
        EXPECT_TRUE(!Errors().isEmpty() && Errors()[0].startsWith("The settings file \"" + path +
                                                                  "\" cannot be read: " + reason + "\n"))
            << Errors().join('\n').toStdString();
        EXPECT_TRUE(DM->SettingsFileUnreadable());
        // The close asks nothing and writes nothing.
        const qsizetype reported = Errors().size();
        EXPECT_TRUE(closeWindow());
        EXPECT_TRUE(Questions().isEmpty());
        EXPECT_EQ(Errors().size(), reported);
        EXPECT_EQ(testsupport::Describe(path), before);
        EXPECT_EQ(QFileInfo(path).size(), sizeBefore);
    } else {
        EXPECT_TRUE(dialogs.AskedDialogs().isEmpty());
        EXPECT_FALSE(DM->SettingsFileUnreadable());
        EXPECT_TRUE(closeWindow());
        EXPECT_TRUE(dialogs.AskedDialogs().isEmpty());
        EXPECT_EQ(testsupport::Describe(path), before);
        const nlohmann::json written = SettingsJson();
        ASSERT_TRUE(written.is_object());
        EXPECT_EQ(written["mainFormWidth"], 640);
        EXPECT_EQ(written["mRU"]["items"]["listHelper"][0], c.recent.size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, SettingsFile,
    ::testing::Values(
        SettingsPathCase{"EmptyFile", [](const QString &path) { return testsupport::writeAll(path, {}); },
                         ""},
        SettingsPathCase{"LinkToARegularFile",
                         [](const QString &path) {
                             return testsupport::writeAll(path + ".target", kStoredSettings) &&
                                    QFile::link(path + ".target", path);
                         },
                         "",
                         {"/data/a.mvcfg"}},
        SettingsPathCase{"Folder", Make<PathKind::Folder>, "It is not a regular file but a folder."},
        SettingsPathCase{"NamedPipe", Make<PathKind::NamedPipe>,
                         "It is not a regular file but a named pipe."},
        SettingsPathCase{"Device", Make<PathKind::Device>,
                         "It is not a regular file but a character device."},
        SettingsPathCase{"LinkToFolder", Make<PathKind::LinkToFolder>,
                         "It is not a regular file but a link to a folder, \"%1\"."},
        SettingsPathCase{"LinkToNamedPipe", Make<PathKind::LinkToNamedPipe>,
                         "It is not a regular file but a link to a named pipe, \"%1\"."},
        SettingsPathCase{"LinkToDevice", Make<PathKind::LinkToDevice>,
                         "It is not a regular file but a link to a character device, \"%1\"."},
        // Sparse: it takes no room on disk, and a reader that took it whole would need gigabytes.
        SettingsPathCase{"OversizedFile",
                         [](const QString &path) {
                             return testsupport::writeAll(path, kStoredSettings) &&
                                    QFile::resize(path, qint64(1536) * 1024 * 1024);
                         },
                         "It is larger than 4 MiB, more than any settings file holds."}),
    [](const auto &info) { return std::string(info.param.name); });

// How often the file or pipe an inotify watch looks at was opened since the last call.
int OpeningsSeen(int watch)
{
    alignas(inotify_event) char events[4096];
    int openings = 0;
    for (ssize_t got; (got = ::read(watch, events, sizeof events)) > 0;)
        for (ssize_t at = 0; at < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(events + at);
            openings += (event->mask & IN_OPEN) != 0;
            at += ssize_t(sizeof(inotify_event)) + event->len;
        }
    return openings;
}

// Another program moves a named pipe in at the settings path just after the editor looked at the
// regular file there. The pipe is never opened (a program writing into it would be served, a device
// in its place acted on): the file that was looked at is the one read. At close the pipe is named,
// nothing is written into it or over it, and the user decides whether to close without the settings.
TEST_F(SettingsPathTest, APipeMovedInOnceTheFileWasLookedAtIsNeverOpened)
{
    const QString path = SettingsPath();
    const QString pipe = path + QStringLiteral(".target");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    ASSERT_TRUE(testsupport::writeAll(path, kStoredSettings));
    ASSERT_TRUE(testsupport::MakeAt(PathKind::NamedPipe, pipe));
    // The watch follows the pipe itself and tells every opening, even one closed again at once.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(pipe).constData(), IN_OPEN), 0);

    int moved = 0;
    TConfigManagerSettings::SetBeforeOpenHook([&] {
        moved += std::rename(QFile::encodeName(pipe).constData(), QFile::encodeName(path).constData()) == 0;
    });
    startReportingLoadErrors();
    TConfigManagerSettings::SetBeforeOpenHook({});
    ASSERT_EQ(moved, 1);
    EXPECT_EQ(testsupport::Describe(path), "pipe");
    EXPECT_EQ(OpeningsSeen(watch), 0);
    EXPECT_TRUE(dialogs.AskedDialogs().isEmpty()) << Errors().join('\n').toStdString();
    EXPECT_FALSE(DM->SettingsFileUnreadable());
    EXPECT_EQ(RecentFiles(), QStringList{QStringLiteral("/data/a.mvcfg")});

    dialogs.Answer(DialogButton::Yes); // close without the settings
    EXPECT_TRUE(closeWindow());
    EXPECT_EQ(Errors(),
              QStringList{QStringLiteral("Cannot create file \"%1\". It is not a regular file but a "
                                         "named pipe.")
                              .arg(path)});
    EXPECT_EQ(Questions().size(), 1);
    EXPECT_EQ(testsupport::Describe(path), "pipe");
    EXPECT_EQ(OpeningsSeen(watch), 0);
    ::close(watch);
}

// A regular file where the settings folder should be: the path leads through it ("Not a
// directory"), so there is no settings file, as when none was ever written. The run starts with the
// defaults without a word; the close cannot write the settings, says why, and the user decides
// whether to close without them. The file in the folder's place is left as it was.
TEST_F(SettingsPathTest, UnderARegularFileWhereItsFolderShouldBeCountsAsNoFile)
{
    const QString folder = QFileInfo(SettingsPath()).path();
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).path()));
    ASSERT_TRUE(testsupport::writeAll(folder, kStoredSettings));

    startReportingLoadErrors();
    EXPECT_TRUE(dialogs.AskedDialogs().isEmpty()) << Errors().join('\n').toStdString();
    EXPECT_FALSE(DM->SettingsFileUnreadable());
    EXPECT_EQ(RecentFiles(), QStringList());
    EXPECT_EQ(Settings->SettingsFileName(), SettingsPath());
    frm->Updater()->UpdateActions();
    EXPECT_TRUE(Child<QAction>(*frm, "FileOpen")->isEnabled());
    EXPECT_TRUE(Child<QAction>(*frm, "FileNew")->isEnabled());

    dialogs.Answer(DialogButton::Yes); // close without the settings
    EXPECT_TRUE(closeWindow());
    EXPECT_EQ(Errors(),
              QStringList{QStringLiteral("Cannot create file \"%1\". Not a directory").arg(SettingsPath())});
    EXPECT_EQ(Questions().size(), 1);
    EXPECT_EQ(testsupport::readAll(folder), kStoredSettings);
}

} // namespace
