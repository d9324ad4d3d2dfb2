// What every UsbBus promises the printer code, checked on both buses with the same device model: the
// simulated bus, and libusb over an emulated usbdevfs. A behaviour that drifts apart between the two
// fails here for the bus that drifted.

#include "UsbdevfsBridge.h"

#include "platform/usb/libusb/LibusbBus.h"
#include "platform/usb/sim/SimulatedBus.h"
#include "support/TestDevices.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Bus 1, one port: the location id both buses give a device at that port.
uint32_t locationOfPort(int port)
{
    // Bus 1 sits in the top byte and the port in the four bits below it, so port 1 gives
    // 0x01100000 and port 4 gives 0x01400000; the ports these tests use (1 to 5) fit those four
    // bits.
    return 0x01000000u | (uint32_t(port) << 20);
}

// Drives the simulated bus directly: the bus exists from construction, devices attach at a
// location chosen from the port, and unplugging or holding looks the port up again by device.
class SimulatedBusHarness {
public:
    // A short re-enumeration down time keeps the waits in the re-enumeration test short.
    SimulatedBusHarness() { m_bus->setReEnumerateDownTime(10ms); }

    static bool ready() { return true; }
    // Nothing to start, because the bus was built with the harness, so devices plugged in before
    // startAndArm() are already on it when the arming walks run.
    void start() {}
    UsbBus &bus() { return *m_bus; }

    void plugIn(const std::shared_ptr<EchoDevice> &device, int port)
    {
        // attach() returns the location it used; checking that it equals the one asked for ties
        // the device to its port. An ASSERT here only returns from this helper, not from the test.
        ASSERT_EQ(m_bus->attach(device, locationOfPort(port)), locationOfPort(port));
        m_ports[device.get()] = port;
    }
    // operator[] on a device that was never plugged in inserts port 0, so it would detach location
    // 0x01000000.
    void unplug(const std::shared_ptr<EchoDevice> &device) { ASSERT_TRUE(m_bus->detach(locationOfPort(m_ports[device.get()]))); }
    void holdByAnotherProgram(const std::shared_ptr<EchoDevice> &device, bool held)
    {
        // Marks the device at that location as held by another client, which the holder test
        // expects to make openSeize() fail with kIOReturnExclusiveAccess until released.
        m_bus->holdByOtherClient(locationOfPort(m_ports[device.get()]), held);
    }

private:
    std::unique_ptr<SimulatedBus> m_bus = std::make_unique<SimulatedBus>();
    // Keyed by the SimDevice pointer; an EchoDevice pointer converts to it, as m_devices in the
    // libusb harness also relies on.
    std::map<const SimDevice *, int> m_ports;
};

// Runs a real LibusbBus against a usbdevfs emulated by the bridge, so it is only ready under the
// mock environment that the SetUp message names.
class LibusbBusHarness {
public:
    static bool ready() { return UsbdevfsBridge::inMockEnvironment(); }
    // The bus is created only here, after the tests plug in their first devices, so those devices
    // are already in the emulated usbdevfs when it is built.
    void start() { m_bus = std::make_unique<LibusbBus>(); }
    UsbBus &bus() { return *m_bus; }

    void plugIn(const std::shared_ptr<EchoDevice> &device, int port)
    {
        // Keeps the model alive as long as the harness, since the bridge is handed only a raw
        // pointer.
        m_devices.push_back(device);
        // Attaches on bus 1 with the port given as text, matching the location locationOfPort()
        // computes for the simulated side.
        ASSERT_TRUE(m_bridge->attach(device.get(), 1, QString::number(port)));
    }
    // detach() returns nothing to check here, unlike the simulated harness, which asserts the
    // detach succeeded.
    void unplug(const std::shared_ptr<EchoDevice> &device) { m_bridge->detach(device.get()); }
    void holdByAnotherProgram(const std::shared_ptr<EchoDevice> &device, bool held)
    {
        // Sets or clears the bridge's held-by-another-program state for the device, with 0 as the
        // bridge's second argument.
        m_bridge->setHeldByAnotherProgram(device.get(), 0, held);
    }

private:
    // In this order: the models outlive the bridge that calls them, the bridge the bus.
    std::vector<std::shared_ptr<SimDevice>> m_devices;
    std::unique_ptr<UsbdevfsBridge> m_bridge = std::make_unique<UsbdevfsBridge>();
    // Empty until start(), so bus() must not be called before start().
    std::unique_ptr<LibusbBus> m_bus;
};

