// Style files: what loads, and what is refused with the item left at the default look.
#include "QStringPrinter.h"
#include "TestSupport.h"

#include <ui/StyleBook.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// One style file for the parameterised test: its name (used for the file name and the test name),
// its raw bytes, and whether loading must succeed.
struct StyleCase {
    const char *name;
    QByteArray bytes;
    bool loads;
};

// Lets gtest show only the case name in failure output instead of dumping the bytes.
void PrintTo(const StyleCase &c, std::ostream *out)
{
    *out << c.name;
}

class StyleBookTest : public ::testing::TestWithParam<StyleCase>
{
protected:
    // Each test instance gets its own temporary folder, which is removed with the fixture.
    QTemporaryDir dir;
};

TEST_P(StyleBookTest, LoadsOnlyUsableSheets)
{
    const StyleCase &c = GetParam();
    // The file is named after the case, with the .style ending, so each case writes to its own
    // path.
    const QString path = dir.filePath(QString::fromLatin1(c.name) + ".style");
    ASSERT_TRUE(testsupport::writeAll(path, c.bytes));

    StyleBook book;
    if (c.loads) {
        ASSERT_NO_THROW(book.LoadFromFile(path));
        // A sheet that loads is kept exactly as written, decoded as UTF-8, so the non-ASCII
        // comment case must come back unchanged.
        EXPECT_EQ(book.Style(), QString::fromUtf8(c.bytes));
    } else {
        // A refused file must also leave the book with no style, not a partial one.
        EXPECT_THROW(book.LoadFromFile(path), EStyleLoadError);
        EXPECT_TRUE(book.Style().isEmpty());
    }
}

// The last argument names each generated test after its case, for example StyleBookTest/dark.
INSTANTIATE_TEST_SUITE_P(
    Files, StyleBookTest,
    ::testing::Values(StyleCase{"dark", "QWidget { background: #202124; color: #e8eaed; }\n", true},
                      StyleCase{"comment", "/* Ünïcode comment */\nQLabel { color: red; }", true},
                      StyleCase{"empty", "", false}, StyleCase{"blank", " \n\t\n", false},
                      StyleCase{"binary", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false},
                      StyleCase{"latin1", "QWidget { font-family: \"Caf\xe9\"; }", false},
                      StyleCase{"unclosed", "QWidget { color: red; ", false},
                      StyleCase{"words", "hello world", false},
                      StyleCase{"bodyOnly", "{ color: red }", false},
                      StyleCase{"spacedBodyOnly", "\n  { color: red; }\n", false}),
    [](const ::testing::TestParamInfo<StyleCase> &info) { return std::string(info.param.name); });

