/*
 * Groups the interface services the printer code is handed into numbered arrivals, one per device
 * service, so that a capture can name each printer by a number. sawService keeps m_present from
 * matched and terminated notifications. learn describes an interface through the wrapped bus with
 * the lock released, then files it under m_byInterface and m_byDevice. interfaceTarget and
 * deviceTarget map later calls to an arrival number, and noteRead keeps successful idempotent
 * reads in asRead or m_pendingReads, so an arrival line written later still carries them. Every
 * event is built under m_mutex and written only after the mutex is released.
 */
#include "platform/usb/capture/RecorderCore.h"

#include "platform/usb/capture/CaptureWriter.h"

#include <optional>

namespace {

// The answers a device gave are kept only up to this many per arrival.
constexpr size_t kMaxReadsKept = size_t(kCaptureMaxAsRead);

}  // namespace

// Once the pointer is null, describe returns false, so no new arrival is made; arrivals already
// filed still answer lookups.
void RecorderCore::forgetBus()
{
    std::lock_guard lock(m_mutex);
    m_inner = nullptr;
}

// Hands back a copy of the shared pointer, so the caller keeps the writer alive even if setCapture
// replaces it meanwhile.
std::shared_ptr<CaptureWriter> RecorderCore::capture() const
{
    std::lock_guard lock(m_mutex);
    return m_writer;
}

// announced means "written to the current capture", so each arrival filed by device is cleared and
// will be written again to a new writer. m_present is copied so that learn, which locks and calls
// the bus, runs with the lock released.
void RecorderCore::setCapture(std::shared_ptr<CaptureWriter> writer)
{
    std::set<io_service_t> present;
    {
        std::lock_guard lock(m_mutex);
        m_writer = writer;
        for (auto &[device, arrival] : m_byDevice)
            arrival->announced = false;
        present = m_present;
    }
    // Clearing the capture only resets the flags.
    if (!writer)
        return;
    // The printers already attached begin the capture, with what was read from them so far.
    for (const io_service_t service : present)
        learn(service, writer);
}

// Goes through m_inner, the wrapped bus itself, so describing a printer is never recorded as
// traffic. The pointer is copied under the lock and used after the lock is released, because the
// lock is never held while the bus is called.
bool RecorderCore::describe(io_service_t interfaceService, CaptureDevice *device, CaptureInterface *interface,
                            io_service_t *deviceService) const
{
    UsbBus *bus = nullptr;
    {
        std::lock_guard lock(m_mutex);
        bus = m_inner;
    }
    if (!bus)
        return false;
    std::unique_ptr<UsbPlugIn> plugIn;
    std::shared_ptr<UsbInterface> client;
    if (bus->createPlugInInterface(interfaceService, UsbUserClientType::Interface, &plugIn) != kIOReturnSuccess
        || !plugIn || plugIn->queryInterface(&client) != kIOReturnSuccess || !client)
        return false;
    // What cannot be read stays 0: the arrival is still worth recording.
    client->deviceVendor(&device->vendorId);
    client->deviceProduct(&device->productId);
    client->deviceReleaseNumber(&device->releaseNumber);
    client->locationID(&device->location);
    client->configurationValue(&device->configurationValue);
    client->interfaceNumber(&interface->number);
    client->alternateSetting(&interface->alternateSetting);
    client->interfaceClass(&interface->interfaceClass);
    client->interfaceSubClass(&interface->interfaceSubClass);
    client->interfaceProtocol(&interface->interfaceProtocol);
    uint8_t endpoints = 0;
    if (client->numEndpoints(&endpoints) == kIOReturnSuccess) {
        // Pipe references start at 1 and are capped at kCaptureMaxEndpoints. An endpoint whose
        // properties fail is still pushed with its defaults, so that endpoints[pipeRef - 1] in
        // interfaceTarget stays aligned with the pipe.
        for (uint8_t pipe = 1; pipe <= endpoints && pipe <= kCaptureMaxEndpoints; ++pipe) {
            UsbPipeProperties properties;
            CaptureEndpoint endpoint;
            if (client->pipeProperties(pipe, &properties) == kIOReturnSuccess) {
                // Low four bits are the endpoint number, with 0x80 added for IN: endpoint 2 IN
                // gives 0x82, endpoint 1 OUT gives 0x01.
                endpoint.address = uint8_t((properties.number & 0x0F) | (properties.direction == kUsbIn ? 0x80 : 0));
                endpoint.transferType = properties.transferType;
                endpoint.maxPacketSize = properties.maxPacketSize;
            }
            interface->endpoints.push_back(endpoint);
        }
    }
    // A 0 device service means the interface cannot be grouped with its siblings and the string
    // indices stay 0.
    if (client->device(deviceService) != kIOReturnSuccess)
        *deviceService = 0;

    std::unique_ptr<UsbPlugIn> devicePlugIn;
    std::shared_ptr<UsbDevice> deviceClient;
    if (*deviceService
        && bus->createPlugInInterface(*deviceService, UsbUserClientType::Device, &devicePlugIn) == kIOReturnSuccess
        && devicePlugIn && devicePlugIn->queryDevice(&deviceClient) == kIOReturnSuccess && deviceClient) {
        deviceClient->manufacturerStringIndex(&device->manufacturerStringIndex);
        deviceClient->productStringIndex(&device->productStringIndex);
        deviceClient->serialNumberStringIndex(&device->serialNumberStringIndex);
    }
    return true;
}

