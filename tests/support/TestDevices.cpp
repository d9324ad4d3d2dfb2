/*
 * Implements a simulated printer-class device and the helpers the bus tests share. EchoDevice
 * answers control requests and string descriptors, queues each bulk OUT chunk for later bulk IN
 * reads, and counts attach, detach and host changes. One mutex guards its queue, bus state, host
 * and last values, and a condition variable wakes blocked readers when data arrives or the device
 * detaches. InterestRecorder stores each notice with the thread it came on, under its own mutex.
 * The free functions walk an iterator and fetch interface or device user-clients through a
 * plug-in.
 */
#include "support/TestDevices.h"

#include <QCoreApplication>
#include <QThread>

// Delegates to the full constructor with a single printer interface built from the default number
// 0 and subclass 1.
EchoDevice::EchoDevice(uint16_t productId)
    : EchoDevice(productId, {printerInterface()})
{
}

EchoDevice::EchoDevice(uint16_t productId, std::vector<SimInterface> interfaces)
    : m_productId(productId), m_interfaces(std::move(interfaces))
{
}

SimInterface EchoDevice::printerInterface(uint8_t number, uint8_t subClass)
{
    SimInterface interface;
    interface.number = number;
    interface.interfaceClass = 7;
    interface.interfaceSubClass = subClass;
    interface.interfaceProtocol = 2;
    interface.endpoints = {SimEndpoint{kOut, 2, 512}, SimEndpoint{kIn, 2, 64}};
    return interface;
}

// Worked example: the ID text is 41 characters, so the length is 43 and the reply starts with
// bytes 0x00 and 0x2B, 43 bytes in all.
QByteArray EchoDevice::deviceIdReply()
{
    const QByteArray id = "MFG:Echo;MDL:Echo 1;CMD:ECHO;CLS:PRINTER;";
    QByteArray reply;
    const int length = id.size() + 2;
    reply.append(char(length >> 8)).append(char(length & 0xFF)).append(id);
    return reply;
}

SimDeviceDescription EchoDevice::description() const
{
    SimDeviceDescription description;
    description.vendorId = 0x1234;
    description.productId = m_productId;
    description.releaseNumber = 0x0102;
    description.manufacturerStringIndex = 1;
    description.productStringIndex = 2;
    description.serialNumberStringIndex = 3;
    description.configurationValue = 1;
    description.interfaces = m_interfaces;
    return description;
}

IOReturn EchoDevice::controlRequest(const SimSetupPacket &setup, QByteArray *data)
{
    ++controlCount;
    // Standard GET_DESCRIPTOR for a string: the high byte of wValue holds the descriptor type 3,
    // and the low byte holds the index.
    if (setup.bmRequestType == 0x80 && setup.bRequest == 6 && (setup.wValue >> 8) == 3) {
        // Index 0 gets a fixed four-byte reply that is not cut at wLength.
        if ((setup.wValue & 0xFF) == 0) {
            *data = QByteArray("\x04\x03\x09\x04", 4);
            return kIOReturnSuccess;
        }
        // Builds "String N" with two bytes per character, low byte first. For index 2, the 8
        // characters plus the 2 header bytes give an 18-byte descriptor.
        const QString text = QStringLiteral("String %1").arg(setup.wValue & 0xFF);
        QByteArray descriptor(2, '\0');
        for (QChar c : text)
            descriptor.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        descriptor[0] = char(descriptor.size());
        descriptor[1] = 3;
        *data = descriptor.left(setup.wLength);
        return kIOReturnSuccess;
    }
    if (setup.bmRequestType == 0xA1 && setup.bRequest == 0) {
        *data = deviceIdReply();  // deliberately ignores wLength
        return kIOReturnSuccess;
    }
    if (setup.bmRequestType == 0x21 && setup.bRequest == 2) {
        ++softResets;
        return kIOReturnSuccess;
    }
    // Any bRequest with this request type is accepted, and its payload is kept for lastControlOut.
    if (setup.bmRequestType == 0x41) {
        std::lock_guard lock(m_mutex);
        m_lastControlOut = *data;
        return kIOReturnSuccess;
    }
    // Every other setup packet stalls. The caller then expects zero bytes done.
    return kIOUSBPipeStalled;
}

IOReturn EchoDevice::bulkOut(uint8_t endpoint, const QByteArray &data)
{
    if (endpoint != kOut)
        return kIOUSBPipeStalled;
    ++bulkOutCount;
    // The host is captured under the lock but called only after the lock is released. A host that
    // calls back into detached or attached, both of which lock m_mutex, therefore cannot deadlock
    // on it.
    SimDeviceHost *host = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (!m_onBus)
            return kIOReturnNoDevice;
        m_received.push_back(data);
        // RESTART is recorded in m_received but never echoed back on bulk IN.
        if (data == "RESTART")
            host = m_host;
        else
            m_pending.push_back(data);
    }
    m_changed.notify_all();
    if (host)
        host->deviceRequestsRestart(this, std::chrono::milliseconds(20));
    return kIOReturnSuccess;
}

