// The printer registry on the simulated bus with emulated printers: arrival and removal, the checks
// of the arrival walk, the device ID, the list and its selection.

#include "PrinterTestSupport.h"

#include "emulator/EmulatedPrinter.h"
#include "emulator/SimSetup.h"
#include "printers/protocol/DeviceInfoKey.h"
#include "printers/device/KvxModels.h"
#include "printers/device/PrinterListModel.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/KvxPrinter.h"
#include "support/Wait.h"


namespace {

// Reports printer-class interfaces of another subclass as if they matched, so the registry's own
// subclass check can be seen at work.
class OtherSubclassBus : public UsbBus {
public:
    // Forwards every call to the inner bus but registers matching notifications for its own
    // subclass in place of the one asked for.
    OtherSubclassBus(UsbBus &inner, uint8_t subclass) : m_inner(inner), m_subclass(subclass) {}

    IOReturn addMatchingNotification(UsbNotificationKind kind, uint8_t interfaceClass, uint8_t,
                                     IteratorCallback callback, std::shared_ptr<UsbIterator> *iterator) override
    {
        // The subclass the registry asked for is dropped, so the registry is shown interfaces it
        // would not have matched.
        return m_inner.addMatchingNotification(kind, interfaceClass, m_subclass, std::move(callback), iterator);
    }
    IOReturn addInterestNotification(io_service_t service, InterestCallback callback,
                                     std::unique_ptr<UsbNotification> *notification) override
    {
        return m_inner.addInterestNotification(service, std::move(callback), notification);
    }
    IOReturn createPlugInInterface(io_service_t service, UsbUserClientType type, std::unique_ptr<UsbPlugIn> *plugIn) override
    {
        return m_inner.createPlugInInterface(service, type, plugIn);
    }
    QString className(io_service_t service) const override { return m_inner.className(service); }

private:
    UsbBus &m_inner;
    uint8_t m_subclass;
};

// Attaches emulated printers built from setup texts and checks the registry's list, its keys, its
// selection and its table model.
class RegistryScenarioTest : public PrinterBusTest {
protected:
    // Attaches an emulated printer made from a one-printer setup, at a fresh location.
    std::shared_ptr<EmulatedPrinter> attachEmulated(const QString &setupText, uint32_t *locationOut = nullptr)
    {
        // The setup text is parsed as a simulator setup and its first printer taken; the location
        // is replaced with a fresh one so each call gets its own place on the bus.
        const SimSetup setup = SimSetup::parse(setupText);
        EXPECT_TRUE(setup.isValid()) << setup.errorString().toStdString();
        EmulatedPrinterSetup printerSetup = setup.printers().front();
        printerSetup.locationId = freshLocation();
        auto printer = std::make_shared<EmulatedPrinter>(printerSetup);
        // attach returns the location it used, which must be the one requested.
        EXPECT_EQ(bus->attach(printer, printerSetup.locationId), printerSetup.locationId);
        // A busy printer is held by another client, so the printer object cannot open its
        // interface.
        if (printerSetup.busy)
            bus->holdByOtherClient(printerSetup.locationId, true);
        if (locationOut)
            *locationOut = printerSetup.locationId;
        return printer;
    }

    QStringList keys() const
    {
        QStringList list;
        for (const auto &printer : registry->printers())
            list << printer->keyUSBdevice();
        return list;
    }

    // One QX30 at a fresh location, listed, with its arrival's probe finished.
    std::shared_ptr<KvxPrinter> settledPrinter(uint32_t *location)
    {
        // Attaching before startRegistry puts the printer in the startup walk, so it is listed as
        // soon as the registry exists.
        attachEmulated(QStringLiteral("QX30"), location);
        startRegistry();
        EXPECT_EQ(registry->printers().size(), 1);
        if (registry->printers().isEmpty())
            return nullptr;
        auto printer = registry->printers().first();
        // Waits until the printer reports no pending work, so the arrival probe is finished before
        // the test goes on.
        EXPECT_TRUE(waitUntilSettled([&] {
            return !printer->hasPendingWork();
        }));
        return printer;
    }

