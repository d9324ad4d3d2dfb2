/*
 * Simulates a USB bus whose entries are keyed by location, each holding a device and the service
 * ids made when it came up, with the device service first and then one service per interface.
 * attach, leave, restart and finishReturn move an entry through Attaching, Attached, Down and
 * Gone; each teardown or cancelled return raises the entry's epoch, so a return scheduled earlier
 * sees that it is stale. Notices and delayed returns go through a shared UsbServiceCore, and
 * injected failures and latencies come from SimFaults. Another group of calls plays a second
 * application that holds or waits for interfaces, with a log of its waits for each location.
 * Shared state stays under m_mutex, while calls into the device (setHost, attached, detached)
 * happen after the lock is released.
 */
#include "platform/usb/sim/SimBusCore.h"

#include "platform/usb/UsbServiceCore.h"
#include "platform/usb/sim/SimClients.h"
#include "platform/usb/sim/SimFaults.h"

#include <algorithm>
#include <utility>

using std::chrono::milliseconds;

namespace {

// Automatic locations step through the second nibble: 0x14100000, then 0x14200000, and so on, each
// one the first not yet in m_entries.
constexpr uint32_t kFirstAutoLocation = 0x14100000u;
constexpr uint32_t kAutoLocationStep = 0x00100000u;

}  // namespace

// Both are shared_ptrs, and addMatchingNotification's invalidation callback captures m_faults by
// value.
SimBusCore::SimBusCore()
    : m_notices(std::make_shared<UsbServiceCore>())
    , m_faults(std::make_shared<SimFaults>())
{
}

SimBusCore::~SimBusCore() = default;

void SimBusCore::shutDown()
{
    // Attached devices are gathered here and told of their leaving only after the lock is
    // released.
    std::vector<std::shared_ptr<SimDevice>> leaving;
    {
        std::lock_guard lock(m_mutex);
        // A second call does nothing.
        if (m_shutDown)
            return;
        m_shutDown = true;
        // Every service is marked dead, and any wait by the other application ends as given up;
        // raising the epoch makes a pending finishReturn a no-op.
        for (auto &[location, entry] : m_entries) {
            if (entry->state == Entry::State::Attached)
                leaving.push_back(entry->device);
            for (io_service_t id : entry->services) {
                Service &service = *m_services[id];
                service.alive = false;
                if (std::exchange(service.otherWaiting, false))
                    endOtherClientWaitLocked(service, false);
            }
            entry->state = Entry::State::Gone;
            ++entry->epoch;
        }
        // m_services is not cleared, so dead services can still be found by id.
        m_entries.clear();
    }
    // Wakes attach and latency waits, which both check m_shutDown.
    m_changed.notify_all();
    // Drops every notice still queued: nothing is delivered later.
    m_notices->shutDown();
    for (const auto &device : leaving) {
        device->detached();
        device->setHost(nullptr);
    }
}

// --- devices ---------------------------------------------------------------------------------------

uint32_t SimBusCore::freeLocationLocked() const
{
    // Must be called under m_mutex. For example, when 0x14100000 is taken and 0x14200000 is free,
    // the loop returns 0x14200000.
    uint32_t location = kFirstAutoLocation;
    while (m_entries.count(location))
        location += kAutoLocationStep;
    return location;
}

// Returns 0 for a null device, after shut-down, for a taken location or for a device already
// plugged in elsewhere; otherwise it returns the location used.
uint32_t SimBusCore::attach(std::shared_ptr<SimDevice> device, uint32_t location)
{
    if (!device)
        return 0;
    auto entry = std::make_shared<Entry>();
    {
        std::unique_lock lock(m_mutex);
        // A device that just left (say, it restarted itself on a transfer thread) may be plugged in
        // again at once from another thread: its leaving calls come first, or they would undo the
        // arrival and leave a device the bus lists as attached but that no longer answers.
        m_changed.wait(lock, [&] {
            return m_shutDown
                   || std::find(m_leavingDevices.begin(), m_leavingDevices.end(), device.get()) == m_leavingDevices.end();
        });
        if (m_shutDown)
            return 0;
        // A location of 0 asks for the next free automatic location.
        if (location == 0)
            location = freeLocationLocked();
        if (m_entries.count(location))
            return 0;
        // The same device object, compared by pointer, may sit at only one location.
        for (const auto &[other, existing] : m_entries) {
            if (existing->device == device)
                return 0;
        }
        entry->device = std::move(device);
        entry->location = location;
        // bringUp publishes services only while the state is still Attaching; a leave in the
        // meantime changes it.
        entry->state = Entry::State::Attaching;
        m_entries.emplace(location, entry);
    }
    // Runs outside the lock because it calls into the device.
    bringUp(entry);
    return location;
}

