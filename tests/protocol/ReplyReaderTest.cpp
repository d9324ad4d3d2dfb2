/*
 * Tests readPrinterReply, which reads an 8-byte decimal length header and then a body of that
 * length, and returns the body as text ending in a NUL, or a null array when the read or the
 * length fails. CannedBackchannel stands in for the printer: its source() supplies the read
 * callback, a status callback, an error callback and the device name. Each test scripts the reads,
 * runs the reader and then checks the returned bytes, the sizes asked for, the statuses and errors
 * reported, and the lines logged.
 */
#include "support/LogCapture.h"

#include "printers/protocol/KvxReply.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A backchannel that hands out canned reads in order and records what was asked.
struct CannedBackchannel {
    // One scripted read: the status is returned as is, and the bytes count as read only when the
    // status is success.
    struct Read {
        IOReturn status;
        QByteArray bytes;
    };
    // Consumed from the front, one per read call, so the header read comes before the body read.
    QList<Read> reads;
    // Holds the size each read asked for, taken before the callback overwrites it with the size
    // delivered.
    QList<uint32_t> requested;
    QList<IOReturn> statuses;
    QList<QPair<QString, int>> errors;

    KvxReplySource source()
    {
        // When the script runs out, the read reports a timeout with size 0, so an extra read fails
        // instead of hanging.
        return {[this](void *buffer, uint32_t *size) -> IOReturn {
                    requested << *size;
                    if (reads.isEmpty()) {
                        *size = 0;
                        return kIOReturnTimeout;
                    }
                    const Read read = reads.takeFirst();
                    // Clamps the copy to the size asked for, so a canned read longer than the
                    // request is cut to the request.
                    const uint32_t n = std::min<uint32_t>(*size, static_cast<uint32_t>(read.bytes.size()));
                    std::memcpy(buffer, read.bytes.constData(), n);
                    *size = read.status == kIOReturnSuccess ? n : 0;
                    return read.status;
                },
                [this](IOReturn status) { statuses << status; },
                [this](const QString &message, int code) { errors << qMakePair(message, code); },
                QStringLiteral("KVX QX30 SN1")};
    }

    // Scripts a successful header read followed by a successful body read, then runs the reader
    // once over them.
    QByteArray reply(const QByteArray &header, const QByteArray &body)
    {
        reads = {{kIOReturnSuccess, header}, {kIOReturnSuccess, body}};
        return readPrinterReply(source());
    }
};

}  // namespace

TEST(ReplyReader, ShortReplyEndsAtItsCarriageReturn)
{
    CannedBackchannel channel;
    // Header "00000005" leads to reads of 8 and then 5 bytes, and the closing CR becomes the NUL:
    // "1.23\r" comes back as "1.23\0", still 5 bytes.
    const QByteArray reply = channel.reply("00000005", "1.23\r");
    EXPECT_EQ(reply, QByteArray("1.23\0", 5));
    EXPECT_EQ(channel.requested, (QList<uint32_t>{8, 5}));
    EXPECT_EQ(channel.statuses, (QList<IOReturn>{kIOReturnSuccess, kIOReturnSuccess}));
    EXPECT_TRUE(channel.errors.isEmpty());
}

TEST(ReplyReader, LogsTheHeaderRead)
{
    LogCapture log;
    CannedBackchannel channel;
    channel.reply("00000003", "ok\r");
    // The logged byte count is the size that the header read reported back.
    EXPECT_EQ(log.lines(), QStringList{infoLine(QStringLiteral("reading backchannel for 8 bytes on KVX QX30 SN1"))});
}

TEST(ReplyReader, LengthBoundary)
{
    CannedBackchannel channel;
    QByteArray body(4095, 'a');
    body += '\r';
    // 4096 is the largest length accepted: 4095 'a' plus the CR come back as 4096 bytes, with a
    // NUL in place of the CR.
    const QByteArray largest = channel.reply("00004096", body);
    ASSERT_EQ(largest.size(), 4096);
    EXPECT_EQ(largest.left(4095), QByteArray(4095, 'a'));
    EXPECT_EQ(largest.at(4095), '\0');

    CannedBackchannel tooLong;
    // A length of 4097 is refused with one error before any body read.
    EXPECT_TRUE(tooLong.reply("00004097", QByteArray(4097, 'a')).isNull());
    ASSERT_EQ(tooLong.errors.size(), 1);
    EXPECT_EQ(tooLong.errors[0].first, QStringLiteral("Internal error L1343"));
    EXPECT_EQ(tooLong.requested.size(), 1);  // the body is not read
}

TEST(ReplyReader, EmptyBodyGivesTheEmptyText)
{
    CannedBackchannel channel;
    // A zero length still asks for a 0-byte body read and returns one NUL byte, not an empty
    // array.
    const QByteArray reply = channel.reply("00000000", "");
    ASSERT_FALSE(reply.isEmpty());
    EXPECT_EQ(reply.at(0), '\0');
    EXPECT_EQ(channel.requested, (QList<uint32_t>{8, 0}));
}

