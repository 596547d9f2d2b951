// Length-prefixed text and stream records: byte forms, reading back, bad and truncated input.
#include <Morvel.Common.h>
#include <Morvel.Errors.h>

#include <QBuffer>
#include <QFile>
#include <QIODevice>
#include <gtest/gtest.h>
#include <random>
#include <sys/resource.h>

namespace
{

// Turns a hex literal into raw bytes, so each case can state its record byte by byte.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// A device that can behave like a pipe (sequential), claim a size it does not hold, or take only so
// many bytes before refusing more.
class TestDevice : public QIODevice
{
public:
    // The device is opened at once, so tests read and write without an open call. With sequential
    // set, reads go through m_readPos instead of pos(), as they would for a pipe.
    explicit TestDevice(QByteArray data = {}, bool sequential = false)
        : m_data(std::move(data)), m_sequential(sequential)
    {
        open(QIODevice::ReadWrite);
    }

    // When not negative, size() reports this value instead of the real byte count, letting a test
    // claim a source far larger than it holds.
    qint64 claimedSize = -1;
    // Total bytes writeData accepts over the device's life; once written approaches it, each write
    // returns fewer bytes than asked, down to 0.
    qint64 writeCapacity = std::numeric_limits<qint64>::max();
    // Every byte writeData accepted, in order.
    QByteArray written;

