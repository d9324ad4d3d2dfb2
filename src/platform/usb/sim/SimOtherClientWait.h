#pragma once

// What "another application" that waits for an interface of the simulated bus went through: a print
// job whose backend retries its claim until our program lets go (SimulatedBus::holdByOtherClientWhenFree).
// Tests and benchmarks read these to see how long a print job waited for us, and for how much of our
// traffic.

#include "platform/usb/UsbBus.h"

#include <chrono>
#include <cstdint>
#include <optional>

struct SimOtherClientWait {
    io_service_t service = 0;  // the interface service it asked for
    std::chrono::steady_clock::time_point askedAt;
    // When it got the interface: askedAt when it was free, else the moment our user-client closed it.
    // Unset while it waits, and when it gave up.
    std::optional<std::chrono::steady_clock::time_point> grantedAt;
    // It let go before it got the interface (holdByOtherClient(…, false)), or the device left the bus.
    bool gaveUp = false;
    // Bulk OUT transfers handed to the device (any interface of it) from the ask until the grant, the
    // give-up, or now while it still waits.
    uint64_t bulkOutTransfers = 0;

    bool waiting() const { return !grantedAt && !gaveUp; }
};
