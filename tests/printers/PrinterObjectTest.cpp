// The printer object: identity, the device-information dictionary and the class-wide registry, the
// ownership state machine with its interest notices, and where it is announced and destroyed.

#include "PrinterTestSupport.h"

#include "printers/protocol/DeviceInfoKey.h"
#include "printers/device/KvxPrinter.h"
#include "support/Wait.h"

#include <QMetaProperty>
#include <QSet>
#include <QThread>

#include <atomic>
#include <thread>

namespace {

// The descriptor indices 1 to 3 are the ones the script's manufacturer, product and serial-number
// fields point at. The identity tests read these three strings back.
ScriptedDevice::Script namedDevice(uint16_t vendor, uint16_t product)
{
    ScriptedDevice::Script script;
    script.vendorId = vendor;
    script.productId = product;
    script.manufacturerIndex = 1;
    script.productIndex = 2;
    script.serialNumberIndex = 3;
    script.strings = {{1, stringDescriptor(QStringLiteral("Maker"))},
                      {2, stringDescriptor(QStringLiteral("Photo"))},
                      {3, stringDescriptor(QStringLiteral("SN42"))}};
    return script;
}

class PrinterObjectTest : public PrinterBusTest {
protected:
    // A family printer on a fresh location, registered with its service as the registry would do.
    std::shared_ptr<KvxPrinter> registeredPrinter(uint32_t *locationOut = nullptr)
    {
        // 0x4B58/0x0030 is the default vendor and the QX30's product ID, the only model driven by
        // default.
        const uint32_t location = attach(std::make_shared<ScriptedDevice>(namedDevice(0x4B58, 0x0030)));
        if (locationOut)
            *locationOut = location;
        auto printer = KvxPrinter::create(interfaceAt(location));
        // Setting the device object is what runs the test open and close that the registration
        // tests look for in the log.
        printer->setDeviceObject(interfaceServiceAt(location));
        return printer;
    }
};

}  // namespace

