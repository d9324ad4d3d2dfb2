/*
 * Tests for building, naming, logging and sending printer command frames. A frame is a two-byte
 * prefix, the command text padded to 22 bytes, an 8-byte length field, then the payload.
 * `buildCommandFrame` returns those bytes along with the length field's value, an optional
 * internal error and a length-mismatch flag. `logCommandFrame` writes an info line and a hex dump.
 * `sendCommandFrame` passes the bytes to a sink made of a write callback and an error callback.
 */
#include "support/LogCapture.h"

#include "printers/protocol/KvxCommands.h"

#include <gtest/gtest.h>

namespace {

// Expected header: prefix, then the command padded with spaces to 22 bytes, then the length field
// exactly as given. An empty command gives 22 spaces, so every header is 2+22+8 = 32 bytes long.
QByteArray header(const char *command, const char *lengthField)
{
    QByteArray bytes("\x1bP");
    bytes += QByteArray(command).leftJustified(22, ' ');
    bytes += QByteArray(lengthField);
    return bytes;
}

// One table row: the code and payload passed in, and the whole frame expected back, payload
// included.
struct FrameCase {
    const char *name;
    int32_t code;
    QByteArray payload;
    QByteArray expected;
};

}  // namespace

TEST(CommandFrame, BytesForATableOfCodes)
{
    // The explicit size of 4 keeps the trailing zero byte, which the plain `const char*`
    // constructor would drop.
    const QByteArray counterClear("\x43\x41\x0d\x00", 4);
    const QByteArray thousand(1000, 'x');
    // Eight spaces in the length field mean no payload length is sent. Digits are zero-padded to
    // eight. An absent and an empty payload both give a blank field, and the flag read drops the
    // payload it was handed.
    const QList<FrameCase> cases = {
        {"status: blank length field", KvxCommandStatus, {}, header("STATUS", "        ")},
        {"firmware version keeps two spaces", KvxCommandFirmwareVersion, {}, header("INFO  FVER", "        ")},
        {"counter clear with its 4 bytes", KvxCommandClearCounter, counterClear,
         header("MNT_WTCOUNTER_CLR", "00000004") + counterClear},
        {"variable code, absent payload", KvxCommandFlashProgram, QByteArray(), header("FW_UPDFLASH_PROGRAM", "        ")},
        {"variable code, empty payload", KvxCommandTableWriteVersion, QByteArray(""), header("TBL_WTVersion", "        ")},
        {"variable code, 1000 bytes", KvxCommandYellowPlane, thousand, header("IMAGE YPLANE", "00001000") + thousand},
        {"longest command text", KvxCommandTableWriteUpdate, QByteArray("ab"),
         header("TBL_WTCTRLD_UPDATE_CW", "00000002") + "ab"},
        {"flag read ignores a payload", KvxCommandReadUSBISerial, QByteArray("0\r\0\0", 4),
         header("MNT_RDUSB_ISERI_SET", "        ")},
        {"iSerial write", KvxCommandSetUSBISerial, QByteArray("01\r\0", 4),
         header("MNT_WTUSB_ISERI_SET", "00000004") + QByteArray("01\r\0", 4)},
        {"fixed 8-byte field", KvxCommandCutter, QByteArray("12345678"), header("CNTRL CUTTER", "00000008") + "12345678"},
    };
    for (const FrameCase &c : cases) {
        SCOPED_TRACE(c.name);
        const KvxCommandFrame frame = buildCommandFrame(c.code, c.payload);
        EXPECT_EQ(frame.bytes, c.expected);
        // Frame size follows the field length, not the payload given. For STATUS it is 32 + 0; for
        // the 1000-byte plane it is 32 + 1000.
        EXPECT_EQ(frame.bytes.size(), KvxFrame::kHeaderLength + frame.payloadFieldLength);
        EXPECT_FALSE(frame.internalError.has_value());
        EXPECT_FALSE(frame.payloadLengthMismatch);
    }
}

