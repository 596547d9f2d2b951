// Record keys: layout of the 32 digits and their time-of-day prefix.
#include <Morvel.GUID.h>

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace
{

// Installs a fixed time of day as TMorvelGUID's time source while the object lives, so key
// prefixes can be compared with known values; the destructor passes an empty source.
class FixedClock
{
public:
    explicit FixedClock(QTime time)
    {
        TMorvelGUID::SetTimeSource([time] { return time; });
    }
    ~FixedClock() { TMorvelGUID::SetTimeSource({}); }
};

TEST(MorvelGUID, KeyHasThirtyTwoUpperHexDigitsWithVersionOne)
{
    // 32 upper-case hex digits, with the fifteenth always '1'.
    const QRegularExpression form(QStringLiteral("^[0-9A-F]{14}1[0-9A-F]{17}$"));
    for (int i = 0; i < 5; ++i) {
        const QString key = TMorvelGUID::AsPrimaryKey();
        EXPECT_TRUE(form.match(key).hasMatch()) << key.toStdString();
    }
}

TEST(MorvelGUID, PrefixIsSecondsOfDayAndMillisecondOfMinute)
{
    // The first 8 digits are the seconds since midnight and the last 4 the milliseconds within the
    // minute, both in hex: 23:59:59.999 gives 86399 = 1517F and 59*1000+999 = 59999 = EA5F.
    const std::pair<QTime, const char *> cases[] = {
        {QTime(12, 0, 0, 0), "0000A8C00000"},
        {QTime(23, 59, 59, 999), "0001517FEA5F"},
        {QTime(0, 0, 0, 0), "000000000000"},
        {QTime(0, 1, 2, 3), "0000003E07D3"},
    };
    for (const auto &[time, prefix] : cases) {
        FixedClock clock(time);
        EXPECT_EQ(TMorvelGUID::AsPrimaryKey().left(12), QLatin1String(prefix)) << prefix;
    }
}

TEST(MorvelGUID, KeysOneAfterAnotherDiffer)
{
    QStringList keys;
    for (int i = 0; i < 20; ++i)
        keys.append(TMorvelGUID::AsPrimaryKey());
    for (qsizetype i = 1; i < keys.size(); ++i) {
        // Keys made back to back must differ even in their 12-digit time prefix, not only in the
        // rest.
        EXPECT_NE(keys[i].left(12), keys[i - 1].left(12));
        EXPECT_NE(keys[i], keys[i - 1]);
    }
}

} // namespace
