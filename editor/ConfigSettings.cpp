#include "ConfigSettings.h"

#include <Morvel.Errors.h>
#include <Morvel.WholeFile.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>
#include <variant>

namespace
{
using S = TMorvelSettings;
using json = nlohmann::json;

// How a member of settings.json reaches its field: through the field's property.
template <class T> struct Prop {
    T (S::*get)() const;
    void (S::*set)(T);
};
struct TextProp {
    const QString &(S::*get)() const;
    void (S::*set)(const QString &);
};
struct MRUProp {
};

using Accessor = std::variant<TextProp, Prop<qint32>, Prop<TAlphaColor>, Prop<quint8>, Prop<bool>,
                              Prop<float>, Prop<double>, MRUProp>;

template <class T> Accessor P(T (S::*get)() const, void (S::*set)(T))
{
    return Prop<T>{get, set};
}
Accessor P(const QString &(S::*get)() const, void (S::*set)(const QString &))
{
    return TextProp{get, set};
}

// A member of settings.json: its field's name, which names the member, and the field's property.
struct Member {
    const char *field;
    Accessor access;
};

// The stored fields, in the order of their declaration, which is the order of the file.
#define MEMBER(Kind, Type, Field, Property, Stored) MEMBER_##Stored(Kind, Field, Property)
#define MEMBER_Stored(Kind, Field, Property) Member{#Field, ACCESS_##Kind(Property)},
#define MEMBER_NotStored(Kind, Field, Property)
#define ACCESS_Text(Property) P(&S::Property, &S::Set##Property)
#define ACCESS_Value(Property) P(&S::Property, &S::Set##Property)
#define ACCESS_List(Property) MRUProp()
const Member kMembers[] = {MORVEL_SETTINGS_FIELDS(MEMBER)};
#undef MEMBER
#undef MEMBER_Stored
#undef MEMBER_NotStored
#undef ACCESS_Text
#undef ACCESS_Value
#undef ACCESS_List
static_assert(std::extent_v<decltype(kMembers)> == 45, "settings.json has 45 members");

// A member's name is its field's name without the "F", starting in lower case: FMainFormTop gives
// "mainFormTop", FMRU gives "mRU".
std::string MemberName(const Member &member)
{
    std::string name(member.field + 1);
    if (name[0] >= 'A' && name[0] <= 'Z')
        name[0] = static_cast<char>(name[0] - 'A' + 'a');
    return name;
}

const QString kNotAnObject = QStringLiteral("The input value is not a valid Object");

std::string AsciiLower(std::string_view text)
{
    std::string lower(text);
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// ---------------------------------------------------------------------------------------------
// Writing. The byte form is fixed: no white space, every "/" escaped, everything from U+0080 up
// as \uXXXX, so the file is pure ASCII.

void WriteText(QByteArray &out, const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    out += '"';
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        switch (u) {
        case u'"':
            out += "\\\"";
            break;
        case u'\\':
            out += "\\\\";
            break;
        case u'/':
            out += "\\/";
            break;
        case u'\b':
            out += "\\b";
            break;
        case u'\t':
            out += "\\t";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\f':
            out += "\\f";
            break;
        case u'\r':
            out += "\\r";
            break;
        default:
            if (u < 0x20 || u >= 0x80) {
                out += "\\u";
                out += hex[(u >> 12) & 0xF];
                out += hex[(u >> 8) & 0xF];
                out += hex[(u >> 4) & 0xF];
                out += hex[u & 0xF];
            } else {
                out += static_cast<char>(u);
            }
        }
    }
    out += '"';
}

// 15 significant digits, no trailing zeros. A value JSON cannot hold (infinite, not a number)
// goes out as 0, so the file always reads back.
void WriteFloat(QByteArray &out, double value)
{
    out += std::isfinite(value) ? QByteArray::number(value, 'g', 15) : QByteArray("0");
}

void WriteMRU(QByteArray &out, const TMVMRU &mru)
{
    const TMVMRUItemList &items = *mru.MRUItems();
    out += "{\"items\":{\"ownsObjects\":";
    out += items.OwnsObjects() ? "true" : "false";
    out += ",\"listHelper\":[" + QByteArray::number(items.Count()) + "],\"items\":[";
    for (int slot = 0; slot < items.Capacity(); ++slot) {
        if (slot > 0)
            out += ',';
        if (slot >= items.Count()) {
            out += "null";
            continue;
        }
        out += "{\"filename\":";
        WriteText(out, items.Items(slot)->FileName());
        out += ",\"caption\":";
        WriteText(out, items.Items(slot)->Caption());
        out += '}';
    }
    out += "]},\"maxCount\":" + QByteArray::number(mru.MaxCount()) + '}';
}

// ---------------------------------------------------------------------------------------------
// Reading. A member of another kind than its field's reads as 0, False or the empty text.

const json *FindMember(const json &object, std::string_view name)
{
    if (!object.is_object())
        return nullptr;
    const auto exact = object.find(std::string(name));
    if (exact != object.end())
        return &*exact;
    const std::string lower = AsciiLower(name);
    for (auto it = object.begin(); it != object.end(); ++it)
        if (AsciiLower(it.key()) == lower)
            return &*it;
    return nullptr;
}

QString ToText(const json &value)
{
    return value.is_string() ? QString::fromStdString(value.get_ref<const std::string &>()) : QString();
}

// A signed 32-bit integer; fractions, numbers out of range and other kinds give 0.
qint32 ToInt32(const json &value)
{
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        return v <= std::uint64_t(std::numeric_limits<qint32>::max()) ? qint32(v) : 0;
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max() ? qint32(v)
                                                                                                  : 0;
    }
    return 0;
}

