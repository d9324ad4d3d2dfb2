// A printer that leaves the bus before a good image is programmed comes back in update mode, as a
// boot loader does; mode=update starts it there; transfers and programming take the time the setup gives.

#include "EmulatorTestSupport.h"

#include "emulator/SRecordImage.h"
#include "platform/usb/sim/SimulatedBus.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <thread>

using namespace emutest;

namespace {

QByteArray goodImage(const QByteArray &version)
{
    QByteArray text;
    for (const QByteArray &record : {makeSRecord(0, 0, version), makeSRecord(1, 0x100, "data"), makeSRecord(9, 0x100, {})})
        text += record + "\r\n";
    return paddedTo4(text);
}

// The ways a printer can leave its host in the middle of an update.
enum class Departure { Unplugged, PowerCycled };

struct DepartureCase {
    const char *name;
    Departure departure;
};

constexpr DepartureCase kDepartures[] = {{"unplugged and plugged in again", Departure::Unplugged},
                                         {"power cycled", Departure::PowerCycled}};

// Takes the printer off the bus and brings it back; host.onRestart must complete restarts.
void leaveAndReturn(EmulatedPrinter &printer, Departure departure)
{
    if (departure == Departure::Unplugged)
        completeRestart(printer);
    else
        printer.requestPowerCycle();
}

// The printer is in update mode with its old firmware, and a good image sent now at full speed brings
// the image's version after the restart.
void expectLoaderTakesAGoodImage(EmulatedPrinter &printer, FakeHost &host, const char *oldVersion)
{
    printer.setTransferRate(0);
    printer.setFlashTime(std::chrono::milliseconds(0));
    EmulatedPrinterState state = printer.state();
    EXPECT_TRUE(state.updateMode);
    EXPECT_EQ(state.firmwareVersion, QLatin1String(oldVersion));
    EXPECT_EQ(ask(printer, QStringLiteral("STATUS")), QByteArray("FU00001"));

    const size_t restartsBefore = host.requests().size();
    EXPECT_EQ(send(printer, QStringLiteral("FW_UPDFLASH_PROGRAM"), goodImage("QX10_0300")), kIOReturnSuccess);
    EXPECT_EQ(host.requests().size(), restartsBefore + 1);
    state = printer.state();
    EXPECT_FALSE(state.updateMode);
    EXPECT_EQ(state.firmwareVersion, QStringLiteral("QX10_0300"));
    EXPECT_EQ(ask(printer, QStringLiteral("STATUS")), QByteArray("00000"));
    EXPECT_EQ(ask(printer, QStringLiteral("INFO  FVER")), QByteArray("QX10_0300"));
}

} // namespace

TEST(InterruptedUpdate, LeavingDuringTheImageTransferComesBackInUpdateMode)
{
    for (const DepartureCase &c : kDepartures) {
        SCOPED_TRACE(c.name);
        EmulatedPrinter printer(printerSetup(QStringLiteral("QX10")));
        FakeHost host;
        host.onRestart = [](SimDevice *device) { completeRestart(*device); };
        printer.setHost(&host);
        send(printer, QStringLiteral("FW_UPDFLASH_REWRITE"));
        ASSERT_TRUE(printer.state().updateMode);

        // One byte a second: the image is still arriving when the printer goes.
        printer.setTransferRate(1);
        IOReturn result = kIOReturnSuccess;
        std::thread transfer([&] { result = send(printer, QStringLiteral("FW_UPDFLASH_PROGRAM"), goodImage("QX10_0200")); });
        const bool arriving = waitUntil([&] { return printer.state().bytesInFlight > 0; });
        if (arriving)
            leaveAndReturn(printer, c.departure);
        transfer.join();
        ASSERT_TRUE(arriving);

        EXPECT_EQ(result, kIOReturnNoDevice);
        const EmulatedPrinterState state = printer.state();
        EXPECT_EQ(state.transfersInterrupted, 1);
        EXPECT_EQ(state.imagesAccepted, 0);
        EXPECT_EQ(state.bytesInFlight, 0);
        // A cut transfer is no frame: nothing in the trace, and no violation of the host's.
        EXPECT_EQ(state.framesReceived, 1u);
        EXPECT_TRUE(printer.violations().empty());
        expectLoaderTakesAGoodImage(printer, host, "QX10_0100");
        EXPECT_TRUE(printer.violations().empty()) << printer.violations().front().detail.toStdString();
    }
}

TEST(InterruptedUpdate, LeavingWhileTheImageIsProgrammedComesBackInUpdateMode)
{
    for (const DepartureCase &c : kDepartures) {
        SCOPED_TRACE(c.name);
        EmulatedPrinter printer(printerSetup(QStringLiteral("QX10:mode=update:flash_ms=600000")));
        FakeHost host;
        host.onRestart = [](SimDevice *device) { completeRestart(*device); };
        printer.setHost(&host);

        EXPECT_EQ(send(printer, QStringLiteral("FW_UPDFLASH_PROGRAM"), goodImage("QX10_0200")), kIOReturnSuccess);
        EmulatedPrinterState state = printer.state();
        EXPECT_EQ(state.imagesAccepted, 1);
        EXPECT_TRUE(state.programming);
        EXPECT_TRUE(host.requests().empty());  // no restart before the image is programmed
        // While it programs, it takes no commands.
        send(printer, QStringLiteral("STATUS"));
        EXPECT_EQ(violationKinds(printer), std::vector<ViolationKind>{ViolationKind::WhileRestarting});
        EXPECT_EQ(printer.state().pendingReplyParts, 0);
        printer.clearRecords();

        leaveAndReturn(printer, c.departure);
        state = printer.state();
        EXPECT_FALSE(state.programming);
        EXPECT_EQ(state.programmingInterrupted, 1);
        expectLoaderTakesAGoodImage(printer, host, "QX10_0100");
        EXPECT_TRUE(printer.violations().empty()) << printer.violations().front().detail.toStdString();
    }
}

