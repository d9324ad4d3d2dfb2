// The printer level over real libusb: the registry finds the family's emulated printers through
// LibusbBus, probes them, resets counters and runs the whole firmware update through both restarts,
// every exchange going through libusb and the emulated usbdevfs.

#include "LibusbFixture.h"

#include "platform/app/AlertPresenter.h"
#include "platform/app/MainQueue.h"
#include "platform/app/Resources.h"
#include "printers/protocol/DeviceInfoKey.h"
#include "printers/update/KvxFirmwareUpdate.h"
#include "printers/device/KvxModels.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/KvxPrinter.h"
#include "printers/device/PrintQueueCleanup.h"
#include "printers/update/KvxUpdateJournal.h"
#include "printers/update/UpdateResultSheets.h"

#include <QSignalSpy>

#include <atomic>

namespace {

using namespace std::chrono_literals;

QStringList commandTexts(const std::vector<FrameTraceEntry> &trace)
{
    QStringList texts;
    for (const FrameTraceEntry &entry : trace)
        texts << entry.commandText;
    return texts;
}

QString violationsText(const EmulatedPrinter &printer)
{
    QString text;
    for (const EmulatedPrinterViolation &violation : printer.violations())
        text += violation.command + QStringLiteral(": ") + violation.detail + QLatin1Char('\n');
    return text;
}

class LibusbPrinterEndToEnd : public LibusbTest {
protected:
    void SetUp() override
    {
        LibusbTest::SetUp();
        if (HasFatalFailure())
            return;
        setPrintQueueCleanupReplacement([this] { ++queueCleanups; });
        m_drivenModels = KvxModels::current().drivenModels;
        QString error;
        ASSERT_TRUE(KvxModels::setDrivenModels({KvxModels::kModelQX10, KvxModels::kModelQX30}, &error))
            << qPrintable(error);
        presenter = std::make_shared<RecordingAlertPresenter>();
        AlertPresenter::setCurrent(presenter);
    }

    void TearDown() override
    {
        EXPECT_TRUE(waitUntil([this] { return !registry || registry->updateOperations().runningCount() == 0; }, 20s));
        resultSheets.reset();
        registry.reset();
        EXPECT_TRUE(waitUntil([] { return UsbPrinter::liveObjectCount() == 0; }, 20s));
        PrinterRegistry::destroySharedNotificationPort();
        m_bus.reset();
        KvxModels::setDrivenModels(m_drivenModels, nullptr);
        Resources::setFirmwareDirectory(QString());
                AlertPresenter::setCurrent(std::make_shared<RecordingAlertPresenter>());
        setPrintQueueCleanupReplacement({});
    }

    // The registry on a libusb bus over the testbed, as the utility runs on a real machine.
    void startRegistry()
    {
        m_bus = std::make_unique<LibusbBus>();
        ASSERT_TRUE(m_bus->unavailableReason().isEmpty()) << qPrintable(m_bus->unavailableReason());
        PrinterRegistry::setSharedNotificationPort(m_bus.get());
        registry = std::make_unique<PrinterRegistry>(*m_bus);
        resultSheets = std::make_unique<UpdateResultSheets>(registry->updateOperations());
        if (m_updateBounds)
            registry->updateOperations().setBounds(*m_updateBounds);
    }

    std::shared_ptr<KvxPrinter> printerAt(uint32_t location) const
    {
        for (const auto &listed : registry->printers()) {
            if (listed->locationID() == location)
                return listed;
        }
        return nullptr;
    }

    // Waits for the listed printer at the location to be probed, its command queue drained and what
    // they queued for the main thread run.
    std::shared_ptr<KvxPrinter> settledPrinterAt(uint32_t location)
    {
        std::shared_ptr<KvxPrinter> printer;
        for (int round = 0; round < 3; ++round) {
            if (!waitUntilSettled([&] {
                    printer = printerAt(location);
                    return printer && !printer->hasPendingWork();
                }, 20s))
                return nullptr;
            bool flushed = false;
            MainQueue::async([&flushed] { flushed = true; });
            if (!waitUntil([&] { return flushed; }))
                return nullptr;
        }
        return printer;
    }

    QList<RecordingAlertPresenter::Shown> sheets() const
    {
        QList<RecordingAlertPresenter::Shown> list;
        for (const auto &shown : presenter->shown()) {
            if (shown.kind == RecordingAlertPresenter::Shown::Sheet)
                list << shown;
        }
        return list;
    }

