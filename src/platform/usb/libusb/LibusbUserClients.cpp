#include "platform/usb/libusb/LibusbUserClients.h"

#include "diagnostics/LogLine.h"
#include "platform/usb/libusb/LibusbBusCore.h"
#include "platform/usb/libusb/LibusbErrors.h"
#include "platform/usb/libusb/LibusbTransfer.h"

void TurnTaker::take()
{
    std::unique_lock lock(m_mutex);
    m_free.wait(lock, [this] { return !m_taken; });
    m_taken = true;
}

void TurnTaker::give()
{
    {
        std::lock_guard lock(m_mutex);
        m_taken = false;
    }
    m_free.notify_one();
}

// ---- interface client ----

LibusbInterfaceClient::LibusbInterfaceClient(std::weak_ptr<LibusbBusCore> core,
                                             std::shared_ptr<LibusbDeviceEntry> entry, const LibusbInterfaceInfo &info)
    : m_core(std::move(core))
    , m_entry(std::move(entry))
    , m_info(info)
{
}

LibusbInterfaceClient::~LibusbInterfaceClient()
{
    // Letting go of an open interface closes it, as the platform does when its last reference goes.
    if (m_handle.isOpen())
        close();
}

IOReturn LibusbInterfaceClient::identity(UsbIdentityField field, uint32_t *out)
{
    // Read when the device arrived; it answers even after the device left, like the platform's cache.
    switch (field) {
    case UsbIdentityField::InterfaceClass: *out = m_info.interfaceClass; break;
    case UsbIdentityField::InterfaceSubClass: *out = m_info.interfaceSubClass; break;
    case UsbIdentityField::InterfaceProtocol: *out = m_info.interfaceProtocol; break;
    case UsbIdentityField::DeviceVendor: *out = m_entry->descriptor().idVendor; break;
    case UsbIdentityField::DeviceProduct: *out = m_entry->descriptor().idProduct; break;
    case UsbIdentityField::DeviceReleaseNumber: *out = m_entry->descriptor().bcdDevice; break;
    case UsbIdentityField::LocationID: *out = m_entry->locationId(); break;
    case UsbIdentityField::ConfigurationValue: *out = m_entry->configurationValue(); break;
    case UsbIdentityField::InterfaceNumber: *out = m_info.number; break;
    case UsbIdentityField::AlternateSetting: *out = m_info.alternateSetting; break;
    case UsbIdentityField::Device: *out = m_entry->deviceService(); break;
    }
    return kIOReturnSuccess;
}

void LibusbInterfaceClient::post(IOMessage message)
{
    if (auto core = m_core.lock())
        core->postInterest(m_info.service, message);
}

IOReturn LibusbInterfaceClient::openSeize()
{
    m_turns.take();
    bool heldElsewhere = false;
    const IOReturn result = trySeize(&heldElsewhere);
    m_turns.give();
    if (m_entry->isGone())
        return result;  // a terminated service hears nothing more
    // Every attempt is announced, ours included: the printer objects tell their own open from
    // another program's by these echoes.
    post(kIOMessageServiceIsAttemptingOpen);
    if (heldElsewhere) {
        // Held by another program: nothing on Linux tells us when it lets go, so look now and then.
        if (auto core = m_core.lock())
            core->watchBusyInterface(m_entry, m_info.number, m_info.service);
    }
    return result;
}

IOReturn LibusbInterfaceClient::trySeize(bool *heldElsewhere)
{
    if (m_entry->isGone())
        return kIOReturnNoDevice;
    if (m_handle.isOpen())
        return kIOReturnSuccess;
    const uint8_t number = m_info.number;
    if (!m_entry->reserveInterface(number, this))
        return kIOReturnExclusiveAccess;  // another client of this process holds it

    libusb_device_handle *handle = nullptr;
    IOReturn result = m_entry->openHandle(&handle);
    if (result != kIOReturnSuccess) {
        m_entry->unreserveInterface(number, this);
        return result;
    }

    // A kernel driver (usblp) bound to the interface keeps everyone else out; seizing the interface
    // means taking it from that driver, and close gives it back. Another program's claim (the
    // "usbfs" driver) is never taken: the claim below then fails with busy.
    bool detached = false;
    bool driverKept = false;
    if (libusb_kernel_driver_active(handle, number) == 1) {
        const int detach = libusb_detach_kernel_driver(handle, number);
        detached = detach == LIBUSB_SUCCESS;
        driverKept = !detached;
        logLine(LogLevel::Debug, detached ? QStringLiteral("Detached the kernel driver from interface %1 of %2.")
                                                .arg(number)
                                                .arg(m_entry->identityText())
                                          : QStringLiteral("Could not detach the kernel driver from interface %1 of %2 (%3).")
                                                .arg(number)
                                                .arg(m_entry->identityText(), libusbErrorName(detach)));
    }
    const int claim = libusb_claim_interface(handle, number);
    if (claim != LIBUSB_SUCCESS) {
        if (detached)
            libusb_attach_kernel_driver(handle, number);
        libusb_close(handle);
        m_entry->unreserveInterface(number, this);
        // A kernel driver we could not detach does not let go by itself: watching would not help.
        *heldElsewhere = claim == LIBUSB_ERROR_BUSY && !driverKept;
        return ioReturnForLibusbError(claim);
    }
    m_handle.opened(handle, detached);
    return kIOReturnSuccess;
}

