#pragma once

// The USB service layer the printer code talks to. It keeps the service model the printer code was
// designed for: one bus object with one notification port, matched/terminated notifications that hand
// over an iterator of service ids, interest notices per service (with echoes of our own open and
// close), exclusive opens, and timed transfers. Two backends implement it: the simulated bus
// (platform/usb/sim) and real USB through libusb (platform/usb/libusb).
//
// Threads: every callback (matching, termination, interest) is delivered on the thread that created
// the bus (the main thread), queued through its Qt event loop, so it also arrives while a modal
// dialog runs. Interface and device operations may be called from any thread; they block for at most
// their time-outs.

#include "platform/usb/IOReturn.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// A service (a USB interface or device in the bus's registry). A plain value: 0 is "none". The same
// id is never reused for another service during one run, so a terminated service never equals a new one.
using io_service_t = uint32_t;

class UsbInterface;
class UsbDevice;

// A control request with its time-outs; the backend fills in wLenDone (bytes transferred).
struct UsbDevRequest {
    uint8_t bmRequestType = 0;
    uint8_t bRequest = 0;
    uint16_t wValue = 0;
    uint16_t wIndex = 0;
    uint16_t wLength = 0;
    void *pData = nullptr;
    uint32_t wLenDone = 0;
    uint32_t noDataTimeout = 0;      // milliseconds
    uint32_t completionTimeout = 0;  // milliseconds
};

// Pipe properties of one endpoint, by pipe index (1 .. number of endpoints).
struct UsbPipeProperties {
    uint8_t direction = 0;      // 0 = out, 1 = in
    uint8_t number = 0;         // endpoint number
    uint8_t transferType = 0;   // 0 control, 1 isochronous, 2 bulk, 3 interrupt
    uint16_t maxPacketSize = 0;
    uint8_t interval = 0;
};

enum : uint8_t { kUsbIn = 1, kUsbOut = 0, kUsbBulk = 2 };

// The interface user-client: identity, exclusive open, pipes and transfers. Pipe 0 is the control pipe.
class UsbInterface {
public:
    virtual ~UsbInterface() = default;

    virtual IOReturn interfaceClass(uint8_t *out) = 0;
    virtual IOReturn interfaceSubClass(uint8_t *out) = 0;
    virtual IOReturn interfaceProtocol(uint8_t *out) = 0;
    virtual IOReturn deviceVendor(uint16_t *out) = 0;
    virtual IOReturn deviceProduct(uint16_t *out) = 0;
    virtual IOReturn deviceReleaseNumber(uint16_t *out) = 0;
    virtual IOReturn locationID(uint32_t *out) = 0;
    virtual IOReturn configurationValue(uint8_t *out) = 0;
    virtual IOReturn interfaceNumber(uint8_t *out) = 0;
    virtual IOReturn alternateSetting(uint8_t *out) = 0;
    // The service of the device this interface belongs to.
    virtual IOReturn device(io_service_t *out) = 0;

    // Exclusive open; kIOReturnExclusiveAccess while another client holds the interface. Every attempt
    // (successful or not) posts kIOMessageServiceIsAttemptingOpen to the service's interest notices.
    virtual IOReturn openSeize() = 0;
    // Close; posts kIOMessageServiceWasClosed. Closing an interface that is not open returns an error
    // (kIOReturnError, or kIOReturnNoDevice once the device is gone) and posts nothing.
    virtual IOReturn close() = 0;

    virtual IOReturn numEndpoints(uint8_t *out) = 0;
    virtual IOReturn pipeProperties(uint8_t pipeRef, UsbPipeProperties *out) = 0;

    // Bulk transfers on an open interface. A write sends all bytes as one transfer from the caller's
    // point of view. A read stores the bytes received in *size (in: the buffer size).
    virtual IOReturn writePipe(uint8_t pipeRef, const void *buf, uint32_t size, uint32_t noDataTimeout,
                               uint32_t completionTimeout) = 0;
    virtual IOReturn readPipe(uint8_t pipeRef, void *buf, uint32_t *size, uint32_t noDataTimeout,
                              uint32_t completionTimeout) = 0;

    // A control request on the given pipe (0 = default control pipe); works without opening.
    virtual IOReturn controlRequest(uint8_t pipeRef, UsbDevRequest &request) = 0;
};

// The device user-client: string indices, reset and re-enumeration.
class UsbDevice {
public:
    virtual ~UsbDevice() = default;

    virtual IOReturn open() = 0;
    virtual IOReturn close() = 0;
    virtual IOReturn resetDevice() = 0;
    // The device leaves the bus and returns as new services (at the same location id).
    virtual IOReturn reEnumerate(uint32_t options) = 0;
    virtual IOReturn manufacturerStringIndex(uint8_t *out) = 0;
    virtual IOReturn productStringIndex(uint8_t *out) = 0;
    virtual IOReturn serialNumberStringIndex(uint8_t *out) = 0;
    virtual IOReturn deviceRequest(UsbDevRequest &request) = 0;
};

enum class UsbUserClientType { Interface, Device };

// What IOCreatePlugInInterfaceForService hands back: asked once for the user-client it was made for.
class UsbPlugIn {
public:
    virtual ~UsbPlugIn() = default;
    virtual IOReturn queryInterface(std::shared_ptr<UsbInterface> *out) = 0;
    virtual IOReturn queryDevice(std::shared_ptr<UsbDevice> *out) = 0;
};

// An iterator of services handed to matching/termination callbacks. It must be walked to the end once
// to arm its notification. isValid() turns false when the registry changed during a walk; reset()
// starts over and reports every service of the current set again.
class UsbIterator {
public:
    virtual ~UsbIterator() = default;
    virtual io_service_t next() = 0;  // 0 at the end
    virtual bool isValid() const = 0;
    virtual void reset() = 0;
};

// Dropping a notification handle stops its callbacks (the RAII form of releasing the notification).
class UsbNotification {
public:
    virtual ~UsbNotification() = default;
};

enum class UsbNotificationKind { Matched, Terminated };

class UsbBus {
public:
    virtual ~UsbBus() = default;

    using IteratorCallback = std::function<void(UsbIterator &iterator)>;
    using InterestCallback = std::function<void(io_service_t service, IOMessage messageType, void *argument)>;

    // Arms a matching or termination notification for USB interfaces of one class and subclass. The
    // iterator is handed out in *iterator and again to every later callback; the caller walks it once
    // to arm it (which reports the interfaces already present). Owning *iterator keeps it armed.
    virtual IOReturn addMatchingNotification(UsbNotificationKind kind, uint8_t interfaceClass,
                                             uint8_t interfaceSubClass, IteratorCallback callback,
                                             std::shared_ptr<UsbIterator> *iterator) = 0;

    // General-interest notices for one service, until the handle is dropped.
    virtual IOReturn addInterestNotification(io_service_t service, InterestCallback callback,
                                             std::unique_ptr<UsbNotification> *notification) = 0;

    virtual IOReturn createPlugInInterface(io_service_t service, UsbUserClientType type,
                                           std::unique_ptr<UsbPlugIn> *plugIn) = 0;

    // The class name of a service ("IOUSBInterface", "IOUSBDevice"), empty for an unknown one.
    virtual QString className(io_service_t service) const = 0;

    // Whether two service ids name the same registry entry.
    virtual bool isEqualTo(io_service_t a, io_service_t b) const { return a != 0 && a == b; }
};