double ToDouble(const json &value)
{
    const double v = value.is_number() ? value.get<double>() : 0.0;
    return std::isfinite(v) ? v : 0.0;
}

std::unique_ptr<TMVMRU> ToMRU(const json &value)
{
    auto mru = std::make_unique<TMVMRU>();
    if (const json *maxCount = FindMember(value, "maxCount"))
        mru->SetMaxCount(ToInt32(*maxCount));

    const json *storage = FindMember(value, "items");
    if (!storage || !storage->is_object())
        return mru;
    const json *owns = FindMember(*storage, "ownsObjects");
    auto list = std::make_shared<TMVMRUItemList>(owns ? owns->is_boolean() && owns->get<bool>() : true);

    const json *helper = FindMember(*storage, "listHelper");
    const qint64 stated = helper && helper->is_array() && !helper->empty() ? ToInt32(helper->front()) : 0;
    const json *slotArray = FindMember(*storage, "items");
    const qint64 slotCount = slotArray && slotArray->is_array() ? qint64(slotArray->size()) : 0;
    // The counted slotArray should all hold entries; anything else there is dropped.
    for (qint64 i = 0; i < std::min(stated, slotCount); ++i) {
        const json &element = (*slotArray)[size_t(i)];
        if (!element.is_object())
            continue;
        const json *fileName = FindMember(element, "filename");
        const json *caption = FindMember(element, "caption");
        list->Add(std::make_unique<TMVMRUItem>(caption ? ToText(*caption) : QString(),
                                               fileName ? ToText(*fileName) : QString()));
    }
    list->SetCapacity(int(std::min<qint64>(slotCount, std::numeric_limits<int>::max())));
    mru->SetMRUItems(std::move(list));
    return mru;
}

struct Reader {
    TMorvelSettings &settings;
    const json &value;

    void operator()(const TextProp &p) const { (settings.*p.set)(ToText(value)); }
    void operator()(const Prop<qint32> &p) const { (settings.*p.set)(ToInt32(value)); }
    // The bits of the signed number are the colour: -32944 is 0xFFFF7F50.
    void operator()(const Prop<TAlphaColor> &p) const { (settings.*p.set)(TAlphaColor(ToInt32(value))); }
    void operator()(const Prop<quint8> &p) const { (settings.*p.set)(quint8(ToInt32(value))); }
    void operator()(const Prop<bool> &p) const { (settings.*p.set)(value.is_boolean() && value.get<bool>()); }
    void operator()(const Prop<float> &p) const
    {
        const float v = float(ToDouble(value));
        (settings.*p.set)(std::isfinite(v) ? v : 0.0f);
    }
    void operator()(const Prop<double> &p) const { (settings.*p.set)(ToDouble(value)); }
    // A recent-files member that is no object leaves the list made by the constructor.
    void operator()(const MRUProp &) const
    {
        if (value.is_object())
            settings.SetMRU(ToMRU(value));
    }
};

struct Writer {
    const TMorvelSettings &settings;
    QByteArray &out;

    void operator()(const TextProp &p) const { WriteText(out, (settings.*p.get)()); }
    void operator()(const Prop<qint32> &p) const { out += QByteArray::number((settings.*p.get)()); }
    void operator()(const Prop<TAlphaColor> &p) const
    {
        out += QByteArray::number(qint32((settings.*p.get)()));
    }
    void operator()(const Prop<quint8> &p) const { out += QByteArray::number((settings.*p.get)()); }
    void operator()(const Prop<bool> &p) const { out += (settings.*p.get)() ? "true" : "false"; }
    void operator()(const Prop<float> &p) const { WriteFloat(out, double((settings.*p.get)())); }
    void operator()(const Prop<double> &p) const { WriteFloat(out, (settings.*p.get)()); }
    void operator()(const MRUProp &) const { WriteMRU(out, *settings.MRU()); }
};