// The device comes onto the bus: it learns its host, then presents its (possibly new) description.
void SimBusCore::bringUp(const std::shared_ptr<Entry> &entry)
{
    const auto &device = entry->device;
    device->setHost(this);
    device->attached();
    // The description is copied once, outside the lock, and shared by every service built from it.
    auto description = std::make_shared<const SimDeviceDescription>(device->description());

    bool stillWanted = false;
    {
        std::lock_guard lock(m_mutex);
        // A detach, a restart or shut-down during device->attached() changes the state, and then
        // nothing is published.
        stillWanted = !m_shutDown && entry->state == Entry::State::Attaching;
        if (stillWanted) {
            // Ids from an earlier bring-up were already retired by tearDownLocked; a restarted
            // device gets new ids.
            entry->services.clear();
            auto deviceService = std::make_shared<Service>();
            // Ids only grow and are never reused, so a replug never repeats an id.
            deviceService->id = m_nextServiceId++;
            deviceService->location = entry->location;
            deviceService->deviceService = deviceService->id;
            deviceService->description = description;
            deviceService->device = device;
            m_services.emplace(deviceService->id, deviceService);
            entry->services.push_back(deviceService->id);

            for (size_t i = 0; i < description->interfaces.size(); ++i) {
                // Each interface service copies the device service's location, deviceService,
                // description and device, then gets its own id, flag and index.
                auto service = std::make_shared<Service>(*deviceService);
                service->id = m_nextServiceId++;
                service->isInterface = true;
                service->interfaceIndex = i;
                m_services.emplace(service->id, service);
                entry->services.push_back(service->id);
                // Each interface posts its own Matched notice, in interface order.
                postIteratorsLocked(UsbNotificationKind::Matched, *service);
            }
            entry->state = Entry::State::Attached;
            // What the device asked of its interfaces while it was away or coming up applies now.
            if (const auto held = std::exchange(entry->heldByOtherOnArrival, std::nullopt))
                holdEntryLocked(*entry, *held ? OtherClientHold::TakeWhenFree : OtherClientHold::Release);
        }
    }
    // Undoes setHost and attached for a device whose arrival was cancelled.
    if (!stillWanted) {
        // Detached (or the bus went away) while it was coming up.
        device->detached();
        device->setHost(nullptr);
    }
}

// Runs in three passes: first it marks services dead and posts Terminated interest for each, then
// it retires them, then it posts Terminated iterator notices for interface services only.
void SimBusCore::tearDownLocked(Entry &entry)
{
    for (io_service_t id : entry.services) {
        Service &service = *m_services[id];
        service.alive = false;
        // Our user-client no longer owns the interface, and the other application no longer holds
        // it.
        service.owner = nullptr;
        service.heldByOther = false;
        // Another application waiting for the interface gives up with the device.
        if (std::exchange(service.otherWaiting, false))
            endOtherClientWaitLocked(service, false);
        m_notices->postInterest(id, kIOMessageServiceIsTerminated);
    }
    for (io_service_t id : entry.services)
        m_retiredServices.push_back(id);
    for (io_service_t id : entry.services) {
        const Service &service = *m_services[id];
        if (service.isInterface)
            postIteratorsLocked(UsbNotificationKind::Terminated, service);
    }
    // A restart still pending for this entry will see a different epoch and give up.
    ++entry.epoch;
    // Only the kRetiredServicesKept most recent retired ids stay in m_services; older ids are
    // erased, so later lookups no longer find them.
    while (m_retiredServices.size() > kRetiredServicesKept) {
        m_services.erase(m_retiredServices.front());
        m_retiredServices.pop_front();
    }
}