    bool isSequential() const override { return m_sequential; }
    qint64 size() const override
    {
        if (claimedSize >= 0)
            return claimedSize;
        // A sequential device has no size of its own, so the base class's answer is used.
        return m_sequential ? QIODevice::size() : m_data.size();
    }
    qint64 bytesAvailable() const override
    {
        // For a pipe, the unread bytes are those past m_readPos plus whatever QIODevice has
        // already buffered.
        return m_sequential ? m_data.size() - m_readPos + QIODevice::bytesAvailable()
                            : QIODevice::bytesAvailable();
    }

protected:
    // Copies at most max bytes from the current place and returns 0 at the end. Only the
    // sequential mode advances its own cursor, because QIODevice tracks pos() for random-access
    // devices.
    qint64 readData(char *out, qint64 max) override
    {
        const qint64 from = m_sequential ? m_readPos : pos();
        const qint64 count = std::clamp<qint64>(m_data.size() - from, 0, max);
        std::memcpy(out, m_data.constData() + from, size_t(count));
        if (m_sequential)
            m_readPos += count;
        return count;
    }
    qint64 writeData(const char *in, qint64 length) override
    {
        // A short return here is how a refusing destination shows itself to the writer.
        const qint64 count = std::min(length, writeCapacity - written.size());
        written.append(in, count);
        return count;
    }

private:
    QByteArray m_data;
    bool m_sequential;
    qint64 m_readPos = 0;
};

struct Buffer {
    // data is declared before device, so the QBuffer is built on an array that is already
    // constructed. Every write lands in data, where the tests inspect it directly.
    explicit Buffer(const QByteArray &bytes = {}) : data(bytes), device(&data)
    {
        device.open(QIODevice::ReadWrite);
    }
    QByteArray data;
    QBuffer device;
};

// --- byte forms ------------------------------------------------------------------------------------------

struct TextForm {
    QString text;
    const char *bytes;
};

// A record is a four-byte little-endian count of bytes, not characters, followed by the UTF-16LE
// code units. "Ab" has two units, so its count is 4 and the whole record is 8 bytes. Each case is
// also read back and must leave the buffer at its end.
TEST(TextRecord, WritesCountAndUtf16LittleEndian)
{
    const TextForm cases[] = {
        {QString(), "00000000"},
        {QStringLiteral("Ab"), "0400000041006200"},
        {QStringLiteral("Я"), "020000002f04"},
        {QString::fromUcs4(U"\U0001F600"), "040000003dd800de"},
    };
    for (const TextForm &c : cases) {
        Buffer out;
        MVCommon::WriteStringToStream(c.text, &out.device);
        EXPECT_EQ(out.data.toHex(), QByteArray(c.bytes)) << c.text.toStdString();
        out.device.seek(0);
        EXPECT_EQ(MVCommon::ReadStringFromStream(&out.device), c.text);
        EXPECT_TRUE(out.device.atEnd());
    }
}

struct ReadCase {
    const char *bytes; // the record, followed by one byte that must stay unread
    QString text;
    qint64 position;
};

// A count of zero, or any negative count, reads as an empty string and consumes only the four
// count bytes. An odd count still consumes every counted byte: count 5 over "Ab" plus one stray
// byte ends at position 9 with the stray byte dropped, and count 1 gives an empty string at
// position 5.
TEST(TextRecord, ReadsEmptyNegativeAndOddCounts)
{
    const ReadCase cases[] = {
        {"00000000"
         "ee",
         QString(), 4},
        {"ffffffff"
         "ee",
         QString(), 4},
        {"00000080"
         "ee",
         QString(), 4}, // the most negative count
        {"05000000"
         "4100620063"
         "ee",
         QStringLiteral("Ab"), 9},
        {"01000000"
         "41"
         "ee",
         QString(), 5},
    };
    for (const ReadCase &c : cases) {
        Buffer in(hex(c.bytes));
        EXPECT_EQ(MVCommon::ReadStringFromStream(&in.device), c.text) << c.bytes;
        EXPECT_EQ(in.device.pos(), c.position) << c.bytes;
    }
}

// The records are written after three unrelated bytes and read from there. Both functions
// therefore work at the current position, and each record ends exactly where the next begins.
TEST(TextRecord, ReadsAtTheCurrentPositionAndKeepsRecordsApart)
{
    Buffer stream(QByteArray("xyz"));
    stream.device.seek(3);
    const QStringList texts = {QStringLiteral("first"), QString(), QStringLiteral("трэцi 😀")};
    for (const QString &text : texts)
        MVCommon::WriteStringToStream(text, &stream.device);
    EXPECT_TRUE(stream.data.startsWith("xyz"));
    stream.device.seek(3);
    for (const QString &text : texts)
        EXPECT_EQ(MVCommon::ReadStringFromStream(&stream.device), text);
    EXPECT_TRUE(stream.device.atEnd());
}

// The source is saved from its first byte even though it stands at its end, while the record goes
// at the destination's current place. "#" plus the count of 3 and three bytes leaves the output at
// 1 + 4 + 3 = 8.
TEST(StreamRecord, SavesWholeSourceWhereverItStands)
{
    Buffer source(QByteArray("abc"));
    source.device.seek(3);
    Buffer out(QByteArray("#"));
    out.device.seek(1);
    MVCommon::SaveStreamToStream(&source.device, &out.device);
    EXPECT_EQ(out.data.toHex(), QByteArray("23"
                                           "03000000"
                                           "616263"));
    EXPECT_TRUE(source.device.atEnd());
    EXPECT_EQ(out.device.pos(), 8);
}

// A zero count loads successfully while leaving the destination's bytes and position as they were.
TEST(StreamRecord, EmptySourceGivesZeroCountAndLoadsNothing)
{
    Buffer source;
    Buffer record;
    MVCommon::SaveStreamToStream(&source.device, &record.device);
    EXPECT_EQ(record.data.toHex(), QByteArray("00000000"));
    record.device.seek(0);
    Buffer destination(QByteArray("keep"));
    EXPECT_TRUE(MVCommon::LoadStreamFromStream(&record.device, &destination.device));
    EXPECT_EQ(destination.data, QByteArray("keep"));
    EXPECT_EQ(destination.device.pos(), 0);
    EXPECT_TRUE(record.device.atEnd());
}

TEST(StreamRecord, RecordsOneAfterAnotherLoadInOrderAtDestinationPosition)
{
    Buffer first(QByteArray("one")), second(QByteArray(70000, 'z')); // the second spans several copy pieces
    Buffer record;
    MVCommon::SaveStreamToStream(&first.device, &record.device);
    MVCommon::SaveStreamToStream(&second.device, &record.device);
    record.device.seek(0);

    Buffer a(QByteArray("XYZWV")), b;
    a.device.seek(1); // neither cleared nor moved back: the record lands at the current position
    EXPECT_TRUE(MVCommon::LoadStreamFromStream(&record.device, &a.device));
    EXPECT_TRUE(MVCommon::LoadStreamFromStream(&record.device, &b.device));
    // Loading "one" at position 1 overwrites three bytes of "XYZWV" and leaves the destination
    // just past them, at 4.
    EXPECT_EQ(a.data, QByteArray("XoneV"));
    EXPECT_EQ(a.device.pos(), 4);
    EXPECT_EQ(b.data, second.data);
    EXPECT_TRUE(record.device.atEnd());
}

// --- failures --------------------------------------------------------------------------------------------

TEST(StreamRecordErrors, CountLongerThanTheStreamFailsBeforeReadingOn)
{
    // Each input claims more than it holds: a count of 10 over two bytes, a huge count over four
    // bytes, and two bytes that do not even form a count. Both readers must throw EReadError.
    for (const char *bytes : {"0a000000"
                              "4100",
                              "ffffff7f"
                              "41004200",
                              "0a00"}) {
        Buffer text(hex(bytes));
        EXPECT_THROW(MVCommon::ReadStringFromStream(&text.device), EReadError) << bytes;
        Buffer stream(hex(bytes)), destination;
        EXPECT_THROW(MVCommon::LoadStreamFromStream(&stream.device, &destination.device), EReadError)
            << bytes;
        EXPECT_TRUE(destination.data.isEmpty()) << "nothing of a short record reaches the destination";
        // When a full count was present, the failed load stops right after it; the two-byte case
        // has no count to consume.
        if (text.data.size() >= 4) {
            EXPECT_EQ(stream.device.pos(), 4) << "only the count is consumed";
        }
    }
}

// On a sequential source the size cannot be checked up front, so the shortfall must be found when
// the bytes run out.
TEST(StreamRecordErrors, SequentialSourceShortOfItsCountFails)
{
    TestDevice text(hex("0a000000"
                        "41004200"),
                    true);
    EXPECT_THROW(MVCommon::ReadStringFromStream(&text), EReadError);
    TestDevice stream(hex("ffffff7f"
                          "010203"),
                      true);
    Buffer destination;
    EXPECT_THROW(MVCommon::LoadStreamFromStream(&stream, &destination.device), EReadError);
}

// A pipe whose bytes come in two parts: the rest arrives only when the reader waits for it.
class LateDevice : public QIODevice
{
public:
    // m_now holds the bytes ready now. The first waitForReadyRead releases m_later, and later
    // waits return false.
    LateDevice(QByteArray now, QByteArray later) : m_now(std::move(now)), m_later(std::move(later))
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_now.size() + QIODevice::bytesAvailable(); }
    bool waitForReadyRead(int) override
    {
        if (m_later.isEmpty())
            return false;
        m_now += m_later;
        m_later.clear();
        return true;
    }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        const qint64 count = std::min<qint64>(max, m_now.size());
        std::memcpy(out, m_now.constData(), size_t(count));
        m_now.remove(0, count);
        return count;
    }
    // The device is read-only, so every write fails.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_now;
    QByteArray m_later;
};

