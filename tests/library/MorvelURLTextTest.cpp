// The "mvl://" link text: constructors, writer, reader, the plain web-or-file rule, and a fixed-seed
// fuzz of both readers.
#include "MorvelURLTestSupport.h"

#include <Morvel.Errors.h>
#include <Morvel.URL.h>

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

using urltest::BusyLink;
using urltest::LinkFields;
using urltest::SameLink;
using urltest::Zeros;

namespace
{

// The 40 code units before the chapter length.
QString header(const QString &kind, const QString &popup, const QString &border,
               const QString &left = Zeros(5), const QString &top = Zeros(5), const QString &width = Zeros(5),
               const QString &height = Zeros(5), const QString &reserved = Zeros(10))
{
    // The header is 6 units of scheme, 2 of kind, 1 popup digit, 1 border digit, four 5-unit
    // numbers (left, top, width, height) and 10 reserved units.
    return QStringLiteral("mvl://") + kind + popup + border + left + top + width + height + reserved;
}

const QString NoTexts = QStringLiteral("000000000000000000"); // six empty texts

// ---------------------------------------------------------------------------------------------
// Constructors

struct ConstructorCase {
    const char *name;
    std::function<TMorvelURL()> make;
    // The fields the constructed link should hold, compared through SameLink.
    LinkFields expected;
};

TEST(MorvelURLConstructors, EachConstructorSetsItsFieldsOverItsStartingLink)
{
    const TRect rect{10, 20, 110, 70};
    // The fields the book constructor sets over the defaults. The test constructor instead sets
    // the kind urlTest, the URL and the test ID.
    const LinkFields book = LinkFields().Url("b").Book("12").Chapter("c3").Bookmark("m");
    const LinkFields test = LinkFields().Type(TURLType::urlTest).Url("t.mvth").Test("T1");
    const std::vector<ConstructorCase> cases = {
        {"defaults", [] { return TMorvelURL(); }, LinkFields()},
        {"empty text gives the defaults", [] { return TMorvelURL(QString()); }, LinkFields()},
        {"book", [] { return TMorvelURL("b", "12", "c3", "m"); }, book},
        {"book in a popup", [&] { return TMorvelURL("b", "12", "c3", "m", true, rect); },
         LinkFields(book).Popup(true).Rect(rect)},
        {"test", [] { return TMorvelURL("t.mvth", "T1"); }, test},
        {"test in a popup", [&] { return TMorvelURL("t.mvth", "T1", true, rect); },
         LinkFields(test).Popup(true).Rect(rect)},
        // The two typed constructors start from an all-zero link: no border.
        {"typed", [] { return TMorvelURL("/a b", TURLType::urlFile); },
         LinkFields().Type(TURLType::urlFile).Url("/a b").Border(TWindowBorderStyle::wbsNone)},
        {"typed in a popup", [&] { return TMorvelURL("http://x", TURLType::urlWEB, true, rect); },
         LinkFields()
             .Type(TURLType::urlWEB)
             .Url("http://x")
             .Border(TWindowBorderStyle::wbsNone)
             .Popup(true)
             .Rect(rect)},
        {"web book", [] { return TMorvelURL::CreateWebBook("b1", "c1"); },
         LinkFields().Type(TURLType::urlBookWEB).Book("b1").Chapter("c1")},
        {"web test", [] { return TMorvelURL("t9", "b1", "c1"); },
         LinkFields().Type(TURLType::urlTestWEB).Test("t9").Book("b1").Chapter("c1")},
    };
    // Each built link is compared with a link made from its expected fields.
    for (const auto &c : cases)
        EXPECT_TRUE(SameLink(c.make(), c.expected.Make())) << c.name;
}

TEST(MorvelURLConstructors, TextConstructorReadsTheTextAndRaisesOnAMalformedOne)
{
    // The text holds kind 01, popup 1, border 3 and chapter "c3", followed by five empty texts of
    // three zero digits each.
    const TMorvelURL link(header("01", "1", "3") + "002c3" + "000000000000000");
    EXPECT_EQ(link.URLType(), TURLType::urlTest);
    EXPECT_EQ(link.ChapterID(), "c3");
    EXPECT_EQ(TMorvelURL("http://x").URLType(), TURLType::urlWEB);
    // "xx" is not a number, so the constructor lets EConvertError escape.
    EXPECT_THROW(TMorvelURL(QStringLiteral("mvl://xx")), EConvertError);
}

// ---------------------------------------------------------------------------------------------
// Writer

struct WriterCase {
    const char *name;
    std::function<TMorvelURL()> make;
    QString expected;
};

// Texts follow the header, each as a 3-digit length and the text itself, in the order chapter,
// book, test, URL, params, bookmark. For example, the book case writes "002c3", "00212", "000",
// "001b", "000", "001m".
TEST(MorvelURLWriter, WritesTheFixedHeaderAndTheLengthPrefixedTexts)
{
    const QString longText(1000, u'x');
    const QString longestText(999, u'y');
    // Lengths count UTF-16 code units, so the one emoji chapter is written with length 002.
    // Unreadable numbers are written as one "*" per unit of their width.
    const std::vector<WriterCase> cases = {
        {"defaults: 58 code units", [] { return TMorvelURL(); }, "mvl://0002" + Zeros(48)},
        {"book", [] { return TMorvelURL("b", "12", "c3", "m"); },
         header("00", "0", "2") + "002c3" + "00212" + "000" + "001b" + "000" + "001m"},
        {"test in a popup",
         [] {
             // The right and bottom edges are written as width and height: 110 - 10 = 100 and 70 -
             // 20 = 50.
             return TMorvelURL("t.x", "T1", true, TRect{10, 20, 110, 70});
         },
         header("01", "1", "2", "00010", "00020", "00100", "00050") + "000000002T1003t.x000000"},
        {"typed link has no border", [] { return TMorvelURL("/a b", TURLType::urlFile); },
         header("03", "0", "0") + "000000000004/a b000000"},
        {"typed link in a popup",
         [] {
             // Edges {1, 2, 4, 8} give width 4 - 1 = 3 and height 8 - 2 = 6.
             return TMorvelURL("u", TURLType::urlWEB, true, TRect{1, 2, 4, 8});
         },
         header("02", "1", "0", "00001", "00002", "00003", "00006") + "000000000001u000000"},
        {"web book", [] { return TMorvelURL::CreateWebBook("b1", "c1"); },
         header("04", "0", "2") + "002c1002b1000000000000"},
        {"web test", [] { return TMorvelURL("t9", "b1", "c1"); },
         header("05", "0", "2") + "002c1002b1002t9000000000"},
        {"params, and lengths count UTF-16 code units",
         [] { return LinkFields().Chapter("\U0001F600").Params("p=1").Make(); },
         header("00", "0", "2") + "002\U0001F600" + "000000000003p=1000"},
        {"every border style", [] { return LinkFields().Border(TWindowBorderStyle::wbsSizeToolWin).Make(); },
         header("00", "0", "4") + NoTexts},
        {"largest numbers that fit",
         [] {
             // Right 199998 minus left 99999 gives width 99999, the largest value five digits
             // hold.
             return LinkFields().Rect({99999, 0, 99999 + 99999, 99999}).Make();
         },
         header("00", "0", "2", "99999", "00000", "99999", "99999") + NoTexts},
        {"negative numbers keep their sign within the width",
         [] {
             // Left -5 is written "-0005". Width -6 - (-5) = -1 gives "-0001", and height 0 -
             // (-9999) = 9999 gives "09999".
             return LinkFields().Rect({-5, -9999, -6, 0}).Make();
         },
         header("00", "0", "2", "-0005", "-9999", "-0001", "09999") + NoTexts},
        {"numbers beyond the width are marked unreadable",
         [] {
             // Left 100000 and top -10000 each need six units. Height is 90000 - (-10000) =
             // 100000, also too wide, while width 0 fits.
             return LinkFields().Rect({100000, -10000, 100000, -10000 + 100000}).Make();
         },
         header("00", "0", "2", "*****", "*****", "00000", "*****") + NoTexts},
        {"an edge difference beyond 32 bits is marked too",
         [] {
             // The left edge is already too wide. Max minus min is 4294967295, which does not fit
             // in 32 bits, so the width is marked as well.
             return LinkFields()
                 .Rect({std::numeric_limits<qint32>::min(), 0, std::numeric_limits<qint32>::max(), 0})
                 .Make();
         },
         header("00", "0", "2", "*****", "00000", "*****", "00000") + NoTexts},
        {"longest text", [] { return TMorvelURL(QString(999, u'y'), TURLType::urlFile); },
         header("03", "0", "0") + "000000000999" + longestText + "000000"},
        {"a text beyond 999 code units gets an unreadable length",
         [] { return TMorvelURL(QString(1000, u'x'), TURLType::urlFile); },
         header("03", "0", "0") + "000000000***" + longText + "000000"},
        {"a kind beyond the width", [] { return LinkFields().Type(TURLType(150)).Make(); },
         header("**", "0", "2") + NoTexts},
    };
    for (const auto &c : cases) {
        const QString text = c.make().ToString();
        EXPECT_EQ(text, c.expected) << c.name;
    }
    // The 58 units are the 40-unit header plus six 3-digit lengths. The book link adds "c3", "12",
    // "b" and "m", six more units, for 64.
    EXPECT_EQ(TMorvelURL().ToString().size(), 58);
    EXPECT_EQ(TMorvelURL("b", "12", "c3", "m").ToString().size(), 64);
}

// ---------------------------------------------------------------------------------------------
// Reader

struct ReaderCase {
    const char *name;
    LinkFields start;
    QString text;
    LinkFields expected;
};

// A plain web address reads to kind urlWEB with the text as URL. Every other field keeps its
// default.
LinkFields web(const QString &url)
{
    return LinkFields().Type(TURLType::urlWEB).Url(url);
}

// Any other plain text reads to kind urlFile with the text unchanged as URL.
LinkFields file(const QString &url)
{
    return LinkFields().Type(TURLType::urlFile).Url(url);
}

TEST(MorvelURLReader, ReadsLinkTextsWebAddressesAndFilePaths)
{
    // Starting reads from BusyLink shows which fields a read overwrites and which it leaves as
    // they were.
    const LinkFields busy = BusyLink();
    // The header of a default link over the busy one: only the texts are left.
    const LinkFields busyTexts = LinkFields(busy)
                                     .Type(TURLType::urlBook)
                                     .Popup(false)
                                     .Border(TWindowBorderStyle::wbsSizeable)
                                     .Rect({});
    const std::vector<ReaderCase> cases = {
        {"book text",
         {},
         header("00", "0", "2") + "002c3" + "00212" + "000" + "001b" + "000" + "001m",
         LinkFields().Chapter("c3").Book("12").Url("b").Bookmark("m")},
        {"header fields; popup digit 7 is true",
         {},
         header("01", "7", "4", "00010", "00020", "00100", "00050") + NoTexts,
         LinkFields()
             .Type(TURLType::urlTest)
             .Popup(true)
             .Border(TWindowBorderStyle::wbsSizeToolWin)
             .Rect({10, 20, 110, 70})},
        {"negative numbers",
         {},
         header("00", "0", "2", "-0005", "-9999", "-0001", "09999") + NoTexts,
         LinkFields().Rect({-5, -9999, -6, 0})},
        {"reserved field and trailing text are ignored",
         {},
         header("03", "0", "0", Zeros(5), Zeros(5), Zeros(5), Zeros(5), "abc*-xyz!?") + NoTexts + "tail",
         LinkFields().Type(TURLType::urlFile).Border(TWindowBorderStyle::wbsNone)},
        {"a bookmark longer than the rest of the text takes the rest",
         {},
         header("00", "0", "2") + "000000000000000" + "010ab",
         LinkFields().Bookmark("ab")},
        {"empty texts, and the ID, keep their values", busy, header("00", "0", "2") + NoTexts, busyTexts},
        {"a negative length keeps the text and steps back", busy, header("00", "0", "2") + "-03xyz",
         busyTexts},
        {"texts with any characters",
         {},
         header("00", "0", "2") + "003a\nb" + "0050001x" + "000" + "002\U0001F600" + "000" + "000",
         LinkFields().Chapter("a\nb").Book("0001x").Url("\U0001F600")},
        {"the scheme in capitals is a file path", busy, "MVL://0002" + Zeros(48),
         LinkFields(busy).Type(TURLType::urlFile).Url("MVL://0002" + Zeros(48))},
        {"web prefix in any case", busy, "HTTP://Example.com/A B",
         LinkFields(busy).Type(TURLType::urlWEB).Url("HTTP://Example.com/A B")},
        {"https", {}, "Https:x", web("Https:x")},
        {"mailto", {}, "MailTo:a@b", web("MailTo:a@b")},
        {"ftp", {}, "ftp:host", web("ftp:host")},
        {"module query", {}, "?module=view", web("?module=view")},
        {"a leading blank makes a file path", {}, " http://x", file(" http://x")},
        {"a prefix inside the text makes a file path", {}, "see http://x", file("see http://x")},
        {"no colon makes a file path", {}, "http", file("http")},
        {"a path", {}, "/home/u/a.pdf", file("/home/u/a.pdf")},
        {"the empty text is an empty file path", busy, "", LinkFields(busy).Type(TURLType::urlFile).Url("")},
        {"blanks are a file path", {}, "   ", file("   ")},
    };
    // Each read starts from c.start, so the expected fields also show what the text left
    // untouched.
    for (const auto &c : cases) {
        TMorvelURL link = c.start.Make();
        ASSERT_NO_THROW(link.FromString(c.text)) << c.name;
        EXPECT_TRUE(SameLink(link, c.expected.Make())) << c.name;
    }
}

TEST(MorvelURLReader, MalformedTextsRaiseConvertErrorAndKeepWhatWasStoredBefore)
{
    const LinkFields busy = BusyLink();
    const std::vector<urltest::ReadFailure> cases = {
        {"kind not a number", header("xx", "0", "2") + NoTexts, "'xx' is not a valid integer value", busy},
        {"kind outside the link types", header("09", "0", "2") + NoTexts, "'09' is not a valid link type",
         busy},
        {"negative kind", header("-1", "0", "2") + NoTexts, "'-1' is not a valid link type", busy},
        {"popup flag not a digit", header("01", "a", "2") + NoTexts, "'a' is not a valid boolean value",
         LinkFields(busy).Type(TURLType::urlTest)},
        {"the scheme alone", "mvl://", "'' is not a valid integer value", busy},
        {"text ends before the popup flag", "mvl://0", "'' is not a valid boolean value",
         LinkFields(busy).Type(TURLType::urlBook)},
        {"border outside the border styles", header("05", "0", "7") + NoTexts,
         "'7' is not a valid window border style", LinkFields(busy).Type(TURLType::urlTestWEB).Popup(false)},
        {"width unreadable", header("00", "0", "1", "00001", "00002", "*****") + NoTexts,
         "'*****' is not a valid integer value",
         LinkFields(busy)
             .Type(TURLType::urlBook)
             .Popup(false)
             .Border(TWindowBorderStyle::wbsSingle)
             .Rect({1, 2, 300, 400})},
        {"header only: the book identifier length is missing",
         header("01", "1", "3", "00001", "00002", "00003", "00004") + "000",
         "'' is not a valid integer value",
         LinkFields(busy)
             .Type(TURLType::urlTest)
             .Popup(true)
             .Border(TWindowBorderStyle::wbsToolWindow)
             .Rect({1, 2, 4, 6})},
        {"a later length unreadable", header("00", "0", "2") + "002c3" + "0x1",
         "'0x1' is not a valid integer value",
         LinkFields(busy)
             .Type(TURLType::urlBook)
             .Popup(false)
             .Border(TWindowBorderStyle::wbsSizeable)
             .Rect({})
             .Chapter("c3")},
        // Stepping back before the start cuts from position 1 on.
        {"a negative length steps back past the start", header("00", "0", "2") + "-99",
         "'mvl' is not a valid integer value",
         LinkFields(busy)
             .Type(TURLType::urlBook)
             .Popup(false)
             .Border(TWindowBorderStyle::wbsSizeable)
             .Rect({})},
        {"a text the writer could not fit", header("03", "0", "0") + "000000000***" + QString(1000, u'x'),
         "'***' is not a valid integer value",
         LinkFields(busy).Type(TURLType::urlFile).Popup(false).Border(TWindowBorderStyle::wbsNone).Rect({})},
        {"older link text goes to its own reader", "$mvln$http://x", "'' is not a valid integer value", busy},
    };
    urltest::ExpectReadFailures(busy, cases);
}

TEST(MorvelURLReader, TextsWrittenWithinTheLimitsReadBackUnchanged)
{
    // These fields sit at the limits of the text. The second link's edges give width 90000 -
    // (-9999) = 99999 and height 90000 - 99999 = -9999. Other links carry a 999-unit URL, a
    // surrogate pair, and texts that contain the link prefixes.
    const std::vector<LinkFields> links = {
        LinkFields(),
        LinkFields()
            .Type(TURLType::urlTestWEB)
            .Popup(true)
            .Border(TWindowBorderStyle::wbsNone)
            .Rect({-9999, 99999, -9999 + 99999, 99999 - 9999})
            .Chapter("ch")
            .Book("bk")
            .Test("ts")
            .Url(QString(999, u'u'))
            .Params("a=1&b=2")
            .Bookmark("\U0001F600 mark"),
        web("mvl://0002 inside").Border(TWindowBorderStyle::wbsSingle),
        file("$mvln$ inside").Border(TWindowBorderStyle::wbsSizeToolWin),
        LinkFields()
            .Type(TURLType::urlBookWEB)
            .Border(TWindowBorderStyle::wbsToolWindow)
            .Rect({-1, -1, -2, -2}),
    };
    // Writing a link and reading the text into a default link must give back the same fields.
    for (const auto &fields : links) {
        const QString text = fields.Make().ToString();
        TMorvelURL read;
        ASSERT_NO_THROW(read.FromString(text)) << text.toStdString();
        EXPECT_TRUE(SameLink(read, fields.Make())) << text.toStdString();
    }
}

// ---------------------------------------------------------------------------------------------
// Fuzz: whatever the text, the readers either read it or raise EConvertError.

class LinkFuzz
{
public:
    // A fixed seed makes every run draw the same numbers, so a failing text can be reproduced.
    explicit LinkFuzz(unsigned seed) : m_random(seed) {}