    // The demo package and short bounds; the confirmation is answered "Update Firmware".
    void prepareUpdate()
    {
        Resources::setFirmwareDirectory(QStringLiteral(KVX_SOURCE_DIR "/firmware/demo"));
        KvxFirmwareUpdate::Bounds bounds;
        bounds.statusWait = 10s;
        bounds.restart = 10s;
        bounds.pollInterval = 100ms;
        bounds.exchange = 10s;
        m_updateBounds = bounds;
        if (registry)
            registry->updateOperations().setBounds(bounds);
        presenter->setAnswer({kAlertSecondButtonReturn, false});
    }

    std::unique_ptr<PrinterRegistry> registry;
    std::unique_ptr<UpdateResultSheets> resultSheets;
    std::shared_ptr<RecordingAlertPresenter> presenter;
    std::optional<KvxFirmwareUpdate::Bounds> m_updateBounds;
    std::atomic<int> queueCleanups{0};

private:
    QStringList m_drivenModels;
};

constexpr uint32_t kPort1 = 0x01100000;  // bus 1, port 1
constexpr uint32_t kPort2 = 0x01200000;

}  // namespace

TEST_F(LibusbPrinterEndToEnd, TheRegistryFindsAndProbesPrintersThroughLibusb)
{
    EmulatedPrinter *qx30 = plugIn(1, "1",
                                   "QX30:status=01000:fw=QX30_0123:serial=SN-77:lifetime=4321:"
                                   "ctver=QX30_300_0100.CWD:ctsum=BEEF:iserial=1:usbserial=U1");
    ASSERT_TRUE(qx30);
    startRegistry();
    // The arming walk lists what is already attached.
    ASSERT_EQ(registry->printers().size(), 1);

    // A second printer of the family arrives through hot-plug.
    EmulatedPrinter *qx10 = plugIn(1, "2", "QX10:status=00000:fw=QX10_0100:serial=SN-10:lifetime=12:iserial=0");
    ASSERT_TRUE(qx10);
    ASSERT_TRUE(waitUntil([&] { return registry->printers().size() == 2; }, 10s));

    struct Expected {
        EmulatedPrinter *emulated;
        uint32_t location;
        QString key;
        QString status;
        QString usbSerial;  // the USB serial-number string, read from the device descriptor
    };
    const Expected cases[] = {
        {qx30, kPort1, QStringLiteral("4B58003001100000"), QStringLiteral("Cover Open"), QStringLiteral("U1")},
        {qx10, kPort2, QStringLiteral("4B58001001200000"), QStringLiteral("Idle"), QString()},
    };
    for (const Expected &expected : cases) {
        SCOPED_TRACE(expected.key.toStdString());
        const auto printer = settledPrinterAt(expected.location);
        ASSERT_TRUE(printer);
        const EmulatedPrinterState state = expected.emulated->state();
        EXPECT_EQ(printer->keyUSBdevice(), expected.key);
        EXPECT_EQ(printer->serialNumberUSB(), expected.usbSerial);
        EXPECT_EQ(commandTexts(expected.emulated->trace()),
                  (QStringList{"STATUS", "INFO  FVER", "MNT_RDCOUNTER_LIFE", "TBL_RDVersion", "MNT_RDCTRLD_CHKSUM",
                               "INFO  SERIAL_NUMBER", "MNT_RDUSB_ISERI_SET"}));
        EXPECT_TRUE(expected.emulated->violations().empty()) << qPrintable(violationsText(*expected.emulated));
        EXPECT_EQ(printer->printerStatus(), expected.status);
        EXPECT_EQ(printer->firmwareVersion(), state.firmwareVersion);
        EXPECT_EQ(printer->printerSerialNumber(), state.serialNumber);
        EXPECT_EQ(printer->colorTableVersion(), state.colorTableVersion);
        EXPECT_EQ(printer->colorTableChecksum(), state.colorTableChecksum);
        EXPECT_EQ(printer->lifetimeCounter(), QString::number(state.lifetimeCounter));
        EXPECT_EQ(printer->usbISerial(), state.usbISerialSetting);
        // The probe lets go of the printer when it is done.
        EXPECT_EQ(printer->interfaceStatus(), int(UsbStateClosed));
        EXPECT_FALSE(m_bridge->isClaimed(expected.emulated, 0));
    }
    EXPECT_EQ(qx30->state().firmwareVersion, QStringLiteral("QX30_0123"));
    EXPECT_EQ(qx30->state().lifetimeCounter, 4321u);
    EXPECT_TRUE(qx30->state().usbISerialSetting);
    EXPECT_FALSE(qx10->state().usbISerialSetting);
    EXPECT_TRUE(presenter->shown().isEmpty());
    EXPECT_EQ(m_bridge->urbsInFlight(), 0);
}