// With toReturn set (a restart) the entry must be Attached, and it becomes Down but keeps its
// location. Without it (a detach) it works in any state and removes the entry.
bool SimBusCore::leave(uint32_t location, bool toReturn, milliseconds downTime)
{
    std::shared_ptr<Entry> entry;
    Entry::State previous = Entry::State::Gone;
    uint64_t epoch = 0;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_entries.find(location);
        if (it == m_entries.end())
            return false;
        entry = it->second;
        previous = entry->state;
        if (toReturn && previous != Entry::State::Attached)
            return false;
        if (previous == Entry::State::Attached) {
            tearDownLocked(*entry);
            // attach waits while the device is on this list, so a replug cannot overtake the
            // device's detached() call.
            m_leavingDevices.push_back(entry->device.get());
        } else
            ++entry->epoch;  // a pending return is cancelled
        if (toReturn) {
            // A Down entry stays in m_entries, so attach cannot take its location while it is
            // away.
            entry->state = Entry::State::Down;
        } else {
            entry->state = Entry::State::Gone;
            m_entries.erase(it);
        }
        // Captured under the lock, so scheduleReturn pairs the return with exactly this leaving.
        epoch = entry->epoch;
    }
    m_changed.notify_all();
    // Only a device that was really attached gets detached(); a pending return being cancelled
    // makes no device call.
    if (previous == Entry::State::Attached) {
        // Pending bulk IN waits end here, outside our lock.
        entry->device->detached();
        entry->device->setHost(nullptr);
        {
            std::lock_guard lock(m_mutex);
            const auto it = std::find(m_leavingDevices.begin(), m_leavingDevices.end(), entry->device.get());
            if (it != m_leavingDevices.end())
                m_leavingDevices.erase(it);
        }
        // Lets an attach that was waiting for this device go on.
        m_changed.notify_all();
    }
    // Scheduled only now, so the return can never overtake the device's detached() call above.
    if (toReturn)
        scheduleReturn(entry, epoch, downTime);
    return true;
}

bool SimBusCore::detach(uint32_t location)
{
    return leave(location, false, milliseconds(0));
}

bool SimBusCore::restart(uint32_t location, milliseconds downTime)
{
    // A negative down time is treated as zero.
    return leave(location, true, std::max(downTime, milliseconds(0)));
}

void SimBusCore::deviceRequestsRestart(SimDevice *device, milliseconds downTime)
{
    // Finds the location of the attached entry for this device; if there is none, nothing happens.
    uint32_t location = 0;
    {
        std::lock_guard lock(m_mutex);
        for (const auto &[at, entry] : m_entries) {
            if (entry->device.get() == device && entry->state == Entry::State::Attached)
                location = at;
        }
    }
    // restart takes m_mutex itself, so it is called after the lock is released.
    if (location)
        restart(location, downTime);
}

void SimBusCore::setReEnumerateDownTime(milliseconds downTime)
{
    std::lock_guard lock(m_mutex);
    m_reEnumerateDownTime = std::max(downTime, milliseconds(0));
}

void SimBusCore::scheduleReturn(const std::shared_ptr<Entry> &entry, uint64_t epoch, milliseconds downTime)
{
    // A weak pointer, so a queued return does not keep the bus alive; once the bus is gone the
    // task does nothing.
    std::weak_ptr<SimBusCore> weak = weak_from_this();
    m_notices->runLater(downTime, [weak, entry, epoch] {
        if (const auto core = weak.lock())
            core->finishReturn(entry, epoch);
    });
}

void SimBusCore::finishReturn(const std::shared_ptr<Entry> &entry, uint64_t epoch)
{
    {
        std::lock_guard lock(m_mutex);
        // Drops a return after shut-down, after a detach (state not Down), or after a later
        // leaving has raised the epoch.
        if (m_shutDown || entry->state != Entry::State::Down || entry->epoch != epoch)
            return;
        entry->state = Entry::State::Attaching;
    }
    bringUp(entry);
}

bool SimBusCore::isAttached(uint32_t location) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(location);
    return it != m_entries.end() && it->second->state == Entry::State::Attached;
}

