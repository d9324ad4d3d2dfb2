// Worker threads use interfaces while the main thread plugs devices in and out and restarts them.

#include "BusFixture.h"

#include "support/Wait.h"

#include <atomic>
#include <set>
#include <thread>

using namespace std::chrono_literals;

TEST_F(BusTest, TransfersOnWorkerThreadsSurviveDevicesComingAndGoing)
{
    attachDevice();
    // Counts interface services reported by the Matched notification, from the first walk and from
    // every callback. The device attached before arming gives 1, and each of the 20 rounds below
    // brings it back once, so the total is 21.
    std::atomic<int> arrivals{0};
    std::shared_ptr<UsbIterator> iterator;
    ASSERT_EQ(bus->addMatchingNotification(
                  UsbNotificationKind::Matched, 7, 1,
                  [&](UsbIterator &it) {
                      // Arrival callbacks must be posted to the main thread, never run on the
                      // thread that attached the device.
                      EXPECT_TRUE(onMainThread());
                      arrivals += static_cast<int>(walk(it).size());
                  },
                  &iterator),
              kIOReturnSuccess);
    // The first walk reports the device already attached and arms the iterator, so later arrivals
    // reach the callback.
    arrivals += static_cast<int>(walk(*iterator).size());

    // Every result a worker may see while its device vanishes under it.
    const std::set<IOReturn> allowed{kIOReturnSuccess, kIOReturnNoDevice, kIOReturnExclusiveAccess,
                                     kIOReturnTimeout, kIOReturnError, kIOReturnBadArgument};
    std::atomic<bool> stop{false};
    std::atomic<int> unexpected{0};
    std::atomic<int> roundTrips{0};
    // Each worker repeatedly finds the interface, seizes it, writes "ping", reads the echo back
    // and closes. A result outside the allowed set at any step counts as unexpected.
    auto work = [&] {
        while (!stop) {
            const auto services = bus->interfaceServices(location);
            if (services.empty()) {
                std::this_thread::yield();
                continue;
            }
            auto client = interfaceFor(*bus, services.front());
            // The service can vanish between listing it and creating a user-client for it, so a
            // failed creation just retries.
            if (!client)
                continue;
            auto check = [&](IOReturn result) {
                if (!allowed.count(result))
                    ++unexpected;
                return result;
            };
            // The other worker may hold the interface, or the device may be gone, so a failed open
            // skips the transfers.
            if (check(client->openSeize()) != kIOReturnSuccess)
                continue;
            if (check(client->writePipe(1, "ping", 4, 100, 100)) == kIOReturnSuccess) {
                char buffer[16];
                uint32_t size = sizeof buffer;
                // The echo device returns on pipe 2 what was written on pipe 1, so a successful
                // read completes one round trip.
                if (check(client->readPipe(2, buffer, &size, 100, 100)) == kIOReturnSuccess)
                    ++roundTrips;
            }
            check(client->close());
        }
    };
    std::thread first(work), second(work);

    // Each round waits until the running total of round trips exceeds i, so the workers keep
    // making transfers between disturbances.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(waitUntil([&] { return roundTrips > i; }));
        // Odd rounds power-cycle with a down time of i % 5 ms: rounds 1, 3, 5, 7 and 9 use 1, 3,
        // 0, 2 and 4 ms.
        if (i % 2)
            ASSERT_TRUE(bus->restart(location, std::chrono::milliseconds(i % 5)));
        else {
            // Even rounds unplug the device and plug it back in at the same location, which attach
            // returns.
            ASSERT_TRUE(bus->detach(location));
            ASSERT_EQ(bus->attach(device, location), location);
        }
        // A restart returns while the device is still down, so the next round waits until it is
        // back.
        ASSERT_TRUE(waitUntil([&] { return bus->isAttached(location); }));
    }
    // Both workers are joined before the counters are read, because the lambdas use these locals
    // by reference.
    stop = true;
    first.join();
    second.join();
    EXPECT_EQ(unexpected, 0);
    // Arrival callbacks are posted, so the test waits for the last ones to run.
    EXPECT_TRUE(waitUntil([&] { return arrivals == 21; }));
}