TEST_F(PrinterObjectTest, IdentityTextsFollowTheUsbValues)
{
    // key is the four hex digits of the vendor, then those of the product, then eight of the
    // location, all upper case. idVendor and idProduct are decimal: 0x1234 = 4660 and 0x4B58 =
    // 19288. idLocation is lower-case hex without padding: "a10000" where the key has "00A10000".
    struct Case {
        uint16_t vendor, product;
        uint32_t location;
        const char *key, *idVendor, *idProduct, *idLocation;
    };
    const Case cases[] = {
        {0x1234, 0x0005, 0x14200000, "1234000514200000", "4660", "5", "14200000"},
        {0x4B58, 0x0030, 0x00A10000, "4B58003000A10000", "19288", "48", "a10000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // The bus returns the location it was asked for, so the case's location is the one the
        // printer sees.
        ASSERT_EQ(bus->attach(std::make_shared<ScriptedDevice>(namedDevice(c.vendor, c.product)), c.location), c.location);
        auto printer = UsbPrinter::create(interfaceAt(c.location));
        EXPECT_EQ(printer->keyUSBdevice(), QLatin1String(c.key));
        EXPECT_EQ(printer->idVendor(), QLatin1String(c.idVendor));
        EXPECT_EQ(printer->idProduct(), QLatin1String(c.idProduct));
        EXPECT_EQ(printer->idLocation(), QLatin1String(c.idLocation));
        EXPECT_EQ(printer->vendorUSB(), QStringLiteral("Maker"));
        EXPECT_EQ(printer->productUSB(), QStringLiteral("Photo"));
        EXPECT_EQ(printer->serialNumberUSB(), QStringLiteral("SN42"));
        printer->setManufacturer(QStringLiteral("Maker"));
        // Only the manufacturer was set. The field in the middle, which was not set, shows as
        // "(null)".
        EXPECT_EQ(printer->descriptionUTF8(), QStringLiteral("Maker (null) SN42"));
    }
    // The log is not cleared between the two cases, so these lines may come from either printer.
    EXPECT_TRUE(logs.contains(QStringLiteral("INFO: KVX Printer Utility: got USB vendor:Maker\n")));
    EXPECT_TRUE(logs.contains(QStringLiteral("INFO: KVX Printer Utility: got USB product:Photo\n")));
    EXPECT_TRUE(logs.contains(QStringLiteral("INFO: KVX Printer Utility: got USB Serial Number:SN42\n")));
}

TEST_F(PrinterObjectTest, AnObjectWithoutIdentityDescribesItselfAsNull)
{
    // With no interface there is no identity: each text part is "(null)", and the key is sixteen
    // zeros.
    auto printer = UsbPrinter::create(nullptr);
    EXPECT_EQ(printer->descriptionUTF8(), QStringLiteral("(null) (null) (null)"));
    EXPECT_EQ(printer->keyUSBdevice(), QStringLiteral("0000000000000000"));
    EXPECT_EQ(printer->state(), UsbStateNone);
    EXPECT_TRUE(printer->usbStatus().isNull());
    // Even without an interface the object has its own command queue, with the ".printer.BULK"
    // label ending.
    EXPECT_TRUE(printer->printerCommandQueue().label().endsWith(QLatin1String(".printer.BULK")));
}

TEST_F(PrinterObjectTest, ClassWideRegistryHoldsTheDictionaryItself)
{
    // A key no printer of this process has used.
    const QString key = QStringLiteral("FFFF0001%1").arg(freshLocation(), 8, 16, QLatin1Char('0')).toUpper();
    EXPECT_EQ(UsbPrinter::deviceInfoForKey(key), nullptr);
    // Storing null under a key that has no entry leaves it without one.
    UsbPrinter::setDeviceInfo(nullptr, key);
    EXPECT_EQ(UsbPrinter::deviceInfoForKey(key), nullptr);

    auto info = std::make_shared<DeviceInfo>();
    info->setValue(DeviceInfoKey::PrinterStatus, QStringLiteral("Idle"));
    // The registry keeps the shared pointer itself, so the change on the next line can be seen
    // through the registry.
    UsbPrinter::setDeviceInfo(info, key);
    info->setValue(DeviceInfoKey::FirmwareVersion, QStringLiteral("1.10"));
    // The entry is the same object: later changes show there.
    EXPECT_EQ(UsbPrinter::deviceInfoForKey(key), info);
    EXPECT_EQ(UsbPrinter::deviceInfoForKey(key)->string(DeviceInfoKey::FirmwareVersion), QStringLiteral("1.10"));

    auto replacement = std::make_shared<DeviceInfo>();
    // A second store under the same key replaces the entry.
    UsbPrinter::setDeviceInfo(replacement, key);
    EXPECT_EQ(UsbPrinter::deviceInfoForKey(key), replacement);
}

TEST_F(PrinterObjectTest, DestructionSavesAndTheNextObjectWithTheKeyRestores)
{
    uint32_t location = 0;
    auto first = registeredPrinter(&location);
    const QString key = first->keyUSBdevice();
    first->deviceInfoDict()->setValue(DeviceInfoKey::LifetimeCounter, QStringLiteral("00000042"));
    first->setManufacturer(QStringLiteral("Saved Maker"));
    first->setModel(QStringLiteral("Saved Model"));
    // Dropping the last reference can destroy the object later, on the main thread. The test
    // therefore waits until no printer object is alive before it reads the registry.
    first.reset();
    ASSERT_TRUE(waitUntil([] { return UsbPrinter::liveObjectCount() == 0; }));

    // setManufacturer wrote into the dictionary under DeviceInfoKey::Manufacturer, and destruction
    // stored it under the printer's key.
    const auto saved = UsbPrinter::deviceInfoForKey(key);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->string(DeviceInfoKey::Manufacturer), QStringLiteral("Saved Maker"));

    // A new object on the same location has the same key, so it takes over the saved manufacturer,
    // model and counter when it is created.
    auto second = KvxPrinter::create(interfaceAt(location));
    EXPECT_TRUE(logs.contains(QStringLiteral("INFO: KVX Printer Utility: initing device for key ") + key));
    EXPECT_EQ(second->manufacturer(), QStringLiteral("Saved Maker"));
    EXPECT_EQ(second->model(), QStringLiteral("Saved Model"));
    EXPECT_EQ(second->deviceInfoDict()->string(DeviceInfoKey::LifetimeCounter), QStringLiteral("00000042"));
    // A copy of the entries, not the saved object.
    EXPECT_NE(second->deviceInfoDict(), saved);
}

