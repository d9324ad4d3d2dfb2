#pragma once

// The user-clients of real USB: the interface client (identity, exclusive open, pipes, transfers)
// and the device client (string indices, reset, re-enumeration), and the plug-in that hands one out.
//
// Each client opens its own handle on the device node only while it is open (or for the length of
// one control request), so the kernel keeps our clients apart the way it keeps other programs
// apart, and an idle printer holds nothing.

#include "platform/usb/UsbBus.h"
#include "platform/usb/UsbInterfaceIdentity.h"
#include "platform/usb/libusb/LibusbDeviceEntry.h"
#include "platform/usb/libusb/LibusbOpenHandle.h"

#include <condition_variable>
#include <memory>
#include <mutex>

class LibusbBusCore;

// Lets one open or close of a client run at a time, without a lock held across the USB calls.
class TurnTaker {
public:
    void take();
    void give();

private:
    std::mutex m_mutex;
    std::condition_variable m_free;
    bool m_taken = false;
};

class LibusbInterfaceClient final : public UsbIdentifiedInterface {
public:
    LibusbInterfaceClient(std::weak_ptr<LibusbBusCore> core, std::shared_ptr<LibusbDeviceEntry> entry,
                          const LibusbInterfaceInfo &info);
    ~LibusbInterfaceClient() override;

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
    IOReturn trySeize(bool *heldElsewhere);
    IOReturn bulk(uint8_t pipeRef, bool in, uint8_t *buffer, uint32_t size, uint32_t noDataTimeout,
                  uint32_t completionTimeout, uint32_t *done);
    IOReturn abandonReason() const;
    void post(IOMessage message);

    std::weak_ptr<LibusbBusCore> m_core;
    std::shared_ptr<LibusbDeviceEntry> m_entry;
    LibusbInterfaceInfo m_info;

    TurnTaker m_turns;
    LibusbOpenHandle m_handle;
};

class LibusbDeviceClient final : public UsbDevice {
public:
    LibusbDeviceClient(std::weak_ptr<LibusbBusCore> core, std::shared_ptr<LibusbDeviceEntry> entry);
    ~LibusbDeviceClient() override;

    IOReturn open() override;
    IOReturn close() override;
    IOReturn resetDevice() override;
    IOReturn reEnumerate(uint32_t options) override;
    IOReturn manufacturerStringIndex(uint8_t *out) override;
    IOReturn productStringIndex(uint8_t *out) override;
    IOReturn serialNumberStringIndex(uint8_t *out) override;
    IOReturn deviceRequest(UsbDevRequest &request) override;

private:
    IOReturn reset(bool reEnumerate);

    std::weak_ptr<LibusbBusCore> m_core;
    std::shared_ptr<LibusbDeviceEntry> m_entry;

    TurnTaker m_turns;
    LibusbOpenHandle m_handle;
};

class LibusbPlugIn final : public UsbPlugIn {
public:
    explicit LibusbPlugIn(std::shared_ptr<UsbInterface> interface);
    explicit LibusbPlugIn(std::shared_ptr<UsbDevice> device);

    IOReturn queryInterface(std::shared_ptr<UsbInterface> *out) override;
    IOReturn queryDevice(std::shared_ptr<UsbDevice> *out) override;

private:
    std::shared_ptr<UsbInterface> m_interface;
    std::shared_ptr<UsbDevice> m_device;
};
