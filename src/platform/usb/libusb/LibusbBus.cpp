/*
 * A thin front for LibusbBusCore: one shared core is handed to the service-bus base and also kept
 * here; it is started in the constructor and shut down in the destructor, and the queries pass
 * straight to it.
 */
#include "platform/usb/libusb/LibusbBus.h"

#include "platform/usb/libusb/LibusbBusCore.h"
#include "platform/usb/libusb/LibusbErrors.h"


LibusbBus::LibusbBus()
    : LibusbBus(std::make_shared<LibusbBusCore>())
{
}

LibusbBus::LibusbBus(std::shared_ptr<LibusbBusCore> core)
    : UsbServiceBus(core)
    , m_core(std::move(core))
{
    m_core->start();
}

LibusbBus::~LibusbBus()
{
    // Nothing is delivered after shutdown, what was posted but not delivered included.
    m_core->shutdown();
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