TEST_F(PrinterObjectTest, RegisteringAFreeInterfaceMarksTheTestOpenAndSwallowsItsEcho)
{
    auto printer = registeredPrinter();
    // After the test open and close, the state is Probed and the interface Closed. The open is
    // counted as not owned (0).
    EXPECT_EQ(printer->state(), UsbStateProbed);
    EXPECT_EQ(printer->interfaceStatus(), UsbStateClosed);
    EXPECT_EQ(printer->isOwnedValue(), 0);
    EXPECT_TRUE(logs.contains(QStringLiteral("DEBUG2: KVX Printer Utility: setting new IOUSBInterface class IOService object\n")));
    EXPECT_TRUE(logs.contains(QStringLiteral("INFO: KVX Printer Utility: The (null) (null) SN42 is open.\n")));
    EXPECT_TRUE(logs.contains(QStringLiteral("INFO: KVX Printer Utility: The (null) (null) SN42 was closed.\n")));

    // The echo of the test open only takes the mark away.
    ASSERT_TRUE(waitUntil([&] { return printer->state() == UsbStateClosed; }));
    // The echo notice is handled on the main queue. The queue is flushed so the checks below see
    // everything it did.
    flushMainQueue();
    EXPECT_TRUE(printer->usbStatus().isNull());
    // Exactly one attempting-open notice, with argument 0, reached the log.
    EXPECT_EQ(logs.count(QStringLiteral("kIOMessageServiceIsAttemptingOpen; arg = 0x0")), 1);
}

TEST_F(PrinterObjectTest, RegisteringAnInterfaceHeldElsewhereShowsBusy)
{
    const uint32_t location = attach(std::make_shared<ScriptedDevice>(namedDevice(0x4B58, 0x0030)));
    // With another client holding the interface, the registration's test open fails.
    ASSERT_EQ(bus->holdByOtherClient(location, true), kIOReturnSuccess);
    auto printer = KvxPrinter::create(interfaceAt(location));
    printer->setDeviceObject(interfaceServiceAt(location));

    // The state becomes Closed instead of Probed. "Busy" is set later, on the main queue, so it is
    // waited for.
    EXPECT_EQ(printer->state(), UsbStateClosed);
    EXPECT_EQ(printer->isOwnedValue(), 0);
    EXPECT_TRUE(logs.contains(QStringLiteral("DEBUG2: KVX Printer Utility: Another app has the printer USB interface open for exclusive access.\n")));
    EXPECT_TRUE(logs.contains(QStringLiteral("DEBUG2: KVX Printer Utility: The printer is busy.\n")));
    ASSERT_TRUE(waitUntil([&] { return printer->usbStatus() == QLatin1String("Busy"); }));
}