// Needs m_mutex held, since it reads asRead. The setup keys are stored as bytes and turned back
// into CaptureSetup here.
CaptureEvent RecorderCore::arrivalEventLocked(const Arrival &arrival, double time) const
{
    CaptureEvent event;
    event.kind = CaptureEventKind::Arrival;
    event.time = time;
    event.device = arrival.number;
    event.arrival = arrival.device;
    for (const auto &[setup, data] : arrival.asRead)
        event.arrival.asRead.emplace_back(CaptureSetup::fromBytes(setup), data);
    return event;
}

// First phase: an interface that has already been described is returned at once. It is announced
// only when the given writer is still current and the arrival is neither written yet nor departed.
std::shared_ptr<RecorderCore::Arrival> RecorderCore::learn(io_service_t interfaceService,
                                                           const std::shared_ptr<CaptureWriter> &writer)
{
    {
        std::shared_ptr<Arrival> arrival;
        std::optional<CaptureEvent> announcement;
        {
            std::lock_guard lock(m_mutex);
            if (const auto known = m_byInterface.find(interfaceService); known != m_byInterface.end()) {
                arrival = known->second;
                if (writer && m_writer == writer && !arrival->announced && !arrival->departed) {
                    arrival->announced = true;
                    announcement = arrivalEventLocked(*arrival, writer->now());
                }
            }
        }
        if (announcement)
            writer->write(*announcement);
        if (arrival)
            return arrival;
    }
    // With no capture nothing is described, so outside a capture an interface is only noted in
    // m_present.
    if (!writer)
        return nullptr;  // described only while a capture is written

    CaptureDevice device;
    CaptureInterface interface;
    io_service_t deviceService = 0;
    if (!describe(interfaceService, &device, &interface, &deviceService))
        return nullptr;

    std::vector<CaptureEvent> events;
    std::shared_ptr<Arrival> arrival;
    {
        std::lock_guard lock(m_mutex);
        // The lock was released during describe; if another thread filed the interface meanwhile,
        // its arrival wins and this description is dropped.
        if (const auto known = m_byInterface.find(interfaceService); known != m_byInterface.end())
            return known->second;  // described meanwhile on another thread
        const auto sameDevice = deviceService ? m_byDevice.find(deviceService) : m_byDevice.end();
        // An unknown or 0 device service, or one whose earlier arrival departed, starts a new
        // arrival with the next number, so a printer that comes back counts as a new arrival.
        const bool newArrival = sameDevice == m_byDevice.end() || sameDevice->second->departed;
        if (newArrival) {
            arrival = std::make_shared<Arrival>();
            arrival->number = m_nextArrival++;
            arrival->deviceService = deviceService;
            arrival->device = device;
            if (deviceService)
                m_byDevice[deviceService] = arrival;
        } else {
            arrival = sameDevice->second;
        }
        // The index is the size before the push, so it names the element added next. For example,
        // with two interfaces filed, this one becomes index 2. A new arrival's list is replaced by
        // this interface alone.
        arrival->interfaces[interfaceService] = arrival->device.interfaces.size();
        if (!newArrival)
            arrival->device.interfaces.push_back(interface);
        else
            arrival->device.interfaces = {interface};
        // Reads made before the description move into the arrival, up to kMaxReadsKept entries.
        if (const auto pending = m_pendingReads.find(interfaceService); pending != m_pendingReads.end()) {
            for (const auto &[setup, data] : pending->second) {
                if (arrival->asRead.size() < kMaxReadsKept)
                    arrival->asRead[setup] = data;
            }
            m_pendingReads.erase(pending);
        }
        m_byInterface[interfaceService] = arrival;
        // Also one the printer code reached without a notification seen here: its termination ends it.
        m_present.insert(interfaceService);
        // Nothing is written if the capture changed during describe. Otherwise the whole arrival
        // is written the first time for this capture, or an Interface event is written when the
        // arrival was already written and merely gains an interface.
        const bool writing = m_writer == writer;
        if (writing && !arrival->announced) {
            arrival->announced = true;
            events.push_back(arrivalEventLocked(*arrival, writer->now()));
        } else if (writing && !newArrival) {
            CaptureEvent added;
            added.kind = CaptureEventKind::Interface;
            added.time = writer->now();
            added.device = arrival->number;
            added.interface = interface;
            events.push_back(added);
        }
    }
    for (const CaptureEvent &event : events)
        writer->write(event);
    return arrival;
}

