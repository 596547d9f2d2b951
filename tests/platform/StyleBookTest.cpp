// Style files: what loads, and what is refused with the item left at the default look.
#include "TestSupport.h"

#include <ui/StyleBook.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

struct StyleCase {
    const char *name;
    QByteArray bytes;
    bool loads;
};

void PrintTo(const StyleCase &c, std::ostream *out)
{
    *out << c.name;
}

class StyleBookTest : public ::testing::TestWithParam<StyleCase>
{
protected:
    QTemporaryDir dir;
};

TEST_P(StyleBookTest, LoadsOnlyUsableSheets)
{
    const StyleCase &c = GetParam();
    const QString path = dir.filePath(QString::fromLatin1(c.name) + ".style");
    ASSERT_TRUE(testsupport::writeAll(path, c.bytes));

    StyleBook book;
    if (c.loads) {
        ASSERT_NO_THROW(book.LoadFromFile(path));
        EXPECT_EQ(book.Style(), QString::fromUtf8(c.bytes));
    } else {
        EXPECT_THROW(book.LoadFromFile(path), EStyleLoadError);
        EXPECT_TRUE(book.Style().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, StyleBookTest,
    ::testing::Values(StyleCase{"dark", "QWidget { background: #202124; color: #e8eaed; }\n", true},
                      StyleCase{"comment", "/* Ünïcode comment */\nQLabel { color: red; }", true},
                      StyleCase{"empty", "", false}, StyleCase{"blank", " \n\t\n", false},
                      StyleCase{"binary", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false},
                      StyleCase{"latin1", "QWidget { font-family: \"Caf\xe9\"; }", false},
                      StyleCase{"unclosed", "QWidget { color: red; ", false},
                      StyleCase{"words", "hello world", false}),
    [](const ::testing::TestParamInfo<StyleCase> &info) { return std::string(info.param.name); });

TEST(StyleBook, MissingUnreadableAndFolderAreRefused)
{
    QTemporaryDir dir;
    StyleBook book;
    EXPECT_THROW(book.LoadFromFile(dir.filePath("absent.style")), EStyleLoadError);

    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.style"));
    EXPECT_THROW(book.LoadFromFile(dir.filePath("folder.style")), EStyleLoadError);

    const QString locked = dir.filePath("locked.style");
    ASSERT_TRUE(testsupport::writeAll(locked, "QWidget { color: red; }"));
    QFile::setPermissions(locked, QFileDevice::Permissions());
    if (QFile(locked).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with rights that read any file";
    EXPECT_THROW(book.LoadFromFile(locked), EStyleLoadError);
}

TEST(StyleBook, FailedLoadEmptiesTheItem)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.style");
    const QString bad = dir.filePath("bad.style");
    ASSERT_TRUE(testsupport::writeAll(good, "QWidget { color: red; }"));
    ASSERT_TRUE(testsupport::writeAll(bad, ""));
    StyleBook book;
    book.LoadFromFile(good);
    ASSERT_FALSE(book.Style().isEmpty());
    EXPECT_THROW(book.LoadFromFile(bad), EStyleLoadError);
    EXPECT_TRUE(book.Style().isEmpty());
}

} // namespace
