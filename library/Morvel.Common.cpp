#include "Morvel.Common.h"

#include "Morvel.Errors.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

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
    const QLocale locale = QLocale::system();
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t'));
    timeFormat = timeFormat.trimmed();
    return locale.toString(moment.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(moment.time(), timeFormat);
}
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
