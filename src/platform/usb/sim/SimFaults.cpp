/*
 * Holds failure rules, per-operation latencies and one-shot iterator invalidations, each read and
 * changed under the one mutex. Rules are kept in insertion order and used up oldest first.
 */
#include "platform/usb/sim/SimFaults.h"

#include <algorithm>
#include <utility>

void SimFaults::failNext(SimOperation op, IOReturn code, int times, uint32_t location)
{
    // A count of zero or less adds no rule.
    if (times <= 0)
        return;
    std::lock_guard lock(m_mutex);
    m_rules.push_back({op, code, times, location});
}

void SimFaults::setLatency(SimOperation op, std::chrono::milliseconds latency)
{
    std::lock_guard lock(m_mutex);
    // A negative latency is stored as zero.
    m_latency[static_cast<size_t>(op)] = std::max(latency, std::chrono::milliseconds(0));
}

void SimFaults::invalidateNextWalk(UsbNotificationKind kind, int afterNextCalls)
{
    std::lock_guard lock(m_mutex);
    // Values below 1 become 1; a later call replaces a plan not yet taken.
    m_invalidation[static_cast<size_t>(kind)] = std::max(afterNextCalls, 1);
}

void SimFaults::clear()
{
    std::lock_guard lock(m_mutex);
    m_rules.clear();
    m_latency.fill(std::chrono::milliseconds(0));
    m_invalidation.fill(std::nullopt);
}

std::optional<IOReturn> SimFaults::takeFailure(SimOperation op, uint32_t location)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_rules.begin(); it != m_rules.end(); ++it) {
        // A rule with location 0 matches any location.
        if (it->op != op || (it->location != 0 && it->location != location))
            continue;
        const IOReturn code = it->code;
        // With times 2, the first take leaves 1 and the second erases the rule; returning at once
        // keeps the erased iterator unused.
        if (--it->remaining <= 0)
            m_rules.erase(it);
        return code;
    }
    return std::nullopt;
}

std::chrono::milliseconds SimFaults::latency(SimOperation op) const
{
    std::lock_guard lock(m_mutex);
    return m_latency[static_cast<size_t>(op)];
}

std::optional<int> SimFaults::takeInvalidation(UsbNotificationKind kind)
{
    std::lock_guard lock(m_mutex);
    // Taking clears the slot, so a plan affects only one walk.
    return std::exchange(m_invalidation[static_cast<size_t>(kind)], std::nullopt);
}
