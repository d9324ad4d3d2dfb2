#pragma once

// Real USB through libusb-1.0, behind the service layer the printer code talks to.
//
// Create it on the thread whose event loop should receive the notifications (the main thread).
// When libusb cannot start, or the computer has no USB at all, the bus still works as an empty bus
// and unavailableReason() says why, so the caller can tell the user plainly.

#include "platform/usb/UsbBus.h"

#include <QString>
#include <QStringList>

#include <memory>

class QObject;
class LibusbBusCore;

class LibusbBus final : public UsbBus {
public:
    LibusbBus();
    ~LibusbBus() override;

    LibusbBus(const LibusbBus &) = delete;
    LibusbBus &operator=(const LibusbBus &) = delete;

    // Empty while USB is usable; otherwise one sentence for the user ("No USB bus is available …").
    QString unavailableReason() const;
    // One message per attached printer this user may not open, naming the udev rule and the lp group.
    QStringList accessProblems() const;
    // The advice those messages end with.
    static QString permissionAdvice();

    IOReturn addMatchingNotification(UsbNotificationKind kind, uint8_t interfaceClass, uint8_t interfaceSubClass,
                                     IteratorCallback callback, std::shared_ptr<UsbIterator> *iterator) override;
    IOReturn addInterestNotification(io_service_t service, InterestCallback callback,
                                     std::unique_ptr<UsbNotification> *notification) override;
    IOReturn createPlugInInterface(io_service_t service, UsbUserClientType type,
                                   std::unique_ptr<UsbPlugIn> *plugIn) override;
    QString className(io_service_t service) const override;

private:
    std::unique_ptr<QObject> m_deliveryContext;
    std::shared_ptr<LibusbBusCore> m_core;
};