TEST_F(LibusbPrinterEndToEnd, CounterResetsClearThePrintersCounters)
{
    EmulatedPrinter *emulated = plugIn(1, "1", "QX30");
    ASSERT_TRUE(emulated);
    // As on a Linux machine with the kernel's printer driver bound: opening detaches it, closing gives
    // it back.
    m_bridge->setKernelDriver(emulated, 0, QStringLiteral("usblp"));
    startRegistry();
    auto printer = settledPrinterAt(kPort1);
    ASSERT_TRUE(printer);
    EXPECT_EQ(m_bridge->kernelDriver(emulated, 0), QStringLiteral("usblp"));
    const EmulatedPrinterState before = emulated->state();
    ASSERT_GT(before.counterA, 0u);
    ASSERT_GT(before.counterB, 0u);
    ASSERT_GT(before.counterM, 0u);
    emulated->clearRecords();

    EXPECT_TRUE(printer->resetCounter('A'));
    ASSERT_TRUE(settledPrinterAt(kPort1));
    EXPECT_EQ(commandTexts(emulated->trace()), QStringList{"MNT_WTCOUNTER_CLR"});
    EXPECT_EQ(emulated->state().counterA, 0u);
    EXPECT_EQ(emulated->state().counterB, before.counterB);
    EXPECT_EQ(emulated->state().counterM, before.counterM);
    EXPECT_EQ(printer->interfaceStatus(), int(UsbStateClosed));
    EXPECT_FALSE(m_bridge->isClaimed(emulated, 0));
    EXPECT_EQ(m_bridge->kernelDriver(emulated, 0), QStringLiteral("usblp"));

    // Asked for back to back, while the first one's close is still queued: all three reach the printer.
    emulated->clearRecords();
    EXPECT_TRUE(printer->resetCounter('A'));
    EXPECT_TRUE(printer->resetCounter('B'));
    EXPECT_TRUE(printer->resetCounter('M'));
    ASSERT_TRUE(settledPrinterAt(kPort1));
    EXPECT_EQ(commandTexts(emulated->trace()),
              (QStringList{"MNT_WTCOUNTER_CLR", "MNT_WTCOUNTER_CLR", "MNT_WTCOUNTER_CLR"}));
    for (const FrameTraceEntry &entry : emulated->trace())
        EXPECT_TRUE(entry.valid) << entry.violation.toStdString();
    EXPECT_EQ(emulated->state().counterA, 0u);
    EXPECT_EQ(emulated->state().counterB, 0u);
    EXPECT_EQ(emulated->state().counterM, 0u);
    EXPECT_TRUE(emulated->violations().empty()) << qPrintable(violationsText(*emulated));
    EXPECT_EQ(printer->writeStatus(), kIOReturnSuccess);
    EXPECT_EQ(printer->interfaceStatus(), int(UsbStateClosed));
    EXPECT_FALSE(m_bridge->isClaimed(emulated, 0));
    EXPECT_EQ(m_bridge->kernelDriver(emulated, 0), QStringLiteral("usblp"));
    EXPECT_TRUE(presenter->shown().isEmpty());
    EXPECT_EQ(queueCleanups.load(), 0);  // only switching the USB serial number cleans up print queues
    EXPECT_EQ(m_bridge->urbsInFlight(), 0);
}

