/*
 * Implements the device-level user-client over libusb. open() reserves the device among this
 * process's clients and opens a handle the client keeps until close(). reset() works through that
 * handle and may ask the bus to re-enumerate, and deviceRequest() uses the open handle or a
 * short-lived one. String indices come straight from the cached device descriptor, and most calls
 * answer kIOReturnNoDevice once the entry is marked gone.
 */
#include "platform/usb/libusb/LibusbUserClients.h"

#include "diagnostics/LogLine.h"
#include "platform/usb/libusb/LibusbBusCore.h"
#include "platform/usb/libusb/LibusbErrors.h"
#include "platform/usb/libusb/LibusbTransfer.h"

// The device client of real USB: string indices, device requests, reset and re-enumeration.

LibusbDeviceClient::LibusbDeviceClient(std::weak_ptr<LibusbBusCore> core, std::shared_ptr<LibusbDeviceEntry> entry)
    : m_core(std::move(core))
    , m_entry(std::move(entry))
{
}

LibusbDeviceClient::~LibusbDeviceClient()
{
    if (m_handle.isOpen())
        close();
}

IOReturn LibusbDeviceClient::open()
{
    m_turns.take();
    IOReturn result = kIOReturnSuccess;
    // Opening twice succeeds without a second reservation or handle.
    const bool alreadyOpen = m_handle.isOpen();
    if (m_entry->isGone()) {
        result = kIOReturnNoDevice;
    } else if (!alreadyOpen) {
        if (!m_entry->reserveDevice(this)) {
            result = kIOReturnExclusiveAccess;
        } else {
            libusb_device_handle *handle = nullptr;
            result = m_entry->openHandle(&handle);
            // A failed libusb_open gives the reservation back, so another client or a later try
            // can take the device.
            if (result == kIOReturnSuccess)
                m_handle.opened(handle);
            else
                m_entry->unreserveDevice(this);
        }
    }
    m_turns.give();
    return result;
}

IOReturn LibusbDeviceClient::close()
{
    m_turns.take();
    // With no held handle nothing is closed, and the result tells a departed device apart from a
    // client that was not open.
    const std::optional<LibusbOpenHandle::Held> held = m_handle.beginClose();
    if (!held) {
        m_turns.give();
        return m_entry->isGone() ? kIOReturnNoDevice : kIOReturnError;
    }
    libusb_close(held->handle);
    m_entry->unreserveDevice(this);
    m_handle.endClose();
    m_turns.give();
    return kIOReturnSuccess;
}

IOReturn LibusbDeviceClient::reset(bool reEnumerate)
{
    if (m_entry->isGone())
        return kIOReturnNoDevice;
    // A reset needs the handle from open(); without one it fails with kIOReturnError.
    libusb_device_handle *handle = m_handle.use();
    if (!handle)
        return kIOReturnError;
    const int result = libusb_reset_device(handle);
    m_handle.endUse();
    if (result == LIBUSB_ERROR_NOT_FOUND) {
        // The device came back different: the kernel re-enumerates it, and hot-plug reports it leaving
        // and returning. For a re-enumeration that is the result asked for.
        return reEnumerate ? kIOReturnSuccess : kIOReturnNoDevice;
    }
    if (result != LIBUSB_SUCCESS)
        return ioReturnForLibusbError(result);
    if (reEnumerate) {
        // A reset keeps the kernel's device, so nothing on Linux makes it leave the bus: the bus
        // retires its services and offers new ones, as a re-enumeration does on the other platform.
        if (auto core = m_core.lock())
            core->requestReEnumeration(m_entry);
    }
    return kIOReturnSuccess;
}

IOReturn LibusbDeviceClient::resetDevice()
{
    return reset(false);
}

IOReturn LibusbDeviceClient::reEnumerate(uint32_t)
{
    return reset(true);
}

IOReturn LibusbDeviceClient::manufacturerStringIndex(uint8_t *out)
{
    *out = m_entry->descriptor().iManufacturer;
    return kIOReturnSuccess;
}

IOReturn LibusbDeviceClient::productStringIndex(uint8_t *out)
{
    *out = m_entry->descriptor().iProduct;
    return kIOReturnSuccess;
}

IOReturn LibusbDeviceClient::serialNumberStringIndex(uint8_t *out)
{
    *out = m_entry->descriptor().iSerialNumber;
    return kIOReturnSuccess;
}

IOReturn LibusbDeviceClient::deviceRequest(UsbDevRequest &request)
{
    // Zeroed first so every early failure reports no bytes transferred.
    request.wLenDone = 0;
    if (m_entry->isGone())
        return kIOReturnNoDevice;
    // Given to libusbControlCall to say whether to give up: kIOReturnNoDevice when the device
    // left, kIOReturnAborted when this client's handle is being closed, and success to carry on.
    const auto abandon = [this] {
        if (m_entry->isGone())
            return kIOReturnNoDevice;
        return m_handle.closing() ? kIOReturnAborted : kIOReturnSuccess;
    };
    if (libusb_device_handle *handle = m_handle.use()) {
        const IOReturn result = libusbControlCall(m_entry->context(), handle, request, abandon);
        m_handle.endUse();
        return result;
    }
    // Without an open handle the request still goes out on a temporary handle that is closed at
    // once, and no device reservation is taken for it.
    libusb_device_handle *handle = nullptr;
    const IOReturn opened = m_entry->openHandle(&handle);
    if (opened != kIOReturnSuccess)
        return opened;
    const IOReturn result = libusbControlCall(m_entry->context(), handle, request, abandon);
    libusb_close(handle);
    return result;
}
