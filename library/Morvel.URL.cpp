#include "Morvel.URL.h"

#include "Morvel.DesktopOpener.h"
#include "Morvel.Errors.h"

#include <QDir>
#include <algorithm>
#include <array>
#include <limits>

namespace
{

const QString LinkScheme = QStringLiteral("mvl://");
const QString LegacyPrefix = QStringLiteral("$mvln$");
const QString LegacyBookmarkBegin = QStringLiteral("##cpb##");
const QString LegacyBookmarkEnd = QStringLiteral("##cpe##");
const QString HTMLExtension = QStringLiteral(".html");
const QString NoBookmark = QStringLiteral("%20%20%20%20");
// The second letter of the key "bсid" is the Cyrillic es (U+0441); stored documents expect it so.
const QString BookXMLQuery = QStringLiteral("?module=view_books&action=content&b\u0441id=");
const QString NumberXMLQuery = QStringLiteral("?module=view_books&action=content&id=");

// Where each header field of the link text starts; a field runs up to the start of the next one.
constexpr std::array<int, 10> LinkHeaderFieldStarts = {7, 9, 10, 11, 16, 21, 26, 31, 41, 44};
constexpr int TextLengthWidth = 3;

// Prefixes that make a plain text a web address rather than a file path (compared at the start).
const std::array<QString, 5> PlainWebPrefixes = {QStringLiteral("http:"), QStringLiteral("https:"),
                                                 QStringLiteral("mailto:"), QStringLiteral("ftp:"),
                                                 QStringLiteral("?module")};
// Prefixes that make the URL of an older link a web address (found anywhere in the text).
const std::array<QString, 4> WebAddressPrefixes = {QStringLiteral("http://"), QStringLiteral("https://"),
                                                   QStringLiteral("mailto:"), QStringLiteral("ftp://")};

// Up to count code units from the 1-based position start. Stops at the end of the text, is empty
// when it starts past the end, and starts at position 1 when start lies before it.
QString cut(const QString &text, qint64 start, qint64 count)
{
    start = std::max<qint64>(start, 1);
    if (count <= 0 || start > text.size())
        return {};
    return text.mid(start - 1, std::min<qint64>(count, text.size() - (start - 1)));
}

[[noreturn]] void raiseNotInteger(const QString &field)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(field));
}

// Decimal ASCII digits with an optional leading minus sign, within the signed 32-bit range.
qint32 StrToInt(const QString &field)
{
    const bool negative = field.startsWith(u'-');
    const qsizetype first = negative ? 1 : 0;
    if (field.size() == first)
        raiseNotInteger(field);
    // The magnitude of the most negative number is one larger than the largest positive one.
    const qint64 limit = qint64(std::numeric_limits<qint32>::max()) + (negative ? 1 : 0);
    qint64 value = 0;
    for (qsizetype i = first; i < field.size(); ++i) {
        const char16_t c = field.at(i).unicode();
        if (c < u'0' || c > u'9')
            raiseNotInteger(field);
        value = value * 10 + (c - u'0');
        if (value > limit)
            raiseNotInteger(field);
    }
    return qint32(negative ? -value : value);
}

// One digit: 0 is false, any other digit true.
bool StrToBool(const QString &field)
{
    if (field.size() != 1 || field.at(0).unicode() < u'0' || field.at(0).unicode() > u'9')
        throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(field));
    return field.at(0) != u'0';
}

// Only the ASCII letters are lowered: the prefixes compared against are ASCII, and a locale-aware
// lowering could turn other characters into ASCII letters.
QString asciiLower(QString text)
{
    for (QChar &c : text)
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return text;
}

TURLType urlTypeFrom(const QString &field)
{
    const qint32 value = StrToInt(field);
    if (value < 0 || value > qint32(TURLType::urlTestWEB))
        throw EConvertError(QStringLiteral("'%1' is not a valid link type").arg(field));
    return TURLType(value);
}

[[noreturn]] void raiseNotBorderStyle(const QString &field)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid window border style").arg(field));
}

