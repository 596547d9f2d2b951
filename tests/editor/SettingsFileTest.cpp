// What lies at the settings path, through a whole run of the window. An empty file or a link to a
// regular file is a settings file: the run starts without a word and the close writes it (through
// the link, which stays). Anything else, after following links (a folder, a device, a named pipe, a
// file larger than settings can be), is named at start with the reason, the run goes on with the
// defaults, and the close leaves it exactly as it was, with no question.
#include "EditorFixture.h"
#include "PathKinds.h"
#include "TestSupport.h"

#include <ui/ErrorBoundary.h>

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

class SettingsFile : public EditorFixture, public ::testing::WithParamInterface<SettingsPathCase>
{
protected:
    void TearDown() override
    {
        EditorFixture::TearDown();
        for (const QString &path : {SettingsPath(), SettingsPath() + QStringLiteral(".target")}) {
            const QFileInfo info(path);
            if (info.isDir() && !info.isSymLink())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        }
    }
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

    // As start-up reports it.
    TDM::SetLoadErrorHandler([](const std::exception &) { ErrorBoundary::ReportCurrentException(); });
    start();
    TDM::SetLoadErrorHandler({});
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

} // namespace
