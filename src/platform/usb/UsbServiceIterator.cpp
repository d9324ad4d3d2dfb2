/*
 * Holds the queue of services reported to one notification, together with the walk state its owner
 * moves through. push() appends a service and disarms the iterator; next() hands the services out
 * one by one, and at the end clears them and rearms. reset() rewinds the current walk. Every
 * member takes the iterator's own mutex, so the bus may push while the owner walks.
 */
#include "platform/usb/UsbServiceIterator.h"

#include <algorithm>
#include <utility>

UsbServiceIterator::UsbServiceIterator(UsbNotificationKind kind, uint8_t interfaceClass, uint8_t interfaceSubClass,
                                       UsbBus::IteratorCallback callback, WalkInvalidation invalidation)
    : m_kind(kind)
    , m_class(interfaceClass)
    , m_subClass(interfaceSubClass)
    , m_callback(std::move(callback))
    , m_invalidation(std::move(invalidation))
{
}

io_service_t UsbServiceIterator::next()
{
    std::lock_guard lock(m_mutex);
    // Only the first next() of a walk asks the bus's hook, so the invalidation point is fixed once
    // per walk.
    if (!m_inWalk) {
        m_inWalk = true;
        m_nextCalls = 0;
        // The hook's lock is a leaf: taking it under ours cannot deadlock.
        if (m_invalidation) {
            if (const auto planned = m_invalidation(m_kind))
                m_invalidAfter = *planned;
        }
    }
    if (m_position < m_items.size()) {
        const io_service_t service = m_items[m_position++];
        ++m_nextCalls;
        // With m_invalidAfter at 2, the walk turns invalid on the second service it returns; that
        // service is still returned. The plan is then cleared, so it fires at most once per walk.
        if (m_invalidAfter >= 0 && m_nextCalls >= m_invalidAfter) {
            m_valid = false;
            m_invalidAfter = -1;
        }
        return service;
    }
    // The end of the walk: what was reported is consumed and the notification is armed again.
    m_items.clear();
    m_position = 0;
    m_inWalk = false;
    m_armed = true;
    m_invalidAfter = -1;
    return 0;
}

bool UsbServiceIterator::isValid() const
{
    std::lock_guard lock(m_mutex);
    return m_valid;
}

void UsbServiceIterator::reset()
{
    std::lock_guard lock(m_mutex);
    m_position = 0;
    m_valid = true;
}

void UsbServiceIterator::seed(const std::vector<io_service_t> &present)
{
    std::lock_guard lock(m_mutex);
    std::vector<io_service_t> items = present;
    for (io_service_t queued : m_items) {
        if (std::find(present.begin(), present.end(), queued) == present.end())
            items.push_back(queued);
    }
    m_items = std::move(items);
}

bool UsbServiceIterator::push(io_service_t service)
{
    std::lock_guard lock(m_mutex);
    m_items.push_back(service);
    return std::exchange(m_armed, false);
}