TEST_F(PrinterObjectTest, WasClosedRetriesAWaitingOpenOnlyWithInformation)
{
    for (const bool withInformation : {true, false}) {
        SCOPED_TRACE(withInformation ? "with information" : "with an empty dictionary");
        uint32_t location = 0;
        auto printer = registeredPrinter(&location);
        flushMainQueue();
        // Whether the dictionary holds any information decides whether a was-closed notice retries
        // the open that is waiting.
        if (withInformation)
            printer->deviceInfoDict()->setValue(DeviceInfoKey::PrinterStatus, QStringLiteral("Idle"));

        ASSERT_EQ(bus->holdByOtherClient(location, true), kIOReturnSuccess);
        // The failed open stays pending (willOpenInterface) and shows as owned = -1.
        EXPECT_EQ(printer->openInterface(), kIOReturnExclusiveAccess);
        EXPECT_TRUE(printer->willOpenInterface());
        EXPECT_EQ(printer->isOwnedValue(), -1);
        ASSERT_TRUE(waitUntil([&] { return printer->usbStatus() == QLatin1String("Waiting for USB"); }));

        // Letting go of the interface sends the was-closed notice to the printer.
        ASSERT_EQ(bus->holdByOtherClient(location, false), kIOReturnSuccess);
        if (withInformation) {
            ASSERT_TRUE(waitUntil([&] { return printer->isInterfaceOpen(); }));
            EXPECT_EQ(printer->isOwnedValue(), 1);
            ASSERT_TRUE(waitUntil([&] { return printer->usbStatus() == QLatin1String("Open"); }));
            printer->closeInterface();
        } else {
            // Two flushes, so that work queued by the first flush also runs. Without information
            // the open is still only pending afterwards.
            flushMainQueue();
            flushMainQueue();
            EXPECT_TRUE(printer->willOpenInterface());
            EXPECT_EQ(printer->isOwnedValue(), -1);
        }
    }
}

TEST_F(PrinterObjectTest, AWasClosedNoticeDuringAnOpenUnderWayLeavesItToThatOpen)
{
    // A notice still on its way (the close of the registration's test open, say) reaches the main
    // thread while a job's open is under way on the job's thread, slowed down here so it surely is.
    for (const bool heldElsewhere : {false, true}) {
        SCOPED_TRACE(heldElsewhere ? "the job's open fails: another application holds the interface"
                                   : "the job's open succeeds");
        uint32_t location = 0;
        auto printer = registeredPrinter(&location);
        flushMainQueue();
        printer->deviceInfoDict()->setValue(DeviceInfoKey::PrinterStatus, QStringLiteral("Idle"));
        if (heldElsewhere) {
            ASSERT_EQ(bus->holdByOtherClient(location, true), kIOReturnSuccess);
        }
        // The seize step of the open is slowed to 300 ms, so the notice surely arrives while the
        // job's open is still under way.
        bus->setLatency(SimOperation::OpenSeize, std::chrono::milliseconds(300));
        // The log is cleared so that the counts below only see the job's open and what the notice
        // caused.
        logs.clear();

        std::atomic<IOReturn> jobOpen = kIOReturnError;
        std::thread job([&] {
            jobOpen = printer->openInterface();
            if (jobOpen == kIOReturnSuccess)
                printer->closeInterface();
        });
        // The result is only asserted after join() and the latency reset. Returning early here
        // would destroy a joinable std::thread, which ends the program, and would leave the
        // latency in place.
        const bool underWay = waitUntil([&] { return printer->willOpenInterface(); });
        // The notice is delivered directly, on the test's main thread, while the job's thread is
        // inside openInterface.
        UsbPrinter::usbInterfaceInterestCallback(printer.get(), printer->deviceObject(), kIOMessageServiceWasClosed,
                                                   nullptr);
        job.join();
        bus->setLatency(SimOperation::OpenSeize, std::chrono::milliseconds(0));
        ASSERT_TRUE(underWay);

        if (!heldElsewhere) {
            EXPECT_EQ(jobOpen, kIOReturnSuccess);
            flushMainQueue();
            // The job's close had the last word: nothing of ours holds the printer now.
            EXPECT_EQ(printer->state(), UsbStateClosed);
            EXPECT_EQ(printer->isOwnedValue(), 0);
            // Only the job's open is logged: the notice did not start an open of its own.
            EXPECT_EQ(logs.count(QStringLiteral(" is open.")), 1);
            // Another client can take the interface, so no open of ours remains.
            EXPECT_EQ(bus->holdByOtherClient(location, true), kIOReturnSuccess) << "the interface is free";
        } else {
            EXPECT_EQ(jobOpen, kIOReturnExclusiveAccess);
            // The notice said the interface was let go while the open was under way: the open that
            // failed asks once more at once, and then waits.
            ASSERT_TRUE(waitUntil([&] { return logs.count(QStringLiteral("Another app has the printer USB interface")) == 2; }));
            flushMainQueue();
            EXPECT_TRUE(printer->willOpenInterface());
            ASSERT_EQ(bus->holdByOtherClient(location, false), kIOReturnSuccess);
            ASSERT_TRUE(waitUntil([&] { return printer->isInterfaceOpen(); }));
            printer->closeInterface();
        }
    }
}

