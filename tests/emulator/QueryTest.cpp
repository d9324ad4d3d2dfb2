/*
 * Exercises the query and reply path of the emulated printer: `send` puts a command frame on bulk
 * OUT, and the reply comes back as two bulk IN transfers, an 8-digit length header and then the
 * body ending in CR, which `readReply` reads as parts and `ask` as the bare body. Replies are
 * drawn from the state the setup string gives, unless `setReplyBody`, `setNextReplyParts`,
 * `injectReplyFault` or `setReplyDelay` shape them first; the injected faults are used up by the
 * replies they affect. The later tests cover wrong endpoints, a detach waking a blocked reader,
 * and readers of the printer state running while another thread asks queries.
 */
#include "EmulatorTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

using namespace emutest;

TEST(Queries, EveryQueryOfTheVocabularyIsAnsweredFromThePrinterState)
{
    // The setup fixes status, firmware, serial, lifetime counter, colour table version and
    // checksum and the iserial flag; the media, buffer, quantity and counter A, B, M, P and MATTE
    // replies below are not set by this string.
    EmulatedPrinter printer(printerSetup(QStringLiteral(
        "QX20:status=01200:fw=QX20_0101:serial=SN 9:lifetime=12345:ctver=QX20_600_0100.CWD:ctsum=ABCD:iserial=1")));
    // Each pair is a command as it stands, with its two spaces where they appear, and the reply
    // body expected for it without the trailing CR.
    const std::pair<const char *, const char *> expected[] = {
        {"STATUS", "01200"},
        {"INFO  FVER", "QX20_0101"},
        {"INFO  SERIAL_NUMBER", "SN 9"},
        {"INFO  MEDIA", "6x4"},
        {"INFO  FREE_PBUFFER", "00000002"},
        {"INFO  MQTY", "00000700"},
        {"TBL_RDVersion", "QX20_600_0100.CWD"},
        {"MNT_RDCTRLD_CHKSUM", "ABCD"},
        {"MNT_RDCOUNTER_LIFE", "CL00012345"},
        {"MNT_RDCOUNTER_A", "CA00000120"},
        {"MNT_RDCOUNTER_B", "CB00000045"},
        {"MNT_RDCOUNTER_M", "CM00000030"},
        {"MNT_RDCOUNTER_P", "CP00000000"},
        {"MNT_RDCOUNTER_MATTE", "MT00000000"},
        {"MNT_RDUSB_ISERI_SET", "01"},
    };
    for (const auto &[command, body] : expected) {
        SCOPED_TRACE(command);
        EXPECT_EQ(send(printer, QLatin1String(command)), kIOReturnSuccess);
        const Reply reply = readReply(printer);
        ASSERT_EQ(reply.headerResult, kIOReturnSuccess);
        ASSERT_EQ(reply.bodyResult, kIOReturnSuccess);
        // Two transfers: an 8-digit length that counts the CR, then the text and the CR.
        const QByteArray text = QByteArray(body) + '\r';
        // For "STATUS" the text is "01200" plus CR, 6 bytes, so the header must read "00000006"; a
        // header that counted only the visible text would be one short.
        EXPECT_EQ(reply.header, QByteArray::number(text.size()).rightJustified(8, '0'));
        EXPECT_EQ(reply.body, text);
    }
    EXPECT_TRUE(printer.violations().empty());
    // Zero pending parts means every header and body queued by the loop was read, so no reply
    // leaked into the next query.
    EXPECT_EQ(printer.state().pendingReplyParts, 0);
}

TEST(Queries, WritesAreNotAnswered)
{
    EmulatedPrinter printer(printerSetup(QStringLiteral("QX30")));
    // The payload is built with an explicit length so that its trailing zero byte is kept.
    send(printer, QStringLiteral("MNT_WTCOUNTER_CLR"), QByteArray("CB\r\0", 4));
    QByteArray data;
    // A write gets no reply, so a short read finds nothing queued and times out with no data,
    // rather than blocking for long.
    EXPECT_EQ(printer.bulkIn(EmulatedPrinter::kBulkInEndpoint, 8, 20ms, &data), kIOReturnTimeout);
    EXPECT_TRUE(data.isEmpty());
}