// Count 10 means five code units, but only two are ready at first; the reader has to wait for the
// remaining three to return "ABCDE" instead of failing. The stream record works the same way, with
// two of its five bytes ready.
TEST(StreamRecord, SequentialSourceIsWaitedForUntilTheRecordIsWhole)
{
    LateDevice text(hex("0a000000"
                        "41004200"),
                    hex("430044004500"));
    EXPECT_EQ(MVCommon::ReadStringFromStream(&text), QStringLiteral("ABCDE"));

    LateDevice stream(hex("05000000"
                          "0102"),
                      hex("030405"));
    Buffer destination;
    EXPECT_TRUE(MVCommon::LoadStreamFromStream(&stream, &destination.device));
    EXPECT_EQ(destination.data, hex("0102030405"));
}

// A corrupt count of 2 GB must never turn into a 2 GB allocation: run the readers in a child process
// whose address space has too little room for one.
TEST(StreamRecordErrorsDeathTest, HugeCountFailsWithoutAllocatingIt)
{
    // The threadsafe style runs the child by re-executing the test binary, so the limit set in the
    // child cannot affect the parent process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Runs inside the child. It reads the current virtual size (VmSize, in kB) and sets the soft
    // address-space limit 512 MiB above it, leaving no room for an allocation of nearly 2 GB.
    const auto readUnderLimit = [](bool sequential) {
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        QFile status(QStringLiteral("/proc/self/status"));
        status.open(QIODevice::ReadOnly);
        qint64 used = 0;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmSize:"))
                used = line.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
        limit.rlim_cur = rlim_t(used + 512 * 1024 * 1024);
        setrlimit(RLIMIT_AS, &limit);
        const QByteArray bytes = QByteArray::fromHex("feffff7f") + QByteArray(100, 'a');
        int failures = 0;
        try {
            TestDevice text(bytes, sequential);
            MVCommon::ReadStringFromStream(&text);
        } catch (const EReadError &) {
            ++failures;
        }
        try {
            TestDevice stream(bytes, sequential);
            QBuffer destination;
            destination.open(QIODevice::WriteOnly);
            MVCommon::LoadStreamFromStream(&stream, &destination);
        } catch (const EReadError &) {
            ++failures;
        }
        // The child exits with 0 only if both readers threw EReadError. Any other exception, a
        // failed allocation or a crash gives a different result, and EXPECT_EXIT fails.
        std::exit(failures == 2 ? 0 : 1);
    };
    // Both the random-access path, where the size is known, and the sequential path, where it is
    // not, run under the limit.
    EXPECT_EXIT(readUnderLimit(false), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(readUnderLimit(true), ::testing::ExitedWithCode(0), "");
}

TEST(StreamRecordErrors, DestinationThatRefusesBytesFails)
{
    // "Ab" and "abcd" both make 8-byte records of 4 count bytes plus a 4-byte body. So capacity 0
    // refuses the count, 2 cuts it, and 6 cuts the body after the count; each must raise
    // EWriteError.
    for (const qint64 capacity : {0, 2, 6}) { // count refused, count cut short, body cut short
        TestDevice text;
        text.writeCapacity = capacity;
        EXPECT_THROW(MVCommon::WriteStringToStream(QStringLiteral("Ab"), &text), EWriteError) << capacity;
        TestDevice stream;
        stream.writeCapacity = capacity;
        Buffer source(QByteArray("abcd"));
        EXPECT_THROW(MVCommon::SaveStreamToStream(&source.device, &stream), EWriteError) << capacity;
    }
}

TEST(StreamRecordErrors, SourceBeyondTheCountRangeOrUnpositionableIsRefused)
{
    TestDevice huge;
    // 3 GiB is beyond what a signed 32-bit count can express, so the writer refuses before writing
    // anything.
    huge.claimedSize = qint64(3) << 30;
    Buffer out;
    EXPECT_THROW(MVCommon::SaveStreamToStream(&huge, &out.device), EWriteError);
    EXPECT_TRUE(out.data.isEmpty()) << "no count is written for a record that cannot be represented";

    // A sequential source cannot be repositioned to its start, so saving it fails with a read
    // error; out is reused and is still empty from the check above.
    TestDevice pipe(QByteArray("abc"), true);
    EXPECT_THROW(MVCommon::SaveStreamToStream(&pipe, &out.device), EReadError);
    EXPECT_TRUE(out.data.isEmpty());
}

// --- random and truncated input --------------------------------------------------------------------------

// Reads records of the given kind until the stream ends or a reader fails; every failure must be a read
// error, and every successful read must leave the stream exactly behind its record.
void readAll(QIODevice *device, qint64 total, bool textRecords)
{
    while (device->bytesAvailable() > 0) {
        // Bytes consumed so far, taken from what is still available, so the same check works for
        // sequential devices.
        const qint64 before = total - device->bytesAvailable();
        try {
            if (textRecords) {
                const QString text = MVCommon::ReadStringFromStream(device);
                // The record must end within the input: 4 count bytes plus two per code unit read.
                EXPECT_LE(before + 4 + text.size() * 2, total);
            } else {
                QBuffer destination;
                destination.open(QIODevice::WriteOnly);
                ASSERT_TRUE(MVCommon::LoadStreamFromStream(device, &destination));
                EXPECT_LE(before + 4 + destination.size(), total);
            }
        } catch (const EReadError &) {
            // After a failed read the position is not checked, so reading stops there.
            return;
        }
    }
}

TEST(StreamRecordFuzz, RandomBytesNeverCrashAReader)
{
    // Fixed seeds keep the random input the same on every run, so a failure can be repeated.
    std::mt19937 random(20240517u);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes(std::uniform_int_distribution<int>(0, 48)(random), Qt::Uninitialized);
        for (char &b : bytes)
            b = char(random());
        // Mostly small counts, so that many records are read in full and the next one starts mid-stream.
        if (bytes.size() >= 4 && round % 2 == 0)
            bytes[1] = bytes[2] = bytes[3] = 0, bytes[0] = char(bytes[0] & 0x1F);
        // Every third round the bytes come through a sequential device, covering the reader path
        // without a known size.
        const bool sequential = round % 3 == 0;
        // Each reader gets its own device over the same bytes, so one reader's failure leaves the
        // other's input intact.
        TestDevice text(bytes, sequential), stream(bytes, sequential);
        readAll(&text, bytes.size(), true);
        readAll(&stream, bytes.size(), false);
    }
}

