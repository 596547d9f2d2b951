// TMorvelURL: a link to a book chapter, a test, a web address or a file, with the window the target
// opens in. Written as the "mvl://" link text, read back from it, from the older "$mvln$" text, from
// web addresses and from file paths; handed to documents as HTML and XML link forms and to the desktop.
#pragma once

#include <QString>
#include <QtGlobal>
#include <cstdint>

enum class TURLType : std::uint8_t {
    urlBook = 0,    // a chapter of a book given by the book's file
    urlTest = 1,    // a test given by its file
    urlWEB = 2,     // a web address
    urlFile = 3,    // a file path
    urlBookWEB = 4, // a book chapter given by book and chapter identifiers only
    urlTestWEB = 5, // a test given by test, book and chapter identifiers only
};

enum class TWindowBorderStyle : std::uint8_t {
    wbsNone = 0,
    wbsSingle = 1,
    wbsSizeable = 2,
    wbsToolWindow = 3,
    wbsSizeToolWin = 4,
};

// A window rectangle by its edges: the width is Right - Left, the height Bottom - Top.
struct TRect {
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Right = 0;
    qint32 Bottom = 0;

    friend bool operator==(const TRect &, const TRect &) = default;
};

class TMorvelURL
{
public:
    // The defaults: a book link, all texts empty, ID 0, no popup, sizeable border, empty rectangle.
    TMorvelURL();
    // Reads AURL with FromString; an empty AURL leaves the defaults. A malformed link text raises
    // EConvertError and no link is made.
    explicit TMorvelURL(const QString &AURL);
    // A book chapter link.
    TMorvelURL(const QString &BookFileName, const QString &BookID, const QString &ChapterID,
               const QString &Bookmark);
    TMorvelURL(const QString &BookFileName, const QString &BookID, const QString &ChapterID,
               const QString &Bookmark, bool Popup, const TRect &Rect);
    // A test link.
    TMorvelURL(const QString &TestFileName, const QString &TestID);
    TMorvelURL(const QString &TestFileName, const QString &TestID, bool Popup, const TRect &Rect);
    // A link of the given type to AURL. These two start from an all-zero link, so their border
    // style is wbsNone rather than the default wbsSizeable.
    TMorvelURL(const QString &AURL, TURLType AURLType);
    TMorvelURL(const QString &AURL, TURLType AURLType, bool Popup, const TRect &Rect);
    // A test given by its identifiers only (urlTestWEB).
    TMorvelURL(const QString &TestID, const QString &BookID, const QString &ChapterID);
    // A book chapter given by its identifiers only (urlBookWEB).
    static TMorvelURL CreateWebBook(const QString &BookID, const QString &ChapterID);

    // The "mvl://" link text of the current fields. Never fails.
    QString ToString() const;
    // Reads a link text, an older "$mvln$" text, a web address or a file path into this link, in
    // place. Fields the text does not set keep their values. Raises EConvertError on a malformed
    // link text; the fields stored before the failing one keep their new values.
    void FromString(const QString &Value);

    // HTML link form: for a book link the chapter with the extension, otherwise the URL.
    QString ToHTMLLink(const QString &ext) const;
    // XML link form: for a book link the view_books query with the ID, otherwise the URL.
    QString ToXMLLink() const;

    // Conversions from a link text through a temporary link.
    static QString StringURLToHTMLLink(const QString &URL);
    static QString StringURLToHTMLLink(const QString &URL, const QString &CID);
    static quint32 StringURLToID(const QString &URL);
    static QString StringURLToChapterID(const QString &URL);
    static QString StringURLToXMLLink(qint32 AID);

    // The link text of a link built by the constructor with the same parameters.
    static QString CreateURLString(const QString &BookFileName, const QString &BookID,
                                   const QString &ChapterID, const QString &Bookmark);
    static QString CreateURLString(const QString &BookFileName, const QString &BookID,
                                   const QString &ChapterID, const QString &Bookmark, bool Popup,
                                   const TRect &Rect);
    static QString CreateURLString(const QString &TestFileName, const QString &TestID);
    static QString CreateURLString(const QString &TestFileName, const QString &TestID, bool Popup,
                                   const TRect &Rect);
    static QString CreateURLString(const QString &AURL, TURLType AURLType);
    static QString CreateURLString(const QString &AURL, TURLType AURLType, bool Popup, const TRect &Rect);
    static QString CreateURLString(const QString &TestID, const QString &BookID, const QString &ChapterID);
    static QString CreateWebBookURLString(const QString &BookID, const QString &ChapterID);

    // Hand a URL to the desktop's browser; an empty URL is not handed on.
    static void OpenBrowser(const QString &URL);
    // Hand a file to the desktop's default application for it. Params is accepted and not used.
    static void OpenFile(const QString &FileName, const QString &Params = QString());

    TURLType URLType() const { return FURLType; }
    void SetURLType(TURLType value) { FURLType = value; }
    const QString &BookID() const { return FBookID; }
    void SetBookID(const QString &value) { FBookID = value; }
    const QString &TestID() const { return FTestID; }
    void SetTestID(const QString &value) { FTestID = value; }
    const QString &ChapterID() const { return FChapterID; }
    void SetChapterID(const QString &value) { FChapterID = value; }
    quint32 ID() const { return FID; }
    void SetID(quint32 value) { FID = value; }
    const QString &Bookmark() const { return FBookmark; }
    void SetBookmark(const QString &value) { FBookmark = value; }
    const QString &URL() const { return FURL; }
    void SetURL(const QString &value) { FURL = value; }
    const QString &Params() const { return FParams; }
    void SetParams(const QString &value) { FParams = value; }
    bool OpenInPopupWindow() const { return FOpenInPopupWindow; }
    void SetOpenInPopupWindow(bool value) { FOpenInPopupWindow = value; }
    TWindowBorderStyle WindowBorderStyle() const { return FWindowBorderStyle; }
    void SetWindowBorderStyle(TWindowBorderStyle value) { FWindowBorderStyle = value; }
    const TRect &WindowRect() const { return FWindowRect; }
    void SetWindowRect(const TRect &value) { FWindowRect = value; }

private:
    struct AllZero {
    };
    explicit TMorvelURL(AllZero);

    void FromLegacyString(const QString &Value);
    static bool IsWebAddress(const QString &Value);

    TURLType FURLType = TURLType::urlBook;
    QString FParams;
    QString FChapterID;
    quint32 FID = 0;
    QString FBookID;
    QString FTestID;
    bool FOpenInPopupWindow = false;
    TRect FWindowRect;
    TWindowBorderStyle FWindowBorderStyle = TWindowBorderStyle::wbsSizeable;
    QString FURL;
    QString FBookmark;
};
