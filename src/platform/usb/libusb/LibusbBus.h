#pragma once

// Real USB through libusb-1.0, behind the service layer the printer code talks to.
//
// Create it on the thread whose event loop should receive the notifications (the main thread).
// When libusb cannot start, or the computer has no USB at all, the bus still works as an empty bus
// and unavailableReason() says why, so the caller can tell the user plainly.
//
// How the service model maps onto Linux:
// - Services: every device that arrives (hot-plug for any class, plus what is attached at start)
//   gets a device service and one service per interface of its configuration; matching is by the
//   interface's class and subclass. Ids are never reused; a device that returns gets new ones.
// - Location id: bus number in the top byte, then a nibble per port (LibusbLocation.h), so a
//   printer that restarts on the same port keeps its keyUSBdevice.
// - Exclusive open: a handle of the client's own, the kernel printer driver (usblp) detached, the
//   interface claimed; busy means another program (or another client of ours) holds it. Close
//   releases it and gives the kernel driver back.
// - Interest notices: Linux reports no opens or closes of other programs, so the bus echoes its own
//   (every open attempt posts IsAttemptingOpen, every close WasClosed) and, only while an open waits
//   for an interface another program holds, tries the interface every half second and posts
//   WasClosed once it is free. Removal posts IsTerminated before the termination notification.
// - Re-enumeration: a USB reset; the kernel keeps its device, so the bus retires the services and
//   offers new ones at the same location, as the other platform's re-enumeration does.
// - Time-outs and transfer sizes: see LibusbTransfer.h.
// - Permissions: a printer that arrives before udev made its node usable is looked at again for
//   about two seconds; one that stays closed to us is listed in accessProblems() and logged once,
//   naming the udev rule and the lp group.

#include "platform/usb/UsbServiceBus.h"

#include <QString>
#include <QStringList>

#include <memory>

class LibusbBusCore;

class LibusbBus final : public UsbServiceBus {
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

private:
    explicit LibusbBus(std::shared_ptr<LibusbBusCore> core);
    std::shared_ptr<LibusbBusCore> m_core;
};