TWindowBorderStyle borderStyleFrom(const QString &field)
{
    const qint32 value = StrToInt(field);
    if (value < 0 || value > qint32(TWindowBorderStyle::wbsSizeToolWin))
        raiseNotBorderStyle(field);
    return TWindowBorderStyle(value);
}

// The older links wrote a six-value border code in which 3 was a second single border.
TWindowBorderStyle legacyBorderStyleFrom(const QString &field)
{
    switch (StrToInt(field)) {
    case 0:
        return TWindowBorderStyle::wbsNone;
    case 1:
    case 3:
        return TWindowBorderStyle::wbsSingle;
    case 2:
        return TWindowBorderStyle::wbsSizeable;
    case 4:
        return TWindowBorderStyle::wbsToolWindow;
    case 5:
        return TWindowBorderStyle::wbsSizeToolWin;
    default:
        raiseNotBorderStyle(field);
    }
}

// Edge arithmetic wraps like the 32-bit integers it works on, instead of overflowing.
qint32 wrapped(qint64 value)
{
    return qint32(quint32(quint64(value)));
}

// A number in a fixed-width field of the link text: zero-padded digits, a negative number as a minus
// sign and zero-padded digits. A number the width cannot hold is written as asterisks, which the
// reader rejects: a link that cannot be written faithfully must not read back as another link.
QString fixedNumber(qint64 value, int width)
{
    qint64 capacity = 1;
    for (int i = 0; i < width; ++i)
        capacity *= 10;
    if (value >= 0 && value < capacity)
        return QString::number(value).rightJustified(width, u'0');
    if (value < 0 && width > 1 && -value < capacity / 10)
        return u'-' + QString::number(-value).rightJustified(width - 1, u'0');
    return QString(width, u'*');
}

// Cuts the header fields of a link text one after another.
class NextHeaderField
{
public:
    explicit NextHeaderField(const QString &text) : m_text(text) {}
    QString operator()()
    {
        const int start = LinkHeaderFieldStarts[m_index];
        const int next = LinkHeaderFieldStarts[m_index + 1];
        ++m_index;
        return cut(m_text, start, next - start);
    }

private:
    const QString &m_text;
    std::size_t m_index = 0;
};

QString withBookmark(const QString &link, const QString &bookmark)
{
    if (bookmark.isEmpty() || bookmark == NoBookmark)
        return link;
    return link + u'#' + bookmark;
}

// The extension of the last path component, dot included, or -1 when it has none.
qsizetype extensionStart(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(QDir::separator()));
    return dot > separator ? dot : -1;
}

} // namespace

TMorvelURL::TMorvelURL() = default;

TMorvelURL::TMorvelURL(AllZero) : FWindowBorderStyle(TWindowBorderStyle::wbsNone) {}

TMorvelURL::TMorvelURL(const QString &AURL)
{
    if (!AURL.isEmpty())
        FromString(AURL);
}

TMorvelURL::TMorvelURL(const QString &BookFileName, const QString &BookID, const QString &ChapterID,
                       const QString &Bookmark)
    : FChapterID(ChapterID), FBookID(BookID), FURL(BookFileName), FBookmark(Bookmark)
{
}

TMorvelURL::TMorvelURL(const QString &BookFileName, const QString &BookID, const QString &ChapterID,
                       const QString &Bookmark, bool Popup, const TRect &Rect)
    : TMorvelURL(BookFileName, BookID, ChapterID, Bookmark)
{
    FOpenInPopupWindow = Popup;
    FWindowRect = Rect;
}

TMorvelURL::TMorvelURL(const QString &TestFileName, const QString &TestID)
    : FURLType(TURLType::urlTest), FTestID(TestID), FURL(TestFileName)
{
}

TMorvelURL::TMorvelURL(const QString &TestFileName, const QString &TestID, bool Popup, const TRect &Rect)
    : TMorvelURL(TestFileName, TestID)
{
    FOpenInPopupWindow = Popup;
    FWindowRect = Rect;
}

