#include "platform/usb/sim/SimBusCore.h"

#include "platform/usb/UsbServiceCore.h"
#include "platform/usb/sim/SimClients.h"
#include "platform/usb/sim/SimFaults.h"


#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

using std::chrono::milliseconds;

namespace {

constexpr uint32_t kFirstAutoLocation = 0x14100000u;
constexpr uint32_t kAutoLocationStep = 0x00100000u;

// A transfer is bounded by the smaller of its two time-outs; 0 means "no bound" for that one, as on
// the platform. With neither, the wait still ends when the device leaves or the bus goes away; the
// device model is handed the largest time-out a 32-bit field can carry.
std::optional<milliseconds> transferBound(uint32_t noDataTimeout, uint32_t completionTimeout)
{
    if (noDataTimeout && completionTimeout)
        return milliseconds(std::min(noDataTimeout, completionTimeout));
    if (noDataTimeout)
        return milliseconds(noDataTimeout);
    if (completionTimeout)
        return milliseconds(completionTimeout);
    return std::nullopt;
}

constexpr milliseconds kUnboundedWait(std::numeric_limits<uint32_t>::max());

const SimEndpoint *endpointForPipe(const SimInterface &interface, uint8_t pipeRef)
{
    if (pipeRef == 0 || pipeRef > interface.endpoints.size())
        return nullptr;
    return &interface.endpoints[pipeRef - 1];
}

}  // namespace

SimBusCore::SimBusCore()
    : m_notices(std::make_shared<UsbServiceCore>())
    , m_faults(std::make_shared<SimFaults>())
{
}

SimBusCore::~SimBusCore() = default;

void SimBusCore::shutDown()
{
    std::vector<std::shared_ptr<SimDevice>> leaving;
    {
        std::lock_guard lock(m_mutex);
        if (m_shutDown)
            return;
        m_shutDown = true;
        for (auto &[location, entry] : m_entries) {
            if (entry->state == Entry::State::Attached)
                leaving.push_back(entry->device);
            for (io_service_t id : entry->services)
                m_services[id]->alive = false;
            entry->state = Entry::State::Gone;
            ++entry->epoch;
        }
        m_entries.clear();
    }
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
    uint32_t location = kFirstAutoLocation;
    while (m_entries.count(location))
        location += kAutoLocationStep;
    return location;
}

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
        if (location == 0)
            location = freeLocationLocked();
        if (m_entries.count(location))
            return 0;
        for (const auto &[other, existing] : m_entries) {
            if (existing->device == device)
                return 0;
        }
        entry->device = std::move(device);
        entry->location = location;
        entry->state = Entry::State::Attaching;
        m_entries.emplace(location, entry);
    }
    bringUp(entry);
    return location;
}

// The device comes onto the bus: it learns its host, then presents its (possibly new) description.
void SimBusCore::bringUp(const std::shared_ptr<Entry> &entry)
{
    const auto &device = entry->device;
    device->setHost(this);
    device->attached();
    auto description = std::make_shared<const SimDeviceDescription>(device->description());

    bool stillWanted = false;
    {
        std::lock_guard lock(m_mutex);
        stillWanted = !m_shutDown && entry->state == Entry::State::Attaching;
        if (stillWanted) {
            entry->services.clear();
            auto deviceService = std::make_shared<Service>();
            deviceService->id = m_nextServiceId++;
            deviceService->location = entry->location;
            deviceService->deviceService = deviceService->id;
            deviceService->description = description;
            deviceService->device = device;
            m_services.emplace(deviceService->id, deviceService);
            entry->services.push_back(deviceService->id);

            for (size_t i = 0; i < description->interfaces.size(); ++i) {
                auto service = std::make_shared<Service>(*deviceService);
                service->id = m_nextServiceId++;
                service->isInterface = true;
                service->interfaceIndex = i;
                m_services.emplace(service->id, service);
                entry->services.push_back(service->id);
                postIteratorsLocked(UsbNotificationKind::Matched, *service);
            }
            entry->state = Entry::State::Attached;
        }
    }
    if (!stillWanted) {
        // Detached (or the bus went away) while it was coming up.
        device->detached();
        device->setHost(nullptr);
    }
}