std::vector<uint32_t> SimBusCore::attachedLocations() const
{
    std::lock_guard lock(m_mutex);
    std::vector<uint32_t> locations;
    for (const auto &[location, entry] : m_entries) {
        if (entry->state == Entry::State::Attached)
            locations.push_back(location);
    }
    return locations;
}

io_service_t SimBusCore::deviceService(uint32_t location) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(location);
    if (it == m_entries.end() || it->second->state != Entry::State::Attached || it->second->services.empty())
        return 0;
    // The front id is the device service, because bringUp pushes it first; the function returns 0
    // when the entry is not attached.
    return it->second->services.front();
}

std::vector<io_service_t> SimBusCore::interfaceServices(uint32_t location) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(location);
    if (it == m_entries.end() || it->second->state != Entry::State::Attached || it->second->services.empty())
        return {};
    // The remaining ids are the interface services, in interface order.
    return {it->second->services.begin() + 1, it->second->services.end()};
}

std::shared_ptr<SimDevice> SimBusCore::deviceAt(uint32_t location) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(location);
    // The device is returned in any state, including Down and Attaching.
    return it == m_entries.end() ? nullptr : it->second->device;
}

// Plays the other application for one interface. Release ends any wait and frees a hold; Take and
// TakeWhenFree succeed at once when the interface is free, and fail with exclusive access while
// our client owns it, though TakeWhenFree then waits to be granted on our close.
IOReturn SimBusCore::holdServiceLocked(Service &service, OtherClientHold hold)
{
    if (!service.alive || m_shutDown)
        return kIOReturnNoDevice;
    if (hold == OtherClientHold::Release) {
        // One still waiting gives up; it never had the interface, so nobody hears of it.
        if (std::exchange(service.otherWaiting, false))
            endOtherClientWaitLocked(service, false);
        // The other application lets go: the interface is free, and everybody watching hears of it.
        if (std::exchange(service.heldByOther, false))
            m_notices->postInterest(service.id, kIOMessageServiceWasClosed);
        return kIOReturnSuccess;
    }
    // Already held by the other application: asking again changes nothing and posts nothing.
    if (service.heldByOther)
        return kIOReturnSuccess;
    if (hold == OtherClientHold::TakeWhenFree && service.otherWaiting)
        return kIOReturnExclusiveAccess;  // asked again while it waits: the same wait
    // The other application's open attempt is seen by every watcher, like ours.
    m_notices->postInterest(service.id, kIOMessageServiceIsAttemptingOpen);
    if (hold == OtherClientHold::TakeWhenFree) {
        // Each TakeWhenFree attempt records the bulk OUT count at the time it was asked, so
        // otherClientWaits can report how many transfers ran while it waited.
        OtherClientLog &log = m_otherClientLogs[service.location];
        OtherClientWaitRecord record;
        record.wait.service = service.id;
        record.wait.askedAt = std::chrono::steady_clock::now();
        record.transfersAtAsk = log.bulkOutTransfers;
        if (!service.owner) {
            record.wait.grantedAt = record.wait.askedAt;  // free: no wait at all
            record.transfersAtEnd = record.transfersAtAsk;
        }
        log.waits.push_back(record);
        // Only the newest kOtherClientWaitsKept records are kept for each location.
        if (log.waits.size() > kOtherClientWaitsKept)
            log.waits.pop_front();
    }
    if (service.owner) {
        // A print job's backend retries its claim until it gets it: it takes the interface the moment
        // our user-client closes it (grantWaitingOtherLocked).
        if (hold == OtherClientHold::TakeWhenFree)
            service.otherWaiting = true;
        // A plain Take fails here without any wait record or pending wait.
        return kIOReturnExclusiveAccess;
    }
    service.heldByOther = true;
    return kIOReturnSuccess;
}

IOReturn SimBusCore::holdEntryLocked(const Entry &entry, OtherClientHold hold)
{
    // Fewer than two services means no interface services exist.
    if (entry.state != Entry::State::Attached || entry.services.size() < 2)
        return kIOReturnNoDevice;
    IOReturn result = kIOReturnSuccess;
    // Skips the device service at the front. One failure does not stop the loop, and the result is
    // the last failure, or success when every interface succeeded.
    for (auto id = entry.services.begin() + 1; id != entry.services.end(); ++id) {
        const IOReturn one = holdServiceLocked(*m_services.at(*id), hold);
        if (one != kIOReturnSuccess)
            result = one;
    }
    return result;
}

