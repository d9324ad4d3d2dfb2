/*
 * Keeps the registrations every bus shares and turns the bus's reports into callbacks queued on
 * the bus's thread. Matching and termination registrations are held as weak pointers to their
 * iterators, so an owner that drops its iterator ends its registration. Interest registrations sit
 * in a map keyed by a rising number and are owned through UsbInterestHandle. interfaceChanged and
 * postInterest only queue work through m_delivery while the mutex is held. That work checks again,
 * through a weak pointer or the map, that its target still exists, and then calls out without the
 * lock. After shutDown both tables are empty and every add fails with kIOReturnNoDevice.
 */
#include "platform/usb/UsbServiceCore.h"

#include <utility>

// Dropping the handle ends the registration; a notice already posted for it is then skipped.
class UsbInterestHandle final : public UsbNotification {
public:
    UsbInterestHandle(std::weak_ptr<UsbServiceCore> core, uint64_t registration)
        : m_core(std::move(core))
        , m_registration(registration)
    {
    }
    ~UsbInterestHandle() override
    {
        // The handle holds only a weak pointer, so it may outlive the core; once the core is gone
        // there is nothing left to remove.
        if (const auto core = m_core.lock())
            core->removeInterest(m_registration);
    }

private:
    const std::weak_ptr<UsbServiceCore> m_core;
    const uint64_t m_registration;
};

IOReturn UsbServiceCore::addMatchingNotification(UsbNotificationKind kind, uint8_t interfaceClass,
                                                 uint8_t interfaceSubClass, UsbBus::IteratorCallback callback,
                                                 const std::function<std::vector<io_service_t>()> &present,
                                                 UsbServiceIterator::WalkInvalidation invalidation,
                                                 std::shared_ptr<UsbIterator> *iterator)
{
    if (!iterator || !callback)
        return kIOReturnBadArgument;
    auto made = std::make_shared<UsbServiceIterator>(kind, interfaceClass, interfaceSubClass, std::move(callback),
                                                     std::move(invalidation));
    {
        std::lock_guard lock(m_mutex);
        if (m_shutDown)
            return kIOReturnNoDevice;
        // Pruning expired entries here, and again in interfaceChanged, keeps the vector from
        // growing with iterators whose owners already dropped them.
        std::erase_if(m_iterators, [](const std::weak_ptr<UsbServiceIterator> &weak) { return weak.expired(); });
        m_iterators.push_back(made);
    }
    // A matched notification starts with the interfaces already present, in the order they came.
    if (kind == UsbNotificationKind::Matched && present)
        made->seed(present());
    *iterator = std::move(made);
    return kIOReturnSuccess;
}

IOReturn UsbServiceCore::addInterestNotification(io_service_t service, UsbBus::InterestCallback callback,
                                                 std::unique_ptr<UsbNotification> *notification)
{
    if (!notification || !callback)
        return kIOReturnBadArgument;
    uint64_t registration = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_shutDown)
            return kIOReturnNoDevice;
        // Numbers start at 1 and only grow, so a number that was removed is never handed out
        // again, and a late notice for it finds no entry.
        registration = m_nextRegistration++;
        // The callback is held through a shared_ptr so deliverInterest can copy it out and call it
        // after releasing the lock, even if the registration is removed meanwhile.
        m_interest.emplace(registration, InterestRegistration{
            service, std::make_shared<const UsbBus::InterestCallback>(std::move(callback))});
    }
    *notification = std::make_unique<UsbInterestHandle>(weak_from_this(), registration);
    return kIOReturnSuccess;
}

void UsbServiceCore::removeInterest(uint64_t registration)
{
    std::lock_guard lock(m_mutex);
    m_interest.erase(registration);
}

void UsbServiceCore::interfaceChanged(UsbNotificationKind kind, io_service_t service, uint8_t interfaceClass,
                                      uint8_t interfaceSubClass)
{
    std::lock_guard lock(m_mutex);
    if (m_shutDown)
        return;
    std::erase_if(m_iterators, [](const std::weak_ptr<UsbServiceIterator> &weak) { return weak.expired(); });
    for (const auto &weak : m_iterators) {
        const auto iterator = weak.lock();
        if (!iterator || iterator->kind() != kind || !iterator->matches(interfaceClass, interfaceSubClass))
            continue;
        if (!iterator->push(service))
            continue;  // not armed: the owner's current or next walk picks it up
        // The queued call holds the iterator weakly: if the owner drops the iterator before the
        // call runs, nothing is delivered.
        m_delivery.post([target = std::weak_ptr<UsbServiceIterator>(iterator)] {
            if (const auto alive = target.lock())
                alive->deliver();
        });
    }
}

void UsbServiceCore::postInterest(io_service_t service, IOMessage message)
{
    std::lock_guard lock(m_mutex);
    if (m_shutDown)
        return;
    for (const auto &[registration, interest] : m_interest) {
        if (interest.service != service)
            continue;
        // One notice is posted per matching registration, so two registrations on the same service
        // give two callbacks, each looked up by its number when it runs.
        m_delivery.post([weak = weak_from_this(), registration = registration, service, message] {
            if (const auto core = weak.lock())
                core->deliverInterest(registration, service, message);
        });
    }
}

void UsbServiceCore::deliverInterest(uint64_t registration, io_service_t service, IOMessage message)
{
    std::shared_ptr<const UsbBus::InterestCallback> callback;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_interest.find(registration);
        if (it == m_interest.end())
            return;  // the handle was dropped after the notice was posted
        // The copy keeps the callback alive for the call below. That call is made without the
        // lock, so the callback may itself add or drop registrations.
        callback = it->second.callback;
    }
    (*callback)(service, message, nullptr);
}

bool UsbServiceCore::hasInterest(io_service_t service) const
{
    std::lock_guard lock(m_mutex);
    for (const auto &[registration, interest] : m_interest) {
        if (interest.service == service)
            return true;
    }
    return false;
}

void UsbServiceCore::runLater(std::chrono::milliseconds delay, std::function<void()> work)
{
    // This goes straight to the delivery, without the mutex or the shut-down flag; after shutDown
    // the stopped delivery drops it instead.
    m_delivery.postAfter(delay, std::move(work));
}

void UsbServiceCore::shutDown()
{
    {
        std::lock_guard lock(m_mutex);
        m_shutDown = true;
        m_iterators.clear();
        m_interest.clear();
    }
    // Delivery is stopped only after the core's lock is released, since UsbDelivery::stop takes
    // its own mutex; it also discards callbacks already queued by the methods above.
    m_delivery.stop();
}