// Everything the bus told us, in the order it arrived.
struct BusEvent {
    // Matched and Terminated come from iterator walks and carry no message (0); Interest comes
    // from an interest notification and carries its IOMessage.
    enum Kind { Matched, Terminated, Interest } kind;
    io_service_t service = 0;
    IOMessage message = 0;
    // Taken when the event is recorded, so tests can check that the bus posted each callback to
    // the main thread rather than running it on the caller's thread.
    bool onMainThread = false;
};

}  // namespace

// A typed fixture: every TYPED_TEST below runs once for each harness in Buses, with a fresh
// harness, event log and notifications each time.
template <typename Harness>
class BusContract : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fails every libusb test at once with the hint, rather than letting them run without the
        // emulated usbdevfs.
        ASSERT_TRUE(Harness::ready()) << "the libusb side must run under umockdev's preload "
                                         "(tests/libusb/run-under-umockdev.sh)";
    }

    // Starts the bus and arms matched and terminated notifications for printer interfaces (7/1); the
    // arming walks are recorded like callbacks, though they run here.
    void startAndArm()
    {
        harness.start();
        // Class 7 subclass 1 is the USB printer class with its printer subclass; the iterator
        // returned through m_matched carries the services already attached.
        ASSERT_EQ(bus().addMatchingNotification(
                      UsbNotificationKind::Matched, 7, 1, [this](UsbIterator &it) { record(it, BusEvent::Matched); },
                      &m_matched),
                  kIOReturnSuccess);
        // The first walk is recorded as Matched events right away, so devices plugged in before
        // arming show up in matched() before any callback is ever posted.
        record(*m_matched, BusEvent::Matched);
        ASSERT_EQ(bus().addMatchingNotification(
                      UsbNotificationKind::Terminated, 7, 1,
                      [this](UsbIterator &it) { record(it, BusEvent::Terminated); }, &m_terminated),
                  kIOReturnSuccess);
        record(*m_terminated, BusEvent::Terminated);
        // record() counted the two arming walks; resetting leaves callbacks counting only posted
        // callbacks, which is why one later plug-in is expected to give exactly 1.
        callbacks = 0;
    }

    // Registers an interest notification for the service; its messages go into the same event log,
    // so their order relative to matched and terminated events can be checked.
    void listen(io_service_t service)
    {
        std::unique_ptr<UsbNotification> handle;
        ASSERT_EQ(bus().addInterestNotification(
                      service,
                      [this](io_service_t s, IOMessage message, void *) {
                          events.push_back({BusEvent::Interest, s, message, onMainThread()});
                      },
                      &handle),
                  kIOReturnSuccess);
        // The handle is kept in m_interest for the rest of the test instead of being destroyed
        // when listen() returns.
        m_interest.push_back(std::move(handle));
    }

    // Services of one kind in arrival order, duplicates kept; matched() and terminated() are built
    // on it.
    std::vector<io_service_t> of(BusEvent::Kind kind) const
    {
        std::vector<io_service_t> services;
        for (const BusEvent &event : events) {
            if (event.kind == kind)
                services.push_back(event.service);
        }
        return services;
    }
    std::vector<io_service_t> matched() const { return of(BusEvent::Matched); }
    std::vector<io_service_t> terminated() const { return of(BusEvent::Terminated); }
    std::vector<IOMessage> messagesFor(io_service_t service) const
    {
        std::vector<IOMessage> messages;
        for (const BusEvent &event : events) {
            if (event.kind == BusEvent::Interest && event.service == service)
                messages.push_back(event.message);
        }
        return messages;
    }
    // Returns events.size() when nothing matches, so a missing event sorts after every recorded
    // one: EXPECT_LT(present, missing) passes and EXPECT_LT(missing, anything) fails.
    size_t indexOf(BusEvent::Kind kind, io_service_t service, IOMessage message = 0) const
    {
        for (size_t i = 0; i < events.size(); ++i) {
            if (events[i].kind == kind && events[i].service == service && events[i].message == message)
                return i;
        }
        return events.size();
    }

    // The matched service of the device at the port.
    io_service_t serviceAtPort(int port)
    {
        // Scans matched services in arrival order and returns the first whose interface reports
        // this port's location, or 0 if none does. After re-enumeration the test expects the new
        // service, so it relies on the departed one no longer giving a location.
        for (io_service_t service : matched()) {
            auto interface = interfaceFor(bus(), service);
            uint32_t location = 0;
            if (interface && interface->locationID(&location) == kIOReturnSuccess && location == locationOfPort(port))
                return service;
        }
        return 0;
    }

    UsbBus &bus() { return harness.bus(); }

    // Each test gets its own harness, so buses, devices and port maps never carry over between
    // tests.
    Harness harness;
    std::vector<BusEvent> events;
    int callbacks = 0;  // iterator callbacks delivered (not the arming walks)

