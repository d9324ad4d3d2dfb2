// The printer object speaking to emulated printers on the simulated bus: the probe, the replies, the
// errors, the firmware package and maintenance, as the registry drives them.

#include "support/LogCapture.h"

#include "emulator/EmulatedPrinter.h"
#include "emulator/SimSetup.h"
#include "platform/app/AlertPresenter.h"
#include "platform/app/MainQueue.h"
#include "platform/app/Preferences.h"
#include "platform/app/Resources.h"
#include "platform/usb/sim/SimulatedBus.h"
#include "printers/protocol/DeviceInfoKey.h"
#include "printers/device/KvxModels.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/KvxPrinter.h"
#include "printers/device/PrintQueueCleanup.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Preference key that, when true, keeps the power-cycle alert from showing; SetUp sets it false
// for each test, and PowerCycleAlertDecisions sets it per case.
const QString kSuppressKey = QStringLiteral("MOBREL_KVX_USB_SuppressPowerCycleAlert");

// Lowercase hex SHA-1 of the bytes, the form the emulator's trace gives payloadSha1 in, so a
// frame's payload can be compared with an expected byte string.
QString sha1(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// Command texts of a frame trace in the order recorded, so a whole exchange is compared with one
// list.
QStringList commandTexts(const std::vector<FrameTraceEntry> &trace)
{
    QStringList texts;
    for (const FrameTraceEntry &entry : trace)
        texts << entry.commandText;
    return texts;
}

// Each test gets a fresh simulated bus and alert recorder and builds its registry itself; TearDown
// puts back the global settings that SetUp or a test changes.
class PrinterProtocolScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The queue clean-up must never reach a print system outside the test (the real one is
        // tested against a private scheduler in the cups tests): count its runs instead.
        setPrintQueueCleanupReplacement([this] { ++queueCleanups; });
        // The driven-model list is global: it is saved here so TearDown can restore it after tests
        // that narrow it to one model.
        m_drivenModels = KvxModels::current().drivenModels;
        presenter = std::make_shared<RecordingAlertPresenter>();
        // Alerts go to a recorder, so tests count notices and modals instead of showing them.
        AlertPresenter::setCurrent(presenter);
        // Every test starts with the power-cycle alert not suppressed, whatever an earlier test
        // left in the preferences.
        Preferences::setBool(kSuppressKey, false);
        bus = std::make_unique<SimulatedBus>();
        // The shared notification port points at this test's bus and is destroyed in TearDown,
        // after the registry.
        PrinterRegistry::setSharedNotificationPort(bus.get());
    }

    void TearDown() override
    {
        // The registry goes first, and the test waits up to 20 seconds until no printer object is
        // alive, so none outlives the port and bus torn down after it.
        registry.reset();
        EXPECT_TRUE(waitUntil([] { return UsbPrinter::liveObjectCount() == 0; }, std::chrono::seconds(20)));
        PrinterRegistry::destroySharedNotificationPort();
        bus.reset();
        // Restores the saved models, the firmware directory, a fresh presenter and the real queue
        // clean-up, so the next test starts from these settings.
        KvxModels::setDrivenModels(m_drivenModels, nullptr);
        Resources::setDemoFirmwareDirectory(QString());
        AlertPresenter::setCurrent(std::make_shared<RecordingAlertPresenter>());
        setPrintQueueCleanupReplacement({});
    }

    // Attaches an emulated printer of a one-printer setup at a location of its own.
    std::shared_ptr<EmulatedPrinter> attach(const QString &setupText, uint32_t *locationOut = nullptr)
    {
        // Shared across all tests in the process, so each attached printer gets its own location:
        // starting at 0x51000000 and stepping 0x00010000, the locations go 0x51000000, 0x51010000,
        // and so on.
        static std::atomic<uint32_t> nextLocation{0x51000000};
        const SimSetup setup = SimSetup::parse(setupText);
        EXPECT_TRUE(setup.isValid()) << setup.errorString().toStdString();
        // Only the first printer of the parsed setup is attached, at the location chosen here
        // rather than one from the setup.
        EmulatedPrinterSetup printerSetup = setup.printers().front();
        printerSetup.locationId = nextLocation.fetch_add(0x00010000);
        auto printer = std::make_shared<EmulatedPrinter>(printerSetup);
        // The bus returns the location it attached at; a mismatch fails the test.
        EXPECT_EQ(bus->attach(printer, printerSetup.locationId), printerSetup.locationId);
        // A setup marked busy has its location held by another client right after attaching, so
        // the printer cannot be opened.
        if (printerSetup.busy)
            bus->holdByOtherClient(printerSetup.locationId, true);
        if (locationOut)
            *locationOut = printerSetup.locationId;
        return printer;
    }

    // Starts the registry and returns the one printer it found, probed.
    std::shared_ptr<KvxPrinter> startWithOnePrinter()
    {
        // Constructing the registry already lists the attached printers; exactly one is expected.
        registry = std::make_unique<PrinterRegistry>(*bus);
        EXPECT_EQ(registry->printers().size(), 1);
        // Returns null instead of reading an empty list; callers follow with ASSERT_TRUE(printer).
        if (registry->printers().isEmpty())
            return nullptr;
        auto printer = registry->printers().first();
        // Waits for the probe, so its values are stored before the test reads them.
        EXPECT_TRUE(settle(*printer));
        return printer;
    }

    // Waits until the probe and the command queue are done and the main thread ran what they queued.
    static bool settle(KvxPrinter &printer)
    {
        // Repeated three times, so work queued by one pass is also waited for. Each round waits
        // until no work is pending, then posts a marker to the main queue and waits until it has
        // run.
        for (int round = 0; round < 3; ++round) {
            if (!waitUntilSettled([&] {
                    return !printer.hasPendingWork();
                }, std::chrono::seconds(20)))
                return false;
            bool flushed = false;
            MainQueue::async([&flushed] { flushed = true; });
            if (!waitUntil([&] { return flushed; }))
                return false;
        }
        return true;
    }

    // Runs one exchange on an opened interface and closes it after, as the probe does.
    static void withOpenInterface(KvxPrinter &printer, const std::function<void()> &work)
    {
        // The open happens at once. The close is queued on the command queue after whatever the
        // work queued, so it runs after those exchanges.
        ASSERT_EQ(printer.openInterface(), kIOReturnSuccess);
        work();
        printer.asyncOnCommandQueue([&printer] { printer.closeInterface(); });
        ASSERT_TRUE(settle(printer));
    }

    // The recorded alerts of one kind, in the order they were shown.
    QList<RecordingAlertPresenter::Shown> shown(RecordingAlertPresenter::Shown::Kind kind) const
    {
        QList<RecordingAlertPresenter::Shown> result;
        for (const auto &entry : presenter->shown()) {
            if (entry.kind == kind)
                result << entry;
        }
        return result;
    }

    std::unique_ptr<SimulatedBus> bus;
    std::unique_ptr<PrinterRegistry> registry;
    std::shared_ptr<RecordingAlertPresenter> presenter;
    // Collects the log lines of the whole test; tests clear it to look only at lines that follow a
    // given point.
    LogCapture log;
    // Incremented by the replacement set in SetUp instead of any real queue deletion; read with
    // load().
    std::atomic<int> queueCleanups{0};

private:
    // The driven models as they were before the test, restored in TearDown.
    QStringList m_drivenModels;
};

}  // namespace

