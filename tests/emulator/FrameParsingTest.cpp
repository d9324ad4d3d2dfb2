/*
 * Tests the emulator's frame checks by feeding bulkOut transfers, some from buildFrame and some
 * put together by rawFrame so that each header field can be broken on its own. A frame is ESC,
 * 'P', a 22-byte space-padded command field, an 8-byte length field and then the payload. Each
 * malformed case must record exactly one violation of the expected kind against frame 1, mark its
 * trace entry invalid, change no state and leave the printer answering the next STATUS.
 */
#include "EmulatorTestSupport.h"

#include <gtest/gtest.h>

using namespace emutest;

namespace {

// A frame put together byte by byte: escape and prefix, the 22-byte command field, the 8-byte
// length field, then the payload.
QByteArray rawFrame(const QByteArray &commandField, const QByteArray &lengthField, const QByteArray &payload = {},
                    char escape = 0x1B, char prefix = 'P')
{
    // leftJustified with truncation pads with spaces or cuts, so each field is always exactly 22
    // or 8 bytes and the header is 32 bytes.
    QByteArray frame;
    frame.append(escape);
    frame.append(prefix);
    frame.append(commandField.leftJustified(22, ' ', true));
    frame.append(lengthField.leftJustified(8, ' ', true));
    frame.append(payload);
    return frame;
}

// An all-space length field, the form a frame without a payload uses; "00000000" is refused as
// ZeroLengthDigits.
const QByteArray kSpaces(8, ' ');

} // namespace

TEST(FrameParsing, WellFormedFramesOfEveryShapeAreAccepted)
{
    EmulatedPrinter printer(printerSetup(QStringLiteral("QX10")));
    EXPECT_EQ(ask(printer, QStringLiteral("STATUS")), QByteArray("00000"));
    EXPECT_EQ(ask(printer, QStringLiteral("INFO  FVER")), QByteArray("QX10_0100"));
    // The counter clear takes exactly 4 bytes and the cutter exactly 8; the other sizes are
    // refused as WrongPayloadSize below.
    send(printer, QStringLiteral("MNT_WTCOUNTER_CLR"), QByteArray("CA\r\0", 4));
    send(printer, QStringLiteral("CNTRL CUTTER"), QByteArray("00000120"));
    send(printer, QStringLiteral("IMAGE YPLANE"), QByteArray(1000, 'y'));
    send(printer, QStringLiteral("IMAGE MPLANE"));  // a variable payload may be empty
    EXPECT_TRUE(printer.violations().empty());
    for (const auto &entry : printer.trace())
        EXPECT_TRUE(entry.valid) << entry.commandText.toStdString();
}

