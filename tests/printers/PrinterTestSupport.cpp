/*
 * Builds raw USB descriptors for the tests, implements a simulated device that answers from a
 * fixed script, and provides the fixture that installs a simulated bus as the registry's shared
 * notification port. ScriptedDevice answers control requests from its const Script, logs every
 * setup packet, collects bulk OUT writes and hands out bulk IN data that the test queues. One
 * mutex guards the bulk queues, the request log and the detached flag, and a condition variable
 * wakes a blocked bulkIn when data arrives or the device detaches. PrinterBusTest's SetUp must run
 * before attach or startRegistry, and TearDown removes the registry, then waits for every
 * UsbPrinter, then removes the port and the bus.
 */
#include "PrinterTestSupport.h"

#include "diagnostics/LogLine.h"
#include "platform/app/MainQueue.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/UsbPrinter.h"
#include "support/Wait.h"

#include <QMutexLocker>

#include <atomic>

// ---- descriptors ----

QByteArray stringDescriptor(const QString &text)
{
    QByteArray bytes;
    // The length byte counts the two header bytes plus two per UTF-16 code unit, so "AB" gives 2 +
    // 4 = 6. A descriptor length must fit in one byte, which holds for texts of up to 126 code
    // units.
    bytes.append(char(2 + 2 * text.size()));
    bytes.append(char(3));
    for (const QChar c : text) {
        // Each QChar is one UTF-16 code unit written low byte first; characters beyond the basic
        // plane are already two surrogate units in the QString.
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QByteArray languageDescriptor(std::initializer_list<uint16_t> languages)
{
    QByteArray bytes;
    // Same layout as a string descriptor, with ids in place of characters: two ids give 2 + 4 = 6,
    // type 3, then each id low byte first.
    bytes.append(char(2 + 2 * languages.size()));
    bytes.append(char(3));
    for (const uint16_t id : languages) {
        bytes.append(char(id & 0xFF));
        bytes.append(char(id >> 8));
    }
    return bytes;
}

// ---- ScriptedDevice ----

ScriptedDevice::ScriptedDevice(Script script)
    : m_script(std::move(script))
{
}

QByteArray ScriptedDevice::deviceIdReplyFor(const QByteArray &text)
{
    // The length counts its own two bytes and is written high byte first: a 10-byte text gives 12,
    // sent as 0x00 0x0C ahead of the text.
    const int length = int(text.size()) + 2;
    QByteArray reply;
    reply.append(char((length >> 8) & 0xFF));
    reply.append(char(length & 0xFF));
    return reply + text;
}

// Reports a single interface carrying the script's subclass and endpoints; the IDs and string
// indices match the device descriptor that controlRequest builds.
SimDeviceDescription ScriptedDevice::description() const
{
    SimDeviceDescription description;
    description.vendorId = m_script.vendorId;
    description.productId = m_script.productId;
    description.releaseNumber = m_script.releaseNumber;
    description.manufacturerStringIndex = m_script.manufacturerIndex;
    description.productStringIndex = m_script.productIndex;
    description.serialNumberStringIndex = m_script.serialNumberIndex;
    description.configurationValue = m_script.configurationValue;
    SimInterface interface;
    interface.interfaceSubClass = m_script.interfaceSubClass;
    interface.endpoints = m_script.endpoints;
    description.interfaces.push_back(interface);
    return description;
}

IOReturn ScriptedDevice::controlRequest(const SimSetupPacket &setup, QByteArray *data)
{
    {
        // Every request is logged before it is answered, so stalled requests appear in
        // controlRequests too. The lock covers only the log, because m_script is const and needs
        // no guard.
        std::lock_guard lock(m_mutex);
        m_requests.append(setup);
    }
    // Standard GET_DESCRIPTOR: the high byte of wValue is the descriptor type and the low byte the
    // index.
    if (setup.bmRequestType == 0x80 && setup.bRequest == 6) {
        const int type = setup.wValue >> 8;
        const int index = setup.wValue & 0xFF;
        if (type == 1) {
            // An 18-byte device descriptor with only the length, type, IDs, release, string
            // indices and a configuration count of 1 filled in; every other byte stays zero. The
            // reply is cut to wLength, as a short first read expects.
            QByteArray descriptor(18, '\0');
            descriptor[0] = 18;
            descriptor[1] = 1;
            descriptor[8] = char(m_script.vendorId & 0xFF);
            descriptor[9] = char(m_script.vendorId >> 8);
            descriptor[10] = char(m_script.productId & 0xFF);
            descriptor[11] = char(m_script.productId >> 8);
            descriptor[12] = char(m_script.releaseNumber & 0xFF);
            descriptor[13] = char(m_script.releaseNumber >> 8);
            descriptor[14] = char(m_script.manufacturerIndex);
            descriptor[15] = char(m_script.productIndex);
            descriptor[16] = char(m_script.serialNumberIndex);
            descriptor[17] = 1;
            *data = descriptor.left(setup.wLength);
            return kIOReturnSuccess;
        }
        if (type == 3 && index == 0) {
            // String index 0 is the language list; an empty list stalls, which is how tests make
            // the language request fail.
            if (m_script.languages.isEmpty())
                return kIOUSBPipeStalled;
            *data = m_script.languages.left(setup.wLength);
            return kIOReturnSuccess;
        }
        // Other string indices answer with their raw bytes cut to wLength, whatever language id
        // wIndex carries; indices not in the script stall.
        if (type == 3 && m_script.strings.contains(uint8_t(index))) {
            *data = m_script.strings.value(uint8_t(index)).left(setup.wLength);
            return kIOReturnSuccess;
        }
        return kIOUSBPipeStalled;
    }
    // The class IN request 0 is GET_DEVICE_ID; the scripted reply is sent as it stands, so tests
    // can give wrong lengths or bad bytes.
    if (setup.bmRequestType == 0xA1 && setup.bRequest == 0) {
        if (!m_script.deviceIdReply)
            return kIOUSBPipeStalled;
        *data = m_script.deviceIdReply->left(setup.wLength);
        return kIOReturnSuccess;
    }
    // Class requests with code 2 addressed to the interface (0x21) or to "other" (0x23) succeed
    // without data; both soft-reset forms in the transport tests use them.
    if ((setup.bmRequestType == 0x21 || setup.bmRequestType == 0x23) && setup.bRequest == 2)
        return kIOReturnSuccess;
    return kIOUSBPipeStalled;
}

IOReturn ScriptedDevice::bulkOut(uint8_t, const QByteArray &data)
{
    // Bulk OUT always succeeds and keeps each write as its own list entry; the endpoint is not
    // checked.
    std::lock_guard lock(m_mutex);
    m_bulkOut.append(data);
    return kIOReturnSuccess;
}

IOReturn ScriptedDevice::bulkIn(uint8_t, uint32_t maxLength, std::chrono::milliseconds timeout, QByteArray *data)
{
    std::unique_lock lock(m_mutex);
    // Waits up to the timeout for queued data or detachment, and the predicate guards against
    // spurious wakeups. If both hold, detachment wins over queued data.
    if (!m_dataReady.wait_for(lock, timeout, [this] { return m_detached || !m_bulkIn.empty(); }))
        return kIOReturnTimeout;
    if (m_detached)
        return kIOReturnNoDevice;
    // A read takes at most maxLength bytes from the front chunk and never joins chunks: after
    // queuing "abc", a read of 2 gives "ab" and the next gives "c".
    QByteArray &front = m_bulkIn.front();
    *data = front.left(maxLength);
    front.remove(0, maxLength);
    if (front.isEmpty())
        m_bulkIn.pop_front();
    return kIOReturnSuccess;
}

void ScriptedDevice::setHost(SimDeviceHost *)
{
    std::lock_guard lock(m_mutex);
    // Attaching again, as after a restart or re-enumeration, clears the detached flag so bulkIn
    // delivers data once more.
    m_detached = false;
}

void ScriptedDevice::detached()
{
    {
        std::lock_guard lock(m_mutex);
        m_detached = true;
    }
    // Notified after the lock is released, so every waiting reader wakes up and sees the flag at
    // once.
    m_dataReady.notify_all();
}

void ScriptedDevice::queueBulkIn(const QByteArray &data)
{
    {
        std::lock_guard lock(m_mutex);
        m_bulkIn.push_back(data);
    }
    m_dataReady.notify_all();
}

QList<QByteArray> ScriptedDevice::bulkOutData() const
{
    // Returns a copy made under the lock, so the caller can iterate while the device goes on
    // recording.
    std::lock_guard lock(m_mutex);
    return m_bulkOut;
}

QList<SimSetupPacket> ScriptedDevice::controlRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

int ScriptedDevice::stringRequestCount() const
{
    int count = 0;
    for (const SimSetupPacket &setup : controlRequests()) {
        // Only GET_DESCRIPTOR requests of type 3 with a nonzero index count, so language-list
        // requests (index 0) never raise the count.
        if (setup.bmRequestType == 0x80 && setup.bRequest == 6 && (setup.wValue >> 8) == 3 && (setup.wValue & 0xFF) != 0)
            ++count;
    }
    return count;
}

// ---- PrinterBusTest ----

void PrinterBusTest::SetUp()
{
    bus = std::make_unique<SimulatedBus>();
    // The registry takes its notifications from this bus through the shared port, so the port must
    // be in place before startRegistry.
    PrinterRegistry::setSharedNotificationPort(bus.get());
}

void PrinterBusTest::TearDown()
{
    // The order matters: the registry goes first so it releases its printers, the wait lets queued
    // work drop the last UsbPrinter references, and only then are the port and bus removed.
    registry.reset();
    EXPECT_TRUE(waitUntil([] { return UsbPrinter::liveObjectCount() == 0; }));
    PrinterRegistry::destroySharedNotificationPort();
    bus.reset();
}

uint32_t PrinterBusTest::freshLocation()
{
    // Static and atomic, so locations stay unique across every test of the process: the first call
    // returns 0x30000000, the next 0x30010000.
    static std::atomic<uint32_t> next{0x30000000};
    return next.fetch_add(0x00010000);
}

uint32_t PrinterBusTest::attach(std::shared_ptr<SimDevice> device)
{
    const uint32_t location = bus->attach(std::move(device), freshLocation());
    // A zero location means the bus refused the attach.
    EXPECT_NE(location, 0u);
    return location;
}

io_service_t PrinterBusTest::interfaceServiceAt(uint32_t location) const
{
    const std::vector<io_service_t> services = bus->interfaceServices(location);
    // 0 stands for "no service" when the location has no interface.
    return services.empty() ? 0 : services.front();
}

std::shared_ptr<UsbInterface> PrinterBusTest::interfaceAt(uint32_t location) const
{
    std::unique_ptr<UsbPlugIn> plugIn;
    // Goes through the plug-in as the registry's arrival walk does. The result is null if the
    // plug-in cannot be created, and otherwise whatever queryInterface stored.
    if (bus->createPlugInInterface(interfaceServiceAt(location), UsbUserClientType::Interface, &plugIn) != kIOReturnSuccess)
        return nullptr;
    std::shared_ptr<UsbInterface> interface;
    plugIn->queryInterface(&interface);
    return interface;
}

void PrinterBusTest::flushMainQueue()
{
    bool done = false;
    // The posted lambda runs only after the work queued before it, so its flag marks that work as
    // done. ASSERT_TRUE in this helper returns from the helper, not from the calling test.
    MainQueue::async([&done] { done = true; });
    ASSERT_TRUE(waitUntil([&done] { return done; }));
}

void PrinterBusTest::startRegistry()
{
    // Devices attached before this call are found by the registry's startup walk; devices attached
    // later arrive through notifications.
    registry = std::make_unique<PrinterRegistry>(*bus);
}