TEST(CommandFrame, VocabularyAndFieldLengths)
{
    EXPECT_EQ(stringForCommandCode(KvxCommandSerialNumber), QStringLiteral("INFO  SERIAL_NUMBER"));
    EXPECT_EQ(stringForCommandCode(KvxCommandOvercoat), QStringLiteral("CNTRL OVERCOAT"));
    EXPECT_EQ(stringForCommandCode(KvxCommandMultiCut), QStringLiteral("IMAGE MULTICUT"));
    EXPECT_EQ(stringForCommandCode(KvxCommandSetUSBISerial), QStringLiteral("MNT_WTUSB_ISERI_SET"));
    // Codes without text, whether gaps inside the range or the int32 extremes, give a null QString
    // rather than an empty one.
    for (int32_t code : {-1, 3, 5, 6, 9, 10, 18, 36, INT32_MIN, INT32_MAX})
        EXPECT_TRUE(stringForCommandCode(code).isNull()) << code;
    int withText = 0;
    for (int32_t code = 0; code <= 35; ++code) {
        const QString text = stringForCommandCode(code);
        if (text.isNull())
            continue;
        ++withText;
        EXPECT_LT(text.size(), KvxFrame::kCommandFieldLength) << code;  // a space always precedes the length
    }
    // Of the 36 codes 0..35, thirty have text, so six inside the range have none.
    EXPECT_EQ(withText, 30);

    const QByteArray payload(5, 'p');
    // Overcoat and SetCounterP have a fixed field of 8 and the clear-counter field is fixed at 4,
    // whatever the 5-byte payload. The cyan plane follows the payload's length. Start and the
    // textless code 3 give 0.
    EXPECT_EQ(payloadFieldLength(KvxCommandOvercoat, payload), 8);
    EXPECT_EQ(payloadFieldLength(KvxCommandSetCounterP, payload), 8);
    EXPECT_EQ(payloadFieldLength(KvxCommandClearCounter, payload), 4);
    EXPECT_EQ(payloadFieldLength(KvxCommandCyanPlane, payload), 5);
    EXPECT_EQ(payloadFieldLength(KvxCommandStart, payload), 0);
    EXPECT_EQ(payloadFieldLength(3, payload), 0);
}

// A fixed-width field given the wrong payload never reads past the payload and never sends unset bytes.
TEST(CommandFrame, WrongLengthForAFixedField)
{
    // A short payload is padded with zero bytes to the fixed 8; a long one is cut to the fixed 4.
    // Both set the mismatch flag.
    const KvxCommandFrame shortFrame = buildCommandFrame(KvxCommandOvercoat, QByteArray("abc"));
    EXPECT_TRUE(shortFrame.payloadLengthMismatch);
    EXPECT_EQ(shortFrame.bytes, header("CNTRL OVERCOAT", "00000008") + QByteArray("abc\0\0\0\0\0", 8));

    const KvxCommandFrame longFrame = buildCommandFrame(KvxCommandClearCounter, QByteArray("CA\r\0extra", 9));
    EXPECT_TRUE(longFrame.payloadLengthMismatch);
    EXPECT_EQ(longFrame.bytes, header("MNT_WTCOUNTER_CLR", "00000004") + QByteArray("CA\r\0", 4));

    const KvxCommandFrame absent = buildCommandFrame(KvxCommandSetUSBISerial, QByteArray());
    EXPECT_EQ(absent.bytes, header("MNT_WTUSB_ISERI_SET", "00000004") + QByteArray(4, '\0'));
}

