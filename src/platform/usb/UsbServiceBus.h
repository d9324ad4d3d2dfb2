#pragma once

// The UsbBus both buses present: the bus-level calls go to the bus's backend, which keeps the registry
// of services and feeds the shared notification core (UsbServiceCore). A bus class adds only what is
// its own (devices of the simulated bus, availability of real USB).

#include "platform/usb/UsbBus.h"

#include <memory>

// What a bus supplies behind UsbBus. Its user-clients hold it too, so it may outlive the bus object.
class UsbServiceBackend {
public:
    virtual ~UsbServiceBackend() = default;

    virtual IOReturn addMatchingNotification(UsbNotificationKind kind, uint8_t interfaceClass,
                                             uint8_t interfaceSubClass, UsbBus::IteratorCallback callback,
                                             std::shared_ptr<UsbIterator> *iterator) = 0;
    virtual IOReturn addInterestNotification(io_service_t service, UsbBus::InterestCallback callback,
                                             std::unique_ptr<UsbNotification> *notification) = 0;
    virtual IOReturn createPlugInInterface(io_service_t service, UsbUserClientType type,
                                           std::unique_ptr<UsbPlugIn> *plugIn) = 0;
    virtual QString className(io_service_t service) const = 0;
};

class UsbServiceBus : public UsbBus {
public:
    IOReturn addMatchingNotification(UsbNotificationKind kind, uint8_t interfaceClass, uint8_t interfaceSubClass,
                                     IteratorCallback callback, std::shared_ptr<UsbIterator> *iterator) final;
    IOReturn addInterestNotification(io_service_t service, InterestCallback callback,
                                     std::unique_ptr<UsbNotification> *notification) final;
    IOReturn createPlugInInterface(io_service_t service, UsbUserClientType type,
                                   std::unique_ptr<UsbPlugIn> *plugIn) final;
    QString className(io_service_t service) const final;

protected:
    explicit UsbServiceBus(std::shared_ptr<UsbServiceBackend> backend);

private:
    const std::shared_ptr<UsbServiceBackend> m_backend;
};