TMorvelURL::TMorvelURL(const QString &AURL, TURLType AURLType) : TMorvelURL(AllZero{})
{
    FURLType = AURLType;
    FURL = AURL;
}

TMorvelURL::TMorvelURL(const QString &AURL, TURLType AURLType, bool Popup, const TRect &Rect)
    : TMorvelURL(AURL, AURLType)
{
    FOpenInPopupWindow = Popup;
    FWindowRect = Rect;
}

TMorvelURL::TMorvelURL(const QString &TestID, const QString &BookID, const QString &ChapterID)
    : FURLType(TURLType::urlTestWEB), FChapterID(ChapterID), FBookID(BookID), FTestID(TestID)
{
}

TMorvelURL TMorvelURL::CreateWebBook(const QString &BookID, const QString &ChapterID)
{
    TMorvelURL link;
    link.FURLType = TURLType::urlBookWEB;
    link.FBookID = BookID;
    link.FChapterID = ChapterID;
    return link;
}

QString TMorvelURL::ToString() const
{
    const std::array<const QString *, 6> texts = {&FChapterID, &FBookID, &FTestID,
                                                  &FURL,       &FParams, &FBookmark};
    qsizetype size = 58;
    for (const QString *text : texts)
        size += text->size();

    QString result;
    result.reserve(size);
    result += LinkScheme;
    result += fixedNumber(qint64(FURLType), 2);
    result += FOpenInPopupWindow ? u'1' : u'0';
    result += fixedNumber(qint64(FWindowBorderStyle), 1);
    result += fixedNumber(FWindowRect.Left, 5);
    result += fixedNumber(FWindowRect.Top, 5);
    result += fixedNumber(qint64(FWindowRect.Right) - FWindowRect.Left, 5);
    result += fixedNumber(qint64(FWindowRect.Bottom) - FWindowRect.Top, 5);
    result += QStringLiteral("0000000000");
    for (const QString *text : texts) {
        result += fixedNumber(text->size(), TextLengthWidth);
        result += *text;
    }
    return result;
}

void TMorvelURL::FromString(const QString &Value)
{
    if (Value.startsWith(LegacyPrefix)) {
        FromLegacyString(Value);
        return;
    }

    if (Value.startsWith(LinkScheme)) {
        // Each field is stored as soon as it converts; a failure keeps what was stored before it.
        NextHeaderField nextHeaderField(Value);
        FURLType = urlTypeFrom(nextHeaderField());
        FOpenInPopupWindow = StrToBool(nextHeaderField());
        FWindowBorderStyle = borderStyleFrom(nextHeaderField());
        const qint32 left = StrToInt(nextHeaderField());
        const qint32 top = StrToInt(nextHeaderField());
        FWindowRect.Left = left;
        FWindowRect.Top = top;
        FWindowRect.Right = wrapped(qint64(left) + StrToInt(nextHeaderField()));
        FWindowRect.Bottom = wrapped(qint64(top) + StrToInt(nextHeaderField()));
        nextHeaderField(); // reserved
        qint64 length = StrToInt(nextHeaderField());
        qint64 position = LinkHeaderFieldStarts.back();

        const std::array<QString *, 6> texts = {&FChapterID, &FBookID, &FTestID, &FURL, &FParams, &FBookmark};
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (i > 0) {
                length = StrToInt(cut(Value, position, TextLengthWidth));
                position += TextLengthWidth;
            }
            if (length > 0)
                *texts[i] = cut(Value, position, length);
            position += length;
        }
        return;
    }

    const QString lowered = asciiLower(Value);
    const bool web = std::any_of(PlainWebPrefixes.begin(), PlainWebPrefixes.end(),
                                 [&](const QString &prefix) { return lowered.startsWith(prefix); });
    FURLType = web ? TURLType::urlWEB : TURLType::urlFile;
    FURL = Value;
}

