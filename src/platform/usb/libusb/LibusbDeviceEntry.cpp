/*
 * Builds and serves a device entry. inspect() reads the device and configuration descriptors
 * libusb has cached, works out the location id and port path, and records each interface's default
 * alternate setting with its pipes. The bus then gives the entry consecutive service ids through
 * assignServices(). Handles are opened on demand by openHandle(), and the reservation methods
 * track under m_mutex which of this process's clients holds the device and each interface number.
 */
#include "platform/usb/libusb/LibusbDeviceEntry.h"

#include "diagnostics/LogLine.h"
#include "platform/usb/libusb/LibusbContext.h"
#include "platform/usb/libusb/LibusbErrors.h"
#include "platform/usb/libusb/LibusbLocation.h"

#include <algorithm>

namespace {

LibusbInterfaceInfo describeInterface(const libusb_interface_descriptor &descriptor)
{
    LibusbInterfaceInfo info;
    info.number = descriptor.bInterfaceNumber;
    info.alternateSetting = descriptor.bAlternateSetting;
    info.interfaceClass = descriptor.bInterfaceClass;
    info.interfaceSubClass = descriptor.bInterfaceSubClass;
    info.interfaceProtocol = descriptor.bInterfaceProtocol;
    // Pipe i+1 and endpointAddresses[i] describe the same endpoint, in descriptor order.
    for (int e = 0; e < descriptor.bNumEndpoints; ++e) {
        const libusb_endpoint_descriptor &endpoint = descriptor.endpoint[e];
        UsbPipeProperties pipe;
        // Bit 7 of the address gives the direction and bits 0–3 the number, so 0x81 is In endpoint
        // 1.
        pipe.direction = (endpoint.bEndpointAddress & LIBUSB_ENDPOINT_IN) ? kUsbIn : kUsbOut;
        pipe.number = endpoint.bEndpointAddress & 0x0F;
        // The low two attribute bits are the transfer type; the low 11 bits of wMaxPacketSize are
        // the packet size, and the bits above them hold the high-bandwidth multiplier USB 2.0
        // adds.
        pipe.transferType = endpoint.bmAttributes & 0x03;
        pipe.maxPacketSize = endpoint.wMaxPacketSize & 0x07FF;
        pipe.interval = endpoint.bInterval;
        info.pipes.push_back(pipe);
        info.endpointAddresses.push_back(endpoint.bEndpointAddress);
    }
    return info;
}

}  // namespace

// The entry holds its own device reference, dropped in the destructor, so libusb keeps the device
// while the entry lives.
LibusbDeviceEntry::LibusbDeviceEntry(std::shared_ptr<LibusbContext> context, libusb_device *device)
    : m_context(std::move(context))
    , m_device(libusb_ref_device(device))
{
}

LibusbDeviceEntry::~LibusbDeviceEntry()
{
    libusb_unref_device(m_device);
}

std::shared_ptr<LibusbDeviceEntry> LibusbDeviceEntry::inspect(std::shared_ptr<LibusbContext> context,
                                                              libusb_device *device, QString *failure)
{
    // Made before any check, so on failure the returned nullptr destroys it and its reference goes
    // with it.
    std::shared_ptr<LibusbDeviceEntry> entry(new LibusbDeviceEntry(std::move(context), device));
    int result = libusb_get_device_descriptor(device, &entry->m_descriptor);
    if (result != LIBUSB_SUCCESS) {
        *failure = QStringLiteral("no device descriptor (%1)").arg(libusbErrorName(result));
        return nullptr;
    }

    uint8_t ports[8] = {};
    // A negative result, such as a chain deeper than 8 ports, counts as depth 0 and leaves a
    // location of the bus alone.
    const int depth = std::max(0, libusb_get_port_numbers(device, ports, sizeof ports));
    const uint8_t bus = libusb_get_bus_number(device);
    entry->m_locationId = usbLocationId(bus, ports, depth);
    entry->m_portPath = usbPortPathText(bus, ports, depth);

    // The active configuration is the one the interfaces live in; an unconfigured device is
    // described by its first configuration, which is the one a printer is used in.
    libusb_config_descriptor *config = nullptr;
    result = libusb_get_active_config_descriptor(device, &config);
    if (result != LIBUSB_SUCCESS)
        result = libusb_get_config_descriptor(device, 0, &config);
    // Failing both reads leaves configurationValue at 0 and the entry with no interfaces.
    if (result != LIBUSB_SUCCESS || !config) {
        // A device without a readable configuration still gets its device service.
        return entry;
    }
    entry->m_configurationValue = config->bConfigurationValue;
    for (int i = 0; i < config->bNumInterfaces; ++i) {
        // An interface with no alternate settings is skipped, so interfaces() can be shorter than
        // bNumInterfaces while service ids stay consecutive.
        const libusb_interface &interface = config->interface[i];
        // The service stands for the interface in its default alternate setting, like on the
        // platform the printer code was written for.
        if (interface.num_altsetting > 0)
            entry->m_interfaces.push_back(describeInterface(interface.altsetting[0]));
    }
    libusb_free_config_descriptor(config);
    return entry;
}