TEST_F(PrinterProtocolScenario, ProbeAsksSevenQuestionsInOrderAndClosesAfterThem)
{
    // The setup fields feed the seven replies; status=01000 is expected to read back as Cover Open
    // below.
    const auto emulated = attach(QStringLiteral("QX30:status=01000:fw=QX30_0123:serial=SN-77:lifetime=4321:"
                                                "ctver=QX30_300_0100.CWD:ctsum=BEEF:iserial=1:usbserial=U1"));
    // The registry is built directly rather than through startWithOnePrinter, so the change
    // handler is connected before settle runs the announcements.
    registry = std::make_unique<PrinterRegistry>(*bus);
    ASSERT_EQ(registry->printers().size(), 1);
    const auto printer = registry->printers().first();

    // Every store is announced on the main thread, in the order the replies came.
    QStringList announced;
    bool offMainThread = false;
    // DirectConnection runs the handler on whichever thread emits, so the thread check sees where
    // changed is really emitted; fields outside the list are ignored.
    QObject::connect(printer.get(), &UsbPrinter::changed, printer.get(), [&](PrinterField field) {
        const QString name = QString::fromLatin1(propertyName(field));
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            offMainThread = true;
        static const QStringList values = {"printerStatus", "firmwareVersion", "lifetimeCounter", "colorTableVersion",
                                           "colorTableChecksum", "printerSerialNumber", "usbISerial"};
        if (values.contains(name))
            announced << name;
    }, Qt::DirectConnection);
    ASSERT_TRUE(settle(*printer));

    // The seven commands go out in this order, each as a valid frame with no payload.
    EXPECT_EQ(commandTexts(emulated->trace()),
              (QStringList{"STATUS", "INFO  FVER", "MNT_RDCOUNTER_LIFE", "TBL_RDVersion", "MNT_RDCTRLD_CHKSUM",
                           "INFO  SERIAL_NUMBER", "MNT_RDUSB_ISERI_SET"}));
    for (const FrameTraceEntry &entry : emulated->trace()) {
        EXPECT_TRUE(entry.valid) << entry.commandText.toStdString() << " " << entry.violation.toStdString();
        EXPECT_EQ(entry.payloadLength, 0);
    }
    EXPECT_TRUE(emulated->violations().empty());

    EXPECT_EQ(announced, (QStringList{"printerStatus", "firmwareVersion", "lifetimeCounter", "colorTableVersion",
                                      "colorTableChecksum", "printerSerialNumber", "usbISerial"}));
    EXPECT_FALSE(offMainThread);
    EXPECT_EQ(printer->printerStatus(), QStringLiteral("Cover Open"));
    EXPECT_EQ(printer->firmwareVersion(), QStringLiteral("QX30_0123"));
    EXPECT_EQ(printer->lifetimeCounter(), QStringLiteral("4321"));
    EXPECT_EQ(printer->colorTableVersion(), QStringLiteral("QX30_300_0100.CWD"));
    EXPECT_EQ(printer->colorTableChecksum(), QStringLiteral("BEEF"));
    EXPECT_EQ(printer->printerSerialNumber(), QStringLiteral("SN-77"));
    EXPECT_TRUE(printer->usbISerial());
    // The QX30 model maps to the Q30A_LSide picture, as in the image table test.
    EXPECT_EQ(printer->image(), QStringLiteral("Q30A_LSide"));

    // The close comes after the last exchange, on the command queue.
    EXPECT_EQ(printer->interfaceStatus(), int(UsbStateClosed));
    // Finds the last send line and the last close line; the close must come later, which holds
    // only if the close ran after every exchange.
    const QStringList lines = log.lines();
    qsizetype lastSend = -1, closed = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(QLatin1String("sending printer command")))
            lastSend = i;
        if (lines[i].contains(QLatin1String(" was closed.")))
            closed = i;
    }
    EXPECT_GT(closed, lastSend);
    // Each value read is logged in an info line of fixed wording, and these checks match that
    // wording exactly.
    EXPECT_TRUE(log.contains(infoLine(QStringLiteral("printer status string: Cover Open"))));
    EXPECT_TRUE(log.contains(infoLine(QStringLiteral("lifetime counter value: 4321"))));
    EXPECT_TRUE(log.contains(infoLine(QStringLiteral("printerSerialNumber: SN-77"))));
    EXPECT_TRUE(log.contains(infoLine(QStringLiteral("switching on 48"))));
    // With no firmware package found for this model, the new firmware version logs as (null).
    EXPECT_TRUE(log.contains(QStringLiteral(": newFirmwareVersion  (null)")));
}