void SimBusCore::tearDownLocked(Entry &entry)
{
    for (io_service_t id : entry.services) {
        Service &service = *m_services[id];
        service.alive = false;
        service.owner = nullptr;
        service.heldByOther = false;
        m_notices->postInterest(id, kIOMessageServiceIsTerminated);
    }
    for (io_service_t id : entry.services) {
        const Service &service = *m_services[id];
        if (service.isInterface)
            postIteratorsLocked(UsbNotificationKind::Terminated, service);
    }
    ++entry.epoch;
}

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
            m_leavingDevices.push_back(entry->device.get());
        } else
            ++entry->epoch;  // a pending return is cancelled
        if (toReturn) {
            entry->state = Entry::State::Down;
        } else {
            entry->state = Entry::State::Gone;
            m_entries.erase(it);
        }
        epoch = entry->epoch;
    }
    m_changed.notify_all();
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
    return leave(location, true, std::max(downTime, milliseconds(0)));
}

void SimBusCore::deviceRequestsRestart(SimDevice *device, milliseconds downTime)
{
    uint32_t location = 0;
    {
        std::lock_guard lock(m_mutex);
        for (const auto &[at, entry] : m_entries) {
            if (entry->device.get() == device && entry->state == Entry::State::Attached)
                location = at;
        }
    }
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
    return it->second->services.front();
}

std::vector<io_service_t> SimBusCore::interfaceServices(uint32_t location) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(location);
    if (it == m_entries.end() || it->second->state != Entry::State::Attached || it->second->services.empty())
        return {};
    return {it->second->services.begin() + 1, it->second->services.end()};
}

std::shared_ptr<SimDevice> SimBusCore::deviceAt(uint32_t location) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(location);
    return it == m_entries.end() ? nullptr : it->second->device;
}

IOReturn SimBusCore::holdServiceByOtherClient(io_service_t id, bool held)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_services.find(id);
    if (it == m_services.end())
        return kIOReturnBadArgument;
    Service &service = *it->second;
    if (!service.alive || m_shutDown)
        return kIOReturnNoDevice;
    if (!held) {
        // The other application lets go: the interface is free, and everybody watching hears of it.
        if (std::exchange(service.heldByOther, false))
            m_notices->postInterest(id, kIOMessageServiceWasClosed);
        return kIOReturnSuccess;
    }
    if (service.heldByOther)
        return kIOReturnSuccess;
    // The other application's open attempt is seen by every watcher, like ours.
    m_notices->postInterest(id, kIOMessageServiceIsAttemptingOpen);
    if (service.owner)
        return kIOReturnExclusiveAccess;
    service.heldByOther = true;
    return kIOReturnSuccess;
}

IOReturn SimBusCore::holdByOtherClient(uint32_t location, bool held)
{
    std::vector<io_service_t> interfaces = interfaceServices(location);
    if (interfaces.empty())
        return kIOReturnNoDevice;
    IOReturn result = kIOReturnSuccess;
    for (io_service_t id : interfaces) {
        const IOReturn one = holdServiceByOtherClient(id, held);
        if (one != kIOReturnSuccess)
            result = one;
    }
    return result;
}

// --- notifications ---------------------------------------------------------------------------------

void SimBusCore::postIteratorsLocked(UsbNotificationKind kind, const Service &service)
{
    const SimInterface *interface = service.interface();
    m_notices->interfaceChanged(kind, service.id, interface->interfaceClass, interface->interfaceSubClass);
}

IOReturn SimBusCore::addMatchingNotification(UsbNotificationKind kind, uint8_t interfaceClass,
                                             uint8_t interfaceSubClass, UsbBus::IteratorCallback callback,
                                             std::shared_ptr<UsbIterator> *iterator)
{
    if (!iterator || !callback)
        return kIOReturnBadArgument;
    if (const auto failure = m_faults->takeFailure(SimOperation::AddMatchingNotification, 0))
        return *failure;
    if (const auto latency = m_faults->latency(SimOperation::AddMatchingNotification); latency.count() > 0) {
        std::unique_lock lock(m_mutex);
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
    if (it == m_services.end())
        return {};
    return it->second->isInterface ? QStringLiteral("IOUSBInterface") : QStringLiteral("IOUSBDevice");
}

// --- operation plumbing ----------------------------------------------------------------------------

IOReturn SimBusCore::lookUp(io_service_t id, Target *target) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_services.find(id);
    if (it == m_services.end())
        return kIOReturnBadArgument;
    if (!it->second->alive || m_shutDown)
        return kIOReturnNoDevice;
    target->service = it->second;
    target->device = it->second->device;
    target->location = it->second->location;
    return kIOReturnSuccess;
}

IOReturn SimBusCore::ownedByLocked(const Service &service, const void *client) const
{
    // A device that left between the look-up and this check answers as gone, not as "not yours":
    // its owner was cleared by the same removal.
    if (!service.alive || m_shutDown)
        return kIOReturnNoDevice;
    return service.owner == client ? kIOReturnSuccess : kIOReturnError;
}