IOReturn EchoDevice::bulkIn(uint8_t endpoint, uint32_t maxLength, std::chrono::milliseconds timeout,
                            QByteArray *data)
{
    if (endpoint != kIn)
        return kIOUSBPipeStalled;
    std::unique_lock lock(m_mutex);
    m_lastInTimeout = timeout;
    ++waitingReaders;
    // The predicate makes ready false only when the timeout passes with no data and the device
    // still on the bus. A detach during the wait wins over queued data.
    const bool ready = m_changed.wait_for(lock, timeout, [&] { return !m_onBus || !m_pending.empty(); });
    --waitingReaders;
    if (!m_onBus)
        return kIOReturnNoDevice;
    if (!ready)
        return kIOReturnTimeout;
    QByteArray &front = m_pending.front();
    *data = front.left(static_cast<qsizetype>(maxLength));
    front.remove(0, data->size());
    if (front.isEmpty())
        m_pending.pop_front();
    return kIOReturnSuccess;
}

void EchoDevice::setHost(SimDeviceHost *host)
{
    std::lock_guard lock(m_mutex);
    m_host = host;
    // Setting a host and clearing it are counted apart, so a test can check that teardown cleared
    // the host exactly once.
    ++(host ? hostSetCount : hostClearedCount);
}

void EchoDevice::detached()
{
    {
        std::lock_guard lock(m_mutex);
        m_onBus = false;
        // Pending echoes are dropped, and the notify after the unlock wakes blocked readers so
        // that they return kIOReturnNoDevice.
        m_pending.clear();
    }
    ++detachedCount;
    m_changed.notify_all();
}

void EchoDevice::attached()
{
    std::lock_guard lock(m_mutex);
    m_onBus = true;
    ++attachedCount;
}

std::chrono::milliseconds EchoDevice::lastInTimeout() const
{
    std::lock_guard lock(m_mutex);
    return m_lastInTimeout;
}

QByteArray EchoDevice::lastControlOut() const
{
    std::lock_guard lock(m_mutex);
    return m_lastControlOut;
}

std::vector<QByteArray> EchoDevice::received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

UsbBus::InterestCallback InterestRecorder::callback()
{
    // The lambda captures this, so the recorder must outlive any registration that uses the
    // callback.
    return [this](io_service_t service, IOMessage message, void *) {
        std::lock_guard lock(m_mutex);
        m_records.push_back({service, message, onMainThread()});
    };
}

std::vector<InterestRecord> InterestRecorder::records() const
{
    std::lock_guard lock(m_mutex);
    return m_records;
}

std::vector<IOMessage> InterestRecorder::messages() const
{
    std::lock_guard lock(m_mutex);
    std::vector<IOMessage> messages;
    for (const auto &record : m_records)
        messages.push_back(record.message);
    return messages;
}

size_t InterestRecorder::count() const
{
    std::lock_guard lock(m_mutex);
    return m_records.size();
}

void InterestRecorder::clear()
{
    std::lock_guard lock(m_mutex);
    m_records.clear();
}

bool onMainThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Ends at the first zero service. An invalid iterator is reset before each step, and services seen
// before the reset stay in the result.
std::vector<io_service_t> walk(UsbIterator &iterator)
{
    std::vector<io_service_t> seen;
    for (;;) {
        if (!iterator.isValid())
            iterator.reset();
        const io_service_t service = iterator.next();
        if (!service)
            return seen;
        seen.push_back(service);
    }
}

// Returns null if either the plug-in creation or the query fails. The plug-in is released on
// return, while the interface stays alive through its shared_ptr.
std::shared_ptr<UsbInterface> interfaceFor(UsbBus &bus, io_service_t service)
{
    std::unique_ptr<UsbPlugIn> plugIn;
    std::shared_ptr<UsbInterface> interface;
    if (bus.createPlugInInterface(service, UsbUserClientType::Interface, &plugIn) != kIOReturnSuccess)
        return nullptr;
    if (plugIn->queryInterface(&interface) != kIOReturnSuccess)
        return nullptr;
    return interface;
}

std::shared_ptr<UsbDevice> deviceFor(UsbBus &bus, io_service_t service)
{
    std::unique_ptr<UsbPlugIn> plugIn;
    std::shared_ptr<UsbDevice> device;
    if (bus.createPlugInInterface(service, UsbUserClientType::Device, &plugIn) != kIOReturnSuccess)
        return nullptr;
    if (plugIn->queryDevice(&device) != kIOReturnSuccess)
        return nullptr;
    return device;
}
