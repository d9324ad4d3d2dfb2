// The operations the simulated bus's user-clients call: look-up, injected failures and latency,
// ownership, pipes and transfers, and the device operations. The devices and the registry are in
// SimBusCore.cpp.

#include "platform/usb/sim/SimBusCore.h"

#include "platform/usb/UsbServiceCore.h"
#include "platform/usb/sim/SimFaults.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

using std::chrono::milliseconds;

namespace {

// A transfer is bounded by the smaller of its two time-outs; 0 means "no bound" for that one, as on
// the platform. With neither, the wait still ends when the device leaves or the bus goes away; the
// device model is handed the largest time-out a 32-bit field can carry.
std::optional<milliseconds> transferBound(uint32_t noDataTimeout, uint32_t completionTimeout)
{
    // Both time-outs set: the smaller wins, e.g. noDataTimeout 500 and completionTimeout 2000 give
    // a 500 ms bound; 0 and 2000 give 2000 ms; 0 and 0 give no bound at all.
    if (noDataTimeout && completionTimeout)
        return milliseconds(std::min(noDataTimeout, completionTimeout));
    if (noDataTimeout)
        return milliseconds(noDataTimeout);
    if (completionTimeout)
        return milliseconds(completionTimeout);
    return std::nullopt;
}

// Handed to the device model when a read has no bound: 4294967295 ms, a little under 50 days, the
// largest value a 32-bit time-out field can carry.
constexpr milliseconds kUnboundedWait(std::numeric_limits<uint32_t>::max());

// Pipe references are 1-based over the interface's endpoints, with pipe 0 being the control pipe,
// so pipeRef 2 picks endpoints[1]; 0 or anything past the last endpoint yields nullptr, which
// every caller turns into kIOReturnBadArgument.
const SimEndpoint *endpointForPipe(const SimInterface &interface, uint8_t pipeRef)
{
    if (pipeRef == 0 || pipeRef > interface.endpoints.size())
        return nullptr;
    return &interface.endpoints[pipeRef - 1];
}

}  // namespace

// --- operation plumbing ----------------------------------------------------------------------------

IOReturn SimBusCore::lookUp(io_service_t id, Target *target) const
{
    // Only the id is resolved here; the Service and device pointers copied into the target stay
    // valid after the lock is released because they are shared pointers, even if the device leaves
    // meanwhile.
    std::lock_guard lock(m_mutex);
    const auto it = m_services.find(id);
    // An id the registry does not know is a bad argument; one it knows but whose service is no
    // longer alive, or any known id once the bus has shut down, answers kIOReturnNoDevice.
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
    // Any client other than the recorded owner gets kIOReturnError, including when nobody holds
    // the service open.
    return service.owner == client ? kIOReturnSuccess : kIOReturnError;
}

bool SimBusCore::waitWhileAlive(const Service &service, milliseconds duration)
{
    std::unique_lock lock(m_mutex);
    // A zero or negative duration skips the wait and only reports the current state; otherwise the
    // wait ends early when m_changed is signalled and the service has died or the bus shut down.
    if (duration.count() > 0)
        m_changed.wait_for(lock, duration, [&] { return m_shutDown || !service.alive; });
    // True only when the service survived the whole wait, so callers map false to
    // kIOReturnNoDevice.
    return service.alive && !m_shutDown;
}

IOReturn SimBusCore::injectedFailureOrLatency(const Target &target, SimOperation op)
{
    // An injected failure is taken (consumed) for this operation and location first, so a failing
    // call returns at once without also paying the configured latency.
    if (const auto failure = m_faults->takeFailure(op, target.location))
        return *failure;
    if (!waitWhileAlive(*target.service, m_faults->latency(op)))
        return kIOReturnNoDevice;
    return kIOReturnSuccess;
}

IOReturn SimBusCore::transferLatency(const Target &target, SimOperation op, std::optional<milliseconds> *bound)
{
    const milliseconds latency = m_faults->latency(op);
    // A latency at or above the bound means the call waits out the bound and times out; e.g. bound
    // 100 ms with latency 150 ms waits 100 ms and answers kIOReturnTimeout.
    if (*bound && latency >= **bound) {
        // The device is slower than the caller is willing to wait.
        return waitWhileAlive(*target.service, **bound) ? kIOReturnTimeout : kIOReturnNoDevice;
    }
    if (!waitWhileAlive(*target.service, latency))
        return kIOReturnNoDevice;
    // What remains of the bound goes on to the device: bound 100 ms with latency 30 ms waits 30 ms
    // and leaves 70 ms for the transfer itself.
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
    // A client query goes through the same look-up, failure and latency path as any other checked
    // operation, keyed by the operation passed in.
    return checkOperation(service, op);
}