TEST(CommandFrame, LogLineAndHexDump)
{
    LogCapture log;
    const KvxCommandFrame frame = buildCommandFrame(KvxCommandClearCounter, QByteArray("\x43\x41\x0d\x00", 4));
    logCommandFrame(frame);
    const QStringList lines = log.lines();
    // One info line and three dump rows of 16 bytes: 32 header bytes plus 4 payload bytes make 36,
    // so rows start at offsets 0, 0x10 and 0x20.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], infoLine(QStringLiteral("sending printer command MNT_WTCOUNTER_CLR with payload size 4")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("00000000  1b 50 4d 4e 54 5f 57 54  43 4f 55 4e 54 45 52 5f  |.PMNT_WTCOUNTER_|")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[3].contains(QStringLiteral("00000020  43 41 0d 00 ")));

    // A longer frame shows its first 40 bytes only.
    log.clear();
    // The frame here is 1032 bytes, yet there are still four lines. The dump stops at 40 bytes, so
    // its third row holds bytes 32..39, the first eight payload bytes.
    logCommandFrame(buildCommandFrame(KvxCommandFlashProgram, QByteArray(1000, 'S')));
    const QStringList big = log.lines();
    ASSERT_EQ(big.size(), 4);
    EXPECT_EQ(big[0], infoLine(QStringLiteral("sending printer command FW_UPDFLASH_PROGRAM with payload size 1000")));
    EXPECT_TRUE(big[3].contains(QStringLiteral("00000020  53 53 53 53 53 53 53 53 ")));
    EXPECT_TRUE(big[3].contains(QStringLiteral("|SSSSSSSS|")));
}

namespace {

// Records each frame written and each reported error. `writeSucceeds` sets what the write callback
// returns.
struct SinkRecord {
    QList<QByteArray> written;
    QList<QPair<QString, int>> errors;
    bool writeSucceeds = true;

    KvxCommandSink sink()
    {
        // Both lambdas capture `this`, so the record must outlive every use of the sink it hands
        // out.
        return {[this](const QByteArray &frame) {
                    written << frame;
                    return writeSucceeds;
                },
                [this](const QString &message, int code) { errors << qMakePair(message, code); }};
    }
};

}  // namespace

TEST(CommandFrame, SendWritesOneFrame)
{
    SinkRecord record;
    sendCommandFrame(KvxCommandReadLifetimeCounter, {}, record.sink());
    ASSERT_EQ(record.written.size(), 1);
    EXPECT_EQ(record.written[0], header("MNT_RDCOUNTER_LIFE", "        "));
    EXPECT_TRUE(record.errors.isEmpty());
}

TEST(CommandFrame, CodeWithoutTextReportsL414AndWritesNothing)
{
    LogCapture log;
    SinkRecord record;
    // A code without text writes nothing and reports exactly one error with code 0. The info line
    // is still logged, with "(null)" and a payload size of 0 even though one byte was given.
    sendCommandFrame(3, QByteArray("x"), record.sink());
    EXPECT_TRUE(record.written.isEmpty());
    ASSERT_EQ(record.errors.size(), 1);
    EXPECT_EQ(record.errors[0].first, QStringLiteral("Internal error L414"));
    EXPECT_EQ(record.errors[0].second, 0);
    EXPECT_TRUE(log.contains(infoLine(QStringLiteral("sending printer command (null) with payload size 0"))));

    // Built directly, the same code carries internal error 414, and its header has a blank command
    // field.
    const KvxCommandFrame frame = buildCommandFrame(3, {});
    ASSERT_TRUE(frame.internalError.has_value());
    EXPECT_EQ(*frame.internalError, 414);
    EXPECT_EQ(frame.bytes, header("", "        "));
}

TEST(CommandFrame, FailedWriteReportsCommunicationError)
{
    SinkRecord record;
    record.writeSucceeds = false;
    // A failed write is still attempted once, and it then reports exactly one error.
    sendCommandFrame(KvxCommandStatus, {}, record.sink());
    EXPECT_EQ(record.written.size(), 1);
    ASSERT_EQ(record.errors.size(), 1);
    EXPECT_EQ(record.errors[0].first, QStringLiteral("Communication error"));
}
