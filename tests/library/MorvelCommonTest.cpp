// Log lines, folder clean-up, the local user's name and file sizes.
#include "TestSupport.h"

#include <Morvel.Common.h>
#include <Morvel.Errors.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{

// Fixture: each test gets a fresh QTemporaryDir, and path() resolves a relative name inside it, so
// the files the tests make land in that folder and go away with it.
class CommonFilesTest : public ::testing::Test
{
protected:
    QString path(const QString &relative) const { return dir.filePath(relative); }
    QTemporaryDir dir;
};

// Every log line is "<date-time>: <value>\n"; the date-time text has a date and a time with seconds.
const QRegularExpression logLine(QStringLiteral(R"(^\S+ \S.*\d+:\d\d:\d\d.*: (.*)$)"));

TEST_F(CommonFilesTest, WriteLogCreatesNestedFoldersAndAppendsLines)
{
    const QString file = path(QStringLiteral("one/two/log.txt"));
    MVCommon::WriteLog(file, QStringLiteral("first"));
    // The nested folder already exists after the first call, so WriteLog creates every missing
    // level of the path, not only the last one.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("one/two"))).isDir());
    MVCommon::WriteLog(file, QStringLiteral("второй"));

    const QByteArray bytes = testsupport::readAll(file);
    ASSERT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // Lines must end with a bare line feed, with no carriage return before it.
    EXPECT_FALSE(bytes.contains('\r'));
    // Decoding as UTF-8 and comparing with the Cyrillic value checks that non-ASCII text is
    // written as UTF-8.
    const QStringList got = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    ASSERT_EQ(got.size(), 3); // two lines and the empty rest after the last line feed
    EXPECT_EQ(got[2], QString());
    // Both lines must match logLine, in call order, so the second call appended after the first
    // instead of overwriting it.
    const auto first = logLine.match(got[0]);
    const auto second = logLine.match(got[1]);
    ASSERT_TRUE(first.hasMatch()) << got[0].toStdString();
    ASSERT_TRUE(second.hasMatch()) << got[1].toStdString();
    EXPECT_EQ(first.captured(1), QStringLiteral("first"));
    EXPECT_EQ(second.captured(1), QStringLiteral("второй"));
}

TEST_F(CommonFilesTest, WriteLogOfEmptyValueEndsWithColonBlank)
{
    const QString file = path(QStringLiteral("log.txt"));
    MVCommon::WriteLog(file, QString());
    const QByteArray bytes = testsupport::readAll(file);
    // An empty value still gets the separator and its blank, then the line feed, which gives
    // exactly one line.
    EXPECT_TRUE(bytes.endsWith(": \n")) << bytes.constData();
    EXPECT_EQ(bytes.count('\n'), 1);
}

TEST_F(CommonFilesTest, WriteLogRejectsNameWithoutFolderAndUnwritableFiles)
{
    // A bare file name with no folder part is refused with EArgumentException, and the next check
    // expects no file to appear in the working folder.
    EXPECT_THROW(MVCommon::WriteLog(QStringLiteral("log.txt"), QStringLiteral("x")), EArgumentException);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("log.txt")));
    // A folder where the file should be: the line cannot be appended.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken")));
    // The name already exists as a folder, so the line cannot be appended and WriteLog raises
    // EInOutError.
    EXPECT_THROW(MVCommon::WriteLog(path(QStringLiteral("taken")), QStringLiteral("x")), EInOutError);
}

TEST_F(CommonFilesTest, DeleteFilesFromFolderMatchesMaskAtTheAskedDepth)
{
    // Each name tests one part of the mask 'a?.tmp': '?' stands for exactly one character (ab1 has
    // two), letter case counts (A2 stays), the extension must match (a3.txt stays), and a name
    // starting with a dot stays (.a4).
    const QStringList files = {QStringLiteral("F/a1.tmp"),     QStringLiteral("F/A2.tmp"),
                               QStringLiteral("F/ab1.tmp"),    QStringLiteral("F/a3.txt"),
                               QStringLiteral("F/.a4.tmp"),    QStringLiteral("F/ax.tmp"),
                               QStringLiteral("F/sub/a2.tmp"), QStringLiteral("F/sub/deeper/a5.tmp")};
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("F/sub/deeper")));
    // F/a9.tmp matches the mask but is a folder; the checks below expect it to survive, so only
    // files are removed.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("F/a9.tmp"))); // a folder that matches the mask
    for (const QString &file : files)
        ASSERT_TRUE(testsupport::writeAll(path(file), "x"));
    // Returns the created files that still exist, in the order of files, so each EXPECT_EQ below
    // compares the exact survivors.
    const auto remaining = [&] {
        QStringList left;
        for (const QString &file : files)
            if (QFileInfo::exists(path(file)))
                left.append(file);
        return left;
    };

    // Without recursion only a1.tmp and ax.tmp directly in F go; sub/a2.tmp also matches but sits
    // one level down.
    MVCommon::DeleteFilesFromFolder(path(QStringLiteral("F")), QStringLiteral("a?.tmp"), false);
    EXPECT_EQ(remaining(),
              (QStringList{QStringLiteral("F/A2.tmp"), QStringLiteral("F/ab1.tmp"),
                           QStringLiteral("F/a3.txt"), QStringLiteral("F/.a4.tmp"),
                           QStringLiteral("F/sub/a2.tmp"), QStringLiteral("F/sub/deeper/a5.tmp")}));

    // With recursion, matching files at every depth go, here sub/a2.tmp and sub/deeper/a5.tmp,
    // while every folder stays, even the matching a9.tmp.
    MVCommon::DeleteFilesFromFolder(path(QStringLiteral("F")), QStringLiteral("a?.tmp"), true);
    EXPECT_EQ(remaining(), (QStringList{QStringLiteral("F/A2.tmp"), QStringLiteral("F/ab1.tmp"),
                                        QStringLiteral("F/a3.txt"), QStringLiteral("F/.a4.tmp")}));
    for (const char *folder : {"F", "F/sub", "F/sub/deeper", "F/a9.tmp"})
        EXPECT_TRUE(QFileInfo(path(QLatin1String(folder))).isDir()) << folder;

    // A missing folder, or a file given as the folder, is nothing to do.
    EXPECT_NO_THROW(
        MVCommon::DeleteFilesFromFolder(path(QStringLiteral("missing")), QStringLiteral("*"), true));
    // Given a file in place of the folder, the call throws nothing and deletes nothing, even with
    // the mask '*'.
    EXPECT_NO_THROW(
        MVCommon::DeleteFilesFromFolder(path(QStringLiteral("F/a3.txt")), QStringLiteral("*"), true));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("F/a3.txt"))));
}