    // Restarts the printer at the location; the object that stands for it afterwards, or null.
    std::shared_ptr<KvxPrinter> restartedPrinter(uint32_t location, io_service_t serviceBefore)
    {
        // Returns null if the bus refuses the restart.
        if (!bus->restart(location, std::chrono::milliseconds(100)))
            return nullptr;
        std::shared_ptr<KvxPrinter> after;
        // The successor is the single listed printer whose device service differs from the one
        // before. The wait's result is not checked: on a timeout the function returns null.
        waitUntil([&] {
            const auto list = registry->printers();
            if (list.size() == 1 && list.first()->deviceObject() != serviceBefore)
                after = list.first();
            return after != nullptr;
        });
        return after;
    }

    static QString keyFor(uint16_t product, uint32_t location)
    {
        // Builds the registry key: the literal "4B58", the product as 4 hex digits and the
        // location as 8, all uppercase. Product 0x30 at location 0x30000000 gives
        // "4B58003030000000".
        return QStringLiteral("4B58%1%2").arg(product, 4, 16, QLatin1Char('0')).arg(location, 8, 16, QLatin1Char('0')).toUpper();
    }
};

}  // namespace

TEST_F(RegistryScenarioTest, PrintersAttachedBeforeStartAreListedInOrder)
{
    uint32_t first = 0, second = 0;
    // Two setups with different options at two fresh locations; the list keeps the order they were
    // attached in.
    attachEmulated(QStringLiteral("QX30:serial=A"), &first);
    attachEmulated(QStringLiteral("QX30:status=01200"), &second);
    startRegistry();

    ASSERT_EQ(registry->printers().size(), 2);
    EXPECT_EQ(keys(), (QStringList{keyFor(0x30, first), keyFor(0x30, second)}));
    const auto printer = registry->printers().first();
    EXPECT_EQ(printer->manufacturer(), QStringLiteral("KVX"));
    EXPECT_EQ(printer->model(), QStringLiteral("QX30"));
    EXPECT_TRUE(printer->raw1284DeviceID().startsWith(QLatin1String("MFG:KVX;MDL:QX30;")));
    // Completed with a serial-number field: the pseudo serial number and the location.
    EXPECT_TRUE(printer->deviceID().contains(QLatin1String("*SERN:4B580030")));
    // The completed device ID ends with a *LOC: field holding the location as 8 lowercase hex
    // digits.
    EXPECT_TRUE(printer->deviceID().endsWith(QStringLiteral(";*LOC:%1;").arg(first, 8, 16, QLatin1Char('0'))))
        << printer->deviceID().toStdString();
    EXPECT_TRUE(logs.contains(QStringLiteral("INFO: KVX Printer Utility: running probe on KVX QX30 (null)\n")));

    // The first row is selected, and the table shows the identity.
    EXPECT_EQ(registry->selectedPrinter(), printer);
    // The table model shows one row per listed printer.
    const PrinterListModel *model = registry->controller();
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->columnCount(), PrinterListModel::ColumnCount);
    EXPECT_EQ(model->data(model->index(0, PrinterListModel::ManufacturerColumn)).toString(), QStringLiteral("KVX"));
    EXPECT_EQ(model->data(model->index(1, PrinterListModel::ModelColumn)).toString(), QStringLiteral("QX30"));
    // No update is running right after start.
    EXPECT_FALSE(registry->updateInProgress());
}

TEST_F(RegistryScenarioTest, ADeviceOfAnotherVendorGetsNoObject)
{
    uint32_t other = 0;
    // A device of another vendor: the registry makes no object for it and logs neither a subclass
    // message nor an error.
    attachEmulated(QStringLiteral("OTHER"), &other);
    const io_service_t service = interfaceServiceAt(other);
    startRegistry();
    EXPECT_TRUE(registry->printers().isEmpty());
    EXPECT_FALSE(logs.contains(QStringLiteral("subClass=")));
    EXPECT_FALSE(logs.contains(QStringLiteral("ERROR")));

    // On removal the registry looks for a matching object; for a device it never took, it logs the
    // failure with the interface service number in hex.
    ASSERT_TRUE(bus->detach(other));
    const QString expected = QStringLiteral("INFO: KVX Printer Utility: failed to match a printer object for device ")
                             + QString::number(service, 16) + QLatin1Char('\n');
    ASSERT_TRUE(waitUntil([&] { return logs.contains(expected); }));
    EXPECT_TRUE(logs.contains(QStringLiteral("INFO: KVX Printer Utility: a printer object was removed ... checking for matching device\n")));
}

