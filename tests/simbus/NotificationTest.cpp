// Arrival and removal notifications, iterators and interest notices of the simulated bus.

#include "BusFixture.h"

#include "support/Wait.h"

#include <QEventLoop>
#include <QTimer>

#include <thread>

namespace {

struct IteratorLog {
    // Callbacks are posted to the main thread, and the test reads these fields there too, so they
    // need no locking.
    std::vector<std::vector<io_service_t>> walks;  // what each callback's walk reported
    bool allOnMainThread = true;

    UsbBus::IteratorCallback callback()
    {
        return [this](UsbIterator &iterator) {
            // Latches false if any callback ever ran off the main thread.
            allOnMainThread = allOnMainThread && onMainThread();
            walks.push_back(walk(iterator));
        };
    }
};

}  // namespace

TEST_F(BusTest, DevicesBeforeAndAfterArmingAreReportedByTheFirstWalkInArrivalOrder)
{
    auto second = std::make_shared<EchoDevice>(0x0006);
    // A device with a printer interface of another subclass and a non-printer interface is not matched.
    SimInterface other = EchoDevice::printerInterface(1);
    other.interfaceClass = 3;
    // Neither of odd's interfaces matches class 7, subclass 1: one is subclass 2, the other is
    // class 3.
    auto odd = std::make_shared<EchoDevice>(0x0007, std::vector{EchoDevice::printerInterface(0, 2), other});

    attachDevice();
    // Attached before the notification is added, so only the first walk can report it.
    const uint32_t oddLocation = bus->attach(odd);
    ASSERT_NE(oddLocation, 0u);
    IteratorLog log;
    std::shared_ptr<UsbIterator> iterator;
    ASSERT_EQ(bus->addMatchingNotification(UsbNotificationKind::Matched, 7, 1, log.callback(), &iterator),
              kIOReturnSuccess);
    const uint32_t secondLocation = bus->attach(second);
    ASSERT_NE(secondLocation, 0u);
    // Even after posted events run, an iterator that has never been walked gets no callback.
    drainEvents();
    EXPECT_TRUE(log.walks.empty()) << "no callback before the iterator is armed";

    const std::vector<io_service_t> first = walk(*iterator);
    // The first walk lists the matching interfaces present, both the one from before registration
    // and the one from after, in attach order, and leaves out odd's.
    EXPECT_EQ(first, (std::vector{interfaceService(), bus->interfaceServices(secondLocation).front()}));

    // Armed now: a later arrival is posted to the callback, never run inside attach().
    auto third = std::make_shared<EchoDevice>(0x0008);
    // attach only posts the callback, so the log is still empty right after it returns.
    const uint32_t thirdLocation = bus->attach(third);
    EXPECT_TRUE(log.walks.empty());
    ASSERT_TRUE(waitUntil([&] { return log.walks.size() == 1; }));
    EXPECT_EQ(log.walks[0], bus->interfaceServices(thirdLocation));
    EXPECT_TRUE(log.allOnMainThread);

    // The subclass-2 interface is reported to a notification for subclass 2 only.
    IteratorLog subclassTwo;
    std::shared_ptr<UsbIterator> subclassTwoIterator;
    ASSERT_EQ(bus->addMatchingNotification(UsbNotificationKind::Matched, 7, 2, subclassTwo.callback(),
                                           &subclassTwoIterator),
              kIOReturnSuccess);
    // A new notification's first walk includes devices already on the bus, and for subclass 2 that
    // is odd's first interface only.
    EXPECT_EQ(walk(*subclassTwoIterator), std::vector{bus->interfaceServices(oddLocation).front()});
}

TEST_F(BusTest, ArrivalsDuringACallbackBatchIntoOneWalk)
{
    IteratorLog log;
    std::shared_ptr<UsbIterator> iterator;
    ASSERT_EQ(bus->addMatchingNotification(UsbNotificationKind::Matched, 7, 1, log.callback(), &iterator),
              kIOReturnSuccess);
    // The empty first walk arms the iterator.
    EXPECT_TRUE(walk(*iterator).empty());
    const uint32_t a = bus->attach(std::make_shared<EchoDevice>());
    const uint32_t b = bus->attach(std::make_shared<EchoDevice>());
    ASSERT_TRUE(waitUntil([&] { return !log.walks.empty(); }));
    drainEvents();
    // Both attaches happen before the posted callback runs, so one callback walks both services.
    ASSERT_EQ(log.walks.size(), 1u);
    EXPECT_EQ(log.walks[0], (std::vector{bus->interfaceServices(a).front(), bus->interfaceServices(b).front()}));
}

TEST_F(BusTest, UnpluggingTellsTheModelAtOnceAndPostsTheNotices)
{
    attachDevice();
    const io_service_t oldInterface = interfaceService();
    const io_service_t oldDevice = bus->deviceService(location);
    auto client = interface();
    ASSERT_TRUE(client);
    InterestRecorder notices;
    std::unique_ptr<UsbNotification> handle;
    ASSERT_EQ(bus->addInterestNotification(oldInterface, notices.callback(), &handle), kIOReturnSuccess);

    ASSERT_TRUE(bus->detach(location));
    // Unplugging tells the device model synchronously that it left and that its host is gone.
    EXPECT_EQ(device->detachedCount, 1);
    EXPECT_EQ(device->hostClearedCount, 1);
    EXPECT_FALSE(bus->isAttached(location));
    EXPECT_EQ(notices.count(), 0u) << "notices are posted, not delivered inside detach()";
    uint16_t vendor = 0;
    EXPECT_EQ(client->deviceVendor(&vendor), kIOReturnNoDevice);
    // Detaching a location with nothing attached returns false.
    EXPECT_FALSE(bus->detach(location));
    ASSERT_TRUE(waitUntil([&] { return notices.count() == 1; }));

    // Plugged in again: new services, ids never reused.
    ASSERT_EQ(bus->attach(device, location), location);
    // Service ids are allocated increasing, so the new services compare greater than the old ones.
    EXPECT_GT(interfaceService(), oldInterface);
    EXPECT_GT(bus->deviceService(location), oldDevice);
}

