#include "Morvel.MRU.h"

#include "Morvel.Errors.h"
#include "Morvel.WholeFile.h"

#include <QFile>
#include <QHash>
#include <QStringList>

namespace
{
const QString kSection = QStringLiteral("MRU");
const QString kCountKey = QStringLiteral("Count");
// The most entries an INI "Count" is taken at its word for: the editor keeps ten recent files.
constexpr int kMaxIniEntries = 10000;
const QString kCaptionKey = QStringLiteral("Caption");
const QString kFileNameKey = QStringLiteral("FileName");

// The caption AddFileName gives a file: its last path component without the extension.
QString CaptionForFileName(const QString &FileName)
{
    const QString name = FileName.mid(FileName.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// TMVMRUItem

TMVMRUItem::TMVMRUItem(const QString &ACaption) : FCaption(ACaption) {}

TMVMRUItem::TMVMRUItem(const QString &ACaption, const QString &AFilename) : TMVMRUItem(ACaption)
{
    SetFileName(AFilename);
}

// ---------------------------------------------------------------------------------------------
// TMVMRUItemList

void TMVMRUItemList::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
}

TMVMRUItem *TMVMRUItemList::Items(int Index) const
{
    CheckIndex(Index);
    return m_items[static_cast<size_t>(Index)].get();
}

int TMVMRUItemList::Add(std::unique_ptr<TMVMRUItem> Item)
{
    if (!Item)
        throw Exception(QStringLiteral("A recent-files list holds no empty entries"));
    if (Count() >= m_capacity)
        m_capacity = m_capacity == 0 ? 1 : m_capacity * 2;
    m_items.push_back(std::move(Item));
    return Count() - 1;
}

void TMVMRUItemList::Delete(int Index)
{
    CheckIndex(Index);
    m_items.erase(m_items.begin() + Index);
}

void TMVMRUItemList::Clear()
{
    while (!m_items.empty())
        m_items.pop_back();
}

void TMVMRUItemList::SetCapacity(int Value)
{
    m_capacity = std::max(Value, Count());
}

// ---------------------------------------------------------------------------------------------
// The INI file object: the whole file in memory, read when created; Flush writes it back whole when
// anything was written. Lines it does not change (other sections, other keys, comments) stay as
// they were. Section and key names compare without regard to letter case.

class TMVMRU::IniFile
{
public:
    explicit IniFile(const QString &FileName) : m_fileName(FileName)
    {
        QFile file(FileName);
        if (!file.exists())
            return;
        if (!file.open(QIODevice::ReadOnly))
            throw EInOutError(
                QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
        QByteArray bytes = file.readAll();
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        m_lines = QString::fromUtf8(bytes).split(u'\n');
        if (!m_lines.isEmpty() && m_lines.last().isEmpty())
            m_lines.removeLast();
        for (QString &line : m_lines)
            if (line.endsWith(u'\r'))
                line.chop(1);
        Index();
    }

    QString ReadString(const QString &Section, const QString &Key, const QString &Default) const
    {
        const auto section = m_values.constFind(Section.toLower());
        if (section == m_values.cend())
            return Default;
        return section->value(Key.toLower(), Default);
    }

    int ReadInteger(const QString &Section, const QString &Key, int Default) const
    {
        bool ok = false;
        const int value = ReadString(Section, Key, QString()).trimmed().toInt(&ok, 10);
        return ok ? value : Default;
    }

    int KeyCount(const QString &Section) const
    {
        const auto section = m_values.constFind(Section.toLower());
        return section == m_values.cend() ? 0 : static_cast<int>(section->size());
    }

    void WriteString(const QString &Section, const QString &Key, const QString &Value)
    {
        m_modified = true;
        const QString line = Key + u'=' + Value;
        auto &values = m_values[Section.toLower()];
        const bool known = values.contains(Key.toLower());
        values.insert(Key.toLower(), Value);

        qsizetype header = -1;
        for (qsizetype i = 0; i < m_lines.size() && header < 0; ++i)
            if (IsSection(m_lines[i]) && SectionName(m_lines[i]).compare(Section, Qt::CaseInsensitive) == 0)
                header = i;
        if (header < 0) {
            m_lines << (u'[' + Section + u']') << line;
            return;
        }
        qsizetype lastContent = header;
        for (qsizetype i = header + 1; i < m_lines.size() && !IsSection(m_lines[i]); ++i) {
            if (known && KeyName(m_lines[i]).compare(Key, Qt::CaseInsensitive) == 0) {
                m_lines[i] = line;
                return;
            }
            if (!m_lines[i].trimmed().isEmpty())
                lastContent = i;
        }
        m_lines.insert(lastContent + 1, line);
    }

    void WriteInteger(const QString &Section, const QString &Key, int Value)
    {
        WriteString(Section, Key, QString::number(Value));
    }

    void Flush()
    {
        if (!m_modified)
            return;
        MVFiles::WriteWholeFile(m_fileName,
                                m_lines.isEmpty() ? QByteArray() : (m_lines.join(u'\n') + u'\n').toUtf8());
        m_modified = false;
    }

private:
    static bool IsSection(const QString &Line)
    {
        const QString t = Line.trimmed();
        return t.startsWith(u'[') && t.endsWith(u']');
    }
    static QString SectionName(const QString &Line) { return Line.trimmed().mid(1).chopped(1).trimmed(); }
    static bool IsComment(const QString &Line)
    {
        const QString t = Line.trimmed();
        return t.startsWith(u';') || t.startsWith(u'#');
    }
    // The key of a "key=value" line, or the empty text for any other line.
    static QString KeyName(const QString &Line)
    {
        const qsizetype eq = Line.indexOf(u'=');
        return eq < 0 || IsComment(Line) ? QString() : Line.left(eq).trimmed();
    }

    // The first occurrence of a key in a section is the one that counts.
    void Index()
    {
        QString section;
        for (const QString &line : std::as_const(m_lines)) {
            if (IsSection(line)) {
                section = SectionName(line).toLower();
                continue;
            }
            const QString key = KeyName(line);
            if (key.isEmpty())
                continue;
            auto &values = m_values[section];
            if (!values.contains(key.toLower()))
                values.insert(key.toLower(), line.mid(line.indexOf(u'=') + 1));
        }
    }

    QString m_fileName;
    QStringList m_lines;
    QHash<QString, QHash<QString, QString>> m_values;
    bool m_modified = false;
};

// ---------------------------------------------------------------------------------------------
// TMVMRU

TMVMRU::TMVMRU() : TMVMRU(5) {}

TMVMRU::TMVMRU(int AMax) : FItems(std::make_shared<TMVMRUItemList>(true)), FMaxCount(AMax) {}

TMVMRU::~TMVMRU()
{
    FItems->Clear();
}

void TMVMRU::SetMRUItems(std::shared_ptr<TMVMRUItemList> Value)
{
    FItems = Value ? std::move(Value) : std::make_shared<TMVMRUItemList>(true);
}

// A full list drops its oldest entry. A bound below 1 on an empty list leaves nothing to drop.
void TMVMRU::MakeRoom()
{
    if (FItems->Count() >= FMaxCount && FItems->Count() > 0)
        FItems->Delete(0);
}

bool TMVMRU::Add(const QString &Caption, const QString &FileName)
{
    bool result = true;
    for (int i = 0; i < FItems->Count(); ++i) {
        const TMVMRUItem *item = FItems->Items(i);
        if (item->Caption() == Caption && item->FileName() == FileName)
            result = false;
    }
    if (!result)
        return false;
    MakeRoom();
    if (!FileName.isEmpty())
        FItems->Add(std::make_unique<TMVMRUItem>(Caption, FileName));
    return true;
}

void TMVMRU::AddFileName(const QString &FileName)
{
    bool present = false;
    for (int i = 0; i < FItems->Count(); ++i)
        if (FItems->Items(i)->FileName() == FileName)
            present = true;
    if (present)
        return;
    MakeRoom();
    FItems->Add(std::make_unique<TMVMRUItem>(CaptionForFileName(FileName), FileName));
}

void TMVMRU::DeleteByFileName(const QString &AFileName)
{
    for (int i = FItems->Count() - 1; i >= 0; --i)
        if (FItems->Items(i)->FileName() == AFileName)
            FItems->Delete(i);
}

void TMVMRU::SaveToFile(const QString &FileName)
{
    // A line break inside a value would end its line and let the rest pass for further keys.
    for (int i = 0; i < FItems->Count(); ++i) {
        const TMVMRUItem *item = FItems->Items(i);
        for (const QString &value : {item->Caption(), item->FileName()})
            if (value.contains(u'\n') || value.contains(u'\r'))
                throw EInOutError(QStringLiteral("Cannot write the recent files to \"%1\": an entry holds a "
                                                 "line break")
                                      .arg(FileName));
    }
    IniFile ini(FileName);
    SaveToIni(ini);
    ini.Flush();
}

void TMVMRU::LoadFromFile(const QString &FileName)
{
    const IniFile ini(FileName);
    LoadFromIni(ini);
}

void TMVMRU::SaveToRegistry(const QString &) {}

void TMVMRU::LoadFromRegistry(const QString &) {}

void TMVMRU::SaveToIni(IniFile &Ini)
{
    Ini.WriteInteger(kSection, kCountKey, FItems->Count());
    for (int i = 0; i < FItems->Count(); ++i) {
        const TMVMRUItem *item = FItems->Items(i);
        Ini.WriteString(kSection, kCaptionKey + QString::number(i), item->Caption());
        Ini.WriteString(kSection, kFileNameKey + QString::number(i), item->FileName());
    }
}

void TMVMRU::LoadFromIni(const IniFile &Ini)
{
    // Count entries are loaded, an entry whose keys are missing with empty texts. A count beyond
    // kMaxIniEntries no list of recent files reaches: it comes from a damaged file, and is held to the
    // keys the section holds rather than conjure up millions of empty entries (a list that long,
    // saved whole, still loads whole).
    const int stored = Ini.ReadInteger(kSection, kCountKey, 0);
    const int count = stored <= kMaxIniEntries ? stored : std::min(stored, Ini.KeyCount(kSection));
    for (int i = 0; i < count; ++i)
        FItems->Add(std::make_unique<TMVMRUItem>(
            Ini.ReadString(kSection, kCaptionKey + QString::number(i), QString()),
            Ini.ReadString(kSection, kFileNameKey + QString::number(i), QString())));
}
