/*
 * Reads translation tables from a stored byte block and puts one language in force at load.
 * BlockReader walks the block from the front, and every read checks that enough bytes remain
 * before it touches them. ReadResourcesBin parses the whole block into locals first, so a throw
 * part-way through leaves the old tables untouched. Loaded optionally reads the block from a file,
 * chooses the language, and only then looks up its table.
 */
#include "LanguageComponent.h"

#include "TranslationTable.h"

#include <Morvel.Common.h>
#include <Morvel.Errors.h>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace
{

// Reads the stored block's integers and strings, refusing to run past its end.
class BlockReader
{
public:
    explicit BlockReader(const QByteArray &bytes) : m_bytes(bytes) {}

    qint32 readInt()
    {
        // Four bytes per integer; at position 8 of a 10-byte block this throws instead of reading
        // past the end.
        need(4);
        const qint32 value = qFromLittleEndian<qint32>(m_bytes.constData() + m_pos);
        m_pos += 4;
        return value;
    }

    QString readString()
    {
        const qint32 count = readInt();
        if (count < 0)
            throw EInOutError(QStringLiteral("Translation table: negative text length"));
        // The byte count is computed in qsizetype so that a huge stored count cannot overflow 32
        // bits; a count of 3 needs 6 bytes.
        need(qsizetype(count) * 2);
        QString text(count, Qt::Uninitialized);
        for (qint32 i = 0; i < count; ++i)
            text[i] = QChar(qFromLittleEndian<quint16>(m_bytes.constData() + m_pos + 2 * i));
        m_pos += qsizetype(count) * 2;
        return text;
    }

private:
    void need(qsizetype size) const
    {
        // The check is written as a subtraction from the bytes left, so adding a large size to
        // m_pos cannot overflow.
        if (size > m_bytes.size() - m_pos)
            throw EInOutError(QStringLiteral("Translation table: stored block is cut short"));
    }

    // A reference to the caller's array: the reader must not outlive the bytes it reads.
    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
};

// The lines of a stored text; the CR LF after the last line ends it and starts no further line.
QStringList splitLines(const QString &text)
{
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // "a\r\nb\r\n" splits into "a", "b" and "", and the trailing empty entry is dropped, leaving 2
    // lines; an empty text leaves no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

void LanguageComponent::ReadResourcesBin(const QByteArray &bytes)
{
    BlockReader reader(bytes);
    const QStringList original = splitLines(reader.readString());
    const qint32 count = reader.readInt();
    if (count < 0)
        throw EInOutError(QStringLiteral("Translation table: negative language count"));
    QList<QPair<QString, QStringList>> resources;
    for (qint32 i = 0; i < count; ++i) {
        const QString code = reader.readString();
        resources.append({code, splitLines(reader.readString())});
    }
    // These are assigned only after every read has succeeded, which is what keeps a failed read
    // from changing the component.
    FOriginal = original;
    FResources = resources;
}

QStringList LanguageComponent::Languages() const
{
    QStringList codes;
    for (const auto &entry : FResources)
        codes << entry.first;
    return codes;
}

const QStringList *LanguageComponent::GetLangStr(const QString &lang) const
{
    for (const auto &entry : FResources)
        if (entry.first == lang)
            return &entry.second;
    return nullptr;
}

void LanguageComponent::Loaded()
{
    // A name that is not an existing file is skipped silently; an existing file that cannot be
    // opened throws.
    if (!FFileName.isEmpty() && QFileInfo(FFileName).isFile()) {
        QFile file(FFileName);
        if (!file.open(QIODevice::ReadOnly))
            throw EInOutError(
                QStringLiteral("Cannot open file \"%1\". %2").arg(FFileName, file.errorString()));
        ReadResourcesBin(file.readAll());
    }
    if (FAutoSelect) {
        // A non-empty desktop language replaces any language set before loading.
        const QString desktop = MVCommon::GetLangID();
        if (!desktop.isEmpty())
            FLang = desktop;
    }
    if (!FLang.isEmpty())
        LoadLanguageTable(GetLangStr(FLang));
}
