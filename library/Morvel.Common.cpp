#include "Morvel.Common.h"

#include "Morvel.Errors.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLocale>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace
{
// Linux registers no locale service, so there is nothing to ask by default.
MVCommon::LocaleService &localeService()
{
    static MVCommon::LocaleService service;
    return service;
}

// The general date-time form of the user's locale: the short date, a blank, the long time. Qt's long
// time form carries the time-zone name, which a log line does not need.
QString generalDateTimeText(const QDateTime &moment)
{
    const QLocale locale;
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t'));
    timeFormat = timeFormat.trimmed();
    return locale.toString(moment.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(moment.time(), timeFormat);
}

// --- stream records ---------------------------------------------------------------------------------

const QString readErrorText = QStringLiteral("Stream read error");
const QString writeErrorText = QStringLiteral("Stream write error");

// Records are copied in pieces of this size, so memory follows the bytes actually delivered and never a
// count read from the stream.
constexpr qint64 chunkSize = 64 * 1024;

// How long a stream that delivers its bytes later (a socket, a pipe) may keep a reader waiting.
constexpr int readyReadTimeoutMs = 30000;

void writeExactly(QIODevice *stream, const char *data, qint64 count)
{
    if (count > 0 && stream->write(data, count) != count)
        throw EWriteError(writeErrorText);
}

void writeCount(QIODevice *stream, qint32 count)
{
    char bytes[4];
    qToLittleEndian(count, bytes);
    // A count that does not reach the stream would leave a record no reader can find its way through.
    writeExactly(stream, bytes, sizeof bytes);
}

// The four-byte count at the stream's position; a count that was not read in full is never used.
qint32 readCount(QIODevice *stream)
{
    char bytes[4];
    if (stream->read(bytes, sizeof bytes) != sizeof bytes)
        throw EReadError(readErrorText);
    return qFromLittleEndian<qint32>(bytes);
}

// Reads exactly count bytes, handing them to sink piece by piece. A stream that can tell how much it
// still holds is checked first, so a record claiming more than that fails before anything is read.
template <typename Sink> void readExactly(QIODevice *stream, qint64 count, Sink &&sink)
{
    if (!stream->isSequential() && stream->bytesAvailable() < count)
        throw EReadError(readErrorText);
    std::array<char, chunkSize> chunk;
    while (count > 0) {
        const qint64 got = stream->read(chunk.data(), std::min<qint64>(count, chunkSize));
        if (got == 0 && stream->waitForReadyRead(readyReadTimeoutMs))
            continue;
        if (got <= 0)
            throw EReadError(readErrorText);
        sink(chunk.data(), got);
        count -= got;
    }
}

// --- text ---------------------------------------------------------------------------------------------

// Upper-cases code point by code point with the simple case mapping, which never changes the number of
// code units, so a position in the copy is the same position in the original.
QString upperSameLength(const QString &s)
{
    QString result = s;
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    const qsizetype length = result.size();
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t unit = out[i];
        if (unit < 0x80) { // most text is ASCII: skip the Unicode tables for it
            if (unit >= u'a' && unit <= u'z')
                out[i] = unit - (u'a' - u'A');
        } else if (unit >= 0x0430 && unit <= 0x045F) { // Russian small letters and ё: the same way
            out[i] = unit < 0x0450 ? unit - 0x20 : unit - 0x50;
        } else if (QChar::isHighSurrogate(unit) && i + 1 < length && QChar::isLowSurrogate(out[i + 1])) {
            const char32_t upper = QChar::toUpper(QChar::surrogateToUcs4(unit, out[i + 1]));
            if (QChar::requiresSurrogates(upper)) {
                out[i] = QChar::highSurrogate(upper);
                out[i + 1] = QChar::lowSurrogate(upper);
            }
            ++i;
        } else if (!QChar::isSurrogate(unit)) {
            out[i] = static_cast<char16_t>(QChar::toUpper(char32_t(unit)));
        }
    }
    return result;
}

// Output of FastStringReplace: sized once up front and doubled whenever a piece would not fit.
class ReplaceBuffer
{
public:
    explicit ReplaceBuffer(qsizetype capacity) : m_text(std::max<qsizetype>(capacity, 1), Qt::Uninitialized)
    {
    }

    void append(const QChar *units, qsizetype count)
    {
        if (count <= 0)
            return;
        if (m_written + count > m_text.size()) {
            qsizetype capacity = m_text.size();
            while (m_written + count > capacity)
                capacity *= 2;
            m_text.resize(capacity);
        }
        std::memcpy(m_text.data() + m_written, units, size_t(count) * sizeof(QChar));
        m_written += count;
    }

    QString take()
    {
        m_text.resize(m_written);
        return std::move(m_text);
    }

private:
    QString m_text;
    qsizetype m_written = 0;
};

// Latin text of the Russian letters U+0410..U+044F; Ё and ё are handled on their own.
constexpr std::array<const char *, 32> latinCapitals = {
    "A", "B", "V", "G", "D", "E", "Zh", "Z",  "I",  "Y",   "K", "L", "M", "N", "O",  "P",
    "R", "S", "T", "U", "F", "H", "C",  "Ch", "Sh", "Sh'", "'", "Y", "'", "E", "Yu", "Ya"};
constexpr std::array<const char *, 32> latinSmalls = {
    "a", "b", "v", "g", "d", "e", "zh", "z",  "i",  "y",   "k", "l", "m", "n", "o",  "p",
    "r", "s", "t", "u", "f", "h", "c",  "ch", "sh", "sh'", "'", "y", "'", "e", "yu", "ya"};

// --- lookup tables ------------------------------------------------------------------------------------

struct CharsetEntry {
    qint32 charset;
    qint32 codepage;
};
constexpr std::array<CharsetEntry, 30> charsetTable = {{
    {0, 1252},   {2, 42},     {77, 10000}, {78, 10001}, {79, 10003}, {80, 10008}, {81, 10002}, {83, 10005},
    {84, 10004}, {85, 10006}, {86, 10081}, {87, 10021}, {88, 10029}, {89, 10007}, {128, 932},  {129, 949},
    {130, 1361}, {134, 936},  {136, 950},  {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256},
    {186, 1257}, {204, 1251}, {222, 874},  {238, 1250}, {254, 437},  {255, 850},
}};

struct MimeEntry {
    const char *extension;
    const char *type;
};
constexpr std::array<MimeEntry, 20> mimeTable = {{
    {".mpeg", "video/mpeg"},         {".mpg", "video/mpeg"},
    {".mpe", "video/mpeg"},          {".mpv", "video/mpeg"},
    {".mpegv", "video/mpeg"},        {".qt", "video/quicktime"},
    {".mov", "video/quicktime"},     {".avi", "video/msvideo"},
    {".wmv", "video/x-ms-wmv"},      {".swf", "application/x-shockwave-flash"},
    {".midi", "audio/midi"},         {".mid", "audio/midi"},
    {".aif", "audio/x-aiff"},        {".aiff", "audio/x-aiff"},
    {".aifc", "audio/x-aiff"},       {".wav", "audio/x-wav"},
    {".mp3", "audio/mpeg"},          {".wma", "audio/x-ms-wma"},
    {".ra", "audio/x-pn-realaudio"}, {".ram", "audio/x-pn-realaudio"},
}};
} // namespace