TEST_F(RegistryScenarioTest, APrinterClassInterfaceOfAnotherSubclassIsReported)
{
    // The printer's interface reports subclass 2, and the wrapper makes the registry's
    // notification match subclass 2, so only the registry's own subclass check can turn it away.
    attachEmulated(QStringLiteral("QX30:subclass=2"));
    OtherSubclassBus widened(*bus, 2);
    // Built directly on the wrapper, because startRegistry would use the plain bus.
    registry = std::make_unique<PrinterRegistry>(widened);
    EXPECT_TRUE(registry->printers().isEmpty());
    EXPECT_TRUE(logs.contains(QStringLiteral(
        "DEBUG2: KVX Printer Utility: Found a device that is a printer by class, but not by subclass; subClass=2\n")));
    // The registry is destroyed here, while the wrapper it refers to still exists, and the shared
    // port is then set back to the plain bus for TearDown.
    registry.reset();
    PrinterRegistry::setSharedNotificationPort(bus.get());
}

TEST_F(RegistryScenarioTest, AFailingDeviceIdRequestGivesAMadeUpDeviceId)
{
    // This setup makes the emulated printer fail GET_DEVICE_ID. The raw ID is then the "(null)"
    // placeholder, and the full ID is made up from the manufacturer, the model and a serial-number
    // field.
    attachEmulated(QStringLiteral("QX30:deviceid=none"));
    startRegistry();
    ASSERT_EQ(registry->printers().size(), 1);
    const auto printer = registry->printers().first();
    EXPECT_EQ(printer->raw1284DeviceID(), QStringLiteral("(null)"));
    EXPECT_TRUE(printer->deviceID().startsWith(QLatin1String("(null);*MFG:KVX;*MDL:QX30;*SERN:"))) << printer->deviceID().toStdString();
    EXPECT_EQ(printer->manufacturer(), QStringLiteral("KVX"));
    EXPECT_EQ(printer->model(), QStringLiteral("QX30"));
}

TEST_F(RegistryScenarioTest, ARestoredManufacturerIsKept)
{
    uint32_t location = 0;
    attachEmulated(QStringLiteral("QX30"), &location);
    // A saved record stored under the printer's key before start: its manufacturer wins over the
    // device's, while the model still comes from the device.
    auto saved = std::make_shared<DeviceInfo>();
    saved->setValue(DeviceInfoKey::Manufacturer, QStringLiteral("A"));
    UsbPrinter::setDeviceInfo(saved, keyFor(0x30, location));
    startRegistry();
    ASSERT_EQ(registry->printers().size(), 1);
    EXPECT_EQ(registry->printers().first()->manufacturer(), QStringLiteral("A"));
    EXPECT_EQ(registry->printers().first()->model(), QStringLiteral("QX30"));
}

TEST_F(RegistryScenarioTest, UnpluggingTheFirstPrinterShiftsTheList)
{
    uint32_t first = 0, second = 0, third = 0;
    attachEmulated(QStringLiteral("QX30"), &first);
    attachEmulated(QStringLiteral("QX30"), &second);
    startRegistry();
    attachEmulated(QStringLiteral("QX30"), &third);  // arrives while running
    // The third printer arrives by notification, so the test waits for it.
    ASSERT_TRUE(waitUntil([&] { return registry->printers().size() == 3; }));
    int changes = 0;
    QObject context;
    // Counts printersChanged only from here on; a single removal must emit it exactly once.
    QObject::connect(registry.get(), &PrinterRegistry::printersChanged, &context, [&] { ++changes; });

    ASSERT_TRUE(bus->detach(first));
    ASSERT_TRUE(waitUntil([&] { return registry->printers().size() == 2; }));
    EXPECT_EQ(keys(), (QStringList{keyFor(0x30, second), keyFor(0x30, third)}));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(logs.contains(QStringLiteral("INFO: KVX Printer Utility: removing KVX QX30 (null)\n")));
    // The selection moved to the printer that took the first row.
    EXPECT_EQ(registry->selectedPrinter(), registry->printers().first());
}