TEST_F(PrinterProtocolScenario, ProbeOfAnOpenPrinterStillClosesIt)
{
    const auto emulated = attach(QStringLiteral("QX30"));
    const auto printer = startWithOnePrinter();
    ASSERT_TRUE(printer);
    // Clears the first probe's frames, so the count below covers only the second probe.
    emulated->clearRecords();
    // The test opens the interface before probing; the probe must still close it and leave it not
    // owned (isOwnedValue 0).
    ASSERT_EQ(printer->openInterface(), kIOReturnSuccess);
    printer->probe();
    ASSERT_TRUE(settle(*printer));
    // Seven frames, the same seven questions as the first probe.
    EXPECT_EQ(emulated->trace().size(), 7u);
    EXPECT_EQ(printer->interfaceStatus(), int(UsbStateClosed));
    EXPECT_EQ(printer->isOwnedValue(), 0);
}

TEST_F(PrinterProtocolScenario, AProbeThatCannotOpenAsksNothing)
{
    const auto emulated = attach(QStringLiteral("QX30:busy=1"));
    const auto printer = startWithOnePrinter();
    ASSERT_TRUE(printer);
    // The held interface cannot be opened, so no frame is sent, no status is stored and no alert
    // is shown.
    EXPECT_TRUE(emulated->trace().empty());
    EXPECT_TRUE(printer->printerStatus().isNull());
    EXPECT_TRUE(presenter->shown().isEmpty());
}