bool SimBusCore::waitWhileAlive(const Service &service, milliseconds duration)
{
    std::unique_lock lock(m_mutex);
    if (duration.count() > 0)
        m_changed.wait_for(lock, duration, [&] { return m_shutDown || !service.alive; });
    return service.alive && !m_shutDown;
}

IOReturn SimBusCore::injectedFailureOrLatency(const Target &target, SimOperation op)
{
    if (const auto failure = m_faults->takeFailure(op, target.location))
        return *failure;
    if (!waitWhileAlive(*target.service, m_faults->latency(op)))
        return kIOReturnNoDevice;
    return kIOReturnSuccess;
}

IOReturn SimBusCore::transferLatency(const Target &target, SimOperation op, std::optional<milliseconds> *bound)
{
    const milliseconds latency = m_faults->latency(op);
    if (*bound && latency >= **bound) {
        // The device is slower than the caller is willing to wait.
        return waitWhileAlive(*target.service, **bound) ? kIOReturnTimeout : kIOReturnNoDevice;
    }
    if (!waitWhileAlive(*target.service, latency))
        return kIOReturnNoDevice;
    if (*bound)
        **bound -= latency;
    return kIOReturnSuccess;
}

IOReturn SimBusCore::checkOperation(io_service_t service, SimOperation op)
{
    Target target;
    if (const IOReturn found = lookUp(service, &target); found != kIOReturnSuccess)
        return found;
    return injectedFailureOrLatency(target, op);
}

IOReturn SimBusCore::queryClient(io_service_t service, SimOperation op)
{
    return checkOperation(service, op);
}

IOReturn SimBusCore::readIdentity(io_service_t id, SimOperation op, uint32_t *out)
{
    Target target;
    if (const IOReturn found = lookUp(id, &target); found != kIOReturnSuccess)
        return found;
    if (const IOReturn injected = injectedFailureOrLatency(target, op); injected != kIOReturnSuccess)
        return injected;
    // The identity is the description the device presented when it came onto the bus; it never
    // changes afterwards, so it is read without the lock.
    const Service &service = *target.service;
    const SimDeviceDescription &description = *service.description;
    const SimInterface *interface = service.interface();
    switch (op) {
    case SimOperation::DeviceVendor: *out = description.vendorId; break;
    case SimOperation::DeviceProduct: *out = description.productId; break;
    case SimOperation::DeviceReleaseNumber: *out = description.releaseNumber; break;
    case SimOperation::LocationID: *out = service.location; break;
    case SimOperation::ConfigurationValue: *out = description.configurationValue; break;
    case SimOperation::GetDevice: *out = service.deviceService; break;
    case SimOperation::ManufacturerStringIndex: *out = description.manufacturerStringIndex; break;
    case SimOperation::ProductStringIndex: *out = description.productStringIndex; break;
    case SimOperation::SerialNumberStringIndex: *out = description.serialNumberStringIndex; break;
    case SimOperation::InterfaceClass: *out = interface ? interface->interfaceClass : 0; break;
    case SimOperation::InterfaceSubClass: *out = interface ? interface->interfaceSubClass : 0; break;
    case SimOperation::InterfaceProtocol: *out = interface ? interface->interfaceProtocol : 0; break;
    case SimOperation::InterfaceNumber: *out = interface ? interface->number : 0; break;
    case SimOperation::AlternateSetting: *out = interface ? interface->alternateSetting : 0; break;
    default: return kIOReturnBadArgument;
    }
    return kIOReturnSuccess;
}

// --- ownership -------------------------------------------------------------------------------------

IOReturn SimBusCore::open(io_service_t id, const void *client, SimOperation op)
{
    Target target;
    if (const IOReturn found = lookUp(id, &target); found != kIOReturnSuccess)
        return found;
    {
        // Every attempt is announced, ours included, whatever its outcome.
        std::lock_guard lock(m_mutex);
        m_notices->postInterest(id, kIOMessageServiceIsAttemptingOpen);
    }
    if (const IOReturn injected = injectedFailureOrLatency(target, op); injected != kIOReturnSuccess)
        return injected;

    std::lock_guard lock(m_mutex);
    Service &service = *target.service;
    if (!service.alive || m_shutDown)
        return kIOReturnNoDevice;
    if (service.heldByOther || (service.owner && service.owner != client))
        return kIOReturnExclusiveAccess;
    // Opening again through the client that holds it changes nothing.
    service.owner = client;
    return kIOReturnSuccess;
}