// Two ways a removal can fail, a file the kernel will not unlink and a file in a folder without
// write permission; each must come out as EInOutError.
TEST_F(CommonFilesTest, DeleteFilesFromFolderFailsOnAFileItCannotRemove)
{
    // Even the super-user cannot unlink a process file.
    EXPECT_THROW(
        MVCommon::DeleteFilesFromFolder(QStringLiteral("/proc/self"), QStringLiteral("cmdline"), false),
        EInOutError);
    if (::geteuid() == 0)
        return; // the super-user removes files from a read-only folder
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("F/locked")));
    ASSERT_TRUE(testsupport::writeAll(path(QStringLiteral("F/locked/a.tmp")), "x"));
    // The owner may list and enter F/locked but not write to it, so a.tmp inside cannot be
    // unlinked when the recursive call reaches it.
    QFile::setPermissions(path(QStringLiteral("F/locked")), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_THROW(MVCommon::DeleteFilesFromFolder(path(QStringLiteral("F")), QStringLiteral("*.tmp"), true),
                 EInOutError);
    // Write permission is given back so the temporary folder can be removed at tear-down; the file
    // must still exist after the failed call.
    QFile::setPermissions(path(QStringLiteral("F/locked")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("F/locked/a.tmp"))));
}

TEST(CommonUser, LocalUserNameIsTheLastComponentOfHome)
{
    // HOME is saved and put back afterwards so later tests in the process see their own value; the
    // expected 'user1' is the part after the last slash.
    const QByteArray saved = qgetenv("HOME");
    qputenv("HOME", "/home/user1");
    EXPECT_EQ(MVCommon::GetLocalUserName(), QStringLiteral("user1"));
    qputenv("HOME", saved);
}

TEST_F(CommonFilesTest, GetFileSizeOfFilesPatternsAndMissingNames)
{
    // Three files with known sizes: 0, 5 and 3 bytes.
    ASSERT_TRUE(testsupport::writeAll(path(QStringLiteral("empty.dat")), QByteArray()));
    ASSERT_TRUE(testsupport::writeAll(path(QStringLiteral("b-five.txt")), "12345"));
    ASSERT_TRUE(testsupport::writeAll(path(QStringLiteral("c-three.txt")), "123"));
    EXPECT_EQ(MVCommon::GetFileSize(path(QStringLiteral("empty.dat"))), 0);
    EXPECT_EQ(MVCommon::GetFileSize(path(QStringLiteral("b-five.txt"))), 5);
    // Both .txt files match; b-five.txt comes before c-three.txt, so the result is 5, not 3.
    EXPECT_EQ(MVCommon::GetFileSize(path(QStringLiteral("*.txt"))), 5); // the first match by name
    // Each '?' stands for one character, and five of them match 'three', so only c-three.txt
    // qualifies and gives 3.
    EXPECT_EQ(MVCommon::GetFileSize(path(QStringLiteral("c-?????.txt"))), 3);
    // -1 means no file: a missing name, a pattern that matches nothing, a missing folder and the
    // empty string all give it, without an exception.
    EXPECT_EQ(MVCommon::GetFileSize(path(QStringLiteral("missing.txt"))), -1);
    EXPECT_EQ(MVCommon::GetFileSize(path(QStringLiteral("*.none"))), -1);
    EXPECT_EQ(MVCommon::GetFileSize(path(QStringLiteral("nofolder/x"))), -1);
    EXPECT_EQ(MVCommon::GetFileSize(QString()), -1);
    EXPECT_GE(MVCommon::GetFileSize(dir.path()), 0) << "folders are found too";
}

TEST_F(CommonFilesTest, GetFileSizeBeyondTheResultRangeIsUnknown)
{
    QFile big(path(QStringLiteral("big.bin")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 3 << 30 is 3,221,225,472 bytes, above 2,147,483,647, the largest signed 32-bit value; the
    // test expects -1 for a size that large, as for a missing file.
    if (!big.resize(qint64(3) << 30)) // sparse: takes no disk space
        GTEST_SKIP() << "file system refuses a sparse 3 GB file";
    big.close();
    EXPECT_EQ(MVCommon::GetFileSize(big.fileName()), -1);
}

} // namespace
