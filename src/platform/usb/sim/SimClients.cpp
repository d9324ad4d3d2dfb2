/*
 * Thin user-client front ends for the simulated bus; each forwards its call to the shared
 * SimBusCore, keyed by the service id it was built with. Per-client calls pass `this` as well, so
 * the core sees which client is acting: open, close, pipe reads and writes, reset, re-enumerate
 * and the destructors' releaseClient. Queries such as endpoint count, pipe properties, identity
 * and control requests pass only the service. SimPlugIn creates at most one interface or one
 * device client per plug-in, after the core's queryClient succeeds, and hands that same object out
 * on every later query.
 */
#include "platform/usb/sim/SimClients.h"

#include "platform/usb/sim/SimBusCore.h"

#include <utility>

namespace {

// Identity values travel through the core as 32-bit numbers; each getter narrows to its own width.
template <typename T>
IOReturn readAs(SimBusCore &core, io_service_t service, SimOperation op, T *out)
{
    // A null out is rejected before the core is asked.
    if (!out)
        return kIOReturnBadArgument;
    uint32_t value = 0;
    // The core always reads into a full 32-bit value; the caller's narrower type is filled only
    // afterwards.
    const IOReturn result = core.readIdentity(service, op, &value);
    // *out is written only on success, so a failed read leaves the caller's value untouched.
    if (result == kIOReturnSuccess)
        *out = static_cast<T>(value);
    return result;
}

}  // namespace

// --- interface user-client -------------------------------------------------------------------------

SimUsbInterface::SimUsbInterface(std::shared_ptr<SimBusCore> core, io_service_t service)
    : m_core(std::move(core)), m_service(service)
{
}

SimUsbInterface::~SimUsbInterface()
{
    // Passes `this` with the service id, the same pair that open and close pass.
    m_core->releaseClient(m_service, this);
}

IOReturn SimUsbInterface::identity(UsbIdentityField field, uint32_t *out)
{
    // Each field is its own operation, so a test can make one of them fail.
    SimOperation op = SimOperation::InterfaceClass;
    switch (field) {
    case UsbIdentityField::InterfaceClass: op = SimOperation::InterfaceClass; break;
    case UsbIdentityField::InterfaceSubClass: op = SimOperation::InterfaceSubClass; break;
    case UsbIdentityField::InterfaceProtocol: op = SimOperation::InterfaceProtocol; break;
    case UsbIdentityField::DeviceVendor: op = SimOperation::DeviceVendor; break;
    case UsbIdentityField::DeviceProduct: op = SimOperation::DeviceProduct; break;
    case UsbIdentityField::DeviceReleaseNumber: op = SimOperation::DeviceReleaseNumber; break;
    case UsbIdentityField::LocationID: op = SimOperation::LocationID; break;
    case UsbIdentityField::ConfigurationValue: op = SimOperation::ConfigurationValue; break;
    case UsbIdentityField::InterfaceNumber: op = SimOperation::InterfaceNumber; break;
    case UsbIdentityField::AlternateSetting: op = SimOperation::AlternateSetting; break;
    // Device is the one field whose operation name differs (GetDevice).
    case UsbIdentityField::Device: op = SimOperation::GetDevice; break;
    }
    // The value goes straight to the 32-bit out without the narrowing done by readAs.
    return m_core->readIdentity(m_service, op, out);
}

IOReturn SimUsbInterface::openSeize()
{
    // The client itself is passed as the one that holds the open.
    return m_core->open(m_service, this, SimOperation::OpenSeize);
}

IOReturn SimUsbInterface::close()
{
    return m_core->close(m_service, this, SimOperation::Close);
}

// Only the service is passed; the answer does not depend on which client asks.
IOReturn SimUsbInterface::numEndpoints(uint8_t *out)
{
    return m_core->numEndpoints(m_service, out);
}

IOReturn SimUsbInterface::pipeProperties(uint8_t pipeRef, UsbPipeProperties *out)
{
    return m_core->pipeProperties(m_service, pipeRef, out);
}

IOReturn SimUsbInterface::writePipe(uint8_t pipeRef, const void *buf, uint32_t size, uint32_t noDataTimeout,
                                    uint32_t completionTimeout)
{
    // The client is passed along with the transfer, as with open and close.
    return m_core->writePipe(m_service, this, pipeRef, buf, size, noDataTimeout, completionTimeout);
}