void TMorvelURL::FromLegacyString(const QString &Value)
{
    if (!Value.startsWith(LegacyPrefix))
        return;

    // Positions below are 1-based, as the older format counts them.
    const qsizetype bookmarkBegin = Value.indexOf(LegacyBookmarkBegin) + 1; // 0: not present
    const qsizetype bookmarkEnd = Value.indexOf(LegacyBookmarkEnd) + 1;
    // Only the sign of this number matters: a minus sign makes it one character longer.
    const bool negative = StrToInt(cut(Value, 48, 11)) < 0;
    const QString kind = cut(Value, 7, 1);

    FOpenInPopupWindow = StrToBool(cut(Value, 8, 1));
    FID = quint32(StrToInt(cut(Value, 9, 11)));

    const qint32 left = StrToInt(cut(Value, 20, 7));
    const qint32 top = StrToInt(cut(Value, 27, 7));
    // Moving the rectangle keeps its size until the new width and height arrive.
    FWindowRect.Right = wrapped(qint64(FWindowRect.Right) + left - FWindowRect.Left);
    FWindowRect.Bottom = wrapped(qint64(FWindowRect.Bottom) + top - FWindowRect.Top);
    FWindowRect.Left = left;
    FWindowRect.Top = top;
    FWindowRect.Right = wrapped(qint64(left) + StrToInt(cut(Value, 34, 7)));
    FWindowRect.Bottom = wrapped(qint64(top) + StrToInt(cut(Value, 41, 7)));

    if (bookmarkBegin > 0 && bookmarkEnd > 0) {
        const qsizetype bookmarkStart = bookmarkBegin + LegacyBookmarkBegin.size();
        FBookmark = cut(Value, bookmarkStart, bookmarkEnd - bookmarkStart);
        FWindowBorderStyle = legacyBorderStyleFrom(cut(Value, bookmarkEnd + LegacyBookmarkEnd.size(), 1));
    } else if (bookmarkBegin == 0 && bookmarkEnd == 0) {
        FBookmark.clear();
        FWindowBorderStyle = TWindowBorderStyle::wbsSizeable;
    } else {
        // The markers were written in pairs; a lone one means the text was cut short or damaged,
        // and guessing where its bookmark or URL ends would make up a link nobody wrote.
        const bool hasBegin = bookmarkBegin > 0;
        throw EConvertError(QStringLiteral("The link text has the bookmark marker '%1' without '%2'")
                                .arg(hasBegin ? LegacyBookmarkBegin : LegacyBookmarkEnd,
                                     hasBegin ? LegacyBookmarkEnd : LegacyBookmarkBegin));
    }

    // Without a bookmark the URL runs to the end of the text.
    const qsizetype urlStart = negative ? 60 : 59;
    const qsizetype urlEnd = bookmarkBegin > 0 ? bookmarkBegin : Value.size() + 1;
    FURL = cut(Value, urlStart, urlEnd - urlStart);

    if (kind == u"0") {
        FURLType = TURLType::urlBook;
        FURL.clear();
    } else if (kind == u"2") {
        FURLType = TURLType::urlTest;
    } else if (IsWebAddress(FURL)) {
        FURLType = TURLType::urlWEB;
    } else {
        FURLType = TURLType::urlFile;
        FChapterID.clear();
    }

    if (FURLType == TURLType::urlWEB) {
        FURL.replace(u'\\', u'/');
    } else {
        const QChar separator = QDir::separator();
        FURL.replace(QStringLiteral("%2520"), QStringLiteral(" "));
        FURL.remove(QStringLiteral("#9"));
        FURL.replace(QStringLiteral("%20"), QStringLiteral(" "));
        FURL.replace(u'\\', separator);
        FURL.replace(u'/', separator);
        // The older readers kept their books and tests under other extensions.
        const qsizetype extension = extensionStart(FURL);
        if (extension >= 0) {
            const QString lowered = asciiLower(FURL.mid(extension));
            if (lowered == u".mvt")
                FURL = FURL.left(extension) + QStringLiteral(".mvth");
            else if (lowered == u".mvb")
                FURL = FURL.left(extension) + QStringLiteral(".mvbh");
        }
    }

    if (FURL.startsWith(u'\\') || FURL.startsWith(u'/'))
        FURL.remove(0, 1);
}