// Replies of every shape, each through the emulator's pipe.
TEST_F(PrinterProtocolScenario, RepliesThroughTheEmulator)
{
    const auto emulated = attach(QStringLiteral("QX30"));
    const auto printer = startWithOnePrinter();
    ASSERT_TRUE(printer);

    // The largest body the reader takes: 4095 characters and the CR.
    QByteArray largest(4095, 'v');
    // Header and body go out as separate parts: the header 00004096 announces 4096 bytes, the 4095
    // characters plus the CR.
    emulated->setNextReplyParts({"00004096", largest + '\r'});
    withOpenInterface(*printer, [&] { printer->queryColorTableVersion(); });
    EXPECT_EQ(printer->colorTableVersion(), QString::fromLatin1(largest));

    // One byte more is refused: a notice, and the stored value stays.
    emulated->injectReplyFault(ReplyFault::OversizedHeader);
    withOpenInterface(*printer, [&] { printer->queryColorTableVersion(); });
    // The value from the previous exchange stays, and exactly one notice is raised for the refused
    // header.
    EXPECT_EQ(printer->colorTableVersion(), QString::fromLatin1(largest));
    const auto notices = shown(RecordingAlertPresenter::Shown::Notice);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].alert.messageText, QStringLiteral("Internal error L1343"));

    // An empty body is the empty text, not a failure.
    emulated->setNextReplyParts({"00000000", ""});
    withOpenInterface(*printer, [&] { printer->queryUsbISerial(); });
    // An empty string, not null, is stored for the flag, and usbISerial reads it as off.
    EXPECT_EQ(printer->deviceInfoDict()->string(DeviceInfoKey::UsbISerialIsSet), QString(""));
    EXPECT_FALSE(printer->usbISerial());

    // A body longer than the first buffer is read whole.
    const QByteArray serial = QByteArray(299, 's');
    emulated->setReplyBody(QStringLiteral("INFO  SERIAL_NUMBER"), serial);
    withOpenInterface(*printer, [&] { printer->queryPrinterSerialNumber(); });
    EXPECT_EQ(printer->printerSerialNumber(), QString::fromLatin1(serial));

    // A body without its CR is taken as it is.
    emulated->setReplyBody(QStringLiteral("INFO  FVER"), "  QX30_0200 ");
    emulated->injectReplyFault(ReplyFault::NoCarriageReturn);
    withOpenInterface(*printer, [&] { printer->queryFirmwareVersion(); });
    // The surrounding spaces are trimmed: "  QX30_0200 " is stored as QX30_0200.
    EXPECT_EQ(printer->firmwareVersion(), QStringLiteral("QX30_0200"));

    // Bytes that are no text store nothing.
    emulated->setReplyBody(QStringLiteral("INFO  FVER"), "\xff\xfe");
    withOpenInterface(*printer, [&] { printer->queryFirmwareVersion(); });
    // The undecodable reply leaves QX30_0200 in place, and the emulator records no protocol
    // violation across all these exchanges.
    EXPECT_EQ(printer->firmwareVersion(), QStringLiteral("QX30_0200"));
    EXPECT_TRUE(emulated->violations().empty());
}