TEST(ReplyReader, LongBodyIsReadIntoTheGrownBuffer)
{
    CannedBackchannel channel;
    QByteArray body;
    for (int i = 0; i < 299; ++i)
        body += char('A' + i % 26);
    const QByteArray reply = channel.reply("00000300", body + '\r');
    ASSERT_EQ(reply.size(), 300);
    EXPECT_EQ(reply.left(299), body);
    EXPECT_EQ(channel.requested.last(), 300u);
}

TEST(ReplyReader, BodyWithoutCarriageReturnIsKeptWhole)
{
    CannedBackchannel channel;
    const QByteArray reply = channel.reply("00000004", "abcd");
    // A 4-byte body is returned in a buffer of at least 256 bytes, and its text stops at the NUL
    // after "abcd".
    EXPECT_GE(reply.size(), 256);
    EXPECT_STREQ(reply.constData(), "abcd");

    // A body that ends at its CR before the announced length is complete; one cut off before both is
    // no reply, so a value cut short never replaces a known one.
    CannedBackchannel endsEarly;
    EXPECT_STREQ(endsEarly.reply("00000010", "xy\r").constData(), "xy");
    LogCapture log;
    CannedBackchannel cutOff;
    EXPECT_TRUE(cutOff.reply("00000010", "xy").isNull());
    EXPECT_TRUE(log.contains(infoLine(QStringLiteral("short reply (2 of 10 bytes) on backchannel of KVX QX30 SN1"))));
}

TEST(ReplyReader, TimeOutLogsBothLines)
{
    LogCapture log;
    CannedBackchannel channel;
    // The logged byte count is the size after the read, and a failed read sets that size to 0, so
    // this line says 0 bytes.
    channel.reads = {{kIOReturnTimeout, {}}};
    EXPECT_TRUE(readPrinterReply(channel.source()).isNull());
    EXPECT_EQ(log.lines(), (QStringList{infoLine(QStringLiteral("reading backchannel for 0 bytes on KVX QX30 SN1")),
                                        infoLine(QStringLiteral("bad read (kIOReturnTimeout) on backchannel of KVX QX30 SN1"))}));
    EXPECT_EQ(channel.statuses, QList<IOReturn>{kIOReturnTimeout});

    // A failing body read is reported the same way.
    log.clear();
    channel.reads = {{kIOReturnSuccess, "00000004"}, {kIOReturnNoDevice, {}}};
    EXPECT_TRUE(readPrinterReply(channel.source()).isNull());
    EXPECT_TRUE(log.contains(infoLine(QStringLiteral("bad read (kIOReturnNoDevice) on backchannel of KVX QX30 SN1"))));
    EXPECT_EQ(channel.statuses.last(), kIOReturnNoDevice);
}

// Headers are parsed like C's strtol: white space, a sign, digits up to the first other character.
TEST(ReplyReader, HeaderShapes)
{
    struct HeaderCase {
        QByteArray header;
        bool accepted;
        uint32_t bodyRead;  // the size asked for the body
    };
    // "12abc999" reads 12 and "abc" reads 0. "-0000001" and "99999999" fall outside 0..4096, so
    // each is refused with one error.
    const QList<HeaderCase> cases = {
        {"00000012", true, 12},
        {"   12   ", true, 12},
        {"+0000012", true, 12},
        {"12abc999", true, 12},
        {"abc", true, 0},            // no digits: an empty body
        {"7", true, 7},              // fewer than 8 bytes
        {"", true, 0},
        {"-0000001", false, 0},      // negative: refused like an oversized one
        {"99999999", false, 0},
        {"0004096\n", true, 4096},
    };
    for (const HeaderCase &c : cases) {
        SCOPED_TRACE(c.header.toStdString());
        CannedBackchannel channel;
        const QByteArray reply = channel.reply(c.header, "body\r");
        EXPECT_EQ(!reply.isNull(), c.accepted);
        if (c.accepted) {
            ASSERT_EQ(channel.requested.size(), 2);
            EXPECT_EQ(channel.requested[1], c.bodyRead);
        } else {
            EXPECT_EQ(channel.errors.size(), 1);
        }
    }
    // parseReplyHeader takes the header bytes and their length, and returns the signed value.
    EXPECT_EQ(parseReplyHeader("-12", 3), -12);
    EXPECT_EQ(parseReplyHeader("\t\v 42x", 6), 42);
}

TEST(ReplyReader, NulInsideTheBodyEndsTheText)
{
    CannedBackchannel channel;
    // Only the CR is replaced. An embedded NUL stays in the result, so the C string ends after
    // "ab".
    const QByteArray reply = channel.reply("00000006", QByteArray("ab\0cd\r", 6));
    EXPECT_EQ(reply, QByteArray("ab\0cd\0", 6));
    EXPECT_STREQ(reply.constData(), "ab");
}
