// Restarts: re-enumeration, power cycles and a device restarting itself.

#include "BusFixture.h"

#include "support/Wait.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Collects the interface services reported by a Matched and a Terminated notification for class 7,
// subclass 1.
struct Arrivals {
    std::vector<io_service_t> matched;
    std::vector<io_service_t> terminated;
    std::shared_ptr<UsbIterator> matchedIterator, terminatedIterator;

    void arm(UsbBus &bus)
    {
        ASSERT_EQ(bus.addMatchingNotification(
                      UsbNotificationKind::Matched, 7, 1,
                      [this](UsbIterator &it) { append(matched, walk(it)); }, &matchedIterator),
                  kIOReturnSuccess);
        ASSERT_EQ(bus.addMatchingNotification(
                      UsbNotificationKind::Terminated, 7, 1,
                      [this](UsbIterator &it) { append(terminated, walk(it)); }, &terminatedIterator),
                  kIOReturnSuccess);
        // Walking both iterators at once arms them and records the device already present, so
        // matched starts with one entry.
        append(matched, walk(*matchedIterator));
        append(terminated, walk(*terminatedIterator));
    }
    static void append(std::vector<io_service_t> &to, const std::vector<io_service_t> &from)
    {
        to.insert(to.end(), from.begin(), from.end());
    }
};

}  // namespace

TEST_F(BusTest, ReEnumerationIsAPowerCycleOfTheModelAndAResetIsNot)
{
    // A short down time keeps the wait for the re-enumerated device brief.
    bus->setReEnumerateDownTime(10ms);
    attachDevice();
    Arrivals arrivals;
    arrivals.arm(*bus);
    auto client = interface();
    io_service_t deviceService = 0;
    ASSERT_EQ(client->device(&deviceService), kIOReturnSuccess);
    auto usbDevice = deviceFor(*bus, deviceService);
    ASSERT_TRUE(usbDevice);
    EXPECT_EQ(usbDevice->resetDevice(), kIOReturnError) << "the device must be opened first";
    ASSERT_EQ(usbDevice->open(), kIOReturnSuccess);
    EXPECT_EQ(usbDevice->resetDevice(), kIOReturnSuccess);
    EXPECT_TRUE(bus->isAttached(location)) << "a reset keeps the device on the bus";
    // Unlike the reset, this takes the device off the bus at once and brings it back after the
    // down time.
    ASSERT_EQ(usbDevice->reEnumerate(0), kIOReturnSuccess);

    // Gone at once: the old user-clients answer no more.
    EXPECT_FALSE(bus->isAttached(location));
    // The old device user-client answers kIOReturnNoDevice once its device has left.
    EXPECT_EQ(usbDevice->close(), kIOReturnNoDevice);
    ASSERT_TRUE(waitUntil([&] { return arrivals.matched.size() == 2; }));
    EXPECT_EQ(arrivals.matched[1], interfaceService());
    // Attached twice and host set twice, from the first plug-in and the return; detached and host
    // cleared once. The reset added nothing to these counts.
    EXPECT_EQ(device->attachedCount, 2);
    EXPECT_EQ(device->detachedCount, 1);
    EXPECT_EQ(device->hostSetCount, 2);
    EXPECT_EQ(device->hostClearedCount, 1);
}

TEST_F(BusTest, ADeviceRestartsItselfFromInsideATransfer)
{
    attachDevice();
    Arrivals arrivals;
    arrivals.arm(*bus);
    const io_service_t oldInterface = interfaceService();
    auto client = interface();
    ASSERT_EQ(client->openSeize(), kIOReturnSuccess);

    IOReturn written = kIOReturnError;
    // The expectations below show that the echo device takes this payload as a command: the write
    // succeeds, then the device leaves and comes back.
    std::thread worker([&] { written = client->writePipe(1, "RESTART", 7, 500, 500); });
    worker.join();
    // The device took the command, then left.
    EXPECT_EQ(written, kIOReturnSuccess);
    EXPECT_EQ(client->writePipe(1, "x", 1, 500, 500), kIOReturnNoDevice);
    ASSERT_TRUE(waitUntil([&] { return arrivals.matched.size() == 2 && bus->isAttached(location); }));
    // Only the old interface service was terminated. The device came back with a different one.
    EXPECT_EQ(arrivals.terminated, std::vector{oldInterface});
    EXPECT_NE(interfaceService(), oldInterface);
    EXPECT_EQ(device->attachedCount, 2);
}