QString MVCommon::GetLangID()
{
    const auto &service = localeService();
    return service ? service() : QString();
}

void MVCommon::SetLocaleService(LocaleService service)
{
    localeService() = std::move(service);
}

// --- log, files and stream records ----------------------------------------------------------------------

void MVCommon::WriteLog(const QString &FileName, const QString &Value)
{
    const qsizetype slash = FileName.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : FileName.left(slash);
    if (folder.isEmpty() && slash != 0)
        throw EArgumentException(QStringLiteral("Invalid characters in path"));
    if (!folder.isEmpty() && !QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        throw EInOutError(QStringLiteral("Cannot create folder \"%1\"").arg(folder));

    const QByteArray line =
        (generalDateTimeText(QDateTime::currentDateTime()) + QStringLiteral(": ") + Value + QLatin1Char('\n'))
            .toUtf8();
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    if (file.write(line) != line.size() || !file.flush())
        throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(FileName, file.errorString()));
}

void MVCommon::DeleteFilesFromFolder(const QString &Folder, const QString &Mask, bool Recursive)
{
    if (!QFileInfo(Folder).isDir())
        return;
    QStringList files;
    QDirIterator it(Folder, {Mask}, QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive,
                    Recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext())
        files.append(it.next());
    for (const QString &path : std::as_const(files)) {
        QFile file(path);
        if (!file.remove())
            throw EInOutError(QStringLiteral("Cannot delete file \"%1\". %2").arg(path, file.errorString()));
    }
}

void MVCommon::WriteStringToStream(const QString &str, QIODevice *Stream)
{
    if (str.size() > std::numeric_limits<qint32>::max() / 2)
        throw EWriteError(QStringLiteral("Text too long for a stream record"));
    const qint32 count = qint32(str.size() * 2);
    QByteArray body(count, Qt::Uninitialized);
    qToLittleEndian<char16_t>(str.utf16(), str.size(), body.data());
    writeCount(Stream, count);
    writeExactly(Stream, body.constData(), count);
}

