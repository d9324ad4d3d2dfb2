#pragma once

// A USB bus in process, hosting SimDevice models: the backend of tests and of demo mode. It keeps the
// whole service model of UsbBus (see there) and adds what tests need to drive it: devices arrive,
// leave and restart; "another application" holds an interface; an iterator turns invalid mid-walk;
// any operation fails with a given code a given number of times, or is slowed down.
//
// Threads: create and destroy the bus on the main thread; every callback is posted to that thread's
// event loop, never run inside the call that caused it. Everything else may be called from any thread.
// Destroying the bus makes every device leave (pending reads end with kIOReturnNoDevice); user-clients
// still held afterwards answer kIOReturnNoDevice.
//
// Behaviour worth knowing when writing against it:
// - Services: a device service ("IOUSBDevice") and one service per interface ("IOUSBInterface") per
//   arrival, with ids that are never reused. A restarted device comes back with new ids at its old
//   location.
// - Matched iterators start with the matching interfaces already present (in order of arrival). A walk
//   to the end arms the notification; later arrivals (removals) are queued into the iterator and the
//   callback is posted once per batch. reset() goes back to the start of the current walk.
// - openSeize posts kIOMessageServiceIsAttemptingOpen on every attempt (ours too, failed ones too);
//   close posts kIOMessageServiceWasClosed. Opening again through the client that holds the interface
//   succeeds and changes nothing. Dropping a user-client that holds its interface open closes it.
// - Transfers need the interface open through the same user-client (else kIOReturnError). A transfer is
//   bounded by the smaller of its two time-outs (0 = no bound from that one); a read that gets no data
//   within the bound returns the device's kIOReturnTimeout. Injected latency counts against the bound.
//   The device's answer stands even if it leaves during the call (a device that restarts on a command
//   has still taken it); a pending read ends with kIOReturnNoDevice when its device leaves.
// - Control requests work without an open, on pipe 0 only; IN requests copy at most wLength bytes and
//   report them in wLenDone. Every request, standard or class, is answered by the device model.
// - resetDevice and reEnumerate need the device open through the same user-client (else kIOReturnError).
//   reEnumerate is a restart with a short down time (setReEnumerateDownTime).
// - deviceRequestsRestart calls the device's detached() and setHost(nullptr) before it returns: a
//   model must call it without holding its own lock. deviceHeldByOtherClient is holdByOtherClientWhenFree
//   (held) or holdByOtherClient(…, false) at the device's location; asked while the device is coming up
//   or restarting, it applies when the device is back.
// - Operations on a service whose device has left return kIOReturnNoDevice.

#include "platform/usb/UsbServiceBus.h"
#include "platform/usb/sim/SimDevice.h"
#include "platform/usb/sim/SimOperation.h"
#include "platform/usb/sim/SimOtherClientWait.h"

#include <chrono>
#include <memory>
#include <vector>

class SimBusCore;

class SimulatedBus final : public UsbServiceBus {
public:
    static constexpr std::chrono::milliseconds kDefaultReEnumerateDownTime{50};

    SimulatedBus();
    ~SimulatedBus() override;

    SimulatedBus(const SimulatedBus &) = delete;
    SimulatedBus &operator=(const SimulatedBus &) = delete;

    // When the bus was made: the start of the emulated printers' trace times (kvxctl --sim-trace).
    std::chrono::steady_clock::time_point startTime() const { return m_startTime; }

    // --- devices -----------------------------------------------------------------------------------
    // Plugs the device in at the location (0: the next free one) and returns the location, or 0 when
    // the location is taken or the device is already on this bus.
    uint32_t attach(std::shared_ptr<SimDevice> device, uint32_t locationId = 0);
    // Unplugs it (also while it is restarting, which cancels its return).
    bool detach(uint32_t locationId);
    // Power cycle: it leaves now and returns after downTime at the same location as new services.
    bool restart(uint32_t locationId, std::chrono::milliseconds downTime);
    void setReEnumerateDownTime(std::chrono::milliseconds downTime);

    bool isAttached(uint32_t locationId) const;
    std::vector<uint32_t> attachedLocations() const;
    io_service_t deviceService(uint32_t locationId) const;               // 0 while not attached
    std::vector<io_service_t> interfaceServices(uint32_t locationId) const;
    std::shared_ptr<SimDevice> deviceAt(uint32_t locationId) const;      // also while restarting

    // "Another application" takes (held = true) or lets go of every interface of the device at the
    // location, or of one interface service. Taking posts kIOMessageServiceIsAttemptingOpen and fails
    // with kIOReturnExclusiveAccess while one of our user-clients holds it; letting go posts
    // kIOMessageServiceWasClosed. A restart ends the hold (the services are new).
    IOReturn holdByOtherClient(uint32_t locationId, bool held);
    IOReturn holdServiceByOtherClient(io_service_t service, bool held);
    // Another application that waits for what we hold, as a print job does (its backend retries the
    // claim until it gets it): like holdByOtherClient(…, true), with its attempt notice, but while one of
    // our user-clients holds an interface it does not fail for good. It waits and takes the interface
    // the moment our client closes it (close, or the user-client dropped): after our WasClosed, its
    // successful attempt posts kIOMessageServiceIsAttemptingOpen. Returns kIOReturnSuccess when it got
    // the interface at once (or held it already), kIOReturnExclusiveAccess when it waits (asking again
    // meanwhile is the same wait, with no new notice). holdByOtherClient(…, false) ends a wait with no
    // notice (it never had the interface); leaving the bus ends it too.
    IOReturn holdByOtherClientWhenFree(uint32_t locationId);
    IOReturn holdServiceByOtherClientWhenFree(io_service_t service);
    // Every holdByOtherClientWhenFree at the location that asked for an interface (also those granted
    // at once), oldest first, across restarts; the last 256 are kept.
    std::vector<SimOtherClientWait> otherClientWaits(uint32_t locationId) const;

    // --- faults ------------------------------------------------------------------------------------
    // The next `times` calls of the operation (at the location; 0 = anywhere) return `code` without
    // reaching the device. An injected openSeize failure still posts its attempt notice.
    void failNext(SimOperation op, IOReturn code, int times = 1, uint32_t locationId = 0);
    // Every later call of the operation takes this long first (0 removes it).
    void setLatency(SimOperation op, std::chrono::milliseconds latency);
    // The next walk of an iterator of that kind turns invalid after `afterNextCalls` next() calls.
    void invalidateNextWalk(UsbNotificationKind kind, int afterNextCalls);
    void clearFaults();

    // The UsbBus calls are UsbServiceBus's.

private:
    explicit SimulatedBus(std::shared_ptr<SimBusCore> core);
    const std::chrono::steady_clock::time_point m_startTime = std::chrono::steady_clock::now();
    std::shared_ptr<SimBusCore> m_core;
};
