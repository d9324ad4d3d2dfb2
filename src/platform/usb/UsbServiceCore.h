#pragma once

// What every bus shares behind UsbBus: the matching and termination notifications with their
// iterators and arming, the interest notifications with the open/close echoes, and delivery of all of
// them on the bus's thread. A bus (its backend) keeps its own registry of services and feeds this core:
// an interface service that arrives or leaves, a notice for a service. Everything here is
// thread-safe.
//
// Locking: one mutex guards the registrations; it is a leaf below the bus's own lock (a bus may call
// in while holding its lock, so that notices come out in the order of its state changes). Nothing is
// called out while it is held: posting only queues, and callbacks run later on the bus's thread
// without any lock.

#include "platform/usb/UsbBus.h"
#include "platform/usb/UsbDelivery.h"
#include "platform/usb/UsbServiceIterator.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class UsbServiceCore : public std::enable_shared_from_this<UsbServiceCore> {
public:
    // Made on the thread whose event loop delivers every callback.
    UsbServiceCore() = default;

    // Arms nothing yet: the owner walks *iterator to the end to arm it. The notification exists before
    // `present` is asked, so an interface arriving meanwhile is reported once, not lost.
    IOReturn addMatchingNotification(UsbNotificationKind kind, uint8_t interfaceClass, uint8_t interfaceSubClass,
                                     UsbBus::IteratorCallback callback,
                                     const std::function<std::vector<io_service_t>()> &present,
                                     UsbServiceIterator::WalkInvalidation invalidation,
                                     std::shared_ptr<UsbIterator> *iterator);
    // The caller has checked that the service is live (and holds its own lock, if it must stay so).
    IOReturn addInterestNotification(io_service_t service, UsbBus::InterestCallback callback,
                                     std::unique_ptr<UsbNotification> *notification);

    // An interface service arrived (Matched) or left (Terminated): queued into the iterators of that
    // kind that match it, with a callback posted for each armed one.
    void interfaceChanged(UsbNotificationKind kind, io_service_t service, uint8_t interfaceClass,
                          uint8_t interfaceSubClass);
    // A notice for every interest registered on the service now; one dropped before delivery is skipped.
    void postInterest(io_service_t service, IOMessage message);
    bool hasInterest(io_service_t service) const;

    // Runs the bus's own work on its thread after the delay (a device's return from a restart).
    void runLater(std::chrono::milliseconds delay, std::function<void()> work);

    // The bus goes away: no callback is delivered any more, queued ones included. On the bus's thread.
    void shutDown();

private:
    friend class UsbInterestHandle;
    struct InterestRegistration {
        io_service_t service = 0;
        std::shared_ptr<const UsbBus::InterestCallback> callback;
    };

    void removeInterest(uint64_t registration);
    void deliverInterest(uint64_t registration, io_service_t service, IOMessage message);

    UsbDelivery m_delivery;
    mutable std::mutex m_mutex;
    bool m_shutDown = false;
    std::vector<std::weak_ptr<UsbServiceIterator>> m_iterators;
    std::map<uint64_t, InterestRegistration> m_interest;
    uint64_t m_nextRegistration = 1;
};
