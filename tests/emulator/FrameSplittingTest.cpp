// A long frame over several bulk OUT transfers, as a host sends a firmware image in pieces: the
// printer puts it back together, and refuses what a printer reading the pipe strictly would.

#include "EmulatorTestSupport.h"

#include <gtest/gtest.h>

using namespace emutest;

namespace {

// A frame of 32 + 10000 bytes, which the printer takes in normal mode.
QByteArray longFrame()
{
    QByteArray plane(10000, '\0');
    for (qsizetype i = 0; i < plane.size(); ++i)
        plane[i] = char(i * 7);
    return buildFrame(QStringLiteral("IMAGE YPLANE"), plane);
}

// The frame cut at these lengths: each piece is a transfer (the rest of the frame is the last).
QList<QByteArray> split(const QByteArray &frame, const QList<qsizetype> &lengths)
{
    QList<QByteArray> pieces;
    qsizetype at = 0;
    for (qsizetype length : lengths) {
        pieces << frame.mid(at, length);
        at += length;
    }
    if (at < frame.size())
        pieces << frame.mid(at);
    return pieces;
}

}  // namespace

TEST(FrameSplitting, ALongFrameArrivesOverConsecutiveTransfersOrIsRefused)
{
    const QByteArray frame = longFrame();
    struct Case {
        const char *name;
        QList<QByteArray> transfers;
        std::optional<ViolationKind> refused;  // none: one valid frame
    };
    const Case cases[] = {
        {"one transfer", {frame}, std::nullopt},
        {"pieces of 4096 bytes", split(frame, {4096, 4096}), std::nullopt},
        {"pieces of 512 bytes", split(frame, QList<qsizetype>(19, 512)), std::nullopt},
        {"a first piece ending in a short packet", split(frame, {1000}), ViolationKind::TruncatedPayload},
        {"a middle piece ending in a short packet", split(frame, {4096, 1000}), ViolationKind::TruncatedPayload},
        {"a header split over two transfers", split(frame, {20}), ViolationKind::ShortFrame},
        {"bytes past the frame's end in its last piece", {frame.left(4096), frame.mid(4096) + "extra"},
         ViolationKind::TrailingBytes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EmulatedPrinter printer(printerSetup(QStringLiteral("QX10")));
        QStringList observed;
        printer.setFrameObserver([&](const QString &command) { observed << command; });
        for (const QByteArray &transfer : c.transfers)
            EXPECT_EQ(printer.bulkOut(EmulatedPrinter::kBulkOutEndpoint, transfer), kIOReturnSuccess);
        printer.setFrameObserver({});
        const std::vector<FrameTraceEntry> trace = printer.trace();
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(printer.state().bulkOutTransfers, quint64(c.transfers.size()));
        if (!c.refused) {
            ASSERT_EQ(trace.size(), 1u);
            EXPECT_TRUE(trace.front().valid) << trace.front().violation.toStdString();
            EXPECT_EQ(trace.front().commandText, QStringLiteral("IMAGE YPLANE"));
            EXPECT_EQ(trace.front().payloadLength, frame.size() - 32);
            // The observer hears the frame once, not each of its pieces.
            EXPECT_EQ(observed, QStringList{QStringLiteral("IMAGE YPLANE")});
            EXPECT_TRUE(printer.violations().empty());
        } else {
            ASSERT_FALSE(printer.violations().empty());
            EXPECT_EQ(printer.violations().front().kind, *c.refused);
            EXPECT_FALSE(trace.front().valid);
        }
        // Whatever happened, the printer takes the next good frame.
        EXPECT_EQ(ask(printer, QStringLiteral("STATUS")), QByteArray("00000"));
    }
}

TEST(FrameSplitting, AFrameCutOffByLeavingTheBusOrASoftResetIsDropped)
{
    const QByteArray frame = longFrame();
    for (const bool softReset : {false, true}) {
        SCOPED_TRACE(softReset ? "soft reset" : "left the bus");
        EmulatedPrinter printer(printerSetup(QStringLiteral("QX10")));
        ASSERT_EQ(printer.bulkOut(EmulatedPrinter::kBulkOutEndpoint, frame.left(4096)), kIOReturnSuccess);
        if (softReset) {
            SimSetupPacket reset;
            reset.bmRequestType = 0x21;
            reset.bRequest = 2;
            ASSERT_EQ(printer.controlRequest(reset, nullptr), kIOReturnSuccess);
        } else {
            printer.detached();
            printer.attached();
        }
        EXPECT_EQ(printer.state().framesCutOff, 1);
        EXPECT_EQ(printer.state().framesReceived, 0u);
        // The next frame starts afresh: its header is not taken for the rest of the lost one.
        EXPECT_EQ(ask(printer, QStringLiteral("STATUS")), QByteArray("00000"));
        EXPECT_TRUE(printer.violations().empty());
    }
}