// Several texts are written back to back, and the stream is cut at every byte offset. The reader
// must return each record that lies wholly before the cut, in order, and may fail only on the
// partial one.
TEST(StreamRecordFuzz, TruncatedRecordsGiveBackEveryCompleteRecord)
{
    std::mt19937 random(7u);
    for (int round = 0; round < 60; ++round) {
        QStringList texts;
        Buffer whole;
        for (int i = 0, n = std::uniform_int_distribution<int>(1, 4)(random); i < n; ++i) {
            QString text;
            for (int k = 0, len = std::uniform_int_distribution<int>(0, 6)(random); k < len; ++k)
                text += QChar(char16_t(std::uniform_int_distribution<int>(0x20, 0xFFFF)(random)));
            texts.append(text);
            MVCommon::WriteStringToStream(text, &whole.device);
        }
        for (qsizetype cut = 0; cut <= whole.data.size(); ++cut) {
            Buffer truncated(whole.data.left(cut));
            QStringList read;
            try {
                while (!truncated.device.atEnd())
                    read.append(MVCommon::ReadStringFromStream(&truncated.device));
            } catch (const EReadError &) {
                // A read error is allowed only when the stream was cut short of its full length.
                EXPECT_LT(cut, whole.data.size());
            }
            ASSERT_LE(read.size(), texts.size());
            EXPECT_EQ(read, texts.mid(0, read.size())) << "cut at " << cut;
            if (cut == whole.data.size()) {
                EXPECT_EQ(read, texts);
            }
        }
    }
}

} // namespace