TEST_F(LibusbPrinterEndToEnd, WholeFirmwareUpdateThroughBothRestarts)
{
    prepareUpdate();
    EmulatedPrinter *emulated = plugIn(1, "1", "QX10:fw=QX10_0100:status=00000:restart_ms=50");
    ASSERT_TRUE(emulated);
    const QString devnodeBefore = m_bridge->deviceNode(emulated);
    // The kernel's printer driver is bound on arrival and again on each return from a restart: every
    // open of the update detaches it and every close gives it back.
    m_bridge->setKernelDriver(emulated, 0, QStringLiteral("usblp"));
    startRegistry();
    auto printer = settledPrinterAt(kPort1);
    ASSERT_TRUE(printer);
    ASSERT_EQ(printer->firmwareVersion(), QStringLiteral("QX10_0100"));
    const QString key = printer->keyUSBdevice();
    EXPECT_EQ(key, QStringLiteral("4B58001001100000"));
    const EmulatedPrinterState before = emulated->state();
    emulated->clearRecords();

    // The counting ends with the test: the registry's shutdown later empties the list too.
    QSignalSpy removed(registry.get(), &PrinterRegistry::printerRemoved);
    QSignalSpy added(registry.get(), &PrinterRegistry::printerAdded);

    printer->updateFirmware();
    printer.reset();

    ASSERT_TRUE(waitUntil([&] { return sheets().size() >= 2; }, 60s)) << "sheets shown: " << sheets().size();
    ASSERT_TRUE(waitUntil([this] { return registry->updateOperations().runningCount() == 0; }, 20s));
    const auto shown = sheets();
    EXPECT_EQ(shown[0].alert.messageText, KvxFirmwareUpdate::kWarningMessage);
    EXPECT_EQ(shown[1].alert.messageText, KvxFirmwareUpdate::kSuccessMessage);
    EXPECT_EQ(shown[1].alert.informativeText, QStringLiteral("Firmware version updated from QX10_0100 to QX10_0130"));
    EXPECT_EQ(shown[1].alert.buttons, QStringList({QStringLiteral("Finish")}));

    // Both restarts went through the bus: the printer left and came back at the same port each time,
    // under the same key.
    const EmulatedPrinterState state = emulated->state();
    EXPECT_EQ(state.restartRequests, before.restartRequests + 2);
    EXPECT_EQ(state.powerOns, before.powerOns + 2);
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(added.count(), 2);
    EXPECT_NE(m_bridge->deviceNode(emulated), devnodeBefore);  // a new device number on each return

    const QStringList texts = commandTexts(emulated->trace());
    const qsizetype rewrite = texts.indexOf(QStringLiteral("FW_UPDFLASH_REWRITE"));
    const qsizetype program = texts.indexOf(QStringLiteral("FW_UPDFLASH_PROGRAM"));
    ASSERT_GE(rewrite, 0);
    ASSERT_GT(program, rewrite);
    EXPECT_EQ(texts.mid(program + 1).filter(QStringLiteral("TBL_WTCTRLD_UPDATE_CW")).size(), 2);

    EXPECT_EQ(state.firmwareVersion, QStringLiteral("QX10_0130"));
    EXPECT_FALSE(state.updateMode);
    EXPECT_EQ(state.colorTables.size(), 2u);
    EXPECT_EQ(state.imagesAccepted, 1);
    // The image's frame came through usbfs in several transfers, one frame all the same.
    EXPECT_GT(state.bulkOutTransfers - before.bulkOutTransfers, state.framesReceived - before.framesReceived);
    EXPECT_TRUE(emulated->violations().empty()) << qPrintable(violationsText(*emulated));

    const auto after = settledPrinterAt(kPort1);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->keyUSBdevice(), key);
    EXPECT_EQ(after->firmwareVersion(), QStringLiteral("QX10_0130"));
    EXPECT_FALSE(after->updateInProgress());
    EXPECT_FALSE(after->inFirmwareUpdate());
    EXPECT_EQ(after->statusNote(), QString(""));
    EXPECT_FALSE(KvxUpdateJournal().entryForKey(key).has_value());
    EXPECT_EQ(after->interfaceStatus(), int(UsbStateClosed));
    EXPECT_FALSE(m_bridge->isClaimed(emulated, 0));
    EXPECT_EQ(m_bridge->kernelDriver(emulated, 0), QStringLiteral("usblp"));
}

TEST_F(LibusbPrinterEndToEnd, APrinterHeldByAnotherProgramIsWaitedForUntilItLetsGo)
{
    EmulatedPrinter *emulated = plugIn(1, "1", "QX30");
    ASSERT_TRUE(emulated);
    startRegistry();
    auto printer = settledPrinterAt(kPort1);
    ASSERT_TRUE(printer);
    ASSERT_FALSE(printer->printerStatus().isNull());
    emulated->clearRecords();

    // Another program (a print job through usbfs, say) holds the printer: the reset cannot open it,
    // says so and sends nothing; the printer waits for the interface.
    m_bridge->setHeldByAnotherProgram(emulated, 0, true);
    EXPECT_FALSE(printer->resetCounter('B'));
    ASSERT_TRUE(settledPrinterAt(kPort1));
    const auto shown = presenter->shown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.front().kind, RecordingAlertPresenter::Shown::Modal);
    EXPECT_EQ(shown.front().alert.messageText, QStringLiteral("The Selected printer is unavailable (busy)!"));
    EXPECT_TRUE(emulated->trace().empty());
    EXPECT_GT(emulated->state().counterB, 0u);
    ASSERT_TRUE(waitUntil([&] { return printer->usbStatus() == QLatin1String("Waiting for USB"); }));
    EXPECT_TRUE(printer->willOpenInterface());

    // When the other program lets go, the bus notices and the waiting open goes through.
    m_bridge->setHeldByAnotherProgram(emulated, 0, false);
    ASSERT_TRUE(waitUntil([&] { return printer->isInterfaceOpen(); }, 10s));
    ASSERT_TRUE(waitUntil([&] { return printer->usbStatus() == QLatin1String("Open"); }));
    EXPECT_TRUE(m_bridge->isClaimed(emulated, 0));
    printer->closeInterface();
    ASSERT_TRUE(waitUntil([&] { return !m_bridge->isClaimed(emulated, 0); }));
    EXPECT_TRUE(emulated->violations().empty()) << qPrintable(violationsText(*emulated));

    // Free again, a reset goes straight through.
    EXPECT_TRUE(printer->resetCounter('B'));
    ASSERT_TRUE(settledPrinterAt(kPort1));
    EXPECT_EQ(emulated->state().counterB, 0u);
    EXPECT_EQ(printer->interfaceStatus(), int(UsbStateClosed));
    EXPECT_FALSE(m_bridge->isClaimed(emulated, 0));
}