TEST(FrameParsing, EachKindOfMalformedFrameIsRecordedAndNotActedUpon)
{
    struct Case {
        const char *name;
        QByteArray transfer;
        ViolationKind expected;
    };
    const QByteArray status = QByteArrayLiteral("STATUS");
    // The header cut to 31 bytes is one short of the 32 bytes of escape, prefix and both fields. A
    // command field must be printable and space-padded; text that passes this but is not a known
    // command, exactly spaced and in upper case, is UnknownCommand. A length field is digits only,
    // with no spaces or sign.
    const Case cases[] = {
        {"empty transfer", QByteArray(), ViolationKind::EmptyTransfer},
        {"header cut short", buildFrame(QStringLiteral("STATUS")).left(31), ViolationKind::ShortFrame},
        {"no escape", rawFrame(status, kSpaces, {}, 'X'), ViolationKind::BadEscape},
        {"escape then 'Q'", rawFrame(status, kSpaces, {}, 0x1B, 'Q'), ViolationKind::BadPrefix},
        {"control byte in the command field", rawFrame(QByteArray("STATUS\tX"), kSpaces), ViolationKind::BadCommandField},
        {"NUL padding instead of spaces", rawFrame(QByteArray("STATUS") + QByteArray(16, '\0'), kSpaces),
         ViolationKind::BadCommandField},
        {"command field of spaces", rawFrame(QByteArray(), kSpaces), ViolationKind::BadCommandField},
        {"unknown command", rawFrame(QByteArray("STATUS  X"), kSpaces), ViolationKind::UnknownCommand},
        {"command not left-aligned", rawFrame(QByteArray(" STATUS"), kSpaces), ViolationKind::UnknownCommand},
        {"command in lower case", rawFrame(QByteArray("status"), kSpaces), ViolationKind::UnknownCommand},
        {"one space missing in INFO  FVER", rawFrame(QByteArray("INFO FVER"), kSpaces), ViolationKind::UnknownCommand},
        {"length with a trailing space", rawFrame(QByteArray("TBL_WTVersion"), QByteArray("0000004 "), QByteArray(4, 'v')),
         ViolationKind::BadLengthField},
        {"length padded with spaces", rawFrame(QByteArray("TBL_WTVersion"), QByteArray("   4    "), QByteArray(4, 'v')),
         ViolationKind::BadLengthField},
        {"signed length", rawFrame(QByteArray("TBL_WTVersion"), QByteArray("-0000004"), QByteArray(4, 'v')),
         ViolationKind::BadLengthField},
        {"zero length as digits", rawFrame(status, QByteArray("00000000")), ViolationKind::ZeroLengthDigits},
        {"payload shorter than announced", rawFrame(QByteArray("TBL_WTVersion"), QByteArray("00000020"), QByteArray(19, 'v')),
         ViolationKind::TruncatedPayload},
        {"payload without a length field", rawFrame(status, kSpaces, QByteArray("x")), ViolationKind::TrailingBytes},
        {"payload longer than announced", rawFrame(QByteArray("TBL_WTVersion"), QByteArray("00000004"), QByteArray(5, 'v')),
         ViolationKind::TrailingBytes},
        {"payload on a query", buildFrame(QStringLiteral("STATUS"), QByteArray(4, 'p')), ViolationKind::UnexpectedPayload},
        {"payload on the USB iSerial read", buildFrame(QStringLiteral("MNT_RDUSB_ISERI_SET"), QByteArray("01\r\0", 4)),
         ViolationKind::UnexpectedPayload},
        {"counter clear of 3 bytes", buildFrame(QStringLiteral("MNT_WTCOUNTER_CLR"), QByteArray("CA\r")),
         ViolationKind::WrongPayloadSize},
        {"counter clear without payload", buildFrame(QStringLiteral("MNT_WTCOUNTER_CLR")), ViolationKind::WrongPayloadSize},
        {"cutter with 4 bytes", buildFrame(QStringLiteral("CNTRL CUTTER"), QByteArray("0012")), ViolationKind::WrongPayloadSize},
        {"counter clear of counter X", buildFrame(QStringLiteral("MNT_WTCOUNTER_CLR"), QByteArray("CX\r\0", 4)),
         ViolationKind::BadPayload},
        {"USB iSerial value 2", buildFrame(QStringLiteral("MNT_WTUSB_ISERI_SET"), QByteArray("02\r\0", 4)),
         ViolationKind::BadPayload},
        {"USB iSerial ending in LF", buildFrame(QStringLiteral("MNT_WTUSB_ISERI_SET"), QByteArray("01\n\0", 4)),
         ViolationKind::BadPayload},
        {"firmware image in normal mode", buildFrame(QStringLiteral("FW_UPDFLASH_PROGRAM"), QByteArray("S0030000FC\r\n\0\0", 14)),
         ViolationKind::NotInThisMode},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EmulatedPrinter printer(printerSetup(QStringLiteral("QX10")));
        const EmulatedPrinterState before = printer.state();
        // bulkOut reports success even for a malformed frame; the fault shows only as a recorded
        // violation.
        EXPECT_EQ(printer.bulkOut(EmulatedPrinter::kBulkOutEndpoint, c.transfer), kIOReturnSuccess);
        ASSERT_EQ(violationKinds(printer), std::vector<ViolationKind>{c.expected});
        // Frame sequence numbers start at 1 for the first transfer.
        EXPECT_EQ(printer.violations().front().frameSequence, 1u);
        EXPECT_FALSE(printer.violations().front().detail.isEmpty());
        ASSERT_EQ(printer.trace().size(), 1u);
        EXPECT_FALSE(printer.trace().front().valid);
        EXPECT_EQ(printer.trace().front().violation, QLatin1String(violationKindName(c.expected)));

        // Nothing was done: no reply waits, no counter or setting moved.
        const EmulatedPrinterState after = printer.state();
        EXPECT_EQ(after.pendingReplyParts, 0);
        EXPECT_EQ(after.counterA, before.counterA);
        EXPECT_EQ(after.usbISerialSetting, before.usbISerialSetting);
        EXPECT_EQ(after.restartRequests, 0);
        // And the printer still answers the next good frame.
        EXPECT_EQ(ask(printer, QStringLiteral("STATUS")), QByteArray("00000"));
    }
}

// The STATUS reply is left unread; ask then reads the reply to its own query, which must be the
// version and not the old status.
TEST(FrameParsing, ACommandBeforeTheLastReplyWasReadIsAViolation)
{
    EmulatedPrinter printer(printerSetup(QStringLiteral("QX10")));
    send(printer, QStringLiteral("STATUS"));
    // The host never read the status; the next query's reply must not be mistaken for it.
    EXPECT_EQ(ask(printer, QStringLiteral("INFO  FVER")), QByteArray("QX10_0100"));
    EXPECT_EQ(violationKinds(printer), std::vector<ViolationKind>{ViolationKind::UnreadReply});
    EXPECT_EQ(printer.state().pendingReplyParts, 0);
}

// A printer set up as "OTHER" refuses family frames as ForeignDevice and queues no reply.
TEST(FrameParsing, APrinterOfAnotherVendorTakesNoFamilyFrames)
{
    EmulatedPrinter printer(printerSetup(QStringLiteral("OTHER")));
    send(printer, QStringLiteral("STATUS"));
    EXPECT_EQ(violationKinds(printer), std::vector<ViolationKind>{ViolationKind::ForeignDevice});
    EXPECT_EQ(printer.state().pendingReplyParts, 0);
}