TEST(Queries, ReplyBodiesCanBeReplaced)
{
    EmulatedPrinter printer(printerSetup(QStringLiteral("QX30")));
    // `setReplyBody` replaces the body for one command; the 300-byte serial shows that longer
    // bodies come back whole through `ask`, which strips the CR.
    printer.setReplyBody(QStringLiteral("INFO  FVER"), QByteArray("  1.10"));
    printer.setReplyBody(QStringLiteral("INFO  SERIAL_NUMBER"), QByteArray(300, 'n'));
    EXPECT_EQ(ask(printer, QStringLiteral("INFO  FVER")), QByteArray("  1.10"));
    EXPECT_EQ(ask(printer, QStringLiteral("INFO  SERIAL_NUMBER")), QByteArray(300, 'n'));
    // Once the replacements are cleared, the firmware reply is taken again from the printer state.
    printer.clearReplyBodies();
    EXPECT_EQ(ask(printer, QStringLiteral("INFO  FVER")), QByteArray("QX30_0100"));
}

TEST(Queries, InjectedReplyFaultsShapeTheNextReplies)
{
    struct Case {
        ReplyFault fault;
        QList<QByteArray> transfers;  // what the host can read, in order
    };
    // Each fault lists exactly the transfers the host can then read. For example, `HeaderOnly`
    // leaves the correct header for "00000" plus CR, 6 bytes, with no body behind it.
    // `OversizedHeader` claims 4097 bytes, one more than the 4096-byte reads used here.
    // `ShortHeader` sends only four digits.
    const Case cases[] = {
        {ReplyFault::NoReply, {}},
        {ReplyFault::HeaderOnly, {QByteArray("00000006")}},
        {ReplyFault::MalformedHeader, {QByteArray("NOTDIGIT")}},
        {ReplyFault::OversizedHeader, {QByteArray("00004097")}},
        {ReplyFault::NoCarriageReturn, {QByteArray("00000005"), QByteArray("00000")}},
        {ReplyFault::ShortHeader, {QByteArray("0006"), QByteArray("00000\r")}},
    };
    for (const Case &c : cases) {
        // The enum class is traced by its number, because it has no text form.
        SCOPED_TRACE(static_cast<int>(c.fault));
        EmulatedPrinter printer(printerSetup(QStringLiteral("QX30")));
        printer.injectReplyFault(c.fault);
        send(printer, QStringLiteral("STATUS"));
        for (const QByteArray &expected : c.transfers) {
            QByteArray data;
            // Reads of 4096 bytes are larger than every part listed, so no read here overruns.
            ASSERT_EQ(printer.bulkIn(EmulatedPrinter::kBulkInEndpoint, 4096, 1000ms, &data), kIOReturnSuccess);
            EXPECT_EQ(data, expected);
        }
        QByteArray nothing;
        // A short read that times out shows that nothing beyond the listed transfers was queued.
        EXPECT_EQ(printer.bulkIn(EmulatedPrinter::kBulkInEndpoint, 4096, 10ms, &nothing), kIOReturnTimeout);
        // The fault was used up: the next query is answered normally.
        EXPECT_EQ(ask(printer, QStringLiteral("STATUS")), QByteArray("00000"));
    }
}

TEST(Queries, RawReplyPartsAndCountedFaults)
{
    EmulatedPrinter printer(printerSetup(QStringLiteral("QX30")));
    // Raw parts go out as given: the header "00004096" counts the 4095 bytes of 'x' plus the CR,
    // and `ask` returns the body without the CR.
    printer.setNextReplyParts({QByteArray("00004096"), QByteArray(4095, 'x') + '\r'});
    EXPECT_EQ(ask(printer, QStringLiteral("STATUS")), QByteArray(4095, 'x'));
    // A count of 2 silences exactly the next two queries; the short timeout makes `ask` give its
    // "<no reply>" text quickly, and the third query is answered normally.
    printer.injectReplyFault(ReplyFault::NoReply, 2);
    EXPECT_EQ(ask(printer, QStringLiteral("STATUS"), 20ms), QByteArray("<no reply>"));
    EXPECT_EQ(ask(printer, QStringLiteral("STATUS"), 20ms), QByteArray("<no reply>"));
    EXPECT_EQ(ask(printer, QStringLiteral("STATUS")), QByteArray("00000"));
}

