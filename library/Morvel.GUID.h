// TMorvelGUID: text keys for database records, made from a time-based UUID.
#pragma once

#include <QString>
#include <QTime>
#include <functional>

class TMorvelGUID
{
public:
    TMorvelGUID() = delete;

    // A new key of 32 upper-case hexadecimal digits: the seconds since local midnight (8 digits), the
    // millisecond within the minute (4), then the rest of a fresh time-based UUID (version digit at
    // position 15). Waits 10 ms first, so keys made one after another on a thread differ in their first
    // twelve digits.
    static QString AsPrimaryKey();

    // Seam for the local time of day; an empty function restores the system clock.
    using TimeSource = std::function<QTime()>;
    static void SetTimeSource(TimeSource source);
};