TEST_F(PrinterObjectTest, InterestNoticesSetTheStatusText)
{
    auto printer = registeredPrinter();
    flushMainQueue();
    // The notices are delivered directly with the printer's own service, as the interest
    // notification would deliver them.
    const io_service_t service = printer->deviceObject();
    const auto notice = [&](IOMessage message) {
        UsbPrinter::usbInterfaceInterestCallback(printer.get(), service, message, nullptr);
    };

    notice(kIOMessageServiceIsSuspended);
    EXPECT_EQ(printer->usbStatus(), QStringLiteral("kIOMessageServiceIsSuspended"));
    notice(kIOMessageServiceBusyStateChange);
    // A busy-state change does not touch the status text.
    EXPECT_EQ(printer->usbStatus(), QStringLiteral("kIOMessageServiceIsSuspended"));

    // During a firmware update only unhandled notices reach the status.
    printer->setInFirmwareUpdate(true);
    notice(kIOMessageServiceIsAttemptingOpen);  // state 1, not probed: another client; but updating
    EXPECT_EQ(printer->usbStatus(), QStringLiteral("kIOMessageServiceIsSuspended"));
    notice(kIOMessageServiceIsResumed);
    // IsResumed is not one of the notices handled, so it reaches the status even during an update.
    EXPECT_EQ(printer->usbStatus(), QStringLiteral("kIOMessageServiceIsResumed"));
    printer->setInFirmwareUpdate(false);

    notice(kIOMessageServiceIsAttemptingOpen);
    // Not updating, not probed, and not opening: an attempting open is another client's, so the
    // status shows "Busy".
    EXPECT_EQ(printer->usbStatus(), QStringLiteral("Busy"));
    printer->deviceInfoDict()->setValue(DeviceInfoKey::PrinterStatus, QStringLiteral("Idle"));
    // With information in the dictionary, a was-closed notice shows "Available".
    notice(kIOMessageServiceWasClosed);
    EXPECT_EQ(printer->usbStatus(), QStringLiteral("Available"));

    // Termination only logs the removal, with the service number as eight hex digits. The status
    // text stays as it was.
    notice(kIOMessageServiceIsTerminated);
    EXPECT_TRUE(logs.contains(QStringLiteral(" (device ") + QStringLiteral("%1").arg(service, 8, 16, QLatin1Char('0'))
                              + QStringLiteral(") was removed\n")));
    EXPECT_EQ(printer->usbStatus(), QStringLiteral("Available"));
}

TEST_F(PrinterObjectTest, AttemptingOpenAfterOurOpenFinishesIt)
{
    auto printer = registeredPrinter();
    flushMainQueue();
    // An open in progress whose interface is already ours: the notice completes the state.
    printer->setState(UsbStateOpening);
    // The open succeeds with the state at Opening. The state is then put back to Opening to stand
    // for an open in progress whose interface is already ours.
    ASSERT_EQ(printer->openInterface(), kIOReturnSuccess);
    printer->setState(UsbStateOpening);
    EXPECT_TRUE(printer->didOpenInterface());
    // The notice completes the state to Open and sets the status to "Open".
    UsbPrinter::usbInterfaceInterestCallback(printer.get(), printer->deviceObject(), kIOMessageServiceIsAttemptingOpen,
                                               nullptr);
    EXPECT_EQ(printer->usbStatus(), QStringLiteral("Open"));
    EXPECT_EQ(printer->state(), UsbStateOpen);
    EXPECT_TRUE(printer->isInterfaceOpen());
    printer->closeInterface();
}