IOReturn SimBusCore::holdLocationLocked(uint32_t location, OtherClientHold hold)
{
    const auto it = m_entries.find(location);
    if (it == m_entries.end())
        return kIOReturnNoDevice;
    return holdEntryLocked(*it->second, hold);
}

IOReturn SimBusCore::holdServiceByOtherClient(io_service_t id, bool held)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_services.find(id);
    // An id never seen (or erased since it retired) gives bad argument; a known dead service gives
    // no device from holdServiceLocked.
    if (it == m_services.end())
        return kIOReturnBadArgument;
    return holdServiceLocked(*it->second, held ? OtherClientHold::Take : OtherClientHold::Release);
}

IOReturn SimBusCore::holdByOtherClient(uint32_t location, bool held)
{
    std::lock_guard lock(m_mutex);
    return holdLocationLocked(location, held ? OtherClientHold::Take : OtherClientHold::Release);
}

IOReturn SimBusCore::holdServiceByOtherClientWhenFree(io_service_t id)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_services.find(id);
    if (it == m_services.end())
        return kIOReturnBadArgument;
    return holdServiceLocked(*it->second, OtherClientHold::TakeWhenFree);
}

IOReturn SimBusCore::holdByOtherClientWhenFree(uint32_t location)
{
    std::lock_guard lock(m_mutex);
    return holdLocationLocked(location, OtherClientHold::TakeWhenFree);
}

// Returns true when the device has an entry in any state, and false when it has none or the bus is
// shut down. The hold result itself is dropped.
bool SimBusCore::deviceHeldByOtherClient(SimDevice *device, bool held)
{
    std::lock_guard lock(m_mutex);
    if (m_shutDown)
        return false;
    for (const auto &[location, entry] : m_entries) {
        if (entry->device.get() != device)
            continue;
        if (entry->state == Entry::State::Attached)
            holdEntryLocked(*entry, held ? OtherClientHold::TakeWhenFree : OtherClientHold::Release);
        else
            entry->heldByOtherOnArrival = held;  // coming up or restarting: applied when it is back
        return true;
    }
    return false;
}

void SimBusCore::grantWaitingOtherLocked(Service &service)
{
    // Does nothing unless the other application was waiting.
    if (!std::exchange(service.otherWaiting, false))
        return;
    // Its retried claim succeeds right after our close, before anybody else's open.
    service.heldByOther = true;
    m_notices->postInterest(service.id, kIOMessageServiceIsAttemptingOpen);
    endOtherClientWaitLocked(service, true);
}

void SimBusCore::endOtherClientWaitLocked(const Service &service, bool granted)
{
    const auto log = m_otherClientLogs.find(service.location);
    if (log == m_otherClientLogs.end())
        return;
    // Searches newest first and closes only the latest still-open record for this service.
    for (auto record = log->second.waits.rbegin(); record != log->second.waits.rend(); ++record) {
        if (record->wait.service != service.id || !record->wait.waiting())
            continue;
        if (granted)
            record->wait.grantedAt = std::chrono::steady_clock::now();
        else
            record->wait.gaveUp = true;
        record->transfersAtEnd = log->second.bulkOutTransfers;
        return;
    }
}

std::vector<SimOtherClientWait> SimBusCore::otherClientWaits(uint32_t location) const
{
    std::lock_guard lock(m_mutex);
    std::vector<SimOtherClientWait> waits;
    const auto log = m_otherClientLogs.find(location);
    if (log == m_otherClientLogs.end())
        return waits;
    for (const OtherClientWaitRecord &record : log->second.waits) {
        SimOtherClientWait wait = record.wait;
        // For example, a wait asked at 10 transfers and ended at 14 reports 4, while one still
        // open with the log at 12 reports 2.
        wait.bulkOutTransfers = record.transfersAtEnd.value_or(log->second.bulkOutTransfers) - record.transfersAtAsk;
        waits.push_back(wait);
    }
    return waits;
}

