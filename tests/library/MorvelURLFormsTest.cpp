// HTML and XML link forms, the class-level conversions, the link text in one call, and opening
// links on the desktop through a replaced opener.
#include "MorvelURLTestSupport.h"

#include <Morvel.DesktopOpener.h>
#include <Morvel.Errors.h>
#include <Morvel.URL.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using urltest::LinkFields;

namespace
{

// Prefix that ToXMLLink writes before a link's ID. The size check below pins it at 39 UTF-16 code
// units, so any change to the prefix shows up there.
const QString BookQuery = QStringLiteral("?module=view_books&action=content&b\u0441id=");
// Prefix that StringURLToXMLLink writes before the number it is given. It ends in "id=" and is 37
// code units long.
const QString NumberQuery = QStringLiteral("?module=view_books&action=content&id=");

// Link text of a book link in file "b.mvbh" of book "B". The HTML cases can then vary only the
// chapter and the bookmark.
QString book(const QString &chapter, const QString &bookmark)
{
    return TMorvelURL("b.mvbh", "B", chapter, bookmark).ToString();
}

// The typed constructor takes no bookmark, so it is set afterwards. This lets the cases check
// which HTML form keeps it.
QString webWithBookmark(const QString &url, const QString &bookmark)
{
    TMorvelURL link(url, TURLType::urlWEB);
    link.SetBookmark(bookmark);
    return link.ToString();
}

TEST(MorvelURLForms, HTMLAndXMLFormsOfALink)
{
    // A book link gives its chapter plus the extension. Its bookmark "m" is not appended in this
    // form.
    EXPECT_EQ(TMorvelURL("b", "1", "c12", "m").ToHTMLLink(".html"), "c12.html");
    // A default link has an empty chapter, so only the extension is left.
    EXPECT_EQ(TMorvelURL().ToHTMLLink(".html"), ".html");
    // A web link comes back as its URL, with no extension added.
    EXPECT_EQ(TMorvelURL("http://x/y", TURLType::urlWEB).ToHTMLLink(".html"), "http://x/y");
    // A test link gives its URL unchanged and ignores the ".htm" extension.
    EXPECT_EQ(TMorvelURL("t.mvth", "T").ToHTMLLink(".htm"), "t.mvth");

    EXPECT_EQ(BookQuery.size(), 39);
    EXPECT_EQ(NumberQuery.size(), 37);
    TMorvelURL largest;
    // 4294967295 is the largest 32-bit unsigned value. The expectation shows that the ID is
    // written in full and does not turn into a negative number.
    largest.SetID(4294967295u);
    EXPECT_EQ(largest.ToXMLLink(), BookQuery + "4294967295");
    EXPECT_EQ(TMorvelURL().ToXMLLink(), BookQuery + "0");
    // A typed link gives its URL instead of the query.
    EXPECT_EQ(TMorvelURL("/f.pdf", TURLType::urlFile).ToXMLLink(), "/f.pdf");

    // Links made of identifiers only have no URL, so both forms are empty.
    for (const TMorvelURL &link : {TMorvelURL::CreateWebBook("b1", "c1"), TMorvelURL("t1", "b1", "c1")}) {
        EXPECT_EQ(link.ToHTMLLink(".html"), "");
        EXPECT_EQ(link.ToXMLLink(), "");
    }

    // This conversion takes a signed int, so a negative number keeps its minus sign after the
    // prefix.
    EXPECT_EQ(TMorvelURL::StringURLToXMLLink(-5), NumberQuery + "-5");
    EXPECT_EQ(TMorvelURL::StringURLToXMLLink(2147483647), NumberQuery + "2147483647");
}

// One HTML conversion case: the link text and what each overload of StringURLToHTMLLink should
// return for it.
struct HTMLCase {
    const char *name;
    QString text;
    QString oneArgument;
    QString twoArguments; // with the chapter "c9"
};

TEST(MorvelURLForms, HTMLLinkFromALinkText)
{
    // In the older "$mvln$" case, the text between the two marker sequences becomes the bookmark.
    // The missing chapter is then filled in just as for the current link form.
    const std::vector<HTMLCase> cases = {
        {"empty text: the default book link", "", ".html", "c9.html"},
        {"chapter and bookmark", book("intro", "p3"), "intro.html#p3", "intro.html#p3"},
        {"a chapter of its own ignores the given one", book("intro", ""), "intro.html", "intro.html"},
        {"no chapter takes the given one", book("", "p3"), ".html#p3", "c9.html#p3"},
        {"four encoded blanks are no bookmark", book("intro", "%20%20%20%20"), "intro.html", "intro.html"},
        {"three encoded blanks are a bookmark", book("intro", "%20%20%20"), "intro.html#%20%20%20",
         "intro.html#%20%20%20"},
        {"web link: bookmark only in the one-argument form", webWithBookmark("http://x/y", "top"),
         "http://x/y#top", "http://x/y"},
        {"plain web address", "https://x/y", "https://x/y", "https://x/y"},
        {"plain file path", "/home/a.pdf", "/home/a.pdf", "/home/a.pdf"},
        {"older book link", QStringLiteral("$mvln$00") + QString(50, u'0') + "x##cpb##m##cpe##2", ".html#m",
         "c9.html#m"},
    };
    // Every case runs through both overloads. The second passes "c9" as the chapter to use when
    // the link names none.
    for (const auto &c : cases) {
        EXPECT_EQ(TMorvelURL::StringURLToHTMLLink(c.text), c.oneArgument) << c.name;
        EXPECT_EQ(TMorvelURL::StringURLToHTMLLink(c.text, "c9"), c.twoArguments) << c.name;
    }
}

TEST(MorvelURLForms, IDAndChapterFromALinkText)
{
    // Only the older link form yields a numeric ID here. A current book link, a web address and
    // the empty text all give 0.
    EXPECT_EQ(TMorvelURL::StringURLToID(book("intro", "")), 0u);
    EXPECT_EQ(TMorvelURL::StringURLToID("http://x"), 0u);
    EXPECT_EQ(TMorvelURL::StringURLToID(""), 0u);
    // The digits after "$mvln$01" read as -294967296. Taken as an unsigned 32-bit ID, that is
    // 4294967296 - 294967296 = 4000000000.
    EXPECT_EQ(TMorvelURL::StringURLToID(QStringLiteral("$mvln$01") + "-0294967296" + QString(39, u'0')),
              4000000000u);
    // The chapter comes from a current book link. A plain web address has no chapter and gives the
    // empty string.
    EXPECT_EQ(TMorvelURL::StringURLToChapterID(book("intro", "")), "intro");
    EXPECT_EQ(TMorvelURL::StringURLToChapterID("http://x"), "");
}

TEST(MorvelURLForms, ConversionsPassMalformedTextErrorsOn)
{
    // After the scheme, "0a" is not a two-digit kind, so reading it fails.
    const QString malformed = QStringLiteral("mvl://0a");
    // The conversions let the reader's EConvertError escape instead of returning an empty or zero
    // result.
    EXPECT_THROW(TMorvelURL::StringURLToHTMLLink(malformed), EConvertError);
    EXPECT_THROW(TMorvelURL::StringURLToHTMLLink(malformed, "c"), EConvertError);
    EXPECT_THROW(TMorvelURL::StringURLToID(malformed), EConvertError);
    // The older prefix with nothing after it fails too.
    EXPECT_THROW(TMorvelURL::StringURLToChapterID(QStringLiteral("$mvln$")), EConvertError);
}

// Pairs a one-call link-text builder with the constructor whose ToString it must equal.
struct OneCallCase {
    const char *name;
    std::function<QString()> oneCall;
    std::function<TMorvelURL()> constructor;
    QString start; // how the text begins: the kind, popup and border digits
};

TEST(MorvelURLForms, LinkTextInOneCallMatchesTheConstructor)
{
    const TRect rect{10, 20, 110, 70};
    const std::vector<OneCallCase> cases = {
        {"book", [] { return TMorvelURL::CreateURLString("b", "12", "c3", "m"); },
         [] { return TMorvelURL("b", "12", "c3", "m"); }, "mvl://0002"},
        {"book in a popup", [&] { return TMorvelURL::CreateURLString("b", "12", "c3", "m", true, rect); },
         [&] { return TMorvelURL("b", "12", "c3", "m", true, rect); }, "mvl://0012"},
        {"test", [] { return TMorvelURL::CreateURLString("t", "T1"); }, [] { return TMorvelURL("t", "T1"); },
         "mvl://0102"},
        {"test in a popup", [&] { return TMorvelURL::CreateURLString("t", "T1", true, rect); },
         [&] { return TMorvelURL("t", "T1", true, rect); }, "mvl://0112"},
        {"typed", [] { return TMorvelURL::CreateURLString("/f", TURLType::urlFile); },
         [] { return TMorvelURL("/f", TURLType::urlFile); }, "mvl://0300"},
        {"typed in a popup",
         [&] { return TMorvelURL::CreateURLString("http://x", TURLType::urlWEB, true, rect); },
         [&] { return TMorvelURL("http://x", TURLType::urlWEB, true, rect); }, "mvl://0210"},
        {"web test", [] { return TMorvelURL::CreateURLString("t9", "b1", "c1"); },
         [] { return TMorvelURL("t9", "b1", "c1"); }, "mvl://0502"},
        {"web book", [] { return TMorvelURL::CreateWebBookURLString("b1", "c1"); },
         [] { return TMorvelURL::CreateWebBook("b1", "c1"); }, "mvl://0402"},
    };
    // The one-call text must match the constructed link's text exactly, and its start pins the
    // header digits.
    for (const auto &c : cases) {
        const QString text = c.oneCall();
        EXPECT_EQ(text, c.constructor().ToString()) << c.name;
        EXPECT_TRUE(text.startsWith(c.start)) << c.name;
    }
}

// ---------------------------------------------------------------------------------------------
// Opening on the desktop

class RecordingOpener : public DesktopOpener
{
public:
    // Each call is recorded as its kind and argument, in call order, and nothing is actually
    // opened.
    void OpenUrl(const QString &url) override { calls.push_back({"url", url}); }
    void OpenFile(const QString &fileName) override { calls.push_back({"file", fileName}); }