// The text of the file as UTF-8: a byte-order mark names the encoding, otherwise it is UTF-8.
// Bytes that do not decode become U+FFFD rather than costing the whole file.
QByteArray ToUtf8(const QByteArray &bytes)
{
    const auto encoding = QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8);
    QStringDecoder decoder(encoding);
    return QString(decoder(bytes)).toUtf8();
}

// A text holding half of a surrogate pair is written as its one \uXXXX escape, which the parser
// refuses. Such an escape becomes \uFFFD (same length, so in place), so that such a text costs one
// character rather than the whole file.
void MendLoneSurrogates(QByteArray &text)
{
    const auto unitAt = [&text](qsizetype i) -> int { // the code unit of a \uXXXX at i, or -1
        if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u')
            return -1;
        bool ok = false;
        const int unit = text.mid(i + 2, 4).toInt(&ok, 16);
        return ok ? unit : -1;
    };
    const auto isHigh = [](int unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
    const auto isLow = [](int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
    bool inString = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            inString = !inString;
        } else if (inString && text[i] == '\\') {
            const int unit = unitAt(i);
            if (isHigh(unit) && isLow(unitAt(i + 6))) {
                i += 11;
                continue;
            }
            if (isHigh(unit) || isLow(unit))
                text.replace(i + 2, 4, "FFFD");
            ++i; // the escaped character, whatever it is
        }
    }
}

// ---------------------------------------------------------------------------------------------
// What lies at the settings path.

// The editor writes a few kilobytes; ten recent files with the longest paths the system takes,
// every byte escaped, stay under a megabyte. A larger file is no settings file, and reading it whole
// costs many times its size in memory (the text is held several times over, and a JSON value nested
// a million deep takes tens of bytes a level), so it is not read.
constexpr qint64 kMaxFileSize = qint64(TConfigManagerSettings::MaxFileSizeMiB) * 1024 * 1024;

QString KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISCHR(mode))
        return QStringLiteral("a character device");
    if (S_ISBLK(mode))
        return QStringLiteral("a block device");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("some other kind of file");
}

// Why the file at FileName, which stat found to be of this mode, is no regular file; a link is named
// as such with what it leads to.
QString NotRegular(const QString &FileName, mode_t mode)
{
    const QFileInfo link(FileName);
    if (link.isSymLink())
        return QStringLiteral("It is not a regular file but a link to %1, \"%2\".")
            .arg(KindOf(mode), link.symLinkTarget());
    return QStringLiteral("It is not a regular file but %1.").arg(KindOf(mode));
}

QString TooLarge()
{
    return QStringLiteral("It is larger than %1 MiB, more than any settings file holds.")
        .arg(TConfigManagerSettings::MaxFileSizeMiB);
}

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

std::function<void()> &BeforeOpenHook()
{
    static std::function<void()> hook;
    return hook;
}

// Closes its descriptor when it goes.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// The room the buffer gains each time the file turns out longer than fstat said. It stays below the
// C library's threshold for giving a block a mapping of its own (128 KiB at start): freeing such a
// block raises that threshold to the block's size for the rest of the run, and the rows read
// afterwards then fragment the heap; one block near the size limit costs megabytes at the peak.
constexpr qsizetype kGrowthStep = 64 * 1024;

// Room for `size` bytes, taken exactly (resize alone rounds a fresh block up to a power of two).
void MakeRoom(QByteArray &bytes, qsizetype size)
{
    bytes.reserve(size);
    bytes.resize(size);
}

