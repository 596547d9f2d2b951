// Log lines, folder clean-up, the local user's name and file sizes.
#include "Morvel.Common.h"
#include "Morvel.Errors.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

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
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("one/two"))).isDir());
    MVCommon::WriteLog(file, QStringLiteral("второй"));

    const QByteArray bytes = testsupport::readAll(file);
    ASSERT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(bytes.contains('\r'));
    const QStringList got = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    ASSERT_EQ(got.size(), 3); // two lines and the empty rest after the last line feed
    EXPECT_EQ(got[2], QString());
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
    EXPECT_TRUE(bytes.endsWith(": \n")) << bytes.constData();
    EXPECT_EQ(bytes.count('\n'), 1);
}

TEST_F(CommonFilesTest, WriteLogRejectsNameWithoutFolderAndUnwritableFiles)
{
    EXPECT_THROW(MVCommon::WriteLog(QStringLiteral("log.txt"), QStringLiteral("x")), EArgumentException);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("log.txt")));
    // A folder where the file should be: the line cannot be appended.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken")));
    EXPECT_THROW(MVCommon::WriteLog(path(QStringLiteral("taken")), QStringLiteral("x")), EInOutError);
}

} // namespace