QString MVCommon::ReadStringFromStream(QIODevice *Stream)
{
    const qint32 count = readCount(Stream);
    if (count <= 0)
        return QString();
    QByteArray body;
    if (!Stream->isSequential() && Stream->bytesAvailable() >= count)
        body.reserve(count);
    readExactly(Stream, count, [&body](const char *data, qint64 size) { body.append(data, size); });
    // An odd count leaves one unpaired byte, which has been read past and is dropped.
    QString result(count / 2, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(body.constData(), count / 2, result.data());
    return result;
}

void MVCommon::SaveStreamToStream(QIODevice *Source, QIODevice *Destination)
{
    if (Source->isSequential() || !Source->seek(0))
        throw EReadError(readErrorText);
    const qint64 size = Source->size();
    if (size > std::numeric_limits<qint32>::max())
        throw EWriteError(QStringLiteral("Stream too large for a stream record"));
    writeCount(Destination, qint32(size));
    readExactly(Source, size,
                [Destination](const char *data, qint64 count) { writeExactly(Destination, data, count); });
}

bool MVCommon::LoadStreamFromStream(QIODevice *Source, QIODevice *Destination)
{
    const qint32 count = readCount(Source);
    if (count > 0)
        readExactly(Source, count,
                    [Destination](const char *data, qint64 size) { writeExactly(Destination, data, size); });
    return true;
}

QString MVCommon::GetLocalUserName()
{
    const QString home = QDir::homePath();
    return home.mid(home.lastIndexOf(QLatin1Char('/')) + 1);
}

qint32 MVCommon::GetFileSize(const QString &FileName)
{
    try {
        if (FileName.isEmpty())
            return -1;
        const qsizetype slash = FileName.lastIndexOf(QLatin1Char('/'));
        const QString pattern = FileName.mid(slash + 1);
        QFileInfo found;
        if (pattern.contains(QLatin1Char('*')) || pattern.contains(QLatin1Char('?')) ||
            pattern.contains(QLatin1Char('['))) {
            const QDir folder(slash < 0 ? QStringLiteral(".") : FileName.left(std::max<qsizetype>(slash, 1)));
            const QFileInfoList entries = folder.entryInfoList(
                {pattern},
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::CaseSensitive,
                QDir::Name);
            if (entries.isEmpty())
                return -1;
            found = entries.first();
        } else {
            found = QFileInfo(FileName);
            if (!found.exists() && !found.isSymLink())
                return -1;
        }
        const qint64 size = found.size();
        // A size that does not fit the result is reported as unknown, never as a wrapped number.
        return size < 0 || size > std::numeric_limits<qint32>::max() ? -1 : qint32(size);
    } catch (...) {
        return -1;
    }
}

// --- text conversions -------------------------------------------------------------------------------------

QString MVCommon::HtmlSpecialChars(const QString &s)
{
    // One pass gives the same text as the five replace-all passes with "&" first: every entity brought
    // in is left alone, every ampersand already in the text is escaped.
    QString result;
    result.reserve(s.size());
    for (const QChar c : s) {
        switch (c.unicode()) {
        case u'&':
            result += QLatin1String("&amp;");
            break;
        case u'"':
            result += QLatin1String("&quot;");
            break;
        case u'\'':
            result += QLatin1String("&#039;");
            break;
        case u'<':
            result += QLatin1String("&lt;");
            break;
        case u'>':
            result += QLatin1String("&gt;");
            break;
        default:
            result += c;
        }
    }
    return result;
}

QString MVCommon::json_encode(const QString &str)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    QString result;
    result.reserve(str.size());
    for (const QChar c : str) {
        const char16_t unit = c.unicode();
        if (unit < 0x80) {
            result += c;
            continue;
        }
        const QChar escape[6] = {u'\\',
                                 u'u',
                                 QLatin1Char(hex[unit >> 12]),
                                 QLatin1Char(hex[(unit >> 8) & 0xF]),
                                 QLatin1Char(hex[(unit >> 4) & 0xF]),
                                 QLatin1Char(hex[unit & 0xF])};
        result.append(escape, 6);
    }
    return result;
}

QString MVCommon::FastStringReplace(const QString &s, const QString &OldPattern, const QString &NewPattern,
                                    TReplaceFlags Flags)
{
    if (OldPattern.isEmpty())
        return s;
    if (s.isEmpty())
        return QString();

    const bool ignoreCase = Flags.testFlag(rfIgnoreCase);
    const QString compared = ignoreCase ? upperSameLength(s) : s;
    const QString pattern = ignoreCase ? upperSameLength(OldPattern) : OldPattern;
    const qsizetype length = s.size();
    const qsizetype patternLength = pattern.size();

    ReplaceBuffer out(patternLength >= NewPattern.size() ? length
                                                         : 2 * (length + patternLength + NewPattern.size()));
    const QStringView text(compared);
    const QChar first = pattern.front();
    const QStringView rest = QStringView(pattern).mid(1);
    qsizetype position = 0; // everything of s before it has been copied or replaced
    while (position < length) {
        // Look for the pattern's first code unit, then compare the rest of the pattern behind it.
        qsizetype candidate = text.indexOf(first, position);
        while (candidate >= 0 &&
               (candidate + patternLength > length || text.mid(candidate + 1, patternLength - 1) != rest))
            candidate = candidate + patternLength > length ? -1 : text.indexOf(first, candidate + 1);
        if (candidate < 0)
            break;
        out.append(s.constData() + position, candidate - position);
        out.append(NewPattern.constData(), NewPattern.size());
        position = candidate + patternLength;
        if (!Flags.testFlag(rfReplaceAll))
            break;
    }
    out.append(s.constData() + position, length - position);
    return out.take();
}

