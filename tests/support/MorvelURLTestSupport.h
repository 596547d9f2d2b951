// Helpers shared by the link tests: readable failure output and a field-by-field comparison.
#pragma once

#include "QStringPrinter.h"

#include <Morvel.Errors.h>
#include <Morvel.URL.h>

#include <QString>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

inline void PrintTo(const TRect &rect, std::ostream *os)
{
    *os << '(' << rect.Left << ", " << rect.Top << ", " << rect.Right << ", " << rect.Bottom << ')';
}

inline void PrintTo(const TMorvelURL &link, std::ostream *os)
{
    *os << link.ToString().toStdString() << " ID=" << link.ID();
}

namespace urltest
{

// Every field, the ID included.
inline ::testing::AssertionResult SameLink(const TMorvelURL &actual, const TMorvelURL &expected)
{
    const bool same = actual.URLType() == expected.URLType() && actual.BookID() == expected.BookID() &&
                      actual.TestID() == expected.TestID() && actual.ChapterID() == expected.ChapterID() &&
                      actual.ID() == expected.ID() && actual.Bookmark() == expected.Bookmark() &&
                      actual.URL() == expected.URL() && actual.Params() == expected.Params() &&
                      actual.OpenInPopupWindow() == expected.OpenInPopupWindow() &&
                      actual.WindowBorderStyle() == expected.WindowBorderStyle() &&
                      actual.WindowRect() == expected.WindowRect();
    if (same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << ::testing::PrintToString(actual) << "\n  expected "
                                         << ::testing::PrintToString(expected);
}

// A link built field by field, for tables of expected results.
struct LinkFields {
    TURLType type = TURLType::urlBook;
    bool popup = false;
    TWindowBorderStyle border = TWindowBorderStyle::wbsSizeable;
    TRect rect;
    QString chapterID, bookID, testID, url, params, bookmark;
    quint32 id = 0;

    // Chainable setters, so a table row names only the fields that differ.
    LinkFields &Type(TURLType v) { return set(type, v); }
    LinkFields &Popup(bool v) { return set(popup, v); }
    LinkFields &Border(TWindowBorderStyle v) { return set(border, v); }
    LinkFields &Rect(const TRect &v) { return set(rect, v); }
    LinkFields &Chapter(const QString &v) { return set(chapterID, v); }
    LinkFields &Book(const QString &v) { return set(bookID, v); }
    LinkFields &Test(const QString &v) { return set(testID, v); }
    LinkFields &Url(const QString &v) { return set(url, v); }
    LinkFields &Params(const QString &v) { return set(params, v); }
    LinkFields &Bookmark(const QString &v) { return set(bookmark, v); }
    LinkFields &Id(quint32 v) { return set(id, v); }

    TMorvelURL Make() const
    {
        TMorvelURL link;
        link.SetURLType(type);
        link.SetOpenInPopupWindow(popup);
        link.SetWindowBorderStyle(border);
        link.SetWindowRect(rect);
        link.SetChapterID(chapterID);
        link.SetBookID(bookID);
        link.SetTestID(testID);
        link.SetURL(url);
        link.SetParams(params);
        link.SetBookmark(bookmark);
        link.SetID(id);
        return link;
    }

private:
    template <typename T, typename V> LinkFields &set(T &field, const V &value)
    {
        field = value;
        return *this;
    }
};

// A link whose every field differs from the defaults, to show what a reader leaves alone.
inline LinkFields BusyLink()
{
    return LinkFields()
        .Type(TURLType::urlTest)
        .Popup(true)
        .Border(TWindowBorderStyle::wbsToolWindow)
        .Rect({100, 200, 300, 400})
        .Chapter("oldC")
        .Book("oldB")
        .Test("oldT")
        .Url("oldU")
        .Params("oldP")
        .Bookmark("oldM")
        .Id(77);
}

inline QString Zeros(int count)
{
    return QString(count, u'0');
}

// A text a reader refuses, the message it gives, and the link after the attempt.
struct ReadFailure {
    const char *name;
    QString text;
    QString message;
    LinkFields after;
};

// Reads each text into the start link and checks the error and the fields stored before it.
inline void ExpectReadFailures(const LinkFields &start, const std::vector<ReadFailure> &cases)
{
    for (const auto &c : cases) {
        TMorvelURL link = start.Make();
        try {
            link.FromString(c.text);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const EConvertError &e) {
            EXPECT_EQ(e.Message(), c.message) << c.name;
        }
        EXPECT_TRUE(SameLink(link, c.after.Make())) << c.name;
    }
}

} // namespace urltest