// The bytes of the settings file; nullopt when there is none (or only a dangling link, or the path
// leads through a file where a folder should be). Anything but a regular file is refused without
// being opened: opening a named pipe waits for a writer or serves one, opening a device may act on
// it. The path is looked up once, into a descriptor that only names what lies there; that is checked
// and then opened itself, so what the path holds by then does not matter.
std::optional<QByteArray> ReadSettingsFile(const QString &FileName)
{
    const auto cannot = [&FileName](const char *what, int error) {
        return EInOutError(QStringLiteral("Cannot %1 file \"%2\". %3")
                               .arg(QLatin1String(what), FileName, SystemError(error)));
    };
    const Descriptor at(::open(QFile::encodeName(FileName).constData(), O_PATH | O_CLOEXEC));
    if (at.Get() < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return std::nullopt;
        throw cannot("open", error);
    }
    struct stat info = {};
    if (::fstat(at.Get(), &info) != 0)
        throw cannot("open", errno);
    if (!S_ISREG(info.st_mode))
        throw EInOutError(NotRegular(FileName, info.st_mode));
    if (info.st_size > kMaxFileSize)
        throw EInOutError(TooLarge());

    if (BeforeOpenHook())
        BeforeOpenHook()();
    // The file the descriptor names, opened anew for reading (with the file's own permissions).
    const Descriptor fd(
        ::open(("/proc/self/fd/" + QByteArray::number(at.Get())).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0)
        throw cannot("open", errno);

    // Sized by fstat, with one byte more to meet the end in the second read. A file grown since
    // gains room in small steps and is refused once it holds more than the limit.
    QByteArray bytes;
    MakeRoom(bytes, qsizetype(info.st_size) + 1);
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (used > kMaxFileSize)
                throw EInOutError(TooLarge());
            MakeRoom(bytes, qsizetype(qMin<qint64>(used + kGrowthStep, kMaxFileSize + 1)));
        }
        const ssize_t got = ::read(fd.Get(), bytes.data() + used, size_t(bytes.size() - used));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw cannot("read", errno);
        if (got == 0)
            break;
        used += got;
    }
    bytes.resize(used);
    return bytes;
}
} // namespace

TConfigManagerSettings::TConfigManagerSettings() : TMorvelSettings(ApplicationFolder) {}

void TConfigManagerSettings::SetBeforeOpenHook(std::function<void()> Hook)
{
    BeforeOpenHook() = std::move(Hook);
}

QByteArray TConfigManagerSettings::ToJSONString() const
{
    QByteArray out;
    out.reserve(2048);
    out += '{';
    bool first = true;
    for (const Member &member : kMembers) {
        if (!first)
            out += ',';
        first = false;
        out += '"';
        out += MemberName(member);
        out += "\":";
        std::visit(Writer{*this, out}, member.access);
    }
    out += '}';
    return out;
}

std::unique_ptr<TConfigManagerSettings> TConfigManagerSettings::FromJSONString(const QByteArray &Text)
{
    // The top object's member names in file order: names compare without regard to case, and of
    // two that differ only in case the later one wins.
    std::vector<std::string> names;
    const json::parser_callback_t recordNames = [&names](int depth, json::parse_event_t event, json &parsed) {
        if (event == json::parse_event_t::key && depth == 1)
            names.push_back(parsed.get<std::string>());
        return true;
    };
    json document;
    try {
        QByteArray utf8 = ToUtf8(Text);
        MendLoneSurrogates(utf8);
        document = json::parse(utf8.cbegin(), utf8.cend(), recordNames);
    } catch (const json::exception &) {
        throw EConvertError(kNotAnObject);
    }
    if (!document.is_object())
        throw EConvertError(kNotAnObject);

    QHash<QByteArray, const Member *> byName;
    for (const Member &member : kMembers)
        byName.insert(QByteArray::fromStdString(AsciiLower(MemberName(member))), &member);

    auto settings = std::make_unique<TConfigManagerSettings>();
    for (const std::string &name : names) {
        const Member *member = byName.value(QByteArray::fromStdString(AsciiLower(name)));
        if (!member)
            continue;
        std::visit(Reader{*settings, document[name]}, member->access);
    }
    return settings;
}

void TConfigManagerSettings::SaveToFile(const QString &FileName)
{
    TMorvelSettings::SaveToFile(FileName);
    // Only a regular file is replaced: a folder, device or pipe at the path (or a link to one) is
    // not the settings file and is left alone. A link to a regular file is written through.
    struct stat info = {};
    if (::stat(QFile::encodeName(FileName).constData(), &info) == 0 && !S_ISREG(info.st_mode))
        throw EInOutError(QStringLiteral("Cannot create file \"%1\". %2")
                              .arg(FileName, NotRegular(FileName, info.st_mode)));
    // Written whole to a temporary file that then replaces the old one: a failure mid-way leaves
    // the previous settings intact.
    MVFiles::WriteWholeFile(FileName, ToJSONString());
}

void TConfigManagerSettings::LoadFromFile(std::unique_ptr<TConfigManagerSettings> &Settings)
{
    const QString fileName = GetSettingsFileName(ApplicationFolder);
    const std::optional<QByteArray> bytes = ReadSettingsFile(fileName);
    // An empty file holds no setting to keep: it counts as none, and the close writes one.
    std::unique_ptr<TConfigManagerSettings> loaded =
        bytes && !bytes->isEmpty() ? FromJSONString(*bytes) : std::make_unique<TConfigManagerSettings>();
    loaded->SetupDirsAndFiles(ApplicationFolder);
    Settings = std::move(loaded);
}