    std::vector<std::pair<QString, QString>> calls;
};

// Installs a fresh recording opener as the current one before each test and clears it afterwards,
// so no later test opens through it.
class MorvelURLOpening : public ::testing::Test
{
protected:
    void SetUp() override { DesktopOpener::SetCurrent(opener); }
    void TearDown() override { DesktopOpener::SetCurrent(nullptr); }

    // Shared ownership lets the fixture keep reading the recorded calls while the opener is
    // installed as current.
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
};

TEST_F(MorvelURLOpening, OpenBrowserHandsOnTheURLUnchangedAndSkipsAnEmptyOne)
{
    // An empty URL never reaches the opener.
    TMorvelURL::OpenBrowser("");
    EXPECT_TRUE(opener->calls.empty());

    // Blanks, quotes and shell characters pass through untouched: the opener receives the very
    // text it was given.
    TMorvelURL::OpenBrowser("http://x/a b?q=1&r=\"2\"");
    TMorvelURL::OpenBrowser("not a url; rm -rf ~");
    const std::vector<std::pair<QString, QString>> expected = {{"url", "http://x/a b?q=1&r=\"2\""},
                                                               {"url", "not a url; rm -rf ~"}};
    EXPECT_EQ(opener->calls, expected);
}

TEST_F(MorvelURLOpening, OpenFileHandsOnEveryNameTheEmptyOneIncluded)
{
    // Unlike OpenBrowser, OpenFile passes even an empty name on. Its second argument never reaches
    // the opener.
    TMorvelURL::OpenFile("", "ignored");
    TMorvelURL::OpenFile("/no/such/manual.pdf", "");
    const std::vector<std::pair<QString, QString>> expected = {{"file", ""}, {"file", "/no/such/manual.pdf"}};
    EXPECT_EQ(opener->calls, expected);
}

// The xdg-open opener, pointed at a script that records its arguments: the text arrives as one
// argument, exactly as given: no shell splits or expands it.
TEST(XdgDesktopOpenerTest, StartsTheProgramWithTheTextAsItsOnlyArgument)
{
    // The directory and the script in it are deleted when dir goes out of scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = dir.filePath("opener.sh");
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The script writes its argument count and first argument to a temporary file, then
        // renames that file. The poller therefore never reads a half-written result.
        file.write(
            "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > \"$0.$#.tmp\" && mv \"$0.$#.tmp\" \"$0.out\"\n");
        file.close();
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // Polls every 20 ms for up to 10 seconds until the output equals the expected text. A match
    // deletes the file, so the next wait cannot see stale output.
    const auto waitForOutput = [&](const QString &expected) {
        QFile out(script + ".out");
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            if (out.open(QIODevice::ReadOnly)) {
                const QString text = QString::fromUtf8(out.readAll());
                out.close();
                if (text == expected) {
                    out.remove();
                    return true;
                }
            }
            QThread::msleep(20);
        }
        return false;
    };

    // The opener is given the script as the program it starts.
    XdgDesktopOpener opener(script);
    // The text holds blanks, quotes, a semicolon, a command substitution and a non-ASCII
    // character, each of which a shell would split, end or expand.
    const QString tricky = QStringLiteral("a b'; touch pwned; \"$(x)\" \u0436");
    opener.OpenUrl(tricky);
    // The leading "1" is the argument count, so the whole text arrived as one argument.
    EXPECT_TRUE(waitForOutput("1\n" + tricky));
    opener.OpenFile("");
    // An empty file name is still passed, as one empty argument.
    EXPECT_TRUE(waitForOutput("1\n"));
}

} // namespace
