#pragma once

// The device side of the simulated bus: what a USB device model must answer. The SimulatedBus hosts
// SimDevice models; the printer emulator is one, and a test may write a tiny one for an odd device.
// The same models also answer the real libusb code path in tests (through an emulated usbdevfs).
//
// A device model is called from any thread (the host serialises nothing): it guards its own state.

#include "platform/usb/IOReturn.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdint>
#include <vector>

struct SimEndpoint {
    uint8_t address = 0;         // bit 7 set = IN
    uint8_t transferType = 2;    // 2 = bulk
    uint16_t maxPacketSize = 512;
};

struct SimInterface {
    uint8_t number = 0;
    uint8_t alternateSetting = 0;
    uint8_t interfaceClass = 7;
    uint8_t interfaceSubClass = 1;
    uint8_t interfaceProtocol = 2;
    std::vector<SimEndpoint> endpoints;
};

// What the device presents while it is on the bus. Read by the host when the device attaches (and
// again after each restart, so a model may change it across a power cycle).
struct SimDeviceDescription {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t releaseNumber = 0x0100;
    uint8_t deviceClass = 0;
    uint8_t manufacturerStringIndex = 0;  // 0 = none
    uint8_t productStringIndex = 0;
    uint8_t serialNumberStringIndex = 0;
    uint8_t configurationValue = 1;
    std::vector<SimInterface> interfaces;
};

// The 8-byte setup packet of a control request.
struct SimSetupPacket {
    uint8_t bmRequestType = 0;
    uint8_t bRequest = 0;
    uint16_t wValue = 0;
    uint16_t wIndex = 0;
    uint16_t wLength = 0;
};

class SimDevice;

// The bus (or other host) a device model is attached to. A device restarts itself through it.
class SimDeviceHost {
public:
    virtual ~SimDeviceHost() = default;
    // The device leaves the bus now and comes back after downTime at the same location, as new services.
    virtual void deviceRequestsRestart(SimDevice *device, std::chrono::milliseconds downTime) = 0;
    // Another process on the host (a print job of the spooler) wants the device's interfaces (held) or
    // lets go of them: on the simulated bus, holdByOtherClientWhenFree or holdByOtherClient(…, false) at
    // the device's location; while the device is coming onto the bus or restarting, when it is back.
    // Returns false when the device is not on this host, so the device can keep the change for the next
    // one. A host without other processes has nothing to do.
    virtual bool deviceHeldByOtherClient(SimDevice *device, bool held)
    {
        (void)device;
        (void)held;
        return true;
    }
};

class SimDevice {
public:
    virtual ~SimDevice() = default;

    virtual SimDeviceDescription description() const = 0;

    // Standard and class control requests. IN: put at most setup.wLength bytes in *data. OUT: *data holds
    // the bytes sent. Return kIOReturnSuccess, kIOUSBPipeStalled to stall, or another error.
    // String descriptors (GET_DESCRIPTOR type 3) are answered here too, per language id in wIndex.
    virtual IOReturn controlRequest(const SimSetupPacket &setup, QByteArray *data) = 0;

    // A bulk OUT transfer to the endpoint address.
    virtual IOReturn bulkOut(uint8_t endpoint, const QByteArray &data) = 0;

    // A bulk IN transfer of at most maxLength bytes: waits up to timeout for data, then returns
    // kIOReturnTimeout. The device decides what one transfer carries (a short packet ends it).
    virtual IOReturn bulkIn(uint8_t endpoint, uint32_t maxLength, std::chrono::milliseconds timeout,
                            QByteArray *data) = 0;

    // Called by the host when the device is attached (host != nullptr) and detached (nullptr), and
    // before each return from a restart. A device that restarts asks its host.
    virtual void setHost(SimDeviceHost *host) = 0;

    // Called by the host when the device leaves the bus (detach, restart, power cycle): pending bulk
    // IN waits must end (with kIOReturnNoDevice) and the model may apply settings that take effect
    // on a power cycle.
    virtual void detached() {}
    virtual void attached() {}
};