// Matched services are deduplicated through m_present and then learned, which describes them only
// while a capture runs.
void RecorderCore::sawService(UsbNotificationKind kind, io_service_t interfaceService)
{
    if (kind == UsbNotificationKind::Matched) {
        std::shared_ptr<CaptureWriter> writer;
        {
            std::lock_guard lock(m_mutex);
            // A walk that starts over (reset) hands out services already seen.
            if (!m_present.insert(interfaceService).second)
                return;
            writer = m_writer;
        }
        learn(interfaceService, writer);
        return;
    }

    // A termination for a service never seen is ignored. The arrival departs only when its last
    // live interface goes. It leaves m_byDevice only if it is still that device's entry, and a
    // Departure is written only to a capture that announced it.
    std::shared_ptr<CaptureWriter> writer;
    CaptureEvent departure;
    {
        std::lock_guard lock(m_mutex);
        if (m_present.erase(interfaceService) == 0)
            return;
        m_pendingReads.erase(interfaceService);
        const auto known = m_byInterface.find(interfaceService);
        if (known == m_byInterface.end())
            return;
        const std::shared_ptr<Arrival> arrival = known->second;
        m_byInterface.erase(known);
        arrival->interfaces.erase(interfaceService);
        if (!arrival->interfaces.empty() || arrival->departed)
            return;
        arrival->departed = true;
        if (m_byDevice.count(arrival->deviceService) && m_byDevice[arrival->deviceService] == arrival)
            m_byDevice.erase(arrival->deviceService);
        if (!m_writer || !arrival->announced)
            return;
        writer = m_writer;
        departure.kind = CaptureEventKind::Departure;
        departure.time = writer->now();
        departure.device = arrival->number;
    }
    writer->write(departure);
}

// With no capture there is nothing to record, so no lookup or description is done.
std::shared_ptr<CaptureWriter> RecorderCore::interfaceTarget(io_service_t interfaceService, uint8_t pipeRef,
                                                             Target *target)
{
    std::shared_ptr<CaptureWriter> writer = capture();
    if (!writer)
        return nullptr;
    std::shared_ptr<Arrival> arrival;
    {
        std::lock_guard lock(m_mutex);
        if (const auto known = m_byInterface.find(interfaceService); known != m_byInterface.end())
            arrival = known->second;
    }
    // An interface the printer code reached without a notification this recorder saw, or one present
    // since before the capture began and not yet written.
    if (!arrival || !arrival->announced)
        arrival = learn(interfaceService, writer);
    if (!arrival)
        return nullptr;
    std::lock_guard lock(m_mutex);
    // target->endpoint keeps its 0 for pipe 0 (control) and for a pipe beyond the described
    // endpoints; pipe 1 maps to endpoints[0].
    target->arrival = arrival->number;
    if (pipeRef > 0) {
        const auto index = arrival->interfaces.find(interfaceService);
        if (index != arrival->interfaces.end()) {
            const auto &endpoints = arrival->device.interfaces.at(index->second).endpoints;
            if (pipeRef <= endpoints.size())
                target->endpoint = endpoints[pipeRef - 1].address;
        }
    }
    return writer;
}

// Never describes: a device request is recorded only once an interface of its device has been
// announced to the current capture.
std::shared_ptr<CaptureWriter> RecorderCore::deviceTarget(io_service_t deviceService, Target *target)
{
    std::lock_guard lock(m_mutex);
    if (!m_writer)
        return nullptr;
    const auto known = m_byDevice.find(deviceService);
    if (known == m_byDevice.end() || !known->second->announced)
        return nullptr;
    target->arrival = known->second->number;
    return m_writer;
}

// Keyed by the setup bytes, so repeating a request replaces its earlier answer even at the cap; a
// new key past kMaxReadsKept is dropped.
void RecorderCore::noteRead(io_service_t service, bool isDeviceService, const CaptureSetup &setup,
                            const QByteArray &data)
{
    const QByteArray key = setup.toBytes();
    std::lock_guard lock(m_mutex);
    if (isDeviceService) {
        if (const auto known = m_byDevice.find(service); known != m_byDevice.end()) {
            auto &reads = known->second->asRead;
            if (reads.size() < kMaxReadsKept || reads.count(key))
                reads[key] = data;
        }
        return;
    }
    if (const auto known = m_byInterface.find(service); known != m_byInterface.end()) {
        auto &reads = known->second->asRead;
        if (reads.size() < kMaxReadsKept || reads.count(key))
            reads[key] = data;
        return;
    }
    // Reads on an interface not described yet are parked in m_pendingReads until learn files them,
    // but only while the service is present; any other read is dropped.
    if (!m_present.count(service))
        return;
    auto &reads = m_pendingReads[service];
    if (reads.size() < kMaxReadsKept || reads.count(key))
        reads[key] = data;
}