private:
    void record(UsbIterator &iterator, BusEvent::Kind kind)
    {
        // Counted before the walk, so a callback whose iterator yields no services still counts.
        ++callbacks;
        // Checked once per callback; every service the walk yields shares that answer.
        const bool mainThread = onMainThread();
        for (io_service_t service : walk(iterator))
            events.push_back({kind, service, 0, mainThread});
    }

    // Kept for the fixture's lifetime; a walk drains only what the iterator holds at that moment.
    std::shared_ptr<UsbIterator> m_matched;
    std::shared_ptr<UsbIterator> m_terminated;
    std::vector<std::unique_ptr<UsbNotification>> m_interest;
};

using Buses = ::testing::Types<SimulatedBusHarness, LibusbBusHarness>;
// Names each instantiation by bus, so a failure report says which bus drifted; the index argument
// is unused.
class BusNames {
public:
    template <typename T>
    static std::string GetName(int)
    {
        return std::is_same_v<T, SimulatedBusHarness> ? "SimulatedBus" : "LibusbBus";
    }
};
TYPED_TEST_SUITE(BusContract, Buses, BusNames);

TYPED_TEST(BusContract, TheFirstWalkReportsWhatIsAttachedAndLaterArrivalsArePosted)
{
    auto printer = std::make_shared<EchoDevice>(0x0005);
    // Interface class 3 is HID in the USB class codes, so this interface cannot match the printer
    // class.
    SimInterface keyboard = EchoDevice::printerInterface(1);
    keyboard.interfaceClass = 3;
    // A printer of another subclass, with a non-printer interface besides: not matched by 7/1.
    auto odd = std::make_shared<EchoDevice>(0x0007, std::vector{EchoDevice::printerInterface(0, 2), keyboard});
    this->harness.plugIn(printer, 1);
    this->harness.plugIn(odd, 2);
    this->startAndArm();
    // Of the two devices plugged in, only the one at port 1 has a 7/1 interface.
    ASSERT_EQ(this->matched().size(), 1u);
    const io_service_t first = this->matched().front();
    EXPECT_EQ(this->serviceAtPort(1), first);
    EXPECT_EQ(this->bus().className(first), QStringLiteral("IOUSBInterface"));
    auto interface = interfaceFor(this->bus(), first);
    ASSERT_TRUE(interface);
    io_service_t deviceService = 0;
    ASSERT_EQ(interface->device(&deviceService), kIOReturnSuccess);
    EXPECT_EQ(this->bus().className(deviceService), QStringLiteral("IOUSBDevice"));
    // An id no service has yields an empty class name rather than an error code.
    EXPECT_EQ(this->bus().className(0xFFFFFFu), QString());
    uint16_t vendor = 0, product = 0;
    ASSERT_EQ(interface->deviceVendor(&vendor), kIOReturnSuccess);
    ASSERT_EQ(interface->deviceProduct(&product), kIOReturnSuccess);
    // 0x1234 is the vendor EchoDevice gives when only a product id is passed.
    EXPECT_EQ(vendor, 0x1234);
    EXPECT_EQ(product, 0x0005);

    // The other subclass is reported to whoever asks for it.
    std::shared_ptr<UsbIterator> subclassTwo;
    ASSERT_EQ(this->bus().addMatchingNotification(UsbNotificationKind::Matched, 7, 2, [](UsbIterator &) {}, &subclassTwo),
              kIOReturnSuccess);
    // The device at port 2 turns up for subclass 2 even though the 7/1 walk skipped it.
    EXPECT_EQ(walk(*subclassTwo).size(), 1u);

    // Plugged in later: posted to the callback on the main thread, never run inside the plug-in.
    this->harness.plugIn(std::make_shared<EchoDevice>(0x0008), 4);
    ASSERT_TRUE(waitUntil([&] { return this->matched().size() == 2; }));
    // Still 1: the arrival at port 4 was one posted callback, and the subclass-two callback does
    // not record.
    EXPECT_EQ(this->callbacks, 1);
    EXPECT_TRUE(this->events.back().onMainThread);
    EXPECT_EQ(this->serviceAtPort(4), this->matched().back());
    EXPECT_NE(this->matched().back(), first);
}