TEST_F(RegistryScenarioTest, BusyAndFreeRegistrations)
{
    // One free printer and one held by another client.
    attachEmulated(QStringLiteral("QX30"));
    attachEmulated(QStringLiteral("QX30:busy=1"));
    startRegistry();
    ASSERT_EQ(registry->printers().size(), 2);
    const auto free = registry->printers().at(0);
    const auto busy = registry->printers().at(1);
    // The registration's own test open and close are covered by the printer object's tests; here the
    // probe follows at once. The busy printer's probe cannot open it: it waits for the interface and
    // asks it nothing. The free one is opened for the queries and closed after them.
    ASSERT_TRUE(waitUntil([&] {
        // The busy printer ends up not probing, waiting for USB, with isOwnedValue -1, since it
        // could not be opened.
        return !busy->isProbing() && busy->usbStatus() == QLatin1String("Waiting for USB") && busy->isOwnedValue() == -1;
    }));
    // The free printer has to finish every queued query and report itself available.
    ASSERT_TRUE(waitUntilSettled([&] {
        return !free->hasPendingWork()
               && free->usbStatus() == QLatin1String("Available");
    }));
    // The free printer is closed again with a printer status read; the busy printer never got one.
    EXPECT_EQ(free->state(), UsbStateClosed);
    EXPECT_FALSE(free->printerStatus().isNull());
    EXPECT_EQ(free->isOwnedValue(), 0);
    EXPECT_TRUE(busy->printerStatus().isNull());
}

TEST_F(RegistryScenarioTest, TheDictionaryGoesToTheNextObjectWithTheSameKey)
{
    uint32_t location = 0;
    auto before = settledPrinter(&location);
    ASSERT_TRUE(before);
    const QString key = before->keyUSBdevice();
    // A value nothing else writes: recorded update progress would set the resume step to work on it.
    const QString carried = QStringLiteral("carriedAcrossTheRestart");
    // Written into the live object's dictionary under a key only this test uses.
    before->deviceInfoDict()->setValue(carried, QStringLiteral("QX30_0100"));
    const io_service_t beforeService = before->deviceObject();
    // Dropping the test's reference lets the old object go once the registry drops it during the
    // restart.
    before.reset();

    const auto after = restartedPrinter(location, beforeService);
    ASSERT_TRUE(after);
    // Only the successor may remain, so the hand-over of the dictionary has already happened.
    EXPECT_TRUE(waitUntil([] { return UsbPrinter::liveObjectCount() == 1; }));
    // Same device at the same location gives the same key, and the dictionary follows the key,
    // values nothing else writes included.
    EXPECT_EQ(after->keyUSBdevice(), key);
    EXPECT_EQ(after->deviceInfoDict()->string(carried), QStringLiteral("QX30_0100"));
    EXPECT_EQ(after->deviceInfoDict()->string(DeviceInfoKey::Manufacturer), QStringLiteral("KVX"));
}

TEST_F(RegistryScenarioTest, AnOlderObjectGoingAfterItsSuccessorArrivedPutsNothingBack)
{
    uint32_t location = 0;
    auto before = settledPrinter(&location);
    ASSERT_TRUE(before);
    const QString key = before->keyUSBdevice();
    const QString value = QStringLiteral("carriedAcrossTheRestart");
    before->deviceInfoDict()->setValue(value, QStringLiteral("old"));

    // Queued work keeps the old object alive while the printer restarts and its successor arrives.
    const auto after = restartedPrinter(location, before->deviceObject());
    ASSERT_TRUE(after);
    // The successor starts with the old object's value, so the dictionary was handed over while
    // the old object still lived.
    EXPECT_EQ(after->deviceInfoDict()->string(value), QStringLiteral("old"));
    // Written after the hand-over; the old object's later destruction must not put its own copy
    // back.
    after->deviceInfoDict()->setValue(value, QStringLiteral("new"));
    before.reset();
    ASSERT_TRUE(waitUntil([] { return UsbPrinter::liveObjectCount() == 1; }));

    // The record stored for the key still holds the successor's value.
    ASSERT_TRUE(UsbPrinter::deviceInfoForKey(key));
    EXPECT_EQ(UsbPrinter::deviceInfoForKey(key)->string(value), QStringLiteral("new"));
}