IOReturn SimBusCore::readIdentity(io_service_t id, SimOperation op, uint32_t *out)
{
    Target target;
    if (const IOReturn found = lookUp(id, &target); found != kIOReturnSuccess)
        return found;
    // Failure and latency are applied before the switch, so an operation the switch does not
    // handle still pays them before answering kIOReturnBadArgument.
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
    // The interface fields read 0 on a device service, which has no interface.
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
        // The notice is queued before faults and latency are applied, so a refused, failed or
        // timed-out attempt is still announced; it is posted under the lock so it keeps its place
        // among the other notices.
        m_notices->postInterest(id, kIOMessageServiceIsAttemptingOpen);
    }
    if (const IOReturn injected = injectedFailureOrLatency(target, op); injected != kIOReturnSuccess)
        return injected;

    // The lock was released during the latency, so the service may have died or been taken
    // meanwhile; both are checked again here.
    std::lock_guard lock(m_mutex);
    Service &service = *target.service;
    if (!service.alive || m_shutDown)
        return kIOReturnNoDevice;
    // A hold by another application refuses every client, even one that already owns the service.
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
        // Ownership is checked before the fault store is consulted, so a close by a non-owner
        // neither consumes an injected failure nor waits.
        if (const IOReturn owned = ownedByLocked(*target.service, client); owned != kIOReturnSuccess)
            return owned;
    }
    if (const IOReturn injected = injectedFailureOrLatency(target, op); injected != kIOReturnSuccess)
        return injected;

    std::lock_guard lock(m_mutex);
    Service &service = *target.service;
    // Checked again after the latency, during which the lock was not held.
    if (!service.alive || m_shutDown)
        return kIOReturnNoDevice;
    if (service.owner != client)
        return kIOReturnError;
    service.owner = nullptr;
    // The closed notice is queued before the grant, so any notice the waiting application's
    // takeover adds comes after it.
    m_notices->postInterest(id, kIOMessageServiceWasClosed);
    grantWaitingOtherLocked(service);
    return kIOReturnSuccess;
}

// Clears the client's ownership without faults or latency; ownership is dropped even on a dead
// service, but notices and a waiting application's takeover only happen while the service is alive
// and the bus is up.
void SimBusCore::releaseClient(io_service_t id, const void *client)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_services.find(id);
    if (it == m_services.end() || it->second->owner != client)
        return;
    it->second->owner = nullptr;
    if (it->second->alive && !m_shutDown) {
        m_notices->postInterest(id, kIOMessageServiceWasClosed);
        grantWaitingOtherLocked(*it->second);
    }
}

// --- pipes and transfers ---------------------------------------------------------------------------

IOReturn SimBusCore::numEndpoints(io_service_t id, uint8_t *out)
{
    if (!out)
        return kIOReturnBadArgument;
    Target target;
    if (const IOReturn found = lookUp(id, &target); found != kIOReturnSuccess)
        return found;
    // Faults and latency are applied before the interface check, so a device service pays them and
    // then answers kIOReturnBadArgument.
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
    // Bit 7 of the endpoint address gives the direction and its low four bits the number, e.g.
    // address 0x81 is IN endpoint 1; the interval is always reported as 0.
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
    // An empty write may pass a null buffer; a non-empty one may not.
    if (size > 0 && !buf)
        return kIOReturnBadArgument;
    Target target;
    if (const IOReturn found = lookUp(id, &target); found != kIOReturnSuccess)
        return found;
    const SimInterface *interface = target.service->interface();
    const SimEndpoint *endpoint = interface ? endpointForPipe(*interface, pipeRef) : nullptr;
    // Writes are refused on IN endpoints (bit 7 set) and on services with no interface, before
    // ownership is checked.
    if (!endpoint || (endpoint->address & 0x80))
        return kIOReturnBadArgument;
    {
        std::lock_guard lock(m_mutex);
        if (const IOReturn owned = ownedByLocked(*target.service, client); owned != kIOReturnSuccess)
            return owned;  // transfers need the interface open through this client
    }
    // Failure, then latency against the bound; the remaining bound is not passed to bulkOut, which
    // takes only the endpoint and the data.
    if (const auto failure = m_faults->takeFailure(SimOperation::WritePipe, target.location))
        return *failure;
    auto bound = transferBound(noDataTimeout, completionTimeout);
    if (const IOReturn slow = transferLatency(target, SimOperation::WritePipe, &bound); slow != kIOReturnSuccess)
        return slow;

    {
        // Counted for another application waiting at the location (otherClientWaits).
        std::lock_guard lock(m_mutex);
        // Only locations that already have a log are counted; the count is taken after the latency
        // and before the device answers, so a transfer the device rejects still counts.
        if (const auto log = m_otherClientLogs.find(target.location); log != m_otherClientLogs.end())
            ++log->second.bulkOutTransfers;
    }
    // The bytes are copied into a QByteArray before the call, so the device keeps no reference to
    // the caller's buffer.
    const QByteArray data(static_cast<const char *>(buf), static_cast<qsizetype>(size));
    // The device's answer stands even when it left during the call: a printer that restarts on a
    // command has still taken that command.
    return target.device->bulkOut(endpoint->address, data);
}