TEST_F(PrinterProtocolScenario, ATimeOutLogsBothLinesAndKeepsTheValue)
{
    const auto emulated = attach(QStringLiteral("QX30:fw=QX30_0300"));
    const auto printer = startWithOnePrinter();
    ASSERT_TRUE(printer);
    ASSERT_EQ(printer->firmwareVersion(), QStringLiteral("QX30_0300"));
    // Cleared so the check for a missing "printer firmware version:" line covers only the
    // timed-out exchange.
    log.clear();

    // Only the next reply is dropped: the firmware query times out, while the serial number query
    // after it gets its answer.
    emulated->injectReplyFault(ReplyFault::NoReply);
    withOpenInterface(*printer, [&] {
        printer->queryFirmwareVersion();
        printer->queryPrinterSerialNumber();  // the next exchange still runs and pairs correctly
    });
    const QString description = printer->descriptionUTF8();
    EXPECT_TRUE(log.contains(infoLine(QStringLiteral("reading backchannel for 0 bytes on ") + description)));
    EXPECT_TRUE(log.contains(infoLine(QStringLiteral("bad read (kIOReturnTimeout) on backchannel of ") + description)));
    EXPECT_EQ(printer->firmwareVersion(), QStringLiteral("QX30_0300"));
    // The later successful read sets readStatus back to success, so the timeout does not stick.
    EXPECT_EQ(printer->readStatus(), kIOReturnSuccess);
    // QX30-000001 is the serial the emulator reports when the setup gives none.
    EXPECT_EQ(printer->printerSerialNumber(), QStringLiteral("QX30-000001"));
    EXPECT_FALSE(log.contains(QStringLiteral("printer firmware version:")));
}

// A write that fails is reported without holding up the queue; the query logs its placeholder and
// keeps the serial number read before.
TEST_F(PrinterProtocolScenario, ACommandOnAClosedInterfaceIsReported)
{
    attach(QStringLiteral("QX30:serial=ABC"));
    const auto printer = startWithOnePrinter();
    ASSERT_TRUE(printer);
    // The probe left the interface closed and nothing here opens it, so both the query and the raw
    // command fail on their writes.
    ASSERT_EQ(printer->interfaceStatus(), int(UsbStateClosed));
    printer->queryPrinterSerialNumber();
    ASSERT_TRUE(settle(*printer));
    printer->sendPrinterCommand(3);
    ASSERT_TRUE(settle(*printer));
    const auto notices = shown(RecordingAlertPresenter::Shown::Notice);
    // The query's Communication error comes first, then L414 from sendPrinterCommand.
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices[0].alert.messageText, QStringLiteral("Communication error"));
    EXPECT_EQ(notices[1].alert.messageText, QStringLiteral("Internal error L414"));
    EXPECT_EQ(printer->printerSerialNumber(), QStringLiteral("ABC"));
    // The failed query logs NULL as the value but does not overwrite the stored ABC.
    EXPECT_TRUE(log.contains(infoLine(QStringLiteral("printerSerialNumber: NULL"))));
}

TEST_F(PrinterProtocolScenario, PackageCheckOfAModelWithAPackage)
{
    // Narrows the driven models to QX10 for the printer attached below; TearDown restores the
    // list.
    ASSERT_TRUE(KvxModels::setDrivenModels({QStringLiteral("QX10")}, nullptr));
    // Points firmware lookup at the demo package in the source tree, where the probe finds version
    // QX10_0130.
    Resources::setDemoFirmwareDirectory(QStringLiteral(KVX_SOURCE_DIR "/firmware/demo"));
    attach(QStringLiteral("QX10"));
    const auto printer = startWithOnePrinter();
    ASSERT_TRUE(printer);
    EXPECT_EQ(printer->image(), QStringLiteral("KVX_QX_Series"));
    EXPECT_TRUE(log.contains(QStringLiteral(": newFirmwareVersion  QX10_0130")));
    EXPECT_TRUE(printer->firmwarePackageComplete());
    // A complete package has three firmware file names, and its blob is non-empty and a whole
    // number of 4-byte words.
    EXPECT_EQ(printer->deviceInfoDict()->value(DeviceInfoKey::FirmwareFilenames).toStringList().size(), 3);
    EXPECT_FALSE(printer->firmwareBlob().isEmpty());
    EXPECT_EQ(printer->firmwareBlob().size() % 4, 0);
    // The CWD version is a fixed 20-byte field: the 17-character name followed by three NUL bytes.
    EXPECT_EQ(printer->cwd300Version(), QByteArray("QX10_300_0130.CWD\0\0\0", 20));

    // A file that went missing since does not linger from the earlier check.
    Resources::setDemoFirmwareDirectory(QString());
    // The check still returns true with the files gone; its result is an incomplete package, with
    // both blobs reset to null.
    EXPECT_TRUE(printer->verifyFirmwareArchive());
    EXPECT_FALSE(printer->firmwarePackageComplete());
    EXPECT_TRUE(printer->firmwareBlob().isNull());
    EXPECT_TRUE(printer->cwd600Blob().isNull());
}