// --- notifications ---------------------------------------------------------------------------------

void SimBusCore::postIteratorsLocked(UsbNotificationKind kind, const Service &service)
{
    // Only interface services reach here (bringUp and tearDownLocked check that), so interface()
    // is not checked.
    const SimInterface *interface = service.interface();
    m_notices->interfaceChanged(kind, service.id, interface->interfaceClass, interface->interfaceSubClass);
}

IOReturn SimBusCore::addMatchingNotification(UsbNotificationKind kind, uint8_t interfaceClass,
                                             uint8_t interfaceSubClass, UsbBus::IteratorCallback callback,
                                             std::shared_ptr<UsbIterator> *iterator)
{
    if (!iterator || !callback)
        return kIOReturnBadArgument;
    // An injected failure is taken before any latency is applied.
    if (const auto failure = m_faults->takeFailure(SimOperation::AddMatchingNotification, 0))
        return *failure;
    if (const auto latency = m_faults->latency(SimOperation::AddMatchingNotification); latency.count() > 0) {
        std::unique_lock lock(m_mutex);
        // The latency wait ends early on shut-down; the lock is released between this wait and the
        // one below, so the m_shutDown check is repeated.
        m_changed.wait_for(lock, latency, [this] { return m_shutDown; });
    }

    // Under the lock throughout: no arrival slips between gathering what is present and arming.
    std::lock_guard lock(m_mutex);
    if (m_shutDown)
        return kIOReturnNoDevice;
    const auto present = [&] {
        std::vector<io_service_t> found;
        for (const auto &[id, service] : m_services) {
            const SimInterface *interface = service->interface();
            // Device services have no interface and are skipped, as are dead services.
            if (service->alive && interface && interface->interfaceClass == interfaceClass
                && interface->interfaceSubClass == interfaceSubClass)
                found.push_back(id);
        }
        std::sort(found.begin(), found.end());  // ids grow with every arrival
        return found;
    };
    return m_notices->addMatchingNotification(
        kind, interfaceClass, interfaceSubClass, std::move(callback), present,
        [faults = m_faults](UsbNotificationKind walked) { return faults->takeInvalidation(walked); }, iterator);
}

IOReturn SimBusCore::addInterestNotification(io_service_t service, UsbBus::InterestCallback callback,
                                             std::unique_ptr<UsbNotification> *notification)
{
    if (!notification || !callback)
        return kIOReturnBadArgument;
    // lookUp and the injected failure run outside the lock; aliveness is checked again under it.
    Target target;
    if (const IOReturn found = lookUp(service, &target); found != kIOReturnSuccess)
        return found;
    if (const IOReturn injected = injectedFailureOrLatency(target, SimOperation::AddInterestNotification);
        injected != kIOReturnSuccess)
        return injected;

    // Under the lock: a service that is live here hears of its end.
    std::lock_guard lock(m_mutex);
    if (m_shutDown || !target.service->alive)
        return kIOReturnNoDevice;
    return m_notices->addInterestNotification(service, std::move(callback), notification);
}

IOReturn SimBusCore::createPlugInInterface(io_service_t service, UsbUserClientType type,
                                           std::unique_ptr<UsbPlugIn> *plugIn)
{
    if (!plugIn)
        return kIOReturnBadArgument;
    Target target;
    if (const IOReturn found = lookUp(service, &target); found != kIOReturnSuccess)
        return found;
    // The interface user-client exists only on interface services, the device one on device services.
    if (target.service->isInterface != (type == UsbUserClientType::Interface))
        return kIOReturnBadArgument;
    if (const IOReturn injected = injectedFailureOrLatency(target, SimOperation::CreatePlugIn);
        injected != kIOReturnSuccess)
        return injected;
    *plugIn = std::make_unique<SimPlugIn>(shared_from_this(), service, type);
    return kIOReturnSuccess;
}

QString SimBusCore::className(io_service_t service) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_services.find(service);
    // An unknown or erased id gives an empty name; a dead service still kept in m_services answers
    // with its class.
    if (it == m_services.end())
        return {};
    return it->second->isInterface ? QStringLiteral("IOUSBInterface") : QStringLiteral("IOUSBDevice");
}