// A refused path here is one that cannot be read at all, not one whose content is wrong.
TEST(StyleBook, MissingUnreadableAndFolderAreRefused)
{
    QTemporaryDir dir;
    StyleBook book;
    EXPECT_THROW(book.LoadFromFile(dir.filePath("absent.style")), EStyleLoadError);

    // A folder whose name ends in .style must still be refused.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.style"));
    EXPECT_THROW(book.LoadFromFile(dir.filePath("folder.style")), EStyleLoadError);

    const QString locked = dir.filePath("locked.style");
    ASSERT_TRUE(testsupport::writeAll(locked, "QWidget { color: red; }"));
    // Clears every permission bit. If the file can still be opened, as with administrator rights,
    // the refusal cannot be shown, so the test is skipped.
    QFile::setPermissions(locked, QFileDevice::Permissions());
    if (QFile(locked).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with rights that read any file";
    EXPECT_THROW(book.LoadFromFile(locked), EStyleLoadError);
}

// Bytes whose device claims another size: a file that grew after its size was looked at, or a
// /proc file, which reports 0 whatever it holds.
class ClaimedSizeDevice : public QBuffer
{
public:
    // The buffer is opened for reading at once, so the reader gets a ready device whose size()
    // gives the claimed value, not the real length.
    ClaimedSizeDevice(const QByteArray &bytes, qint64 claimed) : m_claimed(claimed)
    {
        setData(bytes);
        open(QIODevice::ReadOnly);
    }
    qint64 size() const override { return m_claimed; }

private:
    qint64 m_claimed;
};

TEST(StyleBook, NoMoreThanTheLimitIsReadWhateverTheSizeClaims)
{
    const QByteArray sheet = "QWidget { color: red; }\n";
    // Padded with blanks, so that the first MaxFileSize bytes alone would pass for a good sheet.
    const QByteArray atLimit = sheet + QByteArray(StyleBook::MaxFileSize - sheet.size(), ' ');
    // One byte past the limit; the blank padding means only the length, not the content, can make
    // this refused.
    const QByteArray overLimit = atLimit + ' ';
    const struct {
        const char *name;
        qint64 claimed;
        QByteArray bytes;
        bool loads;
    } cases[] = {
        {"grown", sheet.size(), overLimit, false},
        {"sizeZero", 0, overLimit, false},
        {"grownToTheLimit", sheet.size(), atLimit, true},
        {"sizeZeroAtTheLimit", 0, atLimit, true},
    };
    // The "grown" and "sizeZero" cases claim a small or zero size yet hold more than the limit.
    // They pass only if the reader counts what it actually reads instead of trusting size().
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ClaimedSizeDevice device(c.bytes, c.claimed);
        StyleBook book;
        if (c.loads) {
            ASSERT_NO_THROW(book.LoadFromDevice(device, "grown.style"));
            // Compared with == so that a failure prints only the two lengths below, not strings of
            // MaxFileSize characters.
            EXPECT_TRUE(book.Style() == QString::fromUtf8(c.bytes))
                << "read " << book.Style().size() << " of " << c.bytes.size() << " characters";
        } else {
            try {
                book.LoadFromDevice(device, "grown.style");
                ADD_FAILURE() << "loaded";
            } catch (const EStyleLoadError &e) {
                // The refusal must be for size ("larger than"), not for some other reason.
                EXPECT_TRUE(e.Message().contains("larger than")) << e.Message().toStdString();
            }
            EXPECT_TRUE(book.Style().isEmpty());
        }
    }
}

// A /proc file reports the size 0 yet has text: it is read, and refused for what it holds.
TEST(StyleBook, FileOfSizeZeroIsReadNotTrusted)
{
    const QString status = QStringLiteral("/proc/self/status");
    // Runs only where this file exists and reports a size of 0.
    if (!QFileInfo(status).isFile() || QFileInfo(status).size() != 0)
        GTEST_SKIP() << "no /proc file of size 0 here";
    StyleBook book;
    try {
        book.LoadFromFile(status);
        ADD_FAILURE() << "loaded";
    } catch (const EStyleLoadError &e) {
        // The error is about content, which shows the text was read despite the zero size.
        EXPECT_TRUE(e.Message().endsWith("not a style sheet")) << e.Message().toStdString();
    }
}

// Qt reports a sheet it cannot parse only as a warning; logging rules that switch warnings off
// must not switch the check off with them.
TEST(StyleBook, SheetsAreCheckedWithQtWarningsSwitchedOff)
{
    // Switches off warnings in the default logging category for the checks below.
    QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false"));
    // The stray closing brace makes the sheet unparseable.
    EXPECT_EQ(StyleBook::CheckStyleSheet("QLabel { color: red; } }"),
              QStringLiteral("the file is not a style sheet"));
    EXPECT_EQ(StyleBook::CheckStyleSheet("QLabel { color: red; }"), QString());
    // The check must not leave the filter rules changed.
    EXPECT_FALSE(QLoggingCategory::defaultCategory()->isWarningEnabled());
    // Resets the logging rules so later tests log warnings as usual.
    QLoggingCategory::setFilterRules(QString());
}

TEST(StyleBook, FailedLoadEmptiesTheItem)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.style");
    const QString bad = dir.filePath("bad.style");
    ASSERT_TRUE(testsupport::writeAll(good, "QWidget { color: red; }"));
    ASSERT_TRUE(testsupport::writeAll(bad, ""));
    StyleBook book;
    // A good load comes first, so an empty style afterwards proves the failed load cleared it, not
    // that it was never set.
    book.LoadFromFile(good);
    ASSERT_FALSE(book.Style().isEmpty());
    EXPECT_THROW(book.LoadFromFile(bad), EStyleLoadError);
    EXPECT_TRUE(book.Style().isEmpty());
}

} // namespace