QString MVCommon::Transliterate(const QString &s)
{
    QString result;
    result.reserve(s.size() + s.size() / 4);
    for (const QChar c : s) {
        const char16_t unit = c.unicode();
        if (unit >= 0x0410 && unit <= 0x042F)
            result += QLatin1String(latinCapitals[unit - 0x0410]);
        else if (unit >= 0x0430 && unit <= 0x044F)
            result += QLatin1String(latinSmalls[unit - 0x0430]);
        else if (unit == 0x0401)
            result += QLatin1String("Ye");
        else if (unit == 0x0451)
            result += QLatin1String("ye");
        else
            result += c;
    }
    return result;
}

QString MVCommon::NormilizeFileNameForHTML(const QString &FileName)
{
    QString result = QLocale().toLower(Transliterate(FileName));
    result.replace(QLatin1Char(' '), QLatin1Char('-'));
    result.replace(QLatin1Char(':'), QLatin1Char('-'));
    return result;
}

QString MVCommon::NormalizeFloatAsString(const QString &AValue)
{
    // The locale is asked afresh at every call, so a changed default locale takes effect at once.
    const bool commaDecimal = QLocale().decimalPoint() == QLatin1String(",");
    qsizetype start = 0, end = AValue.size();
    while (start < end && AValue[start].unicode() <= 0x20)
        ++start;
    while (end > start && AValue[end - 1].unicode() <= 0x20)
        --end;
    const QStringView core = QStringView(AValue).mid(start, end - start);
    if (core.isEmpty() || core == u"-")
        return QStringLiteral("0");

    QString result = AValue;
    const QChar from = commaDecimal ? QLatin1Char('.') : QLatin1Char(',');
    const QChar to = commaDecimal ? QLatin1Char(',') : QLatin1Char('.');
    const qsizetype at = result.indexOf(from);
    if (at >= 0)
        result[at] = to;
    return result;
}

// --- lookup tables ----------------------------------------------------------------------------------------

qint32 MVCommon::CharsetToCodepage(qint32 Charset)
{
    for (const CharsetEntry &entry : charsetTable)
        if (entry.charset == Charset)
            return entry.codepage;
    return 0;
}

QString MVCommon::GetMIMEType(const QString &FileName)
{
    const QString name = FileName.mid(FileName.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    const QString extension = QLocale().toLower(name.mid(dot));
    for (const MimeEntry &entry : mimeTable)
        if (extension == QLatin1String(entry.extension))
            return QString::fromLatin1(entry.type);
    return QString();
}

QString MVCommon::GetVideoId(const QString &URL)
{
    if (URL.isEmpty())
        return QString();
    QString lower = URL;
    for (QChar &c : lower)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));

    const QString shortHost = QLatin1String(VideoShortHost);
    if (lower.contains(shortHost)) {
        const qsizetype hostAndSlash = shortHost.size() + 1;
        qsizetype prefix = hostAndSlash;
        if (lower.contains(QLatin1String("http://")))
            prefix += 7;
        else if (lower.contains(QLatin1String("https://")))
            prefix += 8;
        return URL.mid(prefix);
    }

    const QString mainHost = QLatin1String(VideoMainHost);
    const QString watchPrefixes[] = {
        QStringLiteral("http://www.") + mainHost + QLatin1Char('/'),
        QStringLiteral("http://") + mainHost + QLatin1Char('/'),
        QStringLiteral("https://www.") + mainHost + QLatin1Char('/'),
        QStringLiteral("https://") + mainHost + QLatin1Char('/'),
    };
    for (const QString &prefix : watchPrefixes) {
        if (!lower.startsWith(prefix))
            continue;
        const qsizetype parameter = URL.indexOf(QLatin1String("v="));
        if (parameter < 0)
            return QString();
        const QString value = URL.mid(parameter + 2);
        const qsizetype ampersand = value.indexOf(QLatin1Char('&'));
        return ampersand < 0 ? value : value.left(ampersand);
    }
    return QString();
}