IOReturn SimUsbInterface::readPipe(uint8_t pipeRef, void *buf, uint32_t *size, uint32_t noDataTimeout,
                                   uint32_t completionTimeout)
{
    return m_core->readPipe(m_service, this, pipeRef, buf, size, noDataTimeout, completionTimeout);
}

IOReturn SimUsbInterface::controlRequest(uint8_t pipeRef, UsbDevRequest &request)
{
    // Tagged ControlRequest with the caller's pipe; the device client's variant uses DeviceRequest
    // on pipe 0.
    return m_core->controlRequest(m_service, SimOperation::ControlRequest, pipeRef, request);
}

// --- device user-client ----------------------------------------------------------------------------

SimUsbDevice::SimUsbDevice(std::shared_ptr<SimBusCore> core, io_service_t service)
    : m_core(std::move(core)), m_service(service)
{
}

SimUsbDevice::~SimUsbDevice()
{
    m_core->releaseClient(m_service, this);
}

IOReturn SimUsbDevice::open()
{
    return m_core->open(m_service, this, SimOperation::DeviceOpen);
}

IOReturn SimUsbDevice::close()
{
    return m_core->close(m_service, this, SimOperation::DeviceClose);
}

IOReturn SimUsbDevice::resetDevice()
{
    return m_core->resetDevice(m_service, this);
}

// The options argument is ignored; the core is called the same way for any value.
IOReturn SimUsbDevice::reEnumerate(uint32_t)
{
    return m_core->reEnumerate(m_service, this);
}

IOReturn SimUsbDevice::manufacturerStringIndex(uint8_t *out)
{
    // The core value is narrowed to uint8_t by readAs.
    return readAs(*m_core, m_service, SimOperation::ManufacturerStringIndex, out);
}

IOReturn SimUsbDevice::productStringIndex(uint8_t *out)
{
    return readAs(*m_core, m_service, SimOperation::ProductStringIndex, out);
}

IOReturn SimUsbDevice::serialNumberStringIndex(uint8_t *out)
{
    return readAs(*m_core, m_service, SimOperation::SerialNumberStringIndex, out);
}

IOReturn SimUsbDevice::deviceRequest(UsbDevRequest &request)
{
    // Pipe 0 is passed because a device request has no pipe of its own.
    return m_core->controlRequest(m_service, SimOperation::DeviceRequest, 0, request);
}

// --- plug-in ---------------------------------------------------------------------------------------

SimPlugIn::SimPlugIn(std::shared_ptr<SimBusCore> core, io_service_t service, UsbUserClientType type)
    : m_core(std::move(core)), m_service(service), m_type(type)
{
}

IOReturn SimPlugIn::queryInterface(std::shared_ptr<UsbInterface> *out)
{
    if (!out)
        return kIOReturnBadArgument;
    // A plug-in made for the other client type answers NotFound without asking the core.
    if (m_type != UsbUserClientType::Interface)
        return kIOReturnNotFound;
    // A failure here, for example an injected one, is returned as is, and nothing is created or
    // cached.
    const IOReturn result = m_core->queryClient(m_service, SimOperation::QueryInterface);
    if (result != kIOReturnSuccess)
        return result;
    // The lock is taken only after the core call, so the core is never called while this mutex is
    // held.
    std::lock_guard lock(m_mutex);
    // If two callers race past queryClient, only the first creates the client, and both get the
    // same pointer.
    if (!m_interface)
        m_interface = std::make_shared<SimUsbInterface>(m_core, m_service);
    *out = m_interface;
    return kIOReturnSuccess;
}

IOReturn SimPlugIn::queryDevice(std::shared_ptr<UsbDevice> *out)
{
    if (!out)
        return kIOReturnBadArgument;
    if (m_type != UsbUserClientType::Device)
        return kIOReturnNotFound;
    const IOReturn result = m_core->queryClient(m_service, SimOperation::QueryDevice);
    if (result != kIOReturnSuccess)
        return result;
    std::lock_guard lock(m_mutex);
    // Same create-once rule as queryInterface; a device plug-in caches only m_device.
    if (!m_device)
        m_device = std::make_shared<SimUsbDevice>(m_core, m_service);
    *out = m_device;
    return kIOReturnSuccess;
}

// --- interest notification handle ----------------------------------------------------------------