void LibusbDeviceEntry::assignServices(io_service_t deviceService, io_service_t firstInterfaceService)
{
    m_deviceService = deviceService;
    // Interfaces follow in their stored order: device service 10 with first interface service 11
    // and two interfaces gives them 11 and 12.
    io_service_t next = firstInterfaceService;
    for (LibusbInterfaceInfo &info : m_interfaces)
        info.service = next++;
}

libusb_context *LibusbDeviceEntry::context() const
{
    return m_context->get();
}

QString LibusbDeviceEntry::identityText() const
{
    // Vendor and product print as four lower-case hex digits, zero-padded.
    return QStringLiteral("%1:%2 at %3")
        .arg(m_descriptor.idVendor, 4, 16, QLatin1Char('0'))
        .arg(m_descriptor.idProduct, 4, 16, QLatin1Char('0'))
        .arg(m_portPath);
}

const LibusbInterfaceInfo *LibusbDeviceEntry::interfaceForService(io_service_t service) const
{
    // A linear search that returns nullptr for a service that is not one of this entry's
    // interfaces, including the device service.
    for (const LibusbInterfaceInfo &info : m_interfaces) {
        if (info.service == service)
            return &info;
    }
    return nullptr;
}

bool LibusbDeviceEntry::hasInterfaceOfClass(uint8_t interfaceClass) const
{
    return std::any_of(m_interfaces.begin(), m_interfaces.end(),
                       [&](const LibusbInterfaceInfo &info) { return info.interfaceClass == interfaceClass; });
}

IOReturn LibusbDeviceEntry::openHandle(libusb_device_handle **handle)
{
    *handle = nullptr;
    if (isGone())
        return kIOReturnNoDevice;
    const int result = libusb_open(m_device, handle);
    if (result == LIBUSB_SUCCESS)
        return kIOReturnSuccess;
    *handle = nullptr;
    // exchange() lets only the first permission failure log, and noteAccessProblemReported() can
    // set the flag in advance so none does.
    if (result == LIBUSB_ERROR_ACCESS && !m_accessLogged.exchange(true)) {
        logLine(LogLevel::Error, QStringLiteral("No permission to open the USB device %1. ").arg(identityText())
                                     + usbPermissionAdvice());
    }
    return ioReturnForLibusbError(result);
}

bool LibusbDeviceEntry::reserveInterface(uint8_t number, const void *owner)
{
    std::lock_guard lock(m_mutex);
    // One holder per interface number: the same owner asking again succeeds, and a different owner
    // is refused.
    for (const auto &[held, holder] : m_interfaceOwners) {
        if (held == number)
            return holder == owner;
    }
    m_interfaceOwners.emplace_back(number, owner);
    return true;
}

void LibusbDeviceEntry::unreserveInterface(uint8_t number, const void *owner)
{
    std::lock_guard lock(m_mutex);
    // Only the owner's own reservation is removed; another owner's hold on that number stays.
    std::erase_if(m_interfaceOwners, [&](const auto &held) { return held.first == number && held.second == owner; });
}

bool LibusbDeviceEntry::isInterfaceReserved(uint8_t number) const
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_interfaceOwners.begin(), m_interfaceOwners.end(),
                       [&](const auto &held) { return held.first == number; });
}

bool LibusbDeviceEntry::reserveDevice(const void *owner)
{
    std::lock_guard lock(m_mutex);
    // The same rule applies to the whole device: the reservation succeeds if it is free or already
    // this owner's.
    if (m_deviceOwner && m_deviceOwner != owner)
        return false;
    m_deviceOwner = owner;
    return true;
}

void LibusbDeviceEntry::unreserveDevice(const void *owner)
{
    std::lock_guard lock(m_mutex);
    if (m_deviceOwner == owner)
        m_deviceOwner = nullptr;
}
