#include "platform/usb/libusb/LibusbBus.h"

#include "platform/usb/libusb/LibusbBusCore.h"
#include "platform/usb/libusb/LibusbErrors.h"

#include <QObject>

LibusbBus::LibusbBus()
    : m_deliveryContext(std::make_unique<QObject>())
    , m_core(std::make_shared<LibusbBusCore>(m_deliveryContext.get()))
{
    m_core->start();
}

LibusbBus::~LibusbBus()
{
    // Nothing is posted after shutdown, and what was posted but not delivered goes with the context.
    m_core->shutdown();
    m_core.reset();
    m_deliveryContext.reset();
}

QString LibusbBus::unavailableReason() const
{
    return m_core->unavailableReason();
}

QStringList LibusbBus::accessProblems() const
{
    return m_core->accessProblems();
}

QString LibusbBus::permissionAdvice()
{
    return usbPermissionAdvice();
}

IOReturn LibusbBus::addMatchingNotification(UsbNotificationKind kind, uint8_t interfaceClass,
                                            uint8_t interfaceSubClass, IteratorCallback callback,
                                            std::shared_ptr<UsbIterator> *iterator)
{
    return m_core->addMatchingNotification(kind, interfaceClass, interfaceSubClass, std::move(callback), iterator);
}

IOReturn LibusbBus::addInterestNotification(io_service_t service, InterestCallback callback,
                                            std::unique_ptr<UsbNotification> *notification)
{
    return m_core->addInterestNotification(service, std::move(callback), notification);
}

IOReturn LibusbBus::createPlugInInterface(io_service_t service, UsbUserClientType type,
                                          std::unique_ptr<UsbPlugIn> *plugIn)
{
    return m_core->createPlugInInterface(service, type, plugIn);
}

QString LibusbBus::className(io_service_t service) const
{
    return m_core->className(service);
}