IOReturn LibusbInterfaceClient::close()
{
    m_turns.take();
    const std::optional<LibusbOpenHandle::Held> held = m_handle.beginClose();
    if (!held) {
        m_turns.give();
        return m_entry->isGone() ? kIOReturnNoDevice : kIOReturnError;
    }
    libusb_device_handle *const handle = held->handle;
    const bool detached = held->detachedKernelDriver;
    const uint8_t number = m_info.number;
    const int release = libusb_release_interface(handle, number);
    if (detached) {
        const int attach = libusb_attach_kernel_driver(handle, number);
        if (attach != LIBUSB_SUCCESS && attach != LIBUSB_ERROR_NO_DEVICE) {
            logLine(LogLevel::Debug, QStringLiteral("Could not give interface %1 of %2 back to its kernel driver (%3).")
                                         .arg(number)
                                         .arg(m_entry->identityText(), libusbErrorName(attach)));
        }
    }
    libusb_close(handle);
    m_entry->unreserveInterface(number, this);
    m_handle.endClose();
    m_turns.give();

    if (m_entry->isGone())
        return kIOReturnNoDevice;
    post(kIOMessageServiceWasClosed);
    return release == LIBUSB_ERROR_NOT_FOUND ? kIOReturnSuccess : ioReturnForLibusbError(release);
}

IOReturn LibusbInterfaceClient::numEndpoints(uint8_t *out)
{
    *out = uint8_t(m_info.pipes.size());
    return kIOReturnSuccess;
}

IOReturn LibusbInterfaceClient::pipeProperties(uint8_t pipeRef, UsbPipeProperties *out)
{
    if (pipeRef == 0 || pipeRef > m_info.pipes.size())
        return kIOReturnBadArgument;
    *out = m_info.pipes[pipeRef - 1];
    return kIOReturnSuccess;
}

IOReturn LibusbInterfaceClient::abandonReason() const
{
    if (m_entry->isGone())
        return kIOReturnNoDevice;
    if (m_handle.closing())
        return kIOReturnAborted;
    return kIOReturnSuccess;
}

IOReturn LibusbInterfaceClient::bulk(uint8_t pipeRef, bool in, uint8_t *buffer, uint32_t size,
                                     uint32_t noDataTimeout, uint32_t completionTimeout, uint32_t *done)
{
    *done = 0;
    if (m_entry->isGone())
        return kIOReturnNoDevice;
    if (pipeRef == 0 || pipeRef > m_info.pipes.size() || (!buffer && size != 0))
        return kIOReturnBadArgument;
    const UsbPipeProperties &pipe = m_info.pipes[pipeRef - 1];
    const bool bulkOrInterrupt = pipe.transferType == 2 || pipe.transferType == 3;
    if (!bulkOrInterrupt || (pipe.direction == kUsbIn) != in)
        return kIOReturnBadArgument;

    libusb_device_handle *handle = m_handle.use();
    if (!handle)
        return m_entry->isGone() ? kIOReturnNoDevice : kIOReturnError;
    const IOReturn result = libusbBulkCall(m_entry->context(), handle, m_info.endpointAddresses[pipeRef - 1], buffer,
                                           size, noDataTimeout, completionTimeout,
                                           [this] { return abandonReason(); }, done);
    m_handle.endUse();
    return result;
}

IOReturn LibusbInterfaceClient::writePipe(uint8_t pipeRef, const void *buf, uint32_t size, uint32_t noDataTimeout,
                                          uint32_t completionTimeout)
{
    uint32_t done = 0;
    // libusb takes a non-const buffer for both directions; an OUT transfer only reads it.
    return bulk(pipeRef, false, static_cast<uint8_t *>(const_cast<void *>(buf)), size, noDataTimeout,
                completionTimeout, &done);
}

IOReturn LibusbInterfaceClient::readPipe(uint8_t pipeRef, void *buf, uint32_t *size, uint32_t noDataTimeout,
                                         uint32_t completionTimeout)
{
    if (!size)
        return kIOReturnBadArgument;
    uint32_t done = 0;
    const IOReturn result = bulk(pipeRef, true, static_cast<uint8_t *>(buf), *size, noDataTimeout,
                                 completionTimeout, &done);
    *size = done;
    return result;
}

IOReturn LibusbInterfaceClient::controlRequest(uint8_t pipeRef, UsbDevRequest &request)
{
    request.wLenDone = 0;
    if (pipeRef != 0)
        return kIOReturnBadArgument;
    if (m_entry->isGone())
        return kIOReturnNoDevice;
    if (libusb_device_handle *handle = m_handle.use()) {
        const IOReturn result = libusbControlCall(m_entry->context(), handle, request, [this] { return abandonReason(); });
        m_handle.endUse();
        return result;
    }
    // Not open: a handle of its own for this one request. Closing it also drops the claim the kernel
    // takes on its own for an interface request, so nothing stays held.
    libusb_device_handle *handle = nullptr;
    const IOReturn opened = m_entry->openHandle(&handle);
    if (opened != kIOReturnSuccess)
        return opened;
    const IOReturn result = libusbControlCall(m_entry->context(), handle, request, [entry = m_entry] {
        return entry->isGone() ? kIOReturnNoDevice : kIOReturnSuccess;
    });
    libusb_close(handle);
    return result;
}

// ---- plug-in ----

LibusbPlugIn::LibusbPlugIn(std::shared_ptr<UsbInterface> interface)
    : m_interface(std::move(interface))
{
}

LibusbPlugIn::LibusbPlugIn(std::shared_ptr<UsbDevice> device)
    : m_device(std::move(device))
{
}

IOReturn LibusbPlugIn::queryInterface(std::shared_ptr<UsbInterface> *out)
{
    if (!m_interface)
        return kIOReturnBadArgument;
    *out = m_interface;
    return kIOReturnSuccess;
}

IOReturn LibusbPlugIn::queryDevice(std::shared_ptr<UsbDevice> *out)
{
    if (!m_device)
        return kIOReturnBadArgument;
    *out = m_device;
    return kIOReturnSuccess;
}
