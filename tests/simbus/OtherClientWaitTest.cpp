// Another application that waits for an interface we hold (a print job whose backend retries its
// claim), and the record of each such wait.

#include "BusFixture.h"

#include "support/Wait.h"

#include <atomic>

using std::chrono::steady_clock;

namespace {

// An echo device that remembers its host even while off the bus, so a test can ask what the device
// would ask of it at any moment.
class HostKeepingDevice : public EchoDevice {
public:
    void setHost(SimDeviceHost *host) override
    {
        if (host)
            lastHost = host;
        EchoDevice::setHost(host);
    }
    std::atomic<SimDeviceHost *> lastHost{nullptr};
};

struct Watched {
    InterestRecorder notices;
    std::unique_ptr<UsbNotification> handle;
};

void watch(SimulatedBus &bus, io_service_t service, Watched *watched)
{
    ASSERT_EQ(bus.addInterestNotification(service, watched->notices.callback(), &watched->handle), kIOReturnSuccess);
}

// The notices delivered so far, once n have come (and nothing more was posted meanwhile).
std::vector<IOMessage> noticesOnceThereAre(const InterestRecorder &notices, size_t n)
{
    EXPECT_TRUE(waitUntil([&] { return notices.count() >= n; }));
    drainEvents();
    return notices.messages();
}

constexpr IOMessage kAttempt = kIOMessageServiceIsAttemptingOpen;
constexpr IOMessage kClosed = kIOMessageServiceWasClosed;

}  // namespace

TEST_F(BusTest, AWaitingApplicationTakesTheInterfaceTheMomentWeLetGo)
{
    for (const bool dropClient : {false, true}) {
        SCOPED_TRACE(dropClient ? "our user-client is dropped" : "our user-client closes");
        const uint32_t at = bus->attach(std::make_shared<EchoDevice>());
        ASSERT_NE(at, 0u);
        const io_service_t service = bus->interfaceServices(at).front();
        Watched watched;
        ASSERT_NO_FATAL_FAILURE(watch(*bus, service, &watched));
        auto ours = interfaceFor(*bus, service);
        ASSERT_EQ(ours->openSeize(), kIOReturnSuccess);
        ASSERT_EQ(ours->writePipe(1, "a", 1, 0, 0), kIOReturnSuccess);  // before the ask: not its share

        EXPECT_EQ(bus->holdByOtherClientWhenFree(at), kIOReturnExclusiveAccess);
        EXPECT_EQ(bus->holdByOtherClientWhenFree(at), kIOReturnExclusiveAccess) << "asking again is the same wait";
        bus->failNext(SimOperation::WritePipe, kIOReturnNotResponding, 1, at);
        EXPECT_EQ(ours->writePipe(1, "b", 1, 0, 0), kIOReturnNotResponding);  // never reached the device
        ASSERT_EQ(ours->writePipe(1, "c", 1, 0, 0), kIOReturnSuccess);
        ASSERT_EQ(ours->writePipe(1, "d", 1, 0, 0), kIOReturnSuccess);
        std::vector<SimOtherClientWait> waits = bus->otherClientWaits(at);
        ASSERT_EQ(waits.size(), 1u);
        EXPECT_TRUE(waits[0].waiting());
        EXPECT_EQ(waits[0].service, service);
        EXPECT_EQ(waits[0].bulkOutTransfers, 2u);

        const auto lettingGo = steady_clock::now();
        if (dropClient)
            ours.reset();
        else
            ASSERT_EQ(ours->close(), kIOReturnSuccess);
        waits = bus->otherClientWaits(at);
        ASSERT_EQ(waits.size(), 1u);
        ASSERT_TRUE(waits[0].grantedAt.has_value());
        EXPECT_GE(*waits[0].grantedAt, lettingGo);
        EXPECT_GE(*waits[0].grantedAt, waits[0].askedAt);
        EXPECT_FALSE(waits[0].gaveUp);
        EXPECT_EQ(waits[0].bulkOutTransfers, 2u);
        // Our open, its refused attempt (once), our close, then its attempt that got the interface.
        EXPECT_EQ(noticesOnceThereAre(watched.notices, 4), (std::vector{kAttempt, kAttempt, kClosed, kAttempt}));

        // It holds the interface now, as holdByOtherClient would, until it lets go.
        auto again = interfaceFor(*bus, service);
        EXPECT_EQ(again->openSeize(), kIOReturnExclusiveAccess);
        EXPECT_EQ(bus->holdByOtherClient(at, false), kIOReturnSuccess);
        EXPECT_EQ(again->openSeize(), kIOReturnSuccess);
        EXPECT_EQ(noticesOnceThereAre(watched.notices, 7),
                  (std::vector{kAttempt, kAttempt, kClosed, kAttempt, kAttempt, kClosed, kAttempt}));
    }
}

