/*
 * SimulatedBus is a thin front over a SimBusCore that it shares with its UsbServiceBus base: the
 * base serves the UsbBus calls from the core, and every test-facing method here forwards one to
 * one to the core or to the core's faults(). The public constructor creates the core and delegates
 * to the private one, which sets the default re-enumerate down time. The destructor shuts the core
 * down, so devices leave and held user-clients answer kIOReturnNoDevice afterwards.
 */
#include "platform/usb/sim/SimulatedBus.h"

#include "platform/usb/sim/SimBusCore.h"
#include "platform/usb/sim/SimFaults.h"

#include <utility>

SimulatedBus::SimulatedBus()
    : SimulatedBus(std::make_shared<SimBusCore>())
{
}

// The base is initialised before any member, so UsbServiceBus receives core before std::move
// empties it into m_core; both then point to the same core.
SimulatedBus::SimulatedBus(std::shared_ptr<SimBusCore> core)
    : UsbServiceBus(core)
    , m_core(std::move(core))
{
    // Without this the core would run reEnumerate with whatever down time it starts with rather
    // than kDefaultReEnumerateDownTime (50 ms).
    m_core->setReEnumerateDownTime(kDefaultReEnumerateDownTime);
}

SimulatedBus::~SimulatedBus()
{
    // Runs while m_core still owns its reference, so the core is shut down even when the base or a
    // user-client keeps it alive longer.
    m_core->shutDown();
}

uint32_t SimulatedBus::attach(std::shared_ptr<SimDevice> device, uint32_t locationId)
{
    return m_core->attach(std::move(device), locationId);
}

bool SimulatedBus::detach(uint32_t locationId)
{
    return m_core->detach(locationId);
}

bool SimulatedBus::restart(uint32_t locationId, std::chrono::milliseconds downTime)
{
    return m_core->restart(locationId, downTime);
}

void SimulatedBus::setReEnumerateDownTime(std::chrono::milliseconds downTime)
{
    m_core->setReEnumerateDownTime(downTime);
}

bool SimulatedBus::isAttached(uint32_t locationId) const
{
    return m_core->isAttached(locationId);
}

std::vector<uint32_t> SimulatedBus::attachedLocations() const
{
    return m_core->attachedLocations();
}

io_service_t SimulatedBus::deviceService(uint32_t locationId) const
{
    return m_core->deviceService(locationId);
}

std::vector<io_service_t> SimulatedBus::interfaceServices(uint32_t locationId) const
{
    return m_core->interfaceServices(locationId);
}

std::shared_ptr<SimDevice> SimulatedBus::deviceAt(uint32_t locationId) const
{
    return m_core->deviceAt(locationId);
}

IOReturn SimulatedBus::holdByOtherClient(uint32_t locationId, bool held)
{
    return m_core->holdByOtherClient(locationId, held);
}

IOReturn SimulatedBus::holdServiceByOtherClient(io_service_t service, bool held)
{
    return m_core->holdServiceByOtherClient(service, held);
}

IOReturn SimulatedBus::holdByOtherClientWhenFree(uint32_t locationId)
{
    return m_core->holdByOtherClientWhenFree(locationId);
}

IOReturn SimulatedBus::holdServiceByOtherClientWhenFree(io_service_t service)
{
    return m_core->holdServiceByOtherClientWhenFree(service);
}

std::vector<SimOtherClientWait> SimulatedBus::otherClientWaits(uint32_t locationId) const
{
    return m_core->otherClientWaits(locationId);
}

// times and locationId keep their header defaults of 1 and 0 (any location) when a caller leaves
// them out.
void SimulatedBus::failNext(SimOperation op, IOReturn code, int times, uint32_t locationId)
{
    m_core->faults().failNext(op, code, times, locationId);
}

void SimulatedBus::setLatency(SimOperation op, std::chrono::milliseconds latency)
{
    m_core->faults().setLatency(op, latency);
}

void SimulatedBus::invalidateNextWalk(UsbNotificationKind kind, int afterNextCalls)
{
    m_core->faults().invalidateNextWalk(kind, afterNextCalls);
}

// Clears failures, latencies and pending walk invalidations together through the core's fault
// table.
void SimulatedBus::clearFaults()
{
    m_core->faults().clear();
}
