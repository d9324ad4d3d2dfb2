#pragma once

// The user-clients the simulated bus hands out: the plug-in, the interface and device user-clients and
// the interest-notification handle. Each is a thin front for SimBusCore, keyed by its service id; it
// keeps the core alive, so it stays safe to call after the bus is gone (it then answers
// kIOReturnNoDevice).

#include "platform/usb/UsbBus.h"
#include "platform/usb/UsbInterfaceIdentity.h"

#include <memory>
#include <mutex>

class SimBusCore;

class SimUsbInterface final : public UsbIdentifiedInterface {
public:
    SimUsbInterface(std::shared_ptr<SimBusCore> core, io_service_t service);
    // Letting go of the user-client closes the interface, as releasing the last reference does.
    ~SimUsbInterface() override;

    IOReturn openSeize() override;
    IOReturn close() override;

    IOReturn numEndpoints(uint8_t *out) override;
    IOReturn pipeProperties(uint8_t pipeRef, UsbPipeProperties *out) override;
    IOReturn writePipe(uint8_t pipeRef, const void *buf, uint32_t size, uint32_t noDataTimeout,
                       uint32_t completionTimeout) override;
    IOReturn readPipe(uint8_t pipeRef, void *buf, uint32_t *size, uint32_t noDataTimeout,
                      uint32_t completionTimeout) override;
    IOReturn controlRequest(uint8_t pipeRef, UsbDevRequest &request) override;

protected:
    IOReturn identity(UsbIdentityField field, uint32_t *out) override;

private:
    const std::shared_ptr<SimBusCore> m_core;
    const io_service_t m_service;
};

class SimUsbDevice final : public UsbDevice {
public:
    SimUsbDevice(std::shared_ptr<SimBusCore> core, io_service_t service);
    ~SimUsbDevice() override;

    IOReturn open() override;
    IOReturn close() override;
    IOReturn resetDevice() override;
    IOReturn reEnumerate(uint32_t options) override;
    IOReturn manufacturerStringIndex(uint8_t *out) override;
    IOReturn productStringIndex(uint8_t *out) override;
    IOReturn serialNumberStringIndex(uint8_t *out) override;
    IOReturn deviceRequest(UsbDevRequest &request) override;

private:
    const std::shared_ptr<SimBusCore> m_core;
    const io_service_t m_service;
};

// Hands out the one user-client it was made for; asking again gives the same client.
class SimPlugIn final : public UsbPlugIn {
public:
    SimPlugIn(std::shared_ptr<SimBusCore> core, io_service_t service, UsbUserClientType type);

    IOReturn queryInterface(std::shared_ptr<UsbInterface> *out) override;
    IOReturn queryDevice(std::shared_ptr<UsbDevice> *out) override;

private:
    const std::shared_ptr<SimBusCore> m_core;
    const io_service_t m_service;
    const UsbUserClientType m_type;
    std::mutex m_mutex;
    std::shared_ptr<UsbInterface> m_interface;
    std::shared_ptr<UsbDevice> m_device;
};