TEST_F(PrinterObjectTest, ClosingWhatIsNotOpenStillAnnouncesOwnership)
{
    auto printer = registeredPrinter();
    flushMainQueue();
    int announcements = 0;
    // The handler is connected with a context object, so the connection ends when the context goes
    // out of scope at the end of the test.
    QObject context;
    QObject::connect(printer.get(), &UsbPrinter::isOwnedChanged, &context, [&] { ++announcements; });
    logs.clear();
    // Closing when nothing is open still succeeds and emits exactly one isOwnedChanged. Nothing is
    // logged as closed, and no error is logged.
    EXPECT_EQ(printer->closeInterface(), kIOReturnSuccess);
    EXPECT_EQ(printer->state(), UsbStateClosed);
    EXPECT_EQ(printer->interfaceStatus(), UsbStateClosed);
    EXPECT_EQ(announcements, 1);
    EXPECT_FALSE(logs.contains(QStringLiteral("was closed")));
    EXPECT_FALSE(logs.contains(QStringLiteral("close interface returned error")));
}

TEST_F(PrinterObjectTest, OwningTogglesAndAskingForAHeldPrinterShowsBusyAgain)
{
    uint32_t location = 0;
    auto printer = registeredPrinter(&location);
    flushMainQueue();

    // The first request opens and owns the interface.
    printer->setIsOwned(1);
    EXPECT_TRUE(printer->isInterfaceOpen());
    EXPECT_TRUE(printer->isOwned());
    printer->setIsOwned(1);  // a second request lets go
    EXPECT_EQ(printer->state(), UsbStateClosed);
    EXPECT_FALSE(printer->isOwned());
    flushMainQueue();

    ASSERT_EQ(bus->holdByOtherClient(location, true), kIOReturnSuccess);
    printer->setIsOwned(1);  // fails: another application has it
    // A failed request leaves owned = -1.
    EXPECT_EQ(printer->isOwnedValue(), -1);
    flushMainQueue();
    // The status is cleared so the next check proves that the following request sets "Busy" again.
    printer->setUsbStatus(QString());
    // Asking again while the value is -1 takes the request back: owned returns to 0, the state to
    // Closed, and the status to "Busy".
    printer->setIsOwned(1);
    EXPECT_EQ(printer->isOwnedValue(), 0);
    EXPECT_EQ(printer->state(), UsbStateClosed);
    EXPECT_EQ(printer->usbStatus(), QStringLiteral("Busy"));
}

TEST_F(PrinterObjectTest, ChangesAreAnnouncedOnTheMainThreadAfterTheStore)
{
    auto printer = registeredPrinter();
    QThread *announcedOn = nullptr;
    QString seen;
    QObject context;
    QObject::connect(printer.get(), &UsbPrinter::statusChanged, &context, [&] {
        announcedOn = QThread::currentThread();
        seen = printer->usbStatus();
    });
    // The lambda captures its own copy of the shared pointer, so the printer is alive on the
    // worker for the whole store.
    std::thread worker([p = printer] { p->setUsbStatus(QStringLiteral("from a worker")); });
    worker.join();
    ASSERT_TRUE(waitUntil([&] { return announcedOn != nullptr; }));
    EXPECT_EQ(announcedOn, QThread::currentThread());
    // The handler read the new value, so the store happened before the signal was announced.
    EXPECT_EQ(seen, QStringLiteral("from a worker"));

    // A value stored from another thread lands on the main thread, announced under its property.
    QStringList properties;
    // changed carries the field, and propertyName turns it into the property the announcement is
    // made under.
    QObject::connect(printer.get(), &UsbPrinter::changed, &context,
                     [&](PrinterField field) { properties << QString::fromLatin1(propertyName(field)); });
    std::thread store([p = printer] {
        p->storeDeviceInfoValue(DeviceInfoKey::PrinterStatus, QStringLiteral("Idle"), PrinterField::PrinterStatus);
    });
    store.join();
    ASSERT_TRUE(waitUntil([&] { return properties.contains(QStringLiteral("printerStatus")); }));
    EXPECT_EQ(printer->printerStatus(), QStringLiteral("Idle"));
}