TYPED_TEST(BusContract, RemovalTellsTheServicesBeforeTheTerminationCallbackAndLeavesTheOthersAlone)
{
    auto leaving = std::make_shared<EchoDevice>();
    auto staying = std::make_shared<EchoDevice>();
    this->harness.plugIn(leaving, 1);
    this->harness.plugIn(staying, 2);
    this->startAndArm();
    const io_service_t gone = this->serviceAtPort(1);
    const io_service_t stays = this->serviceAtPort(2);
    ASSERT_NE(gone, 0u);
    ASSERT_NE(stays, 0u);
    auto heldBefore = interfaceFor(this->bus(), gone);
    ASSERT_TRUE(heldBefore);
    io_service_t goneDevice = 0;
    ASSERT_EQ(heldBefore->device(&goneDevice), kIOReturnSuccess);
    this->listen(gone);
    this->listen(goneDevice);

    this->harness.unplug(leaving);
    ASSERT_TRUE(waitUntil([&] { return this->terminated().size() == 1; }));
    // Runs any posted deliveries still pending, so interest messages that arrive with the
    // termination are in the log before it is checked.
    drainEvents();
    EXPECT_EQ(this->terminated(), std::vector{gone});
    EXPECT_EQ(this->messagesFor(gone), std::vector{kIOMessageServiceIsTerminated});
    EXPECT_EQ(this->messagesFor(goneDevice), std::vector{kIOMessageServiceIsTerminated});
    // The interest notification must tell the service it is terminated before the termination
    // callback reports it.
    EXPECT_LT(this->indexOf(BusEvent::Interest, gone, kIOMessageServiceIsTerminated),
              this->indexOf(BusEvent::Terminated, gone));
    for (const BusEvent &event : this->events)
        EXPECT_TRUE(event.onMainThread);

    // What is left of it fails plainly; its class is still known.
    EXPECT_EQ(this->bus().className(gone), QStringLiteral("IOUSBInterface"));
    EXPECT_EQ(this->bus().className(goneDevice), QStringLiteral("IOUSBDevice"));
    std::unique_ptr<UsbPlugIn> plugIn;
    // A service that went away refuses new user-clients and new interest notifications with
    // kIOReturnNoDevice.
    EXPECT_EQ(this->bus().createPlugInInterface(gone, UsbUserClientType::Interface, &plugIn), kIOReturnNoDevice);
    std::unique_ptr<UsbNotification> late;
    EXPECT_EQ(this->bus().addInterestNotification(gone, [](io_service_t, IOMessage, void *) {}, &late),
              kIOReturnNoDevice);
    // heldBefore was created while the device was present; every call through it now fails with
    // kIOReturnNoDevice.
    EXPECT_EQ(heldBefore->openSeize(), kIOReturnNoDevice);
    EXPECT_EQ(heldBefore->close(), kIOReturnNoDevice);
    UsbDevRequest request;
    EXPECT_EQ(heldBefore->controlRequest(0, request), kIOReturnNoDevice);

    auto other = interfaceFor(this->bus(), stays);
    ASSERT_TRUE(other);
    // The device at port 2 still opens and closes: removal touches only the departed device's
    // services.
    EXPECT_EQ(other->openSeize(), kIOReturnSuccess);
    EXPECT_EQ(other->close(), kIOReturnSuccess);
}