TEST_F(BusTest, AnIteratorInvalidatedMidWalkIsResetAndReportsAgain)
{
    attachDevice();
    const uint32_t second = bus->attach(std::make_shared<EchoDevice>());
    const io_service_t a = interfaceService();
    const io_service_t b = bus->interfaceServices(second).front();

    // Invalidates the next Matched walk after one item. The walk helper resets and walks again,
    // which is why a appears twice.
    bus->invalidateNextWalk(UsbNotificationKind::Matched, 1);
    IteratorLog log;
    std::shared_ptr<UsbIterator> iterator;
    ASSERT_EQ(bus->addMatchingNotification(UsbNotificationKind::Matched, 7, 1, log.callback(), &iterator),
              kIOReturnSuccess);
    EXPECT_EQ(walk(*iterator), (std::vector{a, a, b}));
    EXPECT_TRUE(iterator->isValid());

    // It happens to a later walk too: invalid after the second of two arrivals.
    bus->invalidateNextWalk(UsbNotificationKind::Matched, 2);
    const uint32_t c = bus->attach(std::make_shared<EchoDevice>());
    const uint32_t d = bus->attach(std::make_shared<EchoDevice>());
    ASSERT_TRUE(waitUntil([&] { return log.walks.size() == 1; }));
    const io_service_t cs = bus->interfaceServices(c).front(), ds = bus->interfaceServices(d).front();
    EXPECT_EQ(log.walks[0], (std::vector{cs, ds, cs, ds}));
}

TEST_F(BusTest, DroppedNotificationsStopTheirCallbacks)
{
    attachDevice();
    IteratorLog log;
    std::shared_ptr<UsbIterator> iterator;
    ASSERT_EQ(bus->addMatchingNotification(UsbNotificationKind::Matched, 7, 1, log.callback(), &iterator),
              kIOReturnSuccess);
    walk(*iterator);
    InterestRecorder notices;
    std::unique_ptr<UsbNotification> handle;
    ASSERT_EQ(bus->addInterestNotification(interfaceService(), notices.callback(), &handle), kIOReturnSuccess);

    auto client = interface();
    ASSERT_EQ(client->openSeize(), kIOReturnSuccess);  // posts a notice...
    // Dropping the handle discards the notice already posted for the open.
    handle.reset();                                     // ...that is dropped with its handle
    bus->attach(std::make_shared<EchoDevice>());        // posts a callback...
    iterator.reset();                                   // ...dropped with its iterator
    // Runs anything still posted, so a surviving notice or callback would show up in the counts.
    drainEvents();
    EXPECT_EQ(notices.count(), 0u);
    EXPECT_TRUE(log.walks.empty());
}

TEST_F(BusTest, AnotherApplicationIsRefusedWhatWeHoldAndItsAttemptIsSeen)
{
    attachDevice();
    InterestRecorder notices;
    std::unique_ptr<UsbNotification> handle;
    ASSERT_EQ(bus->addInterestNotification(interfaceService(), notices.callback(), &handle), kIOReturnSuccess);
    auto client = interface();
    ASSERT_EQ(client->openSeize(), kIOReturnSuccess);
    // We hold the interface, so the other application's attempt is refused. Our open and its
    // attempt each post an attempt notice, which makes two.
    EXPECT_EQ(bus->holdByOtherClient(location, true), kIOReturnExclusiveAccess);
    ASSERT_TRUE(waitUntil([&] { return notices.count() == 2; }));
    EXPECT_EQ(notices.messages(), (std::vector{kIOMessageServiceIsAttemptingOpen, kIOMessageServiceIsAttemptingOpen}));
}

TEST_F(BusTest, NoticesArriveWhileANestedEventLoopRuns)
{
    attachDevice();
    QEventLoop modal;  // what a modal dialog runs
    bool deliveredInsideModal = false;
    std::unique_ptr<UsbNotification> handle;
    ASSERT_EQ(bus->addInterestNotification(
                  interfaceService(),
                  [&](io_service_t, IOMessage message, void *) {
                      if (message == kIOMessageServiceIsAttemptingOpen) {
                          // Records whether delivery happened inside the nested loop, then ends
                          // that loop.
                          deliveredInsideModal = modal.isRunning();
                          modal.quit();
                      }
                  },
                  &handle),
              kIOReturnSuccess);
    auto client = interface();
    // The open is queued to run only once the nested loop is executing, so its notice must be
    // delivered by that loop.
    QTimer::singleShot(0, &modal, [&] { EXPECT_EQ(client->openSeize(), kIOReturnSuccess); });
    QTimer::singleShot(10000, &modal, [&] { modal.quit(); });  // guard: never hang the suite
    modal.exec();
    EXPECT_TRUE(deliveredInsideModal);
}