TEST(InterruptedUpdate, ProgrammingEndsWithARestartIntoTheNewFirmware)
{
    EmulatedPrinter printer(printerSetup(QStringLiteral("QX10:mode=update:flash_ms=30:restart_ms=70")));
    FakeHost host;
    printer.setHost(&host);
    send(printer, QStringLiteral("FW_UPDFLASH_PROGRAM"), goodImage("QX10_0200"));
    ASSERT_TRUE(waitUntil([&] { return !host.requests().empty(); }));
    ASSERT_EQ(host.requests().size(), 1u);
    EXPECT_EQ(host.requests().at(0).downTime, std::chrono::milliseconds(70));
    EXPECT_TRUE(printer.state().restartPending);
    completeRestart(printer);

    const EmulatedPrinterState state = printer.state();
    EXPECT_FALSE(state.updateMode);
    EXPECT_FALSE(state.programming);
    EXPECT_EQ(state.programmingInterrupted, 0);
    EXPECT_EQ(state.firmwareVersion, QStringLiteral("QX10_0200"));
    EXPECT_TRUE(printer.violations().empty());
}

TEST(InterruptedUpdate, ModeUpdateStartsInTheLoader)
{
    EmulatedPrinter printer(printerSetup(QStringLiteral("QX10:mode=update:fw=QX10_0110")));
    FakeHost host;
    printer.setHost(&host);
    // Only the image is taken in update mode, at once, with no rewrite command before it.
    send(printer, QStringLiteral("TBL_CL"));
    EXPECT_EQ(violationKinds(printer), std::vector<ViolationKind>{ViolationKind::NotInThisMode});
    printer.clearRecords();
    // A power cycle before any image changes nothing.
    host.onRestart = [](SimDevice *device) { completeRestart(*device); };
    printer.requestPowerCycle();
    expectLoaderTakesAGoodImage(printer, host, "QX10_0110");
    EXPECT_TRUE(printer.violations().empty());
}

// On a real simulated bus: the printer's programming thread asks the bus for the restart, and a bus
// that goes away while the printer programs neither hangs nor leaves the printer updated.
TEST(InterruptedUpdate, ProgrammingOnASimulatedBus)
{
    auto printer = std::make_shared<EmulatedPrinter>(printerSetup(QStringLiteral("QX10:mode=update:flash_ms=20:restart_ms=20")));
    {
        SimulatedBus bus;
        const uint32_t location = bus.attach(printer);
        ASSERT_NE(location, 0u);
        send(*printer, QStringLiteral("FW_UPDFLASH_PROGRAM"), goodImage("QX10_0200"));
        EXPECT_TRUE(waitUntil([&] {
            const EmulatedPrinterState state = printer->state();
            return state.powerOns == 2 && state.onBus;
        }));
        EXPECT_EQ(printer->state().firmwareVersion, QStringLiteral("QX10_0200"));
        EXPECT_FALSE(printer->state().updateMode);
    }

    auto programming = std::make_shared<EmulatedPrinter>(printerSetup(QStringLiteral("QX10:mode=update:flash_ms=600000")));
    {
        SimulatedBus bus;
        ASSERT_NE(bus.attach(programming), 0u);
        send(*programming, QStringLiteral("FW_UPDFLASH_PROGRAM"), goodImage("QX10_0200"));
        EXPECT_TRUE(programming->state().programming);
    }
    const EmulatedPrinterState state = programming->state();
    EXPECT_FALSE(state.onBus);
    EXPECT_EQ(state.programmingInterrupted, 1);
    EXPECT_TRUE(state.updateMode);
    EXPECT_EQ(state.firmwareVersion, QStringLiteral("QX10_0100"));
    // Plugged into another host, it is still waiting for an image.
    SimulatedBus next;
    ASSERT_NE(next.attach(programming), 0u);
    EXPECT_EQ(ask(*programming, QStringLiteral("STATUS")), QByteArray("FU00001"));
}

TEST(TransferTiming, ATransferArrivesAtTheSetRate)
{
    EmulatedPrinter printer(printerSetup(QStringLiteral("QX10:rate=20000")));
    // 2,000 bytes at 20,000 bytes a second: at least 100 ms on the printer's own clock.
    const QByteArray frame = buildFrame(QStringLiteral("IMAGE YPLANE"), QByteArray(1968, 'y'));
    ASSERT_EQ(frame.size(), 2000);
    EXPECT_EQ(printer.bulkOut(EmulatedPrinter::kBulkOutEndpoint, frame), kIOReturnSuccess);
    const EmulatedPrinterState state = printer.state();
    EXPECT_EQ(state.lastTransferBytes, 2000);
    EXPECT_GE(state.lastTransferTime, std::chrono::milliseconds(100));
    EXPECT_TRUE(printer.violations().empty());
}