TYPED_TEST(BusContract, ReEnumerationReturnsAtTheSameLocationAsNewServices)
{
    this->harness.plugIn(std::make_shared<EchoDevice>(), 5);
    this->startAndArm();
    ASSERT_EQ(this->matched().size(), 1u);
    const io_service_t before = this->matched().front();
    this->listen(before);
    auto interface = interfaceFor(this->bus(), before);
    io_service_t deviceService = 0;
    ASSERT_EQ(interface->device(&deviceService), kIOReturnSuccess);
    auto device = deviceFor(this->bus(), deviceService);
    ASSERT_TRUE(device);

    // Re-enumeration needs the device user-client open; unopened it fails with kIOReturnError.
    EXPECT_EQ(device->reEnumerate(0), kIOReturnError) << "the device must be opened first";
    ASSERT_EQ(device->open(), kIOReturnSuccess);
    ASSERT_EQ(device->reEnumerate(0), kIOReturnSuccess);
    // Both notifications are posted, so the test waits until the new match and the termination
    // have both arrived.
    ASSERT_TRUE(waitUntil([&] { return this->matched().size() == 2 && this->terminated().size() == 1; }));
    drainEvents();
    EXPECT_EQ(this->terminated(), std::vector{before});
    EXPECT_EQ(this->messagesFor(before), std::vector{kIOMessageServiceIsTerminated});
    const io_service_t after = this->matched().back();
    EXPECT_NE(after, before) << "new services, never a reused id";
    EXPECT_FALSE(this->bus().isEqualTo(after, before));
    EXPECT_EQ(this->serviceAtPort(5), after);

    // The old user-clients belong to the services that went away; the new ones work.
    EXPECT_EQ(device->open(), kIOReturnNoDevice);
    EXPECT_EQ(interface->openSeize(), kIOReturnNoDevice);
    auto fresh = interfaceFor(this->bus(), after);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->openSeize(), kIOReturnSuccess);
}

TYPED_TEST(BusContract, OneHolderAtATimeAndTheOthersHearWhenItLetsGo)
{
    auto printer = std::make_shared<EchoDevice>();
    this->harness.plugIn(printer, 1);
    this->startAndArm();
    const io_service_t service = this->matched().front();
    this->listen(service);
    auto first = interfaceFor(this->bus(), service);
    auto second = interfaceFor(this->bus(), service);
    ASSERT_TRUE(first && second);
    const auto closedCount = [&] {
        const auto messages = this->messagesFor(service);
        return std::count(messages.begin(), messages.end(), kIOMessageServiceWasClosed);
    };

    // Two user-clients of this process.
    ASSERT_EQ(first->openSeize(), kIOReturnSuccess);
    // Exclusive within one process too: a second user-client of the same interface is refused
    // while the first holds it.
    EXPECT_EQ(second->openSeize(), kIOReturnExclusiveAccess);
    ASSERT_EQ(first->close(), kIOReturnSuccess);
    // The kIOMessageServiceWasClosed message is posted rather than delivered inside close(), so
    // the count is polled.
    ASSERT_TRUE(waitUntil([&] { return closedCount() == 1; }));
    ASSERT_EQ(second->openSeize(), kIOReturnSuccess);
    EXPECT_EQ(first->openSeize(), kIOReturnExclusiveAccess);
    second.reset();  // dropping an open user-client closes it
    ASSERT_TRUE(waitUntil([&] { return closedCount() == 2; }));
    ASSERT_EQ(first->openSeize(), kIOReturnSuccess);
    ASSERT_EQ(first->close(), kIOReturnSuccess);
    ASSERT_TRUE(waitUntil([&] { return closedCount() == 3; }));

    // Another program: refused while it holds the interface; told once it lets go.
    this->harness.holdByAnotherProgram(printer, true);
    EXPECT_EQ(first->openSeize(), kIOReturnExclusiveAccess);
    this->harness.holdByAnotherProgram(printer, false);
    // Letting go is heard as one more kIOMessageServiceWasClosed, the fourth, which makes
    // reopening possible.
    ASSERT_TRUE(waitUntil([&] { return closedCount() == 4; }));
    EXPECT_EQ(first->openSeize(), kIOReturnSuccess);
}

