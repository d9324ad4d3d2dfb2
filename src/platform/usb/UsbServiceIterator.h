#pragma once

// The iterator of one matched or terminated notification. It is the notification itself: while its
// owner keeps it, the bus adds arriving (or leaving) interface services to it and, when the owner has
// walked it to the end (armed), posts the callback for the next batch — so a callback that stops
// early is not called again until its iterator is walked to the end.
//
// A walk is one pass over the services gathered since the previous walk ended. reset() goes back to the
// start of that pass, so services already reported in it are reported again. A bus may make a walk
// turn invalid part-way (the simulated bus does, on request, to exercise the owner's recovery).

#include "platform/usb/UsbBus.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

class UsbServiceIterator final : public UsbIterator {
public:
    // Asked at the start of every walk: after how many next() calls this walk turns invalid (none: nullopt).
    using WalkInvalidation = std::function<std::optional<int>(UsbNotificationKind)>;

    UsbServiceIterator(UsbNotificationKind kind, uint8_t interfaceClass, uint8_t interfaceSubClass,
                       UsbBus::IteratorCallback callback, WalkInvalidation invalidation = {});

    io_service_t next() override;
    bool isValid() const override;
    void reset() override;

    UsbNotificationKind kind() const { return m_kind; }
    bool matches(uint8_t interfaceClass, uint8_t interfaceSubClass) const
    {
        return interfaceClass == m_class && interfaceSubClass == m_subClass;
    }

    // Bus side: the services present when the notification was made go first, ahead of any queued
    // meanwhile (each service once).
    void seed(const std::vector<io_service_t> &present);
    // Bus side: queues a service. Returns true when the iterator was armed, i.e. the caller must post
    // the callback now; the iterator stays disarmed until the owner walks it to the end again.
    bool push(io_service_t service);

    // Runs the owner's callback with this iterator (on the bus's thread).
    void deliver() { m_callback(*this); }

private:
    const UsbNotificationKind m_kind;
    const uint8_t m_class;
    const uint8_t m_subClass;
    const UsbBus::IteratorCallback m_callback;
    const WalkInvalidation m_invalidation;

    mutable std::mutex m_mutex;
    std::vector<io_service_t> m_items;
    size_t m_position = 0;
    bool m_armed = false;
    bool m_inWalk = false;
    bool m_valid = true;
    int m_nextCalls = 0;
    int m_invalidAfter = -1;  // < 0: no invalidation planned for this walk
};