TEST(Queries, AReadShorterThanTheWaitingPartOverruns)
{
    EmulatedPrinter printer(printerSetup(QStringLiteral("QX30")));
    send(printer, QStringLiteral("STATUS"));
    QByteArray data;
    // The 8-byte header is waiting, so a 4-byte read overruns instead of returning part of it, and
    // the printer records this as a `ReplyOverrun` violation.
    EXPECT_EQ(printer.bulkIn(EmulatedPrinter::kBulkInEndpoint, 4, 1000ms, &data), kIOReturnOverrun);
    EXPECT_EQ(violationKinds(printer), std::vector<ViolationKind>{ViolationKind::ReplyOverrun});
}

TEST(Queries, ADelayedReplyIsNotReadableBeforeItsTime)
{
    EmulatedPrinter printer(printerSetup(QStringLiteral("QX30")));
    // With a ten-minute delay the reply is queued but not yet readable: the read times out, and
    // both the header and the body stay pending.
    printer.setReplyDelay(std::chrono::minutes(10));
    send(printer, QStringLiteral("STATUS"));
    QByteArray data;
    EXPECT_EQ(printer.bulkIn(EmulatedPrinter::kBulkInEndpoint, 8, 20ms, &data), kIOReturnTimeout);
    EXPECT_EQ(printer.state().pendingReplyParts, 2);
}

TEST(Queries, WrongEndpointsAreRefused)
{
    EmulatedPrinter printer(printerSetup(QStringLiteral("QX30")));
    QByteArray data;
    // Endpoints other than `kBulkOutEndpoint` and `kBulkInEndpoint` are refused with
    // `kIOReturnBadArgument`, and a refused frame is not counted as received.
    EXPECT_EQ(printer.bulkOut(0x02, buildFrame(QStringLiteral("STATUS"))), kIOReturnBadArgument);
    EXPECT_EQ(printer.bulkIn(0x82, 8, 10ms, &data), kIOReturnBadArgument);
    EXPECT_EQ(printer.state().framesReceived, 0u);
}

TEST(Queries, DetachingWakesAWaitingReaderWithNoDevice)
{
    EmulatedPrinter printer(printerSetup(QStringLiteral("QX30")));
    // The reader blocks with a five-minute timeout, so only the detach can end it within the
    // 30-second wait below.
    auto reader = std::async(std::launch::async, [&] {
        QByteArray data;
        return printer.bulkIn(EmulatedPrinter::kBulkInEndpoint, 8, std::chrono::minutes(5), &data);
    });
    printer.detached();
    ASSERT_EQ(reader.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(reader.get(), kIOReturnNoDevice);
    // Off the bus nothing gets through; back on it, the printer answers again.
    EXPECT_EQ(send(printer, QStringLiteral("STATUS")), kIOReturnNoDevice);
    QByteArray descriptor;
    // While detached, control requests also fail with `kIOReturnNoDevice`, not only bulk
    // transfers.
    EXPECT_EQ(printer.controlRequest(SimSetupPacket{0x80, 6, 0x0100, 0, 18}, &descriptor), kIOReturnNoDevice);
    printer.attached();
    EXPECT_EQ(ask(printer, QStringLiteral("STATUS")), QByteArray("00000"));
}

TEST(Queries, AReaderWaitingOnAnotherThreadGetsTheReply)
{
    EmulatedPrinter printer(printerSetup(QStringLiteral("QX30")));
    // The reader starts before the query is sent, so it must be woken by the reply arriving rather
    // than find it already queued.
    auto reader = std::async(std::launch::async, [&] { return readReply(printer, std::chrono::seconds(30)); });
    send(printer, QStringLiteral("INFO  FVER"));
    ASSERT_EQ(reader.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(reader.get().body, QByteArray("QX30_0100\r"));
}

TEST(Queries, ConcurrentHostsAndObserversStayConsistent)
{
    EmulatedPrinter printer(printerSetup(QStringLiteral("QX30")));
    std::atomic<int> answered{0};
    // One thread asks 200 queries while the main thread keeps reading `description` and `trace`,
    // which tests the printer's shared state under concurrent access.
    std::thread host([&] {
        for (int i = 0; i < 200; ++i) {
            if (ask(printer, QStringLiteral("MNT_RDCOUNTER_LIFE")) == QByteArray("CL00001000"))
                ++answered;
        }
    });
    // The loop also ends once 200 frames have arrived, so it cannot spin forever if some answers
    // differ from the expected counter.
    while (answered.load() < 200 && printer.state().framesReceived < 200) {
        (void)printer.description();
        (void)printer.trace();
    }
    host.join();
    EXPECT_EQ(answered.load(), 200);
    EXPECT_TRUE(printer.violations().empty());
}