IOReturn SimBusCore::close(io_service_t id, const void *client, SimOperation op)
{
    Target target;
    if (const IOReturn found = lookUp(id, &target); found != kIOReturnSuccess)
        return found;
    {
        std::lock_guard lock(m_mutex);
        if (const IOReturn owned = ownedByLocked(*target.service, client); owned != kIOReturnSuccess)
            return owned;
    }
    if (const IOReturn injected = injectedFailureOrLatency(target, op); injected != kIOReturnSuccess)
        return injected;

    std::lock_guard lock(m_mutex);
    Service &service = *target.service;
    if (!service.alive || m_shutDown)
        return kIOReturnNoDevice;
    if (service.owner != client)
        return kIOReturnError;
    service.owner = nullptr;
    m_notices->postInterest(id, kIOMessageServiceWasClosed);
    return kIOReturnSuccess;
}

void SimBusCore::releaseClient(io_service_t id, const void *client)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_services.find(id);
    if (it == m_services.end() || it->second->owner != client)
        return;
    it->second->owner = nullptr;
    if (it->second->alive && !m_shutDown)
        m_notices->postInterest(id, kIOMessageServiceWasClosed);
}

// --- pipes and transfers ---------------------------------------------------------------------------

IOReturn SimBusCore::numEndpoints(io_service_t id, uint8_t *out)
{
    if (!out)
        return kIOReturnBadArgument;
    Target target;
    if (const IOReturn found = lookUp(id, &target); found != kIOReturnSuccess)
        return found;
    if (const IOReturn injected = injectedFailureOrLatency(target, SimOperation::NumEndpoints);
        injected != kIOReturnSuccess)
        return injected;
    const SimInterface *interface = target.service->interface();
    if (!interface)
        return kIOReturnBadArgument;
    *out = static_cast<uint8_t>(std::min<size_t>(interface->endpoints.size(), 255));
    return kIOReturnSuccess;
}

IOReturn SimBusCore::pipeProperties(io_service_t id, uint8_t pipeRef, UsbPipeProperties *out)
{
    if (!out)
        return kIOReturnBadArgument;
    Target target;
    if (const IOReturn found = lookUp(id, &target); found != kIOReturnSuccess)
        return found;
    if (const IOReturn injected = injectedFailureOrLatency(target, SimOperation::PipeProperties);
        injected != kIOReturnSuccess)
        return injected;
    const SimInterface *interface = target.service->interface();
    const SimEndpoint *endpoint = interface ? endpointForPipe(*interface, pipeRef) : nullptr;
    if (!endpoint)
        return kIOReturnBadArgument;
    out->direction = (endpoint->address & 0x80) ? kUsbIn : kUsbOut;
    out->number = endpoint->address & 0x0F;
    out->transferType = endpoint->transferType;
    out->maxPacketSize = endpoint->maxPacketSize;
    out->interval = 0;
    return kIOReturnSuccess;
}

IOReturn SimBusCore::writePipe(io_service_t id, const void *client, uint8_t pipeRef, const void *buf,
                               uint32_t size, uint32_t noDataTimeout, uint32_t completionTimeout)
{
    if (size > 0 && !buf)
        return kIOReturnBadArgument;
    Target target;
    if (const IOReturn found = lookUp(id, &target); found != kIOReturnSuccess)
        return found;
    const SimInterface *interface = target.service->interface();
    const SimEndpoint *endpoint = interface ? endpointForPipe(*interface, pipeRef) : nullptr;
    if (!endpoint || (endpoint->address & 0x80))
        return kIOReturnBadArgument;
    {
        std::lock_guard lock(m_mutex);
        if (const IOReturn owned = ownedByLocked(*target.service, client); owned != kIOReturnSuccess)
            return owned;  // transfers need the interface open through this client
    }
    if (const auto failure = m_faults->takeFailure(SimOperation::WritePipe, target.location))
        return *failure;
    auto bound = transferBound(noDataTimeout, completionTimeout);
    if (const IOReturn slow = transferLatency(target, SimOperation::WritePipe, &bound); slow != kIOReturnSuccess)
        return slow;

    const QByteArray data(static_cast<const char *>(buf), static_cast<qsizetype>(size));
    // The device's answer stands even when it left during the call: a printer that restarts on a
    // command has still taken that command.
    return target.device->bulkOut(endpoint->address, data);
}

