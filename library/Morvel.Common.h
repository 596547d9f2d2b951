// MVCommon: stateless utility routines shared by the Morvel programs.
#pragma once

#include <QFlags>
#include <QString>
#include <functional>

class QIODevice;

class MVCommon
{
public:
    MVCommon() = delete;

    enum TReplaceFlag : unsigned {
        rfReplaceAll = 0x1, // every occurrence, not only the first
        rfIgnoreCase = 0x2, // match without regard to case
    };
    Q_DECLARE_FLAGS(TReplaceFlags, TReplaceFlag)

    // Log, files and stream records ---------------------------------------------------------------

    // Appends "<local date-time>: <Value>\n" to FileName as UTF-8, creating the file's folder (with every
    // missing parent) first. Raises EArgumentException for a name without a folder part and
    // EInOutError when the folder or the file cannot be written.
    static void WriteLog(const QString &FileName, const QString &Value);

    // Deletes the files (never folders) of Folder whose names match the wildcard Mask, in Folder alone or
    // in all its subfolders too. A missing folder is no error; a file that cannot be removed raises
    // EInOutError and stops the run.
    static void DeleteFilesFromFolder(const QString &Folder, const QString &Mask, bool Recursive);

    // Text record at the stream's current position: a signed 32-bit little-endian byte count, then the
    // text as UTF-16LE. Streams stay the caller's; readers raise EReadError when the stream holds less
    // than the record claims, writers EWriteError when the stream takes less than offered.
    static void WriteStringToStream(const QString &str, QIODevice *Stream);
    static QString ReadStringFromStream(QIODevice *Stream);

    // Stream record: the whole of Source (from its first byte) behind a 32-bit little-endian byte count.
    // Saving leaves Source at its end; loading appends at Destination's current position and answers
    // true, every failure being raised.
    static void SaveStreamToStream(QIODevice *Source, QIODevice *Destination);
    static bool LoadStreamFromStream(QIODevice *Source, QIODevice *Destination);

    // The last component of the user's home folder path.
    static QString GetLocalUserName();

    // Size in bytes of the first entry (file or folder) matching FileName, which may hold wildcards;
    // -1 when nothing matches, on any error, and for a size beyond 2,147,483,647 bytes.
    static qint32 GetFileSize(const QString &FileName);

    // Text conversions ----------------------------------------------------------------------------

    // Escapes & " ' < > for HTML (an entity already in the text is escaped once more).
    static QString HtmlSpecialChars(const QString &s);

    // Writes every code unit from U+0080 up as \uXXXX (upper-case hex); everything else passes unchanged.
    static QString json_encode(const QString &str);

    // One-pass replace, left to right, matches never overlapping. With rfIgnoreCase the comparison is
    // made on a character-by-character upper-cased copy, so positions always line up with s and the
    // unreplaced text keeps its case.
    static QString FastStringReplace(const QString &s, const QString &OldPattern, const QString &NewPattern,
                                     TReplaceFlags Flags);

    // Russian Cyrillic to Latin letters; every other code unit stays.
    static QString Transliterate(const QString &s);

    // Transliterated, lower-cased, with blanks and colons turned into "-".
    static QString NormilizeFileNameForHTML(const QString &FileName);

    // Swaps the first "." for "," (or the first "," for ".") to suit the locale's decimal separator; a
    // blank text or a lone "-" gives "0".
    static QString NormalizeFloatAsString(const QString &AValue);

    // Lookup tables -------------------------------------------------------------------------------

    // Windows font character-set number to its code page; 0 for an unknown set.
    static qint32 CharsetToCodepage(qint32 Charset);

    // MIME type of the audio and video extensions the readers play; the empty text for any other.
    static QString GetMIMEType(const QString &FileName);

    // Host names of the video service whose links GetVideoId understands.
    static constexpr const char *VideoShortHost = "vidmv.be";   // short links: host/<id>
    static constexpr const char *VideoMainHost = "vidmorv.com"; // watch pages: ...?v=<id>

    // Identifier of a video from a short link or a watch link of the video service; the empty text
    // for any other text.
    static QString GetVideoId(const QString &URL);

    // The desktop's two-letter language code, or the empty text where the platform offers no
    // locale service (as on Linux).
    static QString GetLangID();

    // Seam for the platform's locale service: a lookup answering the desktop's language code.
    // An empty function means "no locale service".
    using LocaleService = std::function<QString()>;
    static void SetLocaleService(LocaleService service);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(MVCommon::TReplaceFlags)