IOReturn SimBusCore::readPipe(io_service_t id, const void *client, uint8_t pipeRef, void *buf, uint32_t *size,
                              uint32_t noDataTimeout, uint32_t completionTimeout)
{
    // A null size pointer is a bad argument; a null buffer is allowed only when zero bytes are
    // asked for.
    if (!size || (*size > 0 && !buf))
        return kIOReturnBadArgument;
    const uint32_t capacity = *size;
    *size = 0;
    Target target;
    if (const IOReturn found = lookUp(id, &target); found != kIOReturnSuccess)
        return found;
    const SimInterface *interface = target.service->interface();
    const SimEndpoint *endpoint = interface ? endpointForPipe(*interface, pipeRef) : nullptr;
    // Reads are refused on OUT endpoints and on services with no interface.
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
    // At most capacity bytes are copied, e.g. capacity 64 and a 100-byte answer copy 64, set *size
    // to 64 and return kIOReturnOverrun.
    const uint32_t received = static_cast<uint32_t>(std::min<qsizetype>(data.size(), capacity));
    if (received > 0)
        std::memcpy(buf, data.constData(), received);
    *size = received;
    // A device that sends more than was asked for overruns the buffer; the caller keeps what fitted.
    return static_cast<uint32_t>(data.size()) > capacity ? kIOReturnOverrun : kIOReturnSuccess;
}

IOReturn SimBusCore::controlRequest(io_service_t id, SimOperation op, uint8_t pipeRef, UsbDevRequest &request)
{
    // Zeroed first so every failure reports no bytes done.
    request.wLenDone = 0;
    if (pipeRef != 0)
        return kIOReturnBadArgument;  // the simulated devices have no control endpoint besides pipe 0
    // A data stage needs a buffer; a request with wLength 0 may leave pData null. No ownership is
    // required for control requests.
    if (request.wLength > 0 && !request.pData)
        return kIOReturnBadArgument;
    Target target;
    if (const IOReturn found = lookUp(id, &target); found != kIOReturnSuccess)
        return found;
    // Unlike the other checked operations, the latency here is measured against the request's own
    // time-outs, so a slow device can time out.
    if (const auto failure = m_faults->takeFailure(op, target.location))
        return *failure;
    auto bound = transferBound(request.noDataTimeout, request.completionTimeout);
    if (const IOReturn slow = transferLatency(target, op, &bound); slow != kIOReturnSuccess)
        return slow;

    const SimSetupPacket setup{request.bmRequestType, request.bRequest, request.wValue, request.wIndex,
                               request.wLength};
    // Bit 7 of bmRequestType set means device-to-host: the buffer is filled from the device's
    // answer; otherwise wLength bytes from pData are sent to the device.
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
        // A host-to-device request that succeeds reports its whole wLength as done.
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
    // After the ownership check, a reset only applies injected failures and latency; the device is
    // not called.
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
        // The down time is read under the lock, as setReEnumerateDownTime may change it from
        // another thread.
        downTime = m_reEnumerateDownTime;
    }
    if (const IOReturn injected = injectedFailureOrLatency(target, SimOperation::ReEnumerate);
        injected != kIOReturnSuccess)
        return injected;
    // The device restarts at its location after the down time; restart answering false, as when
    // the device left during the latency, maps to kIOReturnNoDevice.
    return restart(target.location, downTime) ? kIOReturnSuccess : kIOReturnNoDevice;
}