TEST_F(RegistryScenarioTest, AnIteratorInvalidatedMidWalkIsWalkedAgain)
{
    attachEmulated(QStringLiteral("QX30"));
    attachEmulated(QStringLiteral("QX30"));
    // The next matched walk is invalidated partway; the registry restarts it and meets the first
    // printer a second time.
    bus->invalidateNextWalk(UsbNotificationKind::Matched, 1);
    startRegistry();
    // The first printer is seen again after the reset: the list does no de-duplication.
    EXPECT_EQ(registry->printers().size(), 3);
}

TEST_F(RegistryScenarioTest, OnlyTheDrivenModelsGetObjects)
{
    // With the default driven models only one of the two setups gets an object.
    attachEmulated(QStringLiteral("QX10"));
    attachEmulated(QStringLiteral("QX30"));
    startRegistry();
    EXPECT_EQ(registry->printers().size(), 1);
    // The registry and every printer object are gone before the model list changes.
    registry.reset();
    ASSERT_TRUE(waitUntil([] { return UsbPrinter::liveObjectCount() == 0; }));

    // The current list is saved so it can be put back at the end, because the driven models are
    // shared state that later tests also read.
    const QStringList driven = KvxModels::current().drivenModels;
    ASSERT_TRUE(KvxModels::setDrivenModels({QStringLiteral("QX10"), QStringLiteral("QX30")}, nullptr));
    // The second registry needs the shared port installed again after the first one's teardown.
    PrinterRegistry::setSharedNotificationPort(bus.get());
    startRegistry();
    EXPECT_EQ(registry->printers().size(), 2);
    // The model attached first is listed first.
    EXPECT_EQ(registry->printers().first()->model(), QStringLiteral("QX10"));
    KvxModels::setDrivenModels(driven, nullptr);
}

TEST_F(RegistryScenarioTest, FailuresOfTheArrivalWalkSkipTheService)
{
    attachEmulated(QStringLiteral("QX30"));
    attachEmulated(QStringLiteral("QX30"));
    // Creating the plug-in fails for the first service only; that service is skipped with two
    // logged errors, and the walk goes on to the second.
    bus->failNext(SimOperation::CreatePlugIn, kIOReturnNoResources);
    startRegistry();
    EXPECT_EQ(registry->printers().size(), 1);
    EXPECT_TRUE(logs.contains(QStringLiteral("ERROR: IOCreatePlugInInterfaceForService() returned [-536870210]\n")));
    EXPECT_TRUE(logs.contains(QStringLiteral("ERROR: QueryInterface() returned [-536870210]\n")));

    // A third printer arrives by notification and its vendor query fails. After the error is
    // logged, flushing the main queue lets any pending add land, and none may.
    attachEmulated(QStringLiteral("QX30"));
    bus->failNext(SimOperation::DeviceVendor, kIOReturnNotResponding);
    ASSERT_TRUE(waitUntil([&] { return logs.contains(QStringLiteral("ERROR: KVX Printer Utility: GetDeviceVendor() returned [")); }));
    flushMainQueue();
    EXPECT_EQ(registry->printers().size(), 1);
}

TEST_F(RegistryScenarioTest, ShutdownEmptiesTheListAndStopsWatching)
{
    uint32_t location = 0;
    attachEmulated(QStringLiteral("QX30"), &location);
    startRegistry();
    int removed = 0;
    QObject context;
    QObject::connect(registry.get(), &PrinterRegistry::printerRemoved, &context, [&] { ++removed; });
    // shutdown removes every printer, emitting printerRemoved once for each, and clears the shared
    // port.
    registry->shutdown();
    EXPECT_TRUE(registry->printers().isEmpty());
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(PrinterRegistry::sharedNotificationPort(), nullptr);
    // A device attached after shutdown is not picked up, even after the queue is flushed.
    attachEmulated(QStringLiteral("QX30"));
    flushMainQueue();
    EXPECT_TRUE(registry->printers().isEmpty());
    // The port is installed again for TearDown.
    PrinterRegistry::setSharedNotificationPort(bus.get());
}