TEST_F(BusTest, UnpluggingARestartingDeviceCancelsItsReturn)
{
    attachDevice();
    ASSERT_TRUE(bus->restart(location, 0ms));
    // A second restart is refused while the device is still down, yet deviceAt still reports the
    // device at its location.
    EXPECT_FALSE(bus->restart(location, 0ms)) << "already down";
    EXPECT_EQ(bus->deviceAt(location), device);
    // Detaching a device that is down cancels its pending return, so attachedCount stays at 1.
    ASSERT_TRUE(bus->detach(location));
    drainEvents();
    EXPECT_FALSE(bus->isAttached(location));
    EXPECT_EQ(device->attachedCount, 1);

    // The location is free for another device; a power cycle with a delay brings that one back.
    auto other = std::make_shared<EchoDevice>();
    ASSERT_EQ(bus->attach(other, location), location);
    // attach returns 0 both for an occupied location and for a device already on the bus.
    EXPECT_EQ(bus->attach(std::make_shared<EchoDevice>(), location), 0u) << "location taken";
    EXPECT_EQ(bus->attach(other), 0u) << "already on the bus";
    // With a 30 ms delay the device is off the bus right after the call and attached again later.
    ASSERT_TRUE(bus->restart(location, 30ms));
    EXPECT_FALSE(bus->isAttached(location));
    ASSERT_TRUE(waitUntil([&] { return bus->isAttached(location); }));
    EXPECT_EQ(other->attachedCount, 2);
    EXPECT_EQ(device->attachedCount, 1);
}

namespace {

// Its detached() call does not return until the test lets it, like a device model still winding down
// on the thread that took it off the bus.
class SlowLeavingDevice : public EchoDevice {
public:
    void detached() override
    {
        // Sets the flag and notifies before blocking, so the test can see that the bus is inside
        // detached().
        std::unique_lock lock(m_gate);
        m_inDetached = true;
        m_gateChanged.notify_all();
        // Waits for release() for at most 10 s, so a test that never releases cannot hang forever.
        m_gateChanged.wait_for(lock, 10s, [this] { return m_released; });
        // The gate is released before the base class runs its own detach handling.
        lock.unlock();
        EchoDevice::detached();
    }
    bool inDetached()
    {
        std::lock_guard lock(m_gate);
        return m_inDetached;
    }
    void release()
    {
        {
            std::lock_guard lock(m_gate);
            m_released = true;
        }
        m_gateChanged.notify_all();
    }

private:
    std::mutex m_gate;
    std::condition_variable m_gateChanged;
    bool m_inDetached = false;
    bool m_released = false;
};

}  // namespace

TEST_F(BusTest, PluggingInADeviceStillLeavingWaitsUntilItHasLeft)
{
    auto slow = std::make_shared<SlowLeavingDevice>();
    location = bus->attach(slow);
    ASSERT_NE(location, 0u);

    // detach blocks inside the device's detached(), so it runs on its own thread.
    std::thread leaver([&] { bus->detach(location); });
    ASSERT_TRUE(waitUntil([&] { return slow->inDetached(); }));
    // The location already reads as not attached while detached() is still running.
    EXPECT_FALSE(bus->isAttached(location));

    std::atomic<uint32_t> pluggedAt{0};
    std::atomic<bool> plugReturned{false};
    std::thread plugger([&] {
        pluggedAt = bus->attach(slow, location);
        plugReturned = true;
    });
    // While the device is still leaving, its arrival must not begin: the leaving calls would undo it.
    EXPECT_FALSE(waitUntil([&] { return slow->attachedCount.load() > 1 || plugReturned.load(); }, 300ms));

    slow->release();
    leaver.join();
    plugger.join();
    EXPECT_EQ(pluggedAt.load(), location);
    EXPECT_TRUE(bus->isAttached(location));
    // Two arrivals, and the host cleared once and set twice, show that the leaving calls finished
    // before the new arrival began.
    EXPECT_EQ(slow->attachedCount.load(), 2);
    EXPECT_EQ(slow->hostClearedCount.load(), 1);
    EXPECT_EQ(slow->hostSetCount.load(), 2);
    // On the bus and answering: what it is sent comes back.
    drainEvents();
    auto client = interface();
    ASSERT_EQ(client->openSeize(), kIOReturnSuccess);
    EXPECT_EQ(client->writePipe(1, "ping", 4, 500, 500), kIOReturnSuccess);
}