TYPED_TEST(BusContract, OpenAndCloseEchoOnTheMainThreadInOrder)
{
    this->harness.plugIn(std::make_shared<EchoDevice>(), 1);
    this->startAndArm();
    const io_service_t service = this->matched().front();
    this->listen(service);
    auto client = interfaceFor(this->bus(), service);
    ASSERT_TRUE(client);

    ASSERT_EQ(client->openSeize(), kIOReturnSuccess);
    // kIOMessageServiceIsAttemptingOpen is posted, so nothing is in the log right after
    // openSeize() returns.
    EXPECT_TRUE(this->messagesFor(service).empty()) << "never delivered inside openSeize()";
    ASSERT_EQ(client->close(), kIOReturnSuccess);
    // Closing what is not open fails and posts nothing.
    EXPECT_EQ(client->close(), kIOReturnError);

    // The same from a worker thread still arrives on the main thread, in order.
    std::thread worker([&] {
        EXPECT_EQ(client->openSeize(), kIOReturnSuccess);
        EXPECT_EQ(client->openSeize(), kIOReturnSuccess) << "opening again through the holder is harmless";
        EXPECT_EQ(client->close(), kIOReturnSuccess);
    });
    worker.join();
    // Five messages: open and close from the main thread, then open, open and close from the
    // worker. The failed close posted nothing, while the holder's second open posted a second
    // kIOMessageServiceIsAttemptingOpen.
    ASSERT_TRUE(waitUntil([&] { return this->messagesFor(service).size() == 5; }));
    drainEvents();
    EXPECT_EQ(this->messagesFor(service),
              (std::vector{kIOMessageServiceIsAttemptingOpen, kIOMessageServiceWasClosed, kIOMessageServiceIsAttemptingOpen,
                           kIOMessageServiceIsAttemptingOpen, kIOMessageServiceWasClosed}));
    for (const BusEvent &event : this->events)
        EXPECT_TRUE(event.onMainThread);
}

TYPED_TEST(BusContract, TransfersNeedAnOpenInterfaceAndTheRightPipe)
{
    this->harness.plugIn(std::make_shared<EchoDevice>(), 1);
    this->startAndArm();
    auto client = interfaceFor(this->bus(), this->matched().front());
    ASSERT_TRUE(client);
    uint8_t endpoints = 0;
    ASSERT_EQ(client->numEndpoints(&endpoints), kIOReturnSuccess);
    // Pipe 1 is the bulk OUT endpoint and pipe 2 the IN one; any pipe past the endpoint count is a
    // bad argument.
    ASSERT_EQ(endpoints, 2);
    UsbPipeProperties out, in, none;
    ASSERT_EQ(client->pipeProperties(1, &out), kIOReturnSuccess);
    ASSERT_EQ(client->pipeProperties(2, &in), kIOReturnSuccess);
    EXPECT_EQ(client->pipeProperties(3, &none), kIOReturnBadArgument);
    EXPECT_EQ(out.direction, kUsbOut);
    EXPECT_EQ(out.number, 1);
    EXPECT_EQ(out.transferType, kUsbBulk);
    EXPECT_EQ(in.direction, kUsbIn);
    EXPECT_EQ(in.number, 2);

    const QByteArray hello = "hello world";
    char buffer[64] = {};
    uint32_t size = sizeof buffer;
    // Before openSeize() a transfer fails with kIOReturnError, even on the right pipe.
    EXPECT_EQ(client->writePipe(1, hello.constData(), hello.size(), 500, 500), kIOReturnError) << "not open";
    EXPECT_EQ(client->readPipe(2, buffer, &size, 500, 500), kIOReturnError) << "not open";

    ASSERT_EQ(client->openSeize(), kIOReturnSuccess);
    // Pipe 0, the IN pipe 2 and the non-existent pipe 9 are all refused for a write with
    // kIOReturnBadArgument.
    for (uint8_t pipe : {0, 2, 9})
        EXPECT_EQ(client->writePipe(pipe, hello.constData(), hello.size(), 500, 500), kIOReturnBadArgument) << int(pipe);
    size = sizeof buffer;
    EXPECT_EQ(client->readPipe(1, buffer, &size, 500, 500), kIOReturnBadArgument) << "an OUT pipe";
    // EchoDevice returns what is written on pipe 1 through pipe 2, which the reads below check.
    ASSERT_EQ(client->writePipe(1, hello.constData(), hello.size(), 500, 500), kIOReturnSuccess);

    // A read smaller than what is waiting takes a part; the next read the rest.
    size = 5;
    // size is in and out: in, the space to fill (5); out, the bytes read, so "hello" is taken and
    // " world" waits for the next read.
    ASSERT_EQ(client->readPipe(2, buffer, &size, 500, 500), kIOReturnSuccess);
    EXPECT_EQ(QByteArray(buffer, int(size)), "hello");
    size = sizeof buffer;
    ASSERT_EQ(client->readPipe(2, buffer, &size, 500, 500), kIOReturnSuccess);
    EXPECT_EQ(QByteArray(buffer, int(size)), " world");
}

