// The older "$mvln$" link text: fixed positions, URL clean-up, bookmark markers and border codes.
#include "MorvelURLTestSupport.h"

#include <Morvel.Errors.h>
#include <Morvel.URL.h>

#include <gtest/gtest.h>
#include <vector>

using urltest::BusyLink;
using urltest::LinkFields;
using urltest::SameLink;
using urltest::Zeros;

namespace
{

// The 58 fixed code units, then the rest (URL, markers, bookmark, border code). The window fields
// default to left 10, top 20, width 300, height 200.
QString legacy(const QString &kind, const QString &popup, const QString &rest, const QString &id = Zeros(11),
               const QString &width = QStringLiteral("0000300"), const QString &number = Zeros(11))
{
    // Lengths: 6 for the tag, 1 for the kind, 1 for the popup flag, 11 for the ID, four 7-digit
    // window fields and 11 for the number, 58 in all, so rest starts at code unit 59.
    return QStringLiteral("$mvln$") + kind + popup + id + "0000010" + "0000020" + width + "0000200" + number +
           rest;
}

// Right and bottom are left plus width and top plus height: 10 + 300 = 310 and 20 + 200 = 220; the
// negative-width row gives a right of 10 + (-5) = 5.
const TRect ReadRect{10, 20, 310, 220};

struct LegacyCase {
    const char *name;
    QString text;
    LinkFields expected; // over the busy link
};

// What every legacy text of the table stores whatever its kind: popup flag, ID and rectangle.
LinkFields busyWith(bool popup, quint32 id = 0)
{
    // The ID is stored unsigned: the negative-ID row reads -0000000005 and expects 4294967291,
    // which is 2^32 - 5.
    return BusyLink().Popup(popup).Id(id).Rect(ReadRect);
}

// For texts without markers the table expects an empty bookmark and the sizeable border.
LinkFields noBookmark(LinkFields fields)
{
    return fields.Bookmark("").Border(TWindowBorderStyle::wbsSizeable);
}

TEST(MorvelLegacyURL, ReadsTheFieldsAndCleansUpTheURL)
{
    const std::vector<LegacyCase> cases = {
        {"book link: no URL, ID from positions 9-19",
         legacy("0", "1", "books/b.mvb##cpb##p1##cpe##2", "00000000123"),
         busyWith(true, 123)
             .Type(TURLType::urlBook)
             .Url("")
             .Bookmark("p1")
             .Border(TWindowBorderStyle::wbsSizeable)},
        {"test link: slashes, leading slash and extension", legacy("2", "0", "\\tests\\Final.MVT"),
         noBookmark(busyWith(false).Type(TURLType::urlTest).Url("tests/Final.mvth"))},
        {"file link: blanks, #9 and a cleared chapter",
         legacy("3", "0", "dir%2520a%20b#9c.txt##cpb####cpe##0"),
         busyWith(false)
             .Type(TURLType::urlFile)
             .Url("dir a bc.txt")
             .Chapter("")
             .Bookmark("")
             .Border(TWindowBorderStyle::wbsNone)},
        {"a leading double slash keeps one", legacy("3", "0", "//srv/x.mvb"),
         noBookmark(busyWith(false).Type(TURLType::urlFile).Url("/srv/x.mvbh").Chapter(""))},
        {"other extensions keep their case", legacy("3", "0", "Doc.Pdf"),
         noBookmark(busyWith(false).Type(TURLType::urlFile).Url("Doc.Pdf").Chapter(""))},
        {"a dot in a folder is no extension", legacy("3", "0", "dir.mvt/file"),
         noBookmark(busyWith(false).Type(TURLType::urlFile).Url("dir.mvt/file").Chapter(""))},
        {"web link keeps its slashes and %20, backslashes become slashes",
         legacy("1", "1", "http://h/a\\b%20c##cpb##top##cpe##5"),
         busyWith(true)
             .Type(TURLType::urlWEB)
             .Url("http://h/a/b%20c")
             .Bookmark("top")
             .Border(TWindowBorderStyle::wbsSizeToolWin)},
        {"a scheme followed by backslashes is a file", legacy("1", "0", "http:\\\\h\\x"),
         noBookmark(busyWith(false).Type(TURLType::urlFile).Url("http://h/x").Chapter(""))},
        {"web test: capitals", legacy("5", "0", "MAILTO:a@b"),
         noBookmark(busyWith(false).Type(TURLType::urlWEB).Url("MAILTO:a@b"))},
        {"web test: anywhere in the text", legacy("9", "0", "xsftp://h"),
         noBookmark(busyWith(false).Type(TURLType::urlWEB).Url("xsftp://h"))},
        {"web test: a scheme without slashes", legacy("1", "0", "http:x"),
         noBookmark(busyWith(false).Type(TURLType::urlFile).Url("http:x").Chapter(""))},
        {"web test: the empty URL", legacy("1", "0", ""),
         noBookmark(busyWith(false).Type(TURLType::urlFile).Url("").Chapter(""))},
        {"without markers the URL runs to the end", legacy("2", "7", "a b/c.mvt"),
         noBookmark(busyWith(true).Type(TURLType::urlTest).Url("a b/c.mvth"))},
        {"a negative number at 48 moves the URL one place on",
         legacy("3", "0", "2x.txt##cpb##m##cpe##1", Zeros(11), "0000300", "-0000000001"),
         busyWith(false)
             .Type(TURLType::urlFile)
             .Url("x.txt")
             .Chapter("")
             .Bookmark("m")
             .Border(TWindowBorderStyle::wbsSingle)},
        {"a negative ID is stored as its 32-bit pattern", legacy("2", "0", "t", "-0000000005"),
         noBookmark(busyWith(false, 4294967291u).Type(TURLType::urlTest).Url("t"))},
        {"a negative width", legacy("2", "0", "t", Zeros(11), "-000005"),
         noBookmark(busyWith(false).Type(TURLType::urlTest).Url("t").Rect({10, 20, 5, 220}))},
    };
    // Traced from the rows: backslashes become slashes and one leading slash goes; .mvt/.mvb in
    // any case are lowered and get an 'h' (Final.MVT becomes Final.mvth); file URLs drop '#9' and
    // turn both %2520 and %20 into blanks, while web URLs keep %20.
    for (const auto &c : cases) {
        // Each case starts from the busy link, so any field the text does not set must keep its
        // busy value.
        TMorvelURL link = BusyLink().Make();
        ASSERT_NO_THROW(link.FromString(c.text)) << c.name;
        EXPECT_TRUE(SameLink(link, c.expected.Make())) << c.name;
    }
}

TEST(MorvelLegacyURL, MapsTheOldSixValueBorderCode)
{
    // Codes 1 and 3 both give wbsSingle.
    const std::vector<std::pair<QString, TWindowBorderStyle>> codes = {
        {"0", TWindowBorderStyle::wbsNone},       {"1", TWindowBorderStyle::wbsSingle},
        {"2", TWindowBorderStyle::wbsSizeable},   {"3", TWindowBorderStyle::wbsSingle},
        {"4", TWindowBorderStyle::wbsToolWindow}, {"5", TWindowBorderStyle::wbsSizeToolWin},
    };
    for (const auto &[code, style] : codes) {
        TMorvelURL link;
        // Only the single digit after '##cpe##' is read as the code; 'ignored' after it raises no
        // error and does not reach the URL, which stays 't'.
        link.FromString(legacy("2", "0", "t##cpb##m##cpe##" + code + "ignored"));
        EXPECT_EQ(link.WindowBorderStyle(), style) << code.toStdString();
        EXPECT_EQ(link.URL(), "t");
    }
}

TEST(MorvelLegacyURL, MalformedTextsRaiseConvertErrorAndKeepWhatWasStoredBefore)
{
    const LinkFields busy = BusyLink();
    const LinkFields header = busyWith(false, 5); // popup, ID and rectangle of the texts below
    // Reading stops at the first bad field and keeps what it stored before it: a bad number at 48
    // or popup flag leaves the busy link untouched, a bad ID leaves the popup set, and a bad width
    // leaves the popup and ID 5 set. '$mvln$3' plus 40 zeros is 47 code units, so the number at 48
    // reads as empty.
    const std::vector<urltest::ReadFailure> cases = {
        {"shorter than 48 code units", "$mvln$3" + Zeros(40), "'' is not a valid integer value", busy},
        {"number at 48 not an integer", legacy("3", "0", "x", Zeros(11), "0000300", "0000000000x"),
         "'0000000000x' is not a valid integer value", busy},
        {"popup flag not a digit", legacy("3", "a", "x"), "'a' is not a valid boolean value", busy},
        {"ID beyond 32 bits", legacy("3", "1", "x", "04294967295"),
         "'04294967295' is not a valid integer value", LinkFields(busy).Popup(true)},
        // Moving to the new corner keeps the old size until the width fails.
        {"width not a number", legacy("3", "0", "x", "00000000005", "00003x0"),
         "'00003x0' is not a valid integer value",
         LinkFields(busy).Popup(false).Id(5).Rect({10, 20, 210, 220})},
        {"text ends after the end marker", legacy("3", "0", "x##cpb##bm##cpe##", "00000000005"),
         "'' is not a valid integer value", LinkFields(header).Bookmark("bm")},
        {"border code not a digit", legacy("3", "0", "x##cpb####cpe##x", "00000000005"),
         "'x' is not a valid integer value", LinkFields(header).Bookmark("")},
        {"border code outside the old code", legacy("3", "0", "x##cpb##bm##cpe##7", "00000000005"),
         "'7' is not a valid window border style", LinkFields(header).Bookmark("bm")},
        {"begin marker alone", legacy("3", "0", "x##cpb##bm2", "00000000005"),
         "The link text has the bookmark marker '##cpb##' without '##cpe##'", header},
        {"end marker alone", legacy("3", "0", "x##cpe##2", "00000000005"),
         "The link text has the bookmark marker '##cpe##' without '##cpb##'", header},
    };
    urltest::ExpectReadFailures(busy, cases);
}

TEST(MorvelLegacyURL, TheTextConstructorKeepsNoHalfReadLink)
{
    // Building from a bad text throws EConvertError, so no half-read link object is left.
    EXPECT_THROW(TMorvelURL(legacy("3", "0", "x##cpe##2")), EConvertError);
    const TMorvelURL link(legacy("0", "0", "ignored", "00000000042"));
    // StringURLToID reads only the ID field: '00000000042' gives 42.
    EXPECT_EQ(TMorvelURL::StringURLToID(legacy("0", "0", "ignored", "00000000042")), 42u);
    EXPECT_EQ(link.URLType(), TURLType::urlBook);
}

} // namespace