TEST_F(LibusbPrinterEndToEnd, AnUnplugWhileTheUpdateWaitsForIdleEndsIt)
{
    prepareUpdate();
    EmulatedPrinter *emulated = plugIn(1, "1", "QX10:fw=QX10_0100:status=00001:restart_ms=50");
    ASSERT_TRUE(emulated);
    startRegistry();
    auto printer = settledPrinterAt(kPort1);
    ASSERT_TRUE(printer);
    const QString key = printer->keyUSBdevice();
    emulated->clearRecords();

    printer->updateFirmware();
    printer.reset();
    // It prints: the update polls its status, holding the interface between polls.
    ASSERT_TRUE(waitUntil([&] { return commandTexts(emulated->trace()).count(QStringLiteral("STATUS")) >= 2; }, 10s));
    m_bridge->detach(emulated);

    ASSERT_TRUE(waitUntil([&] { return sheets().size() >= 2; }, 30s));
    ASSERT_TRUE(waitUntil([this] { return registry->updateOperations().runningCount() == 0; }, 20s));
    EXPECT_EQ(sheets()[1].alert.messageText, KvxFirmwareUpdate::kFailureMessage);
    EXPECT_FALSE(commandTexts(emulated->trace()).contains(QStringLiteral("FW_UPDFLASH_REWRITE")));
    EXPECT_TRUE(emulated->violations().empty()) << qPrintable(violationsText(*emulated));
    EXPECT_TRUE(waitUntil([&] { return registry->printers().isEmpty(); }));
    EXPECT_FALSE(KvxUpdateJournal().entryForKey(key).has_value());
    EXPECT_TRUE(waitUntil([&] { return m_bridge->urbsInFlight() == 0; }));
}

TEST_F(LibusbPrinterEndToEnd, WithoutAKnownFirmwareVersionTheUpdateReEnumeratesThePrinter)
{
    prepareUpdate();
    EmulatedPrinter *emulated = plugIn(1, "1", "QX10:fw=QX10_0100:status=00000:restart_ms=50");
    ASSERT_TRUE(emulated);
    startRegistry();
    auto printer = settledPrinterAt(kPort1);
    ASSERT_TRUE(printer);
    const QString key = printer->keyUSBdevice();
    const io_service_t serviceBefore = printer->deviceObject();
    printer->deviceInfoDict()->remove(DeviceInfoKey::FirmwareVersion);
    const int restarts = emulated->state().restartRequests;
    emulated->clearRecords();

    printer->updateFirmware();
    printer.reset();
    // The printer leaves the bus through a reset of the device and returns as a new printer object at
    // the same port, under the same key, and is probed again; no update command reached it.
    ASSERT_TRUE(waitUntil([&] {
        const auto listed = printerAt(kPort1);
        return listed && listed->deviceObject() != serviceBefore;
    }, 20s));
    ASSERT_TRUE(waitUntil([this] { return registry->updateOperations().runningCount() == 0; }, 20s));
    const auto after = settledPrinterAt(kPort1);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->keyUSBdevice(), key);
    EXPECT_EQ(after->firmwareVersion(), QStringLiteral("QX10_0100"));
    EXPECT_EQ(m_bridge->resetCount(emulated), 1);
    EXPECT_EQ(emulated->state().restartRequests, restarts);  // a bus re-enumeration, no command
    const QStringList texts = commandTexts(emulated->trace());
    EXPECT_FALSE(texts.contains(QStringLiteral("FW_UPDFLASH_REWRITE")));
    EXPECT_TRUE(emulated->violations().empty()) << qPrintable(violationsText(*emulated));
    EXPECT_EQ(sheets().size(), 1);
    EXPECT_FALSE(m_bridge->isClaimed(emulated, 0));
}