TEST_F(PrinterProtocolScenario, PicturesByProductID)
{
    ASSERT_TRUE(KvxModels::setDrivenModels({QStringLiteral("QX-TM1")}, nullptr));
    attach(QStringLiteral("QX-TM1"));
    const auto printer = startWithOnePrinter();
    ASSERT_TRUE(printer);
    EXPECT_EQ(printer->image(), QStringLiteral("KVX_TM_Series"));
    EXPECT_EQ(printer->imagePath(), QStringLiteral(":/images/KVX_TM_Series.svg"));

    // A printer-class device of another vendor has no picture.
    uint32_t location = 0;
    attach(QStringLiteral("OTHER"), &location);
    std::unique_ptr<UsbPlugIn> plugIn;
    // The OTHER device's interface is reached by hand: a plug-in on its first interface service,
    // then the interface from that plug-in. KvxPrinter::create then builds a printer from it
    // outside the registry.
    ASSERT_EQ(bus->createPlugInInterface(bus->interfaceServices(location).front(), UsbUserClientType::Interface, &plugIn),
              kIOReturnSuccess);
    std::shared_ptr<UsbInterface> interface;
    ASSERT_EQ(plugIn->queryInterface(&interface), kIOReturnSuccess);
    const auto other = KvxPrinter::create(interface);
    EXPECT_TRUE(other->image().isNull());
    EXPECT_TRUE(other->imagePath().isNull());
}

TEST_F(PrinterProtocolScenario, CounterResetFrames)
{
    const auto emulated = attach(QStringLiteral("QX30"));
    const auto printer = startWithOnePrinter();
    ASSERT_TRUE(printer);
    emulated->clearRecords();
    // Counter A must start above zero, so that its drop to zero below shows the write took effect.
    ASSERT_GT(emulated->state().counterA, 0u);

    // The interface is closed after the probe: the reset opens it for its write and closes it after.
    printer->resetCounterA();
    ASSERT_TRUE(settle(*printer));
    printer->resetCounterM();
    ASSERT_TRUE(settle(*printer));
    // Resetting 'C' is refused: resetCounter returns false and sends no frame, which is why the
    // trace has two entries.
    EXPECT_FALSE(printer->resetCounter('C'));
    ASSERT_TRUE(settle(*printer));

    const auto trace = emulated->trace();
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_EQ(trace[0].commandText, QStringLiteral("MNT_WTCOUNTER_CLR"));
    EXPECT_EQ(trace[0].payloadLength, 4);
    // Each reset carries a 4-byte payload, checked by hash against the expected bytes for A and
    // then M.
    EXPECT_EQ(trace[0].payloadSha1, sha1(QByteArray("\x43\x41\x0d\x00", 4)));
    EXPECT_EQ(trace[1].payloadSha1, sha1(QByteArray("\x43\x4d\x0d\x00", 4)));
    EXPECT_TRUE(trace[0].valid && trace[1].valid);
    EXPECT_EQ(emulated->state().counterA, 0u);
    EXPECT_EQ(emulated->state().counterM, 0u);
    // Counter B stays above zero, so each reset clears only the counter it names.
    EXPECT_GT(emulated->state().counterB, 0u);
    EXPECT_EQ(printer->interfaceStatus(), int(UsbStateClosed));
    EXPECT_TRUE(presenter->shown().isEmpty());
    EXPECT_TRUE(log.contains(infoLine(QStringLiteral("sending printer command MNT_WTCOUNTER_CLR with payload size 4"))));
}

