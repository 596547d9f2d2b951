#include "StyleBook.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringDecoder>
#include <QWidget>

namespace
{

// Qt reports a sheet it cannot parse only as a warning when the sheet is applied, so the check
// applies the sheet to a probe widget and listens for that warning.
bool g_parseFailed = false;
QtMessageHandler g_previousHandler = nullptr;

void probeMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("Could not parse"))) {
        g_parseFailed = true;
        return;
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

bool qtAcceptsSheet(const QString &sheet)
{
    // Logging rules (QT_LOGGING_RULES) may switch Qt's warnings off, and with them the one the
    // check listens for; it is switched on while the probe runs.
    QLoggingCategory *warnings = QLoggingCategory::defaultCategory();
    const bool warningsWereOn = warnings->isWarningEnabled();
    warnings->setEnabled(QtWarningMsg, true);
    g_parseFailed = false;
    g_previousHandler = qInstallMessageHandler(probeMessageHandler);
    {
        QWidget probe;
        probe.setStyleSheet(sheet);
        probe.ensurePolished();
    }
    qInstallMessageHandler(g_previousHandler);
    g_previousHandler = nullptr;
    warnings->setEnabled(QtWarningMsg, warningsWereOn);
    return !g_parseFailed;
}

// Qt's parser quietly accepts plain words; a usable sheet has at least one "selector { ... }" rule.
bool hasRule(const QString &sheet)
{
    const qsizetype open = sheet.indexOf(QLatin1Char('{'));
    if (open <= 0 || sheet.left(open).trimmed().isEmpty())
        return false;
    return sheet.indexOf(QLatin1Char('}'), open) > open;
}

bool isBinary(const QString &text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f')
            return true;
    }
    return false;
}

} // namespace

QString StyleBook::CheckStyleSheet(const QByteArray &bytes, QString *sheet)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (text.trimmed().isEmpty())
        return QStringLiteral("the file is empty");
    if (decoder.hasError() || isBinary(text))
        return QStringLiteral("the file is not a text file");
    if (!hasRule(text) || !qtAcceptsSheet(text))
        return QStringLiteral("the file is not a style sheet");
    if (sheet)
        *sheet = text;
    return {};
}

void StyleBook::LoadFromFile(const QString &FileName)
{
    m_style.clear();
    // Only a regular file is read: opening a pipe waits for a writer, and a device or a link to
    // /dev/zero never ends, so either would hold the editor at start.
    const QFileInfo info(FileName);
    if (!info.isFile())
        throw EStyleLoadError(QStringLiteral("%1: not a regular file").arg(FileName));
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EStyleLoadError(QStringLiteral("Cannot read %1: %2").arg(FileName, file.errorString()));
    LoadFromDevice(file, FileName);
}

void StyleBook::LoadFromDevice(QIODevice &Device, const QString &Name)
{
    m_style.clear();
    const auto tooLarge = [&Name] {
        return EStyleLoadError(QStringLiteral("%1: larger than %2 bytes").arg(Name).arg(MaxFileSize));
    };
    if (Device.size() > MaxFileSize)
        throw tooLarge();
    QByteArray bytes(MaxFileSize + 1, Qt::Uninitialized);
    const qint64 read = Device.read(bytes.data(), bytes.size());
    if (read < 0)
        throw EStyleLoadError(QStringLiteral("Cannot read %1: %2").arg(Name, Device.errorString()));
    if (read > MaxFileSize)
        throw tooLarge();
    bytes.truncate(read);
    QString sheet;
    const QString reason = CheckStyleSheet(bytes, &sheet);
    if (!reason.isEmpty())
        throw EStyleLoadError(QStringLiteral("%1: %2").arg(Name, reason));
    m_style = sheet;
}
