/*
 * Forwards each bus-level call of UsbBus unchanged to the backend the bus was built with, so
 * results, out-parameters and error codes are the backend's own. The bus keeps no other state.
 * Because the backend is shared, user-clients that hold it keep it alive after the bus object is
 * gone.
 */
#include "platform/usb/UsbServiceBus.h"

#include <utility>

// Every forwarding call dereferences m_backend without a null check, so a derived bus must pass a
// backend here.
UsbServiceBus::UsbServiceBus(std::shared_ptr<UsbServiceBackend> backend)
    : m_backend(std::move(backend))
{
}

IOReturn UsbServiceBus::addMatchingNotification(UsbNotificationKind kind, uint8_t interfaceClass,
                                                uint8_t interfaceSubClass, IteratorCallback callback,
                                                std::shared_ptr<UsbIterator> *iterator)
{
    return m_backend->addMatchingNotification(kind, interfaceClass, interfaceSubClass, std::move(callback), iterator);
}

IOReturn UsbServiceBus::addInterestNotification(io_service_t service, InterestCallback callback,
                                                std::unique_ptr<UsbNotification> *notification)
{
    return m_backend->addInterestNotification(service, std::move(callback), notification);
}

IOReturn UsbServiceBus::createPlugInInterface(io_service_t service, UsbUserClientType type,
                                              std::unique_ptr<UsbPlugIn> *plugIn)
{
    return m_backend->createPlugInInterface(service, type, plugIn);
}

QString UsbServiceBus::className(io_service_t service) const
{
    return m_backend->className(service);
}