IOReturn SimBusCore::readPipe(io_service_t id, const void *client, uint8_t pipeRef, void *buf, uint32_t *size,
                              uint32_t noDataTimeout, uint32_t completionTimeout)
{
    if (!size || (*size > 0 && !buf))
        return kIOReturnBadArgument;
    const uint32_t capacity = *size;
    *size = 0;
    Target target;
    if (const IOReturn found = lookUp(id, &target); found != kIOReturnSuccess)
        return found;
    const SimInterface *interface = target.service->interface();
    const SimEndpoint *endpoint = interface ? endpointForPipe(*interface, pipeRef) : nullptr;
    if (!endpoint || !(endpoint->address & 0x80))
        return kIOReturnBadArgument;
    {
        std::lock_guard lock(m_mutex);
        if (const IOReturn owned = ownedByLocked(*target.service, client); owned != kIOReturnSuccess)
            return owned;
    }
    if (const auto failure = m_faults->takeFailure(SimOperation::ReadPipe, target.location))
        return *failure;
    auto bound = transferBound(noDataTimeout, completionTimeout);
    if (const IOReturn slow = transferLatency(target, SimOperation::ReadPipe, &bound); slow != kIOReturnSuccess)
        return slow;

    QByteArray data;
    const IOReturn result =
        target.device->bulkIn(endpoint->address, capacity, bound.value_or(kUnboundedWait), &data);
    if (result != kIOReturnSuccess)
        return result;
    const uint32_t received = static_cast<uint32_t>(std::min<qsizetype>(data.size(), capacity));
    if (received > 0)
        std::memcpy(buf, data.constData(), received);
    *size = received;
    // A device that sends more than was asked for overruns the buffer; the caller keeps what fitted.
    return static_cast<uint32_t>(data.size()) > capacity ? kIOReturnOverrun : kIOReturnSuccess;
}

IOReturn SimBusCore::controlRequest(io_service_t id, SimOperation op, uint8_t pipeRef, UsbDevRequest &request)
{
    request.wLenDone = 0;
    if (pipeRef != 0)
        return kIOReturnBadArgument;  // the simulated devices have no control endpoint besides pipe 0
    if (request.wLength > 0 && !request.pData)
        return kIOReturnBadArgument;
    Target target;
    if (const IOReturn found = lookUp(id, &target); found != kIOReturnSuccess)
        return found;
    if (const auto failure = m_faults->takeFailure(op, target.location))
        return *failure;
    auto bound = transferBound(request.noDataTimeout, request.completionTimeout);
    if (const IOReturn slow = transferLatency(target, op, &bound); slow != kIOReturnSuccess)
        return slow;

    const SimSetupPacket setup{request.bmRequestType, request.bRequest, request.wValue, request.wIndex,
                               request.wLength};
    const bool deviceToHost = request.bmRequestType & 0x80;
    QByteArray data;
    if (!deviceToHost)
        data = QByteArray(static_cast<const char *>(request.pData), request.wLength);
    const IOReturn result = target.device->controlRequest(setup, &data);
    if (result != kIOReturnSuccess)
        return result;
    if (deviceToHost) {
        // Never more than wLength, whatever the device put in its answer.
        const uint32_t done = static_cast<uint32_t>(std::min<qsizetype>(data.size(), request.wLength));
        if (done > 0)
            std::memcpy(request.pData, data.constData(), done);
        request.wLenDone = done;
    } else {
        request.wLenDone = request.wLength;
    }
    return kIOReturnSuccess;
}

// --- device operations -----------------------------------------------------------------------------

IOReturn SimBusCore::resetDevice(io_service_t id, const void *client)
{
    Target target;
    if (const IOReturn found = lookUp(id, &target); found != kIOReturnSuccess)
        return found;
    {
        std::lock_guard lock(m_mutex);
        if (const IOReturn owned = ownedByLocked(*target.service, client); owned != kIOReturnSuccess)
            return owned;  // a reset needs the device open through this client
    }
    return injectedFailureOrLatency(target, SimOperation::ResetDevice);
}

IOReturn SimBusCore::reEnumerate(io_service_t id, const void *client)
{
    Target target;
    if (const IOReturn found = lookUp(id, &target); found != kIOReturnSuccess)
        return found;
    milliseconds downTime;
    {
        std::lock_guard lock(m_mutex);
        if (const IOReturn owned = ownedByLocked(*target.service, client); owned != kIOReturnSuccess)
            return owned;
        downTime = m_reEnumerateDownTime;
    }
    if (const IOReturn injected = injectedFailureOrLatency(target, SimOperation::ReEnumerate);
        injected != kIOReturnSuccess)
        return injected;
    return restart(target.location, downTime) ? kIOReturnSuccess : kIOReturnNoDevice;
}
