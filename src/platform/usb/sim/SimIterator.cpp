/*
 * Queues the service ids of one notification kind for a walk with next(). A walk's first next()
 * may pick up a planned invalidation from SimFaults. Reaching the end clears the queue and arms
 * the iterator again. push() adds an id and reports whether the iterator was armed, clearing the
 * flag. As a result, only the first push after an ended walk returns true.
 */
#include "platform/usb/sim/SimIterator.h"

#include "platform/usb/sim/SimFaults.h"

#include <utility>

SimIterator::SimIterator(UsbNotificationKind kind, uint8_t interfaceClass, uint8_t interfaceSubClass,
                         UsbBus::IteratorCallback callback, std::shared_ptr<SimFaults> faults,
                         std::vector<io_service_t> initial)
    : m_kind(kind)
    , m_class(interfaceClass)
    , m_subClass(interfaceSubClass)
    , m_callback(std::move(callback))
    , m_faults(std::move(faults))
    , m_items(std::move(initial))
{
}

io_service_t SimIterator::next()
{
    std::lock_guard lock(m_mutex);
    // Only the first next() of a walk resets the call count and takes a planned invalidation.
    if (!m_inWalk) {
        m_inWalk = true;
        m_nextCalls = 0;
        // The fault store's lock is a leaf: taking it under ours cannot deadlock.
        if (const auto planned = m_faults->takeInvalidation(m_kind))
            m_invalidAfter = *planned;
    }
    if (m_position < m_items.size()) {
        const io_service_t service = m_items[m_position++];
        ++m_nextCalls;
        // With a plan of 2, the second next() still returns its service and then marks the
        // iterator invalid.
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

bool SimIterator::isValid() const
{
    std::lock_guard lock(m_mutex);
    return m_valid;
}

// Rewinds and restores validity but keeps the walk open, so the call count and any pending
// invalidation carry on.
void SimIterator::reset()
{
    std::lock_guard lock(m_mutex);
    m_position = 0;
    m_valid = true;
}

bool SimIterator::push(io_service_t service)
{
    std::lock_guard lock(m_mutex);
    m_items.push_back(service);
    // Returns the old armed flag and clears it, so later pushes before the next walk ends return
    // false.
    return std::exchange(m_armed, false);
}
