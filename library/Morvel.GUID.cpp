#include "Morvel.GUID.h"

#include <QThread>
#include <QtEndian>

#include <uuid/uuid.h>

namespace
{
TMorvelGUID::TimeSource &timeSource()
{
    static TMorvelGUID::TimeSource source;
    return source;
}

QTime currentTime()
{
    const auto &source = timeSource();
    return source ? source() : QTime::currentTime();
}

void appendHex(QString &text, quint64 value, int digits)
{
    text += QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}
} // namespace

QString TMorvelGUID::AsPrimaryKey()
{
    QThread::msleep(10);

    uuid_t uuid;
    uuid_generate_time(uuid);

    // The clock is read twice, as two separate readings: once for the seconds of the day, once for the
    // millisecond within the minute.
    const QTime dayTime = currentTime();
    const quint32 d1 = quint32(dayTime.hour() * 3600 + dayTime.minute() * 60 + dayTime.second());
    const QTime minuteTime = currentTime();
    const quint16 d2 = quint16(minuteTime.second() * 1000 + minuteTime.msec());
    // The UUID's bytes 6 and 7 (time_hi_and_version, network order) are read as a little-endian number,
    // so the version digit lands in position 15 of the key.
    const quint16 d3 = qFromLittleEndian<quint16>(uuid + 6);

    QString key;
    key.reserve(32);
    appendHex(key, d1, 8);
    appendHex(key, d2, 4);
    appendHex(key, d3, 4);
    for (int i = 8; i < 16; ++i)
        appendHex(key, uuid[i], 2);
    return key;
}

void TMorvelGUID::SetTimeSource(TimeSource source)
{
    timeSource() = std::move(source);
}
