/*
 * Emulates a minimal USB printer for the device host: it describes one interface with endpoints
 * 0x01 and 0x82, answers string-descriptor, GET_DEVICE_ID and SOFT_RESET control requests, and
 * answers each bulk write with an echo reply that bulk reads drain. Every method takes the one
 * mutex, and a condition variable wakes a waiting read when a reply is queued or the device leaves
 * the bus. attached and detached flip the on-bus flag, and restart asks the host to take the
 * device off and back on.
 */
#include "TinyPrinter.h"

#include <QtEndian>

TinyPrinter::TinyPrinter(Setup setup)
    : m_setup(std::move(setup))
{
}

TinyPrinter::TinyPrinter()
    : TinyPrinter(Setup())
{
}

SimDeviceDescription TinyPrinter::description() const
{
    SimDeviceDescription description;
    description.vendorId = m_setup.vendorId;
    description.productId = m_setup.productId;
    description.releaseNumber = 0x0102;
    description.manufacturerStringIndex = 1;
    description.productStringIndex = 2;
    // String index 0 means the device has no serial-number string.
    description.serialNumberStringIndex = m_setup.serial.isEmpty() ? 0 : 3;
    SimInterface printer;
    printer.interfaceSubClass = m_setup.interfaceSubClass;
    // Attribute 2 is the USB bulk transfer type; 0x82 has the IN direction bit set.
    printer.endpoints = {SimEndpoint{0x01, 2, m_setup.maxPacketSize}, SimEndpoint{0x82, 2, m_setup.maxPacketSize}};
    description.interfaces.push_back(printer);
    return description;
}

QByteArray TinyPrinter::stringDescriptor(uint8_t index, uint16_t language) const
{
    QByteArray body;
    // Index 0 is the language-ID table, each ID stored low byte first.
    if (index == 0) {
        for (uint16_t id : m_setup.languages) {
            body += char(id & 0xFF);
            body += char(id >> 8);
        }
    } else {
        const QString text = index == 1 ? m_setup.manufacturer : index == 2 ? m_setup.product : m_setup.serial;
        // An unlisted language yields an empty result, which controlRequest turns into a stall.
        if (!m_setup.languages.contains(language))
            return QByteArray();
        for (QChar c : text) {
            body += char(c.unicode() & 0xFF);
            body += char(c.unicode() >> 8);
        }
    }
    QByteArray descriptor;
    // The length byte counts the 2-byte header too, and type 3 marks a string descriptor: the text
    // "AB" gives 06 03 41 00 42 00.
    descriptor += char(body.size() + 2);
    descriptor += char(3);
    return descriptor + body;
}

IOReturn TinyPrinter::controlRequest(const SimSetupPacket &setup, QByteArray *data)
{
    // Standard device-to-host GET_DESCRIPTOR (request 6) for descriptor type 3; the low byte of
    // wValue is the string index and wIndex the language.
    if (setup.bmRequestType == 0x80 && setup.bRequest == 6 && (setup.wValue >> 8) == 3) {
        const QByteArray descriptor = stringDescriptor(uint8_t(setup.wValue & 0xFF), setup.wIndex);
        if (descriptor.isEmpty())
            return kIOUSBPipeStalled;
        *data = descriptor.left(setup.wLength);
        return kIOReturnSuccess;
    }
    if (setup.bmRequestType == 0xA1 && setup.bRequest == 0) {  // GET_DEVICE_ID
        QByteArray reply(2, '\0');
        // The ID is prefixed by its length, big-endian, counting the two length bytes themselves.
        qToBigEndian<uint16_t>(uint16_t(m_setup.deviceId.size() + 2), reply.data());
        *data = (reply + m_setup.deviceId).left(setup.wLength);
        return kIOReturnSuccess;
    }
    if ((setup.bmRequestType == 0x21 || setup.bmRequestType == 0x23) && setup.bRequest == 2) {  // SOFT_RESET
        std::lock_guard lock(m_mutex);
        ++m_softResets;
        // A soft reset drops any reply not yet read.
        m_pendingReply.clear();
        return kIOReturnSuccess;
    }
    return kIOUSBPipeStalled;  // anything else, as a strict device does
}

IOReturn TinyPrinter::bulkOut(uint8_t, const QByteArray &data)
{
    std::lock_guard lock(m_mutex);
    if (!m_onBus)
        return kIOReturnNoDevice;
    m_transfers << data;
    m_received += data;
    if (!m_silent) {
        // The reply: an 8-byte header whose last four bytes give the length, then the body.
        const QByteArray body = "ECHO:" + data.left(32);
        QByteArray header("RPLY\0\0\0\0", 8);
        // For a 5-byte write the body is "ECHO:" plus those 5 bytes, so the header ends 00 00 00
        // 0A.
        qToBigEndian<uint32_t>(uint32_t(body.size()), header.data() + 4);
        m_pendingReply += header + body;
        m_replyReady.notify_all();
    }
    return kIOReturnSuccess;
}

IOReturn TinyPrinter::bulkIn(uint8_t, uint32_t maxLength, std::chrono::milliseconds timeout, QByteArray *data)
{
    std::unique_lock lock(m_mutex);
    // Waking on a detach as well means a read whose device leaves returns NoDevice at once instead
    // of waiting out the timeout.
    if (!m_replyReady.wait_for(lock, timeout, [this] { return !m_onBus || !m_pendingReply.isEmpty(); }))
        return kIOReturnTimeout;
    if (!m_onBus)
        return kIOReturnNoDevice;
    // In oversized mode the whole pending reply is returned whatever maxLength is; otherwise the
    // remainder stays queued, so an 8-byte header read leaves the body for the next read.
    const int length = m_oversized ? int(m_pendingReply.size()) : std::min<int>(int(maxLength), int(m_pendingReply.size()));
    *data = m_pendingReply.left(length);
    m_pendingReply.remove(0, length);
    return kIOReturnSuccess;
}

void TinyPrinter::setHost(SimDeviceHost *host)
{
    std::lock_guard lock(m_mutex);
    m_host = host;
}

void TinyPrinter::detached()
{
    std::lock_guard lock(m_mutex);
    m_onBus = false;
    m_pendingReply.clear();
    m_replyReady.notify_all();
}

void TinyPrinter::attached()
{
    std::lock_guard lock(m_mutex);
    m_onBus = true;
    ++m_attachCount;
}

void TinyPrinter::setSilent(bool silent)
{
    std::lock_guard lock(m_mutex);
    m_silent = silent;
}

void TinyPrinter::setOversizedReplies(bool on)
{
    std::lock_guard lock(m_mutex);
    m_oversized = on;
}

void TinyPrinter::restart(std::chrono::milliseconds downTime)
{
    // The host is called with the lock released, so it may call back into detached and attached,
    // which take the lock.
    SimDeviceHost *host = nullptr;
    {
        std::lock_guard lock(m_mutex);
        host = m_host;
    }
    if (host)
        host->deviceRequestsRestart(this, downTime);
}

QList<QByteArray> TinyPrinter::transfersReceived() const
{
    std::lock_guard lock(m_mutex);
    return m_transfers;
}

QByteArray TinyPrinter::bytesReceived() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

int TinyPrinter::softResets() const
{
    std::lock_guard lock(m_mutex);
    return m_softResets;
}

int TinyPrinter::attachCount() const
{
    std::lock_guard lock(m_mutex);
    return m_attachCount;
}