    // Both ends are included. A new distribution on each call is enough, since the engine holds
    // the state.
    int Number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    // Number(1, 100) <= percent holds for exactly percent of the 100 values; for example,
    // Chance(5) is true on 1 to 5.
    bool Chance(int percent) { return Number(1, 100) <= percent; }

    QChar Character()
    {
        // The emoji is two code units, so picking a single index can return one half of its
        // surrogate pair.
        static const QString alphabet = QStringLiteral("0123456789-*+ #$mvlncpbe/\\.%:?hHtT\n\U0001F600");
        // In one draw out of twenty, the character is any of the 65536 code units.
        if (Chance(5))
            return QChar(char16_t(Number(0, 0xFFFF))); // lone surrogates included
        return alphabet.at(Number(0, int(alphabet.size()) - 1));
    }

    QString Text(int maxLength)
    {
        QString text;
        // The length runs from 0 to maxLength inclusive, so empty texts occur.
        const int length = Number(0, maxLength);
        for (int i = 0; i < length; ++i)
            text += Character();
        return text;
    }

    // Mostly numbers the link text holds, sometimes ones it cannot.
    qint32 EdgeNumber()
    {
        // Of all draws, 90% fit the text: half spread over the whole range and half near zero.
        // Another 5% are 100000 or -10000, one past each end, and the last 5% are any int.
        if (Chance(90))
            return Chance(50) ? Number(-9999, 99999) : Number(-10, 10);
        if (Chance(50))
            return Chance(50) ? 100000 : -10000;
        return Number(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    }

    LinkFields Link()
    {
        LinkFields f;
        // About one link in twenty gets a kind, and separately a border, beyond what the reader
        // accepts, so its refusals get exercised.
        f.type = TURLType(Chance(95) ? Number(0, 5) : Number(6, 255));
        f.popup = Chance(50);
        f.border = TWindowBorderStyle(Chance(95) ? Number(0, 4) : Number(5, 255));
        const qint32 left = EdgeNumber();
        const qint32 top = EdgeNumber();
        // The right edge is summed in 64 bits before the cast, so the sum itself cannot overflow.
        // The width drawn ranges over -9999..99999.
        f.rect = {left, top, qint32(qint64(left) + Number(-9999, 99999)),
                  Chance(90) ? qint32(qint64(top) + Number(0, 500)) : EdgeNumber()};
        for (QString *text : {&f.chapterID, &f.bookID, &f.testID, &f.url, &f.params, &f.bookmark})
            *text = Chance(1) ? QString(Number(998, 1001), u'z') : Text(12);
        return f;
    }

    QString Mutate(QString text)
    {
        // Makes one to four edits. Each one replaces, inserts, removes up to five units at a
        // random spot, or truncates the text.
        const int mutations = Number(1, 4);
        for (int i = 0; i < mutations; ++i) {
            // On an empty text the spot is 0, where only an insert changes anything.
            const int at = text.isEmpty() ? 0 : Number(0, int(text.size()) - 1);
            switch (Number(0, 3)) {
            case 0:
                if (!text.isEmpty())
                    text[at] = Character();
                break;
            case 1:
                text.insert(at, Character());
                break;
            case 2:
                // QString::remove stops at the end, so a count past the end just removes the tail.
                text.remove(at, Number(1, 5));
                break;
            default:
                text.truncate(Number(0, int(text.size())));
                break;
            }
        }
        return text;
    }

private:
    std::mt19937 m_random;
};

// Mirrors the writer's limits. The result is true when every text is at most 999 units, the kind
// at most 5, the border at most 4, and left, top, width and height all lie in -9999..99999.
bool fitsTheLinkText(const LinkFields &f)
{
    // -9999 is the lowest value a sign and four digits hold, and 99999 the highest that five
    // digits hold.
    const auto fits = [](qint64 value) { return value >= -9999 && value <= 99999; };
    bool texts = true;
    for (const QString *text : {&f.chapterID, &f.bookID, &f.testID, &f.url, &f.params, &f.bookmark})
        texts = texts && text->size() <= 999;
    // Width and height are taken in 64 bits, because a 32-bit difference of two edges can
    // overflow.
    return texts && int(f.type) <= 5 && int(f.border) <= 4 && fits(f.rect.Left) && fits(f.rect.Top) &&
           fits(qint64(f.rect.Right) - f.rect.Left) && fits(qint64(f.rect.Bottom) - f.rect.Top);
}

TEST(MorvelURLFuzz, AWrittenLinkReadsBackAsItselfOrNotAtAll)
{
    LinkFuzz fuzz(20240611);
    int readBack = 0;
    int refused = 0;
    // Each random link is written and read back. It must either equal the original and fit the
    // limits, or raise EConvertError and not fit.
    for (int i = 0; i < 5000; ++i) {
        LinkFields fields = fuzz.Link();
        const QString text = fields.Make().ToString();
        try {
            const TMorvelURL read(text);
            ++readBack;
            EXPECT_TRUE(fitsTheLinkText(fields)) << text.toStdString();
            EXPECT_TRUE(SameLink(read, fields.Make())) << text.toStdString();
        } catch (const EConvertError &) {
            ++refused;
            EXPECT_FALSE(fitsTheLinkText(fields)) << text.toStdString();
        }
    }
    // The lower bounds make sure both outcomes were actually drawn, so neither branch passes
    // without being tried.
    EXPECT_GT(readBack, 1000);
    EXPECT_GT(refused, 100);
}

TEST(MorvelURLFuzz, RandomAndMutatedTextsOnlyEverRaiseConvertError)
{
    LinkFuzz fuzz(7321);
    // An older "$mvln$" text with a path and two marker sequences, used as a mutation seed.
    const QString legacy = QStringLiteral("$mvln$31") + "00000000042" + "0000010" + "0000020" + "0000300" +
                           "0000200" + "00000000000" + "\\docs\\a%20b.MVT##cpb##p1##cpe##4rest";
    const std::vector<QString> seeds = {
        TMorvelURL().ToString(),
        TMorvelURL("b", "12", "c3", "m", true, TRect{10, 20, 110, 70}).ToString(),
        TMorvelURL("t9", "b1", "c1").ToString(),
        legacy,
        QStringLiteral("$mvln$0") + "1-0000000005" + Zeros(28) + "-00000000012http://x",
        "http://example.com",
    };
    int converted = 0;
    int refused = 0;
    // Each round builds a random tail after either scheme, or mutates one of the seeds.
    for (int i = 0; i < 30000; ++i) {
        QString text;
        switch (fuzz.Number(0, 3)) {
        case 0:
            text = QStringLiteral("mvl://") + fuzz.Text(80);
            break;
        case 1:
            text = QStringLiteral("$mvln$") + fuzz.Text(90);
            break;
        default:
            text = fuzz.Mutate(seeds[fuzz.Number(0, int(seeds.size()) - 1)]);
            break;
        }
        // Any other exception escapes and fails the test.
        try {
            // The same text goes through the reader on a used link and through the constructor on
            // a fresh one.
            TMorvelURL reused = BusyLink().Make();
            reused.FromString(text);
            const TMorvelURL fresh(text);
            ++converted;
        } catch (const EConvertError &e) {
            // Every refusal must carry a message.
            EXPECT_FALSE(e.Message().isEmpty());
            ++refused;
        }
    }
    EXPECT_GT(converted, 1000);
    EXPECT_GT(refused, 1000);
}

} // namespace
