#pragma once

// Failure and latency injection of the simulated bus: "operation X fails with code C, N times" (at one
// location or anywhere) and "operation X takes this long". Thread-safe; its lock is never held while
// anything else is called, so any other lock may be held when it is asked.

#include "platform/usb/IOReturn.h"
#include "platform/usb/UsbBus.h"
#include "platform/usb/sim/SimOperation.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

class SimFaults {
public:
    // location 0 matches every location (and the bus-wide operations that have none).
    void failNext(SimOperation op, IOReturn code, int times, uint32_t location);
    void setLatency(SimOperation op, std::chrono::milliseconds latency);
    // The next walk of an iterator of that kind turns invalid after the given number (at least 1) of
    // next() calls.
    void invalidateNextWalk(UsbNotificationKind kind, int afterNextCalls);
    void clear();

    // Consumes one injected failure of the operation at the location, oldest rule first.
    std::optional<IOReturn> takeFailure(SimOperation op, uint32_t location);
    std::chrono::milliseconds latency(SimOperation op) const;
    std::optional<int> takeInvalidation(UsbNotificationKind kind);

private:
    struct Rule {
        SimOperation op;
        IOReturn code;
        int remaining;
        uint32_t location;
    };

    mutable std::mutex m_mutex;
    std::vector<Rule> m_rules;
    std::array<std::chrono::milliseconds, kSimOperationCount> m_latency{};
    std::array<std::optional<int>, 2> m_invalidation{};
};