TEST_F(BusTest, AFreeInterfaceIsTakenAtOnceAndRecordedAsNoWait)
{
    attachDevice();
    Watched watched;
    ASSERT_NO_FATAL_FAILURE(watch(*bus, interfaceService(), &watched));
    EXPECT_EQ(bus->holdByOtherClientWhenFree(location), kIOReturnSuccess);
    EXPECT_EQ(bus->holdByOtherClientWhenFree(location), kIOReturnSuccess) << "it holds it already";
    const std::vector<SimOtherClientWait> waits = bus->otherClientWaits(location);
    ASSERT_EQ(waits.size(), 1u);
    ASSERT_TRUE(waits[0].grantedAt.has_value());
    EXPECT_EQ(*waits[0].grantedAt, waits[0].askedAt);
    EXPECT_EQ(waits[0].bulkOutTransfers, 0u);
    EXPECT_EQ(interface()->openSeize(), kIOReturnExclusiveAccess);
    EXPECT_EQ(noticesOnceThereAre(watched.notices, 2), (std::vector{kAttempt, kAttempt}));
    EXPECT_TRUE(bus->otherClientWaits(0x7FF00000).empty());
}

TEST_F(BusTest, AWaitEndsWithoutTheInterfaceWhenTheApplicationGivesUpOrTheDeviceLeaves)
{
    for (const bool deviceLeaves : {false, true}) {
        SCOPED_TRACE(deviceLeaves ? "the device restarts" : "the application lets go");
        const uint32_t at = bus->attach(std::make_shared<EchoDevice>());
        const io_service_t service = bus->interfaceServices(at).front();
        Watched watched;
        ASSERT_NO_FATAL_FAILURE(watch(*bus, service, &watched));
        auto ours = interfaceFor(*bus, service);
        ASSERT_EQ(ours->openSeize(), kIOReturnSuccess);
        ASSERT_EQ(bus->holdByOtherClientWhenFree(at), kIOReturnExclusiveAccess);
        ASSERT_EQ(ours->writePipe(1, "a", 1, 0, 0), kIOReturnSuccess);
        if (deviceLeaves)
            ASSERT_TRUE(bus->restart(at, std::chrono::milliseconds(0)));
        else
            EXPECT_EQ(bus->holdByOtherClient(at, false), kIOReturnSuccess);
        const std::vector<SimOtherClientWait> waits = bus->otherClientWaits(at);
        ASSERT_EQ(waits.size(), 1u);
        EXPECT_TRUE(waits[0].gaveUp);
        EXPECT_FALSE(waits[0].grantedAt.has_value());
        EXPECT_EQ(waits[0].bulkOutTransfers, 1u);
        if (deviceLeaves) {
            // Back as new services that nobody holds.
            ASSERT_TRUE(waitUntil([&] { return bus->isAttached(at); }));
            EXPECT_EQ(interfaceFor(*bus, bus->interfaceServices(at).front())->openSeize(), kIOReturnSuccess);
            continue;
        }
        // Giving up is silent (it never had the interface), and our close hands it to nobody.
        ASSERT_EQ(ours->close(), kIOReturnSuccess);
        EXPECT_EQ(ours->openSeize(), kIOReturnSuccess);
        EXPECT_EQ(noticesOnceThereAre(watched.notices, 4), (std::vector{kAttempt, kAttempt, kClosed, kAttempt}));
    }
}

TEST_F(BusTest, ADeviceAsksForAPrintJobThroughItsHost)
{
    auto printer = std::make_shared<HostKeepingDevice>();
    location = bus->attach(printer);
    ASSERT_NE(location, 0u);
    SimDeviceHost *host = printer->lastHost;
    ASSERT_NE(host, nullptr);
    Watched watched;
    ASSERT_NO_FATAL_FAILURE(watch(*bus, interfaceService(), &watched));

    // While we hold the interface the job waits for our close; when it lets go, everybody hears it.
    auto ours = interface();
    ASSERT_EQ(ours->openSeize(), kIOReturnSuccess);
    EXPECT_TRUE(host->deviceHeldByOtherClient(printer.get(), true));
    EXPECT_TRUE(bus->otherClientWaits(location).back().waiting());
    ASSERT_EQ(ours->close(), kIOReturnSuccess);
    EXPECT_TRUE(bus->otherClientWaits(location).back().grantedAt.has_value());
    EXPECT_TRUE(host->deviceHeldByOtherClient(printer.get(), false));
    EXPECT_EQ(noticesOnceThereAre(watched.notices, 5), (std::vector{kAttempt, kAttempt, kClosed, kAttempt, kClosed}));
    EXPECT_EQ(ours->openSeize(), kIOReturnSuccess);
    ASSERT_EQ(ours->close(), kIOReturnSuccess);

    // Asked while the device restarts: it applies to the services it comes back with.
    ASSERT_TRUE(bus->restart(location, std::chrono::milliseconds(20)));
    EXPECT_TRUE(host->deviceHeldByOtherClient(printer.get(), true));
    ASSERT_TRUE(waitUntil([&] { return bus->isAttached(location); }));
    EXPECT_EQ(interface()->openSeize(), kIOReturnExclusiveAccess);
    const SimOtherClientWait last = bus->otherClientWaits(location).back();
    EXPECT_EQ(last.service, interfaceService());
    EXPECT_TRUE(last.grantedAt.has_value());

    // A device no longer on the bus is not the bus's to speak for.
    ASSERT_TRUE(bus->detach(location));
    EXPECT_FALSE(host->deviceHeldByOtherClient(printer.get(), true));
}