TEST_F(PrinterProtocolScenario, ResetsAskedForBackToBackAllReachThePrinter)
{
    const auto emulated = attach(QStringLiteral("QX30"));
    const auto printer = startWithOnePrinter();
    ASSERT_TRUE(printer);
    emulated->clearRecords();

    // The second and third are asked for while the first one's close is still queued: they must not
    // be written to the interface that close shuts.
    EXPECT_TRUE(printer->resetCounter('A'));
    EXPECT_TRUE(printer->resetCounter('B'));
    EXPECT_TRUE(printer->resetCounter('M'));
    ASSERT_TRUE(settle(*printer));

    const auto trace = emulated->trace();
    // All three frames arrive and no write failed, so none went to an interface already closed.
    ASSERT_EQ(commandTexts(trace), (QStringList{"MNT_WTCOUNTER_CLR", "MNT_WTCOUNTER_CLR", "MNT_WTCOUNTER_CLR"}));
    EXPECT_EQ(emulated->state().counterA, 0u);
    EXPECT_EQ(emulated->state().counterB, 0u);
    EXPECT_EQ(emulated->state().counterM, 0u);
    EXPECT_EQ(printer->writeStatus(), kIOReturnSuccess);
    EXPECT_EQ(printer->interfaceStatus(), int(UsbStateClosed));
}

TEST_F(PrinterProtocolScenario, ABusyPrinterShowsTheBusyAlertAndGetsNothing)
{
    uint32_t location = 0;
    const auto emulated = attach(QStringLiteral("QX30"), &location);
    const auto printer = startWithOnePrinter();
    ASSERT_TRUE(printer);
    // The flag as the probe stored it, compared afterwards to show that the failed switch changed
    // nothing.
    const QString flagBefore = printer->deviceInfoDict()->string(DeviceInfoKey::UsbISerialIsSet);
    emulated->clearRecords();
    // Another client now holds the interface, so the next opens fail.
    ASSERT_EQ(bus->holdByOtherClient(location, true), kIOReturnSuccess);

    // Both the reset and the serial switch hit the busy printer, and each shows its own modal
    // alert: two in all.
    EXPECT_FALSE(printer->resetCounter('B'));
    printer->setUsbISerial(true);
    ASSERT_TRUE(settle(*printer));

    const auto modal = shown(RecordingAlertPresenter::Shown::Modal);
    ASSERT_EQ(modal.size(), 2);
    for (const auto &entry : modal) {
        // The busy alert uses the model's picture as its icon and offers no suppression checkbox.
        EXPECT_EQ(entry.alert.messageText, QStringLiteral("The Selected printer is unavailable (busy)!"));
        EXPECT_EQ(entry.alert.iconName, QStringLiteral("Q30A_LSide"));
        EXPECT_FALSE(entry.alert.showsSuppressionButton);
    }
    EXPECT_TRUE(emulated->trace().empty());
    EXPECT_EQ(printer->deviceInfoDict()->string(DeviceInfoKey::UsbISerialIsSet), flagBefore);
    // A failed switch deletes no print queues.
    EXPECT_EQ(queueCleanups.load(), 0);
}