TYPED_TEST(BusContract, AReadWithoutDataTimesOutAndThePipeStaysUsable)
{
    this->harness.plugIn(std::make_shared<EchoDevice>(), 1);
    this->startAndArm();
    auto client = interfaceFor(this->bus(), this->matched().front());
    ASSERT_TRUE(client);
    ASSERT_EQ(client->openSeize(), kIOReturnSuccess);
    struct Case {
        uint32_t noData, completion;
    };
    // Either time-out ends the read; a 0 disables that one, so {0, 40} is bounded by the 40 ms
    // completion limit and {40, 0} by the 40 ms no-data limit. The large values bound the cases
    // where the other limit fires first.
    for (const Case &c : {Case{30, 5000}, Case{5000, 30}, Case{0, 40}, Case{40, 0}}) {
        SCOPED_TRACE(testing::Message() << c.noData << "/" << c.completion);
        char buffer[8];
        uint32_t size = sizeof buffer;
        EXPECT_EQ(client->readPipe(2, buffer, &size, c.noData, c.completion), kIOReturnTimeout);
        // A timed-out read reports zero bytes taken.
        EXPECT_EQ(size, 0u);
    }
    // After four time-outs the pipes still work: the echo arrives in full.
    ASSERT_EQ(client->writePipe(1, "ping", 4, 500, 500), kIOReturnSuccess);
    char buffer[8];
    uint32_t size = sizeof buffer;
    ASSERT_EQ(client->readPipe(2, buffer, &size, 500, 500), kIOReturnSuccess);
    EXPECT_EQ(QByteArray(buffer, int(size)), "ping");
}

TYPED_TEST(BusContract, APendingReadEndsWhenTheDeviceIsUnplugged)
{
    auto printer = std::make_shared<EchoDevice>();
    this->harness.plugIn(printer, 1);
    this->startAndArm();
    auto client = interfaceFor(this->bus(), this->matched().front());
    ASSERT_TRUE(client);
    ASSERT_EQ(client->openSeize(), kIOReturnSuccess);

    std::atomic<bool> finished{false};
    std::atomic<IOReturn> result{kIOReturnSuccess};
    // 99 is not a size the read can return, so a reader that never stored one would fail the later
    // check for 0.
    std::atomic<uint32_t> received{99};
    std::thread reader([&] {
        char buffer[16];
        uint32_t size = sizeof buffer;
        // With both limits 0, only the unplug can end this read.
        result = client->readPipe(2, buffer, &size, 0, 0);  // no time-out at all
        received = size;
        finished = true;
    });
    // Waits until the device model sees the read blocked, so the unplug happens during the read,
    // not before it.
    const bool waiting = waitUntil([&] { return printer->waitingReaders == 1; });
    this->harness.unplug(printer);
    const bool ended = waitUntil([&] { return finished.load(); });
    reader.join();
    // Checked only after join(): an ASSERT returning earlier would destroy a joinable std::thread,
    // which calls std::terminate.
    ASSERT_TRUE(waiting);
    ASSERT_TRUE(ended);
    EXPECT_EQ(result.load(), kIOReturnNoDevice);
    EXPECT_EQ(received.load(), 0u);
    // The user-client stays usable only for getting kIOReturnNoDevice back, from both transfers
    // and close.
    EXPECT_EQ(client->writePipe(1, "x", 1, 500, 500), kIOReturnNoDevice);
    EXPECT_EQ(client->close(), kIOReturnNoDevice);
}