TEST_F(PrinterObjectTest, TheLastReferenceDroppedElsewhereDestroysOnTheMainThread)
{
    auto printer = registeredPrinter();
    QThread *destroyedOn = nullptr;
    QObject context;
    QObject::connect(printer.get(), &QObject::destroyed, &context, [&] { destroyedOn = QThread::currentThread(); });
    // The pointer is moved into the worker, so the reference the worker drops is the last one.
    // Destruction still happens on the main thread.
    std::thread worker([p = std::move(printer)]() mutable { p.reset(); });
    worker.join();
    ASSERT_TRUE(waitUntil([&] { return destroyedOn != nullptr; }));
    EXPECT_EQ(destroyedOn, QThread::currentThread());
}

TEST_F(PrinterObjectTest, ConcurrentUseFromTheQueueTheProbeAndTheMainThread)
{
    uint32_t location = 0;
    auto printer = registeredPrinter(&location);
    flushMainQueue();
    // The probe asks its seven questions when it finds the interface open: each gets a short answer
    // (length header, then body), so no exchange waits for its time-out.
    const auto device = std::dynamic_pointer_cast<ScriptedDevice>(bus->deviceAt(location));
    ASSERT_TRUE(device);
    // Seven questions get two reads each, 14 reads in all: the eight-character length header
    // "00000002", then the two bytes "0\r".
    for (int i = 0; i < 7; ++i) {
        device->queueBulkIn("00000002");
        device->queueBulkIn("0\r");
    }
    printer->deviceInfoDict()->setValue(DeviceInfoKey::PrinterStatus, QStringLiteral("Idle"));
    std::atomic<int> done{0};
    for (int i = 0; i < 20; ++i) {
        // A raw pointer is captured: the printer outlives the jobs because the test waits below
        // until all 20 have finished. Each job writes four bytes of its own index.
        printer->asyncOnCommandQueue([p = printer.get(), &done, i] {
            if (p->openInterface() == kIOReturnSuccess)
                p->writeToInterfaceWithData(QByteArray(4, char(i)));
            p->setStatusNote(QString::number(i));
            p->closeInterface();
            ++done;
        });
    }
    printer->probe();
    // At most 200 rounds. Each round sends an attempting-open notice and reads the description and
    // open state on the main thread while the jobs and the probe run.
    for (int i = 0; i < 200 && done.load() < 20; ++i) {
        UsbPrinter::usbInterfaceInterestCallback(printer.get(), printer->deviceObject(),
                                                   kIOMessageServiceIsAttemptingOpen, nullptr);
        (void)printer->descriptionUTF8();
        (void)printer->isInterfaceOpen();
        flushMainQueue();
    }
    // Generous bounds: a query whose answer was taken by an earlier exchange waits out its time-out.
    ASSERT_TRUE(waitUntil([&] { return done.load() == 20 && !printer->isProbing(); }, std::chrono::seconds(90)));
    // Once every job has finished, the command queue must also drain.
    EXPECT_TRUE(printer->printerCommandQueue().waitUntilDrained(std::chrono::seconds(60)));
}

// Each field a printer announces is carried by a property of that name with a change signal: the
// name is what kvxctl writes as the JSON key and what the NOTIFY signal is found by.
TEST(PrinterFields, EachNamesAPropertyWithAChangeSignal)
{
    const QMetaObject &printerClass = KvxPrinter::staticMetaObject;
    QSet<QString> names;
    // Every value from 0 to UpdateInProgress is taken as a field, so the enum values must run
    // without gaps.
    for (int value = 0; value <= int(PrinterField::UpdateInProgress); ++value) {
        const char *name = propertyName(PrinterField(value));
        SCOPED_TRACE(name);
        const int index = printerClass.indexOfProperty(name);
        ASSERT_GE(index, 0);
        EXPECT_TRUE(printerClass.property(index).hasNotifySignal());
        names.insert(QString::fromLatin1(name));
    }
    // One name per field: equal counts mean that no two fields share a property name.
    EXPECT_EQ(names.size(), int(PrinterField::UpdateInProgress) + 1);
}