TEST_F(PrinterProtocolScenario, SwitchingUsbSerialOn)
{
    const auto emulated = attach(QStringLiteral("QX30:iserial=0"));
    const auto printer = startWithOnePrinter();
    ASSERT_TRUE(printer);
    ASSERT_FALSE(printer->usbISerial());
    emulated->clearRecords();

    // Setting the property by name takes the same path as setUsbISerial: a write, then a read-back
    // of the flag.
    printer->setProperty("usbISerial", true);
    ASSERT_TRUE(settle(*printer));

    const auto trace = emulated->trace();
    ASSERT_EQ(commandTexts(trace), (QStringList{"MNT_WTUSB_ISERI_SET", "MNT_RDUSB_ISERI_SET"}));
    EXPECT_EQ(trace[0].payloadLength, 4);
    // A 4-byte payload, compared by hash with the expected bytes for switching on; the switch-off
    // below sends different bytes.
    EXPECT_EQ(trace[0].payloadSha1, sha1(QByteArray("\x30\x31\x0d\x00", 4)));
    EXPECT_EQ(trace[1].payloadLength, 0);
    EXPECT_TRUE(printer->usbISerial());
    EXPECT_EQ(printer->interfaceStatus(), int(UsbStateClosed));
    // The device does not report a serial number until it is power-cycled: the user is asked to.
    const auto modal = shown(RecordingAlertPresenter::Shown::Modal);
    ASSERT_EQ(modal.size(), 1);
    EXPECT_EQ(modal[0].alert.messageText, QStringLiteral("Please power-cycle this printer now to complete the process!"));
    EXPECT_TRUE(modal[0].alert.showsSuppressionButton);
    EXPECT_EQ(modal[0].alert.iconName, QStringLiteral("Q30A_LSide"));
    // The model's print queues were deleted.
    EXPECT_EQ(queueCleanups.load(), 1);

    // Asking for the value it has sends and shows nothing.
    presenter->clear();
    emulated->clearRecords();
    printer->setUsbISerial(true);
    ASSERT_TRUE(settle(*printer));
    // The value is already on, so no frame is sent and no alert is shown.
    EXPECT_TRUE(emulated->trace().empty());
    EXPECT_TRUE(presenter->shown().isEmpty());

    // Switching off again: payload 0 0.
    printer->disableUSBSerial();
    ASSERT_TRUE(settle(*printer));
    ASSERT_FALSE(emulated->trace().empty());
    // The switch-off's first frame is its write, carrying the off payload.
    EXPECT_EQ(emulated->trace().front().payloadSha1, sha1(QByteArray("\x30\x30\x0d\x00", 4)));
    EXPECT_FALSE(printer->usbISerial());
}

TEST_F(PrinterProtocolScenario, PowerCycleAlertDecisions)
{
    attach(QStringLiteral("QX30"));
    const auto printer = startWithOnePrinter();
    ASSERT_TRUE(printer);
    // Each row pairs a stored flag, the USB serial the device reports and suppression with whether
    // the alert is expected.
    struct Case {
        const char *flag;
        const char *usbSerial;  // nullptr: the device reports none
        bool suppressed;
        bool shown;
    };
    // Unsuppressed, the alert shows when flag and reported serial disagree: flag 1 with no serial,
    // or flag 0 or empty with a serial. Both suppressed rows stay hidden.
    const Case cases[] = {
        {"1", nullptr, false, true},  {"1", "U1", false, false}, {"0", "U1", false, true},
        {"0", nullptr, false, false}, {"", "U1", false, true},   {"1", nullptr, true, false},
        {"0", "U1", true, false},
    };
    for (const Case &c : cases) {
        // Labels failures with the row, where '-' stands for no USB serial.
        SCOPED_TRACE(std::string(c.flag) + " " + (c.usbSerial ? c.usbSerial : "-") + (c.suppressed ? " suppressed" : ""));
        presenter->clear();
        Preferences::setBool(kSuppressKey, c.suppressed);
        printer->deviceInfoDict()->setValue(DeviceInfoKey::UsbISerialIsSet, QString::fromLatin1(c.flag));
        printer->setSerialNumberUSB(c.usbSerial ? QString::fromLatin1(c.usbSerial) : QString());
        printer->showPowerCycleAlert();
        ASSERT_TRUE(settle(*printer));
        EXPECT_EQ(presenter->shown().size(), c.shown ? 1 : 0);
    }

    // Ticking the checkbox keeps the alert away from then on.
    Preferences::setBool(kSuppressKey, false);
    presenter->clear();
    // The recorder answers the first button with the checkbox ticked. The alert then stores true
    // under the suppression key, and a second call shows nothing more.
    presenter->setAnswer({kAlertFirstButtonReturn, true});
    printer->deviceInfoDict()->setValue(DeviceInfoKey::UsbISerialIsSet, QStringLiteral("1"));
    printer->setSerialNumberUSB(QString());
    printer->showPowerCycleAlert();
    ASSERT_TRUE(settle(*printer));
    EXPECT_EQ(presenter->shown().size(), 1);
    EXPECT_TRUE(Preferences::boolForKey(kSuppressKey));
    printer->showPowerCycleAlert();
    ASSERT_TRUE(settle(*printer));
    EXPECT_EQ(presenter->shown().size(), 1);
}