bool TMorvelURL::IsWebAddress(const QString &Value)
{
    const QString lowered = asciiLower(Value);
    return std::any_of(WebAddressPrefixes.begin(), WebAddressPrefixes.end(),
                       [&](const QString &prefix) { return lowered.contains(prefix); });
}

QString TMorvelURL::ToHTMLLink(const QString &ext) const
{
    return FURLType == TURLType::urlBook ? FChapterID + ext : FURL;
}

QString TMorvelURL::ToXMLLink() const
{
    return FURLType == TURLType::urlBook ? BookXMLQuery + QString::number(FID) : FURL;
}

QString TMorvelURL::StringURLToHTMLLink(const QString &URL)
{
    const TMorvelURL link(URL);
    return withBookmark(link.ToHTMLLink(HTMLExtension), link.FBookmark);
}

QString TMorvelURL::StringURLToHTMLLink(const QString &URL, const QString &CID)
{
    TMorvelURL link(URL);
    if (link.FURLType != TURLType::urlBook)
        return link.FURL;
    if (link.FChapterID.isEmpty())
        link.FChapterID = CID;
    return withBookmark(link.FChapterID + HTMLExtension, link.FBookmark);
}

quint32 TMorvelURL::StringURLToID(const QString &URL)
{
    return TMorvelURL(URL).FID;
}

QString TMorvelURL::StringURLToChapterID(const QString &URL)
{
    return TMorvelURL(URL).FChapterID;
}

QString TMorvelURL::StringURLToXMLLink(qint32 AID)
{
    return NumberXMLQuery + QString::number(AID);
}

QString TMorvelURL::CreateURLString(const QString &BookFileName, const QString &BookID,
                                    const QString &ChapterID, const QString &Bookmark)
{
    return TMorvelURL(BookFileName, BookID, ChapterID, Bookmark).ToString();
}

QString TMorvelURL::CreateURLString(const QString &BookFileName, const QString &BookID,
                                    const QString &ChapterID, const QString &Bookmark, bool Popup,
                                    const TRect &Rect)
{
    return TMorvelURL(BookFileName, BookID, ChapterID, Bookmark, Popup, Rect).ToString();
}

QString TMorvelURL::CreateURLString(const QString &TestFileName, const QString &TestID)
{
    return TMorvelURL(TestFileName, TestID).ToString();
}

QString TMorvelURL::CreateURLString(const QString &TestFileName, const QString &TestID, bool Popup,
                                    const TRect &Rect)
{
    return TMorvelURL(TestFileName, TestID, Popup, Rect).ToString();
}

QString TMorvelURL::CreateURLString(const QString &AURL, TURLType AURLType)
{
    return TMorvelURL(AURL, AURLType).ToString();
}

QString TMorvelURL::CreateURLString(const QString &AURL, TURLType AURLType, bool Popup, const TRect &Rect)
{
    return TMorvelURL(AURL, AURLType, Popup, Rect).ToString();
}

QString TMorvelURL::CreateURLString(const QString &TestID, const QString &BookID, const QString &ChapterID)
{
    return TMorvelURL(TestID, BookID, ChapterID).ToString();
}

QString TMorvelURL::CreateWebBookURLString(const QString &BookID, const QString &ChapterID)
{
    return CreateWebBook(BookID, ChapterID).ToString();
}

void TMorvelURL::OpenBrowser(const QString &URL)
{
    if (URL.isEmpty())
        return;
    DesktopOpener::Current().OpenUrl(URL);
}

void TMorvelURL::OpenFile(const QString &FileName, const QString &Params)
{
    Q_UNUSED(Params);
    DesktopOpener::Current().OpenFile(FileName);
}
