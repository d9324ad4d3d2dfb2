#pragma once

// One appearance of a USB device on the bus: what the bus learnt from its descriptors when it
// arrived (identity, location, the interfaces of its configuration and their pipes) and the
// service ids it was given. A device that leaves and returns — or is re-enumerated — gets a new
// entry with new service ids. Handles are opened per user-client, never kept here, so an idle
// printer holds no device node open and stays usable by other programs.

#include "platform/usb/UsbBus.h"

#include <QString>

#include <libusb.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class LibusbContext;

struct LibusbInterfaceInfo {
    io_service_t service = 0;
    uint8_t number = 0;
    uint8_t alternateSetting = 0;
    uint8_t interfaceClass = 0;
    uint8_t interfaceSubClass = 0;
    uint8_t interfaceProtocol = 0;
    std::vector<UsbPipeProperties> pipes;       // pipe index i+1
    std::vector<uint8_t> endpointAddresses;     // same order
};

class LibusbDeviceEntry {
public:
    // Reads the descriptors libusb cached for the device (no I/O to the device). nullptr when it has
    // none we can use. Takes its own reference on the device.
    static std::shared_ptr<LibusbDeviceEntry> inspect(std::shared_ptr<LibusbContext> context,
                                                      libusb_device *device, QString *failure);
    ~LibusbDeviceEntry();

    LibusbDeviceEntry(const LibusbDeviceEntry &) = delete;
    LibusbDeviceEntry &operator=(const LibusbDeviceEntry &) = delete;

    // Gives the entry its service ids: the device first, then one per interface.
    void assignServices(io_service_t deviceService, io_service_t firstInterfaceService);

    libusb_context *context() const;
    libusb_device *device() const { return m_device; }
    const libusb_device_descriptor &descriptor() const { return m_descriptor; }
    uint8_t configurationValue() const { return m_configurationValue; }
    uint32_t locationId() const { return m_locationId; }
    QString portPath() const { return m_portPath; }
    QString identityText() const;  // "4b58:0030 at 1-2" for log lines
    io_service_t deviceService() const { return m_deviceService; }
    const std::vector<LibusbInterfaceInfo> &interfaces() const { return m_interfaces; }
    const LibusbInterfaceInfo *interfaceForService(io_service_t service) const;
    bool hasInterfaceOfClass(uint8_t interfaceClass) const;

    // Opens a new handle on the device. Permission failures are logged once per entry with advice.
    IOReturn openHandle(libusb_device_handle **handle);
    // The bus already told the user this device may not be opened: no second line for it.
    void noteAccessProblemReported() { m_accessLogged.store(true); }

    // The device left (or was re-enumerated): every operation on it now fails with kIOReturnNoDevice
    // and transfers in flight are cancelled by their waiters.
    void markGone() { m_gone.store(true); }
    bool isGone() const { return m_gone.load(); }

    // Our own user-clients' opens, so that a second client of this process is refused the way another
    // program is, and so that a waiting watch never reports a holder of our own as gone.
    bool reserveInterface(uint8_t number, const void *owner);
    void unreserveInterface(uint8_t number, const void *owner);
    bool isInterfaceReserved(uint8_t number) const;
    bool reserveDevice(const void *owner);
    void unreserveDevice(const void *owner);

private:
    LibusbDeviceEntry(std::shared_ptr<LibusbContext> context, libusb_device *device);

    std::shared_ptr<LibusbContext> m_context;
    libusb_device *m_device = nullptr;
    libusb_device_descriptor m_descriptor{};
    uint8_t m_configurationValue = 0;
    uint32_t m_locationId = 0;
    QString m_portPath;
    io_service_t m_deviceService = 0;
    std::vector<LibusbInterfaceInfo> m_interfaces;

    std::atomic<bool> m_gone{false};
    std::atomic<bool> m_accessLogged{false};
    mutable std::mutex m_mutex;
    std::vector<std::pair<uint8_t, const void *>> m_interfaceOwners;
    const void *m_deviceOwner = nullptr;
};