TEST_F(RegistryScenarioTest, TheTableRefreshesARowWhenItsPrinterChanges)
{
    attachEmulated(QStringLiteral("QX30"));
    startRegistry();
    ASSERT_EQ(registry->printers().size(), 1);
    // Let the probe's queries and their stores finish first: they refresh the row too.
    const auto probed = registry->printers().first();
    ASSERT_TRUE(waitUntilSettled([&] {
        return !probed->hasPendingWork();
    }));
    // Drains updates already posted, so only the status change below is counted.
    flushMainQueue();
    QList<std::pair<QModelIndex, QModelIndex>> changed;
    QObject context;
    QObject::connect(registry->controller(), &QAbstractItemModel::dataChanged, &context,
                     [&](const QModelIndex &topLeft, const QModelIndex &bottomRight) { changed.append({topLeft, bottomRight}); });
    // The status change emits dataChanged synchronously: one signal spanning every column of row
    // 0.
    registry->printers().first()->setUsbStatus(QStringLiteral("Open"));
    // The whole row: every cell's spoken summary carries the status.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().first.row(), 0);
    EXPECT_EQ(changed.first().second.row(), 0);
    EXPECT_EQ(changed.first().first.column(), 0);
    EXPECT_EQ(changed.first().second.column(), int(PrinterListModel::ColumnCount) - 1);
    const QModelIndex index = registry->controller()->index(0, PrinterListModel::StatusColumn);
    EXPECT_EQ(registry->controller()->data(index).toString(), QStringLiteral("Open"));
    // The accessible description of a status cell starts with the model and the serial number.
    EXPECT_TRUE(registry->controller()->data(index, Qt::AccessibleDescriptionRole).toString().startsWith(QStringLiteral("QX30, serial number ")))
        << registry->controller()->data(index, Qt::AccessibleDescriptionRole).toString().toStdString();

    // The window's table view hook: a selected row 0 is selected again when a printer arrives.
    int selectCalls = 0;
    // The hook's first function reports row 0 as selected, and the second, which selects a row,
    // must be called with row 0 once the new printer is added.
    registry->setTableView({[] { return 0; }, [&](int row) { EXPECT_EQ(row, 0); ++selectCalls; }});
    attachEmulated(QStringLiteral("QX30"));
    ASSERT_TRUE(waitUntil([&] { return registry->printers().size() == 2; }));
    EXPECT_EQ(selectCalls, 1);
}

// Printers that arrive together (a hub plugged in) are added one per turn of the event loop, in their
// order, so other work on the main thread runs between them. A removal reported while such a walk is
// under way is looked at once the printers reported before it are in.
TEST_F(RegistryScenarioTest, PrintersArrivingTogetherAreAddedOneATurn)
{
    // Started with nothing attached, so every printer here comes by notification.
    startRegistry();
    QStringList events;
    QObject context;
    QObject::connect(registry.get(), &PrinterRegistry::printerAdded, &context, [&](KvxPrinter *printer) {
        const QString key = printer->keyUSBdevice();
        events << QStringLiteral("added ") + key;
        // A queued call posted from each add runs on the next turn of the loop; if the next add
        // came in the same turn, its "added" entry would come before this one.
        QMetaObject::invokeMethod(&context, [&events, key] { events << QStringLiteral("turn after ") + key; },
                                  Qt::QueuedConnection);
    });
    uint32_t locations[5] = {};
    for (int i = 0; i < 3; ++i)
        attachEmulated(QStringLiteral("QX30"), &locations[i]);
    // Three adds and three turns, strictly alternating.
    ASSERT_TRUE(waitUntil([&] { return events.size() == 6; }));
    QStringList expected;
    for (int i = 0; i < 3; ++i)
        expected << QStringLiteral("added ") + keyFor(0x30, locations[i]) << QStringLiteral("turn after ") + keyFor(0x30, locations[i]);
    EXPECT_EQ(events, expected);

    // Two more; the first of them leaves before its arrival is looked at.
    attachEmulated(QStringLiteral("QX30"), &locations[3]);
    attachEmulated(QStringLiteral("QX30"), &locations[4]);
    // The fourth printer is removed before its arrival is looked at; the registry logs that no
    // object matches it and still adds the fifth.
    ASSERT_TRUE(bus->detach(locations[3]));
    ASSERT_TRUE(waitUntil([&] { return logs.contains(QStringLiteral("failed to match a printer object for device")); }));
    ASSERT_TRUE(waitUntil([&] { return registry->printers().size() == 4; }));
    // The list keeps arrival order, without the removed fourth printer.
    EXPECT_EQ(keys(), (QStringList{keyFor(0x30, locations[0]), keyFor(0x30, locations[1]), keyFor(0x30, locations[2]),
                                   keyFor(0x30, locations[4])}));
}
