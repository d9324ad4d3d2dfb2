/*
 * Exposes simulated USB devices to libusb by placing them in a umockdev testbed and answering the
 * usbdevfs ioctls made on their device nodes. Each attached device or hub gets a Slot with its
 * sysfs record and node; a device slot also gets an ioctl handler and a thread that serves its
 * bulk and interrupt IN URBs. Control and OUT URBs run on the model when they are submitted. Every
 * URB ends in the slot's finished queue, where a reap hands it back. A global shared gate with a
 * set of live slots keeps handlers on umockdev's thread away from slots being freed, and a
 * separate thread performs model-requested restarts: it removes the slot, then later adds a fresh
 * one at the same port.
 */
#include "UsbdevfsBridge.h"

#include <QStringList>

#include <umockdev.h>

// <sys/ioctl.h> must come first: the usbdevfs header builds its request numbers with its macros.
#include <sys/ioctl.h>
#include <linux/usbdevice_fs.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <shared_mutex>

namespace {

using namespace std::chrono_literals;

// How long one wait of a bulk IN on the model lasts before the bridge looks for a discard.
constexpr auto kInSlice = 20ms;

// One submitted URB. It holds a reference to the submitting client and owns the resolved URB and
// buffer memory, so the result can be written into the caller's memory at reap time. done, status,
// actual and inData are filled when it finishes.
struct PendingUrb {
    // Takes over the references that umockdev_ioctl_data_resolve returned for the URB and its
    // buffer. It adds its own reference to the client, so the client outlives the URB.
    PendingUrb(UMockdevIoctlClient *owner, UMockdevIoctlData *urbData, UMockdevIoctlData *bufferData)
        : client(static_cast<UMockdevIoctlClient *>(g_object_ref(owner)))
        , urb(urbData)
        , buffer(bufferData)
    {
        // Header fields are copied once at submission. address is the caller's own pointer to its
        // URB; a discard names the URB by that address, and a reap hands it back.
        const auto *raw = reinterpret_cast<const usbdevfs_urb *>(urb->data);
        address = urb->client_addr;
        type = raw->type;
        endpoint = raw->endpoint;
        length = raw->buffer_length;
    }
    // Drops every reference the constructor kept. buffer is null for a zero-length URB.
    ~PendingUrb()
    {
        g_object_unref(client);
        g_object_unref(urb);
        if (buffer)
            g_object_unref(buffer);
    }
    // Not copyable, because each copy would release the same references again.
    PendingUrb(const PendingUrb &) = delete;
    PendingUrb &operator=(const PendingUrb &) = delete;

    UMockdevIoctlClient *client;
    UMockdevIoctlData *urb;
    UMockdevIoctlData *buffer;
    gulong address = 0;
    uint8_t type = 0;
    uint8_t endpoint = 0;
    // The whole buffer length; for a control URB it includes the 8-byte setup packet.
    int length = 0;
    // Set once by finishLocked, which ignores any later result for the same URB.
    bool done = false;
    // Zero or a negative errno, as it is written into the URB's status field.
    int status = 0;
    int actual = 0;
    QByteArray inData;
};

using UrbPtr = std::shared_ptr<PendingUrb>;

// Little-endian store, e.g. 0x0200 becomes the bytes 0x00 then 0x02.
void putLe16(QByteArray &bytes, int at, uint16_t value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char(value >> 8);
}

// The device descriptor followed by the one configuration, as the kernel's "descriptors" file has them.
QByteArray descriptorsOf(const SimDeviceDescription &description)
{
    // Laid out as a standard USB device descriptor. The subclass and protocol bytes stay zero, and
    // the last byte declares one configuration.
    QByteArray device(18, '\0');
    device[0] = 18;
    device[1] = 1;  // DEVICE
    putLe16(device, 2, 0x0200);
    device[4] = char(description.deviceClass);
    device[7] = 64;
    putLe16(device, 8, description.vendorId);
    putLe16(device, 10, description.productId);
    putLe16(device, 12, description.releaseNumber);
    device[14] = char(description.manufacturerStringIndex);
    device[15] = char(description.productStringIndex);
    device[16] = char(description.serialNumberStringIndex);
    device[17] = 1;

    QByteArray body;
    // A set, so alternate settings of one interface count once. Interface 0 with alternates 0 and
    // 1 gives a count of 1.
    std::set<uint8_t> numbers;
    for (const SimInterface &interface : description.interfaces) {
        numbers.insert(interface.number);
        QByteArray header(9, '\0');
        header[0] = 9;
        header[1] = 4;  // INTERFACE
        header[2] = char(interface.number);
        header[3] = char(interface.alternateSetting);
        header[4] = char(interface.endpoints.size());
        header[5] = char(interface.interfaceClass);
        header[6] = char(interface.interfaceSubClass);
        header[7] = char(interface.interfaceProtocol);
        body += header;
        for (const SimEndpoint &endpoint : interface.endpoints) {
            QByteArray bytes(7, '\0');
            bytes[0] = 7;
            bytes[1] = 5;  // ENDPOINT
            bytes[2] = char(endpoint.address);
            bytes[3] = char(endpoint.transferType);
            putLe16(bytes, 4, endpoint.maxPacketSize);
            body += bytes;
        }
    }
    // The total length covers the header and everything after it. One interface with two endpoints
    // gives 9 + 9 + 2 * 7 = 32.
    QByteArray config(9, '\0');
    config[0] = 9;
    config[1] = 2;  // CONFIGURATION
    putLe16(config, 2, uint16_t(9 + body.size()));
    config[4] = char(numbers.size());
    config[5] = char(description.configurationValue);
    config[7] = char(0xC0);
    config[8] = 50;
    // Interfaces and endpoints follow the configuration header in the order the description lists
    // them.
    return device + config + body;
}

// Bus 1 with ports "2.3" gives "1-2.3".
QString sysfsName(uint8_t bus, const QString &ports)
{
    return QStringLiteral("%1-%2").arg(bus).arg(ports);
}

// Bus 1 with ports "2.3" appends "/1-2" and then "/1-2.3" under the bus directory.
QString sysfsPath(uint8_t bus, const QString &ports)
{
    // Every level of the port path is a directory of its own, as in the kernel's tree.
    QString path = QStringLiteral("/devices/pci0000:00/0000:00:14.0/usb%1").arg(bus);
    const QStringList parts = ports.split(QLatin1Char('.'));
    QString prefix;
    for (const QString &part : parts) {
        prefix = prefix.isEmpty() ? part : prefix + QLatin1Char('.') + part;
        path += QLatin1Char('/') + sysfsName(bus, prefix);
    }
    return path;
}

// Callers negate the result for a URB's status. Any result not listed here becomes EPROTO.
int errnoFor(IOReturn result)
{
    switch (result) {
    case kIOReturnSuccess:
        return 0;
    case kIOUSBPipeStalled:
        return EPIPE;
    case kIOReturnNoDevice:
        return ESHUTDOWN;
    case kIOReturnOverrun:
        return EOVERFLOW;
    case kIOReturnTimeout:
    case kIOUSBTransactionTimeout:
        return ETIMEDOUT;
    default:
        return EPROTO;
    }
}

}  // namespace

// One device or hub on the testbed. A hub slot has no model, ioctl handler or serving thread. A
// slot stays in the bridge's list after it is gone, so late ioctls on its old node can still be
// answered.
struct UsbdevfsBridge::Slot {
    UsbdevfsBridge *bridge = nullptr;
    SimDevice *device = nullptr;
    uint8_t bus = 0;
    QString ports;
    // Taken from the bridge's counter, so each attach gets a new number.
    int devnum = 0;
    QString syspath;
    QString devnode;
    bool hub = false;
    // Null for hubs, and the destructor only detaches handlers that exist.
    UMockdevIoctlBase *handler = nullptr;

    // Guards the queues, unread, the driver and claim tables, resets and gone.
    mutable std::mutex mutex;
    std::condition_variable inWork;
    std::deque<UrbPtr> inQueue;     // bulk IN waiting for the model, oldest first
    std::deque<UrbPtr> finished;    // ready to be reaped
    // What the model sent for a URB discarded meanwhile: still in the device's buffer on a real bus,
    // so the next IN transfer on the endpoint gets it first.
    std::map<uint8_t, QByteArray> unread;
    // Kernel drivers bound now, per interface. detachedDrivers keeps those unbound by a DISCONNECT
    // so that a CONNECT can bind them again.
    std::map<uint8_t, QString> drivers;
    std::map<uint8_t, QString> detachedDrivers;
    // Interfaces the test marks as claimed by another process; claiming them gives EBUSY.
    std::set<uint8_t> heldElsewhere;
    // The client that claimed each interface; only that client may release it.
    std::map<uint8_t, UMockdevIoctlClient *> claims;
    int resets = 0;
    // Set once by goneNow. New ioctls then get ENODEV, the serving thread returns, and finished
    // URBs stay reapable.
    bool gone = false;
    std::thread inThread;

    void handle(UMockdevIoctlClient *client);
    void submit(UMockdevIoctlClient *client, UMockdevIoctlData *arg);
    void reap(UMockdevIoctlClient *client, UMockdevIoctlData *arg);
    void discard(UMockdevIoctlClient *client, UMockdevIoctlData *arg);
    void vanished(UMockdevIoctlClient *client);
    void serveBulkIn();
    void finishLocked(UrbPtr urb, int status, int actual, const QByteArray &data = QByteArray());
    void goneNow();
};

namespace {

// Resolves T-sized client memory at the argument. On success *holder carries a reference the
// caller must unref. On failure the error is printed, *holder is null and null is returned.
template <typename T>
T *resolved(UMockdevIoctlData *arg, UMockdevIoctlData **holder)
{
    GError *error = nullptr;
    *holder = umockdev_ioctl_data_resolve(arg, 0, sizeof(T), &error);
    if (!*holder) {
        std::fprintf(stderr, "usbdevfs bridge: cannot read the ioctl argument: %s\n", error ? error->message : "?");
        g_clear_error(&error);
        return nullptr;
    }
    return reinterpret_cast<T *>((*holder)->data);
}

// The ioctl then returns 0, or -1 with errno set to error.
void complete(UMockdevIoctlClient *client, int error)
{
    umockdev_ioctl_client_complete(client, error == 0 ? 0 : -1, error);
}

// umockdev calls the handlers on its own thread and does not wait for a running one when a handler is
// detached. The slots a handler may still reach are listed here; a handler runs under the shared gate
// and the bridge takes it alone to strike its slots before it frees them.
std::shared_mutex g_handlerGate;
// Holds slot addresses only, compared as void pointers, never dereferenced.
std::set<const void *> g_liveSlots;  // guarded by g_handlerGate

// A slot that is no longer listed answers ENODEV. TRUE tells umockdev the request was handled
// either way.
gboolean onIoctl(UMockdevIoctlBase *, UMockdevIoctlClient *client, gpointer slot)
{
    std::shared_lock gate(g_handlerGate);
    if (!g_liveSlots.count(slot))
        complete(client, ENODEV);
    else
        static_cast<UsbdevfsBridge::Slot *>(slot)->handle(client);
    return TRUE;
}

// Nothing happens for a slot that is no longer listed.
void onClientVanished(UMockdevIoctlBase *, UMockdevIoctlClient *client, gpointer slot)
{
    std::shared_lock gate(g_handlerGate);
    if (g_liveSlots.count(slot))
        static_cast<UsbdevfsBridge::Slot *>(slot)->vanished(client);
}

}  // namespace

// URB requests go out before the mutex is taken, since submit, reap and discard lock it
// themselves. Every other request is refused with ENODEV once the slot is gone.
void UsbdevfsBridge::Slot::handle(UMockdevIoctlClient *client)
{
    const gulong request = umockdev_ioctl_client_get_request(client);
    UMockdevIoctlData *arg = umockdev_ioctl_client_get_arg(client);
    UMockdevIoctlData *holder = nullptr;

    if (request == USBDEVFS_SUBMITURB)
        return submit(client, arg);
    if (request == USBDEVFS_REAPURBNDELAY || request == USBDEVFS_REAPURB)
        return reap(client, arg);
    if (request == USBDEVFS_DISCARDURB)
        return discard(client, arg);

    std::unique_lock lock(mutex);
    if (gone)
        return complete(client, ENODEV);

    switch (request) {
    case USBDEVFS_GET_CAPABILITIES: {
        // The slot mutex is dropped while the argument is read from client memory, and it is
        // retaken only to consult the tables.
        lock.unlock();
        if (auto *caps = resolved<uint32_t>(arg, &holder)) {
            // One URB per transfer, and a disconnect that still lets finished URBs be reaped.
            *caps = USBDEVFS_CAP_BULK_SCATTER_GATHER | USBDEVFS_CAP_NO_PACKET_SIZE_LIM | USBDEVFS_CAP_ZERO_PACKET
                    | USBDEVFS_CAP_REAP_AFTER_DISCONNECT;
        }
        break;
    }
    case USBDEVFS_CLAIMINTERFACE:
    case USBDEVFS_RELEASEINTERFACE: {
        lock.unlock();
        auto *number = resolved<unsigned int>(arg, &holder);
        if (!number)
            return complete(client, EFAULT);
        lock.lock();
        const uint8_t interface = uint8_t(*number);
        int error = 0;
        if (request == USBDEVFS_CLAIMINTERFACE) {
            auto claim = claims.find(interface);
            // A client claiming an interface it already holds succeeds again. A claim by another
            // client, a hold elsewhere or a bound kernel driver gives EBUSY.
            if (claim != claims.end() && claim->second == client)
                error = 0;
            else if (claim != claims.end() || heldElsewhere.count(interface) || drivers.count(interface))
                error = EBUSY;
            else
                claims[interface] = client;
        } else {
            // Releasing an interface that this client does not hold gives EINVAL.
            auto claim = claims.find(interface);
            if (claim == claims.end() || claim->second != client)
                error = EINVAL;
            else
                claims.erase(claim);
        }
        lock.unlock();
        g_object_unref(holder);
        return complete(client, error);
    }
    case USBDEVFS_GETDRIVER: {
        lock.unlock();
        auto *query = resolved<usbdevfs_getdriver>(arg, &holder);
        if (!query)
            return complete(client, EFAULT);
        lock.lock();
        const uint8_t interface = uint8_t(query->interface);
        QString driver;
        // An interface claimed through usbfs reports "usbfs" ahead of any kernel driver. With
        // neither, the answer is ENODATA.
        if (claims.count(interface) || heldElsewhere.count(interface))
            driver = QStringLiteral("usbfs");
        else if (drivers.count(interface))
            driver = drivers[interface];
        lock.unlock();
        if (driver.isEmpty()) {
            g_object_unref(holder);
            return complete(client, ENODATA);
        }
        std::memset(query->driver, 0, sizeof query->driver);
        // The buffer was zeroed and one byte is kept back, so a long name is cut but stays
        // NUL-terminated.
        std::strncpy(query->driver, driver.toLatin1().constData(), sizeof query->driver - 1);
        break;
    }
    case USBDEVFS_IOCTL: {
        lock.unlock();
        auto *command = resolved<usbdevfs_ioctl>(arg, &holder);
        if (!command)
            return complete(client, EFAULT);
        lock.lock();
        const uint8_t interface = uint8_t(command->ifno);
        int error = 0;
        // DISCONNECT moves the bound driver into detachedDrivers, or gives ENODATA when there is
        // none. CONNECT rebinds the remembered driver; when none is remembered it succeeds without
        // effect. Other codes give ENOTTY.
        if (command->ioctl_code == int(USBDEVFS_DISCONNECT)) {
            auto bound = drivers.find(interface);
            if (bound == drivers.end()) {
                error = ENODATA;
            } else {
                detachedDrivers[interface] = bound->second;
                drivers.erase(bound);
            }
        } else if (command->ioctl_code == int(USBDEVFS_CONNECT)) {
            if (claims.count(interface) || heldElsewhere.count(interface))
                error = EBUSY;
            else if (detachedDrivers.count(interface))
                drivers[interface] = detachedDrivers[interface];
        } else {
            error = ENOTTY;
        }
        lock.unlock();
        g_object_unref(holder);
        return complete(client, error);
    }
    // Only counted; resetCount reads the count back.
    case USBDEVFS_RESET:
        ++resets;
        lock.unlock();
        return complete(client, 0);
    // Accepted without any effect on the model.
    case USBDEVFS_SETINTERFACE:
    case USBDEVFS_SETCONFIGURATION:
    case USBDEVFS_CLEAR_HALT:
        lock.unlock();
        return complete(client, 0);
    default:
        lock.unlock();
        return complete(client, ENOTTY);
    }
    // Only GET_CAPABILITIES and GETDRIVER break out to here; every other case has already
    // completed.
    if (holder)
        g_object_unref(holder);
    complete(client, 0);
}

// Resolves the URB header, then its buffer through the pointer stored in the header. Control and
// OUT URBs run on the model before this ioctl returns. IN URBs are queued for serveBulkIn. The
// submission itself answers 0, and the transfer's result arrives later through a reap.
void UsbdevfsBridge::Slot::submit(UMockdevIoctlClient *client, UMockdevIoctlData *arg)
{
    GError *error = nullptr;
    UMockdevIoctlData *urbData = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), &error);
    if (!urbData) {
        g_clear_error(&error);
        return complete(client, EFAULT);
    }
    const auto *raw = reinterpret_cast<const usbdevfs_urb *>(urbData->data);
    UMockdevIoctlData *bufferData = nullptr;
    if (raw->buffer_length > 0) {
        bufferData = umockdev_ioctl_data_resolve(urbData, offsetof(usbdevfs_urb, buffer), raw->buffer_length, &error);
        if (!bufferData) {
            g_clear_error(&error);
            g_object_unref(urbData);
            return complete(client, EFAULT);
        }
    }
    // From here on, every early return releases the URB's references when urb goes out of scope.
    auto urb = std::make_shared<PendingUrb>(client, urbData, bufferData);
    {
        std::lock_guard lock(mutex);
        if (gone)
            return complete(client, ENODEV);
    }

    // Bit 0x80 of the endpoint address marks the IN direction.
    const bool in = urb->endpoint & 0x80;
    if (urb->type == USBDEVFS_URB_TYPE_CONTROL) {
        // The buffer must at least hold the 8-byte setup packet.
        if (urb->length < 8)
            return complete(client, EINVAL);
        const auto *bytes = reinterpret_cast<const uint8_t *>(bufferData->data);
        SimSetupPacket setup;
        setup.bmRequestType = bytes[0];
        setup.bRequest = bytes[1];
        // Setup fields are little-endian on the wire.
        setup.wValue = uint16_t(bytes[2] | bytes[3] << 8);
        setup.wIndex = uint16_t(bytes[4] | bytes[5] << 8);
        setup.wLength = uint16_t(bytes[6] | bytes[7] << 8);
        const bool controlIn = setup.bmRequestType & 0x80;
        // The data stage is bounded both by wLength and by the space after the setup. A wLength of
        // 255 in an 8 + 64 byte URB gives 64.
        const int dataLength = std::min<int>(setup.wLength, urb->length - 8);
        QByteArray data;
        if (!controlIn)
            data = QByteArray(reinterpret_cast<const char *>(bytes + 8), dataLength);
        const IOReturn result = device->controlRequest(setup, &data);
        std::lock_guard lock(mutex);
        if (result != kIOReturnSuccess)
            finishLocked(urb, -errnoFor(result), 0);
        else if (controlIn)
            finishLocked(urb, 0, std::min<int>(int(data.size()), dataLength), data.left(dataLength));
        else
            finishLocked(urb, 0, dataLength);
    } else if (urb->type == USBDEVFS_URB_TYPE_BULK || urb->type == USBDEVFS_URB_TYPE_INTERRUPT) {
        if (in) {
            std::lock_guard lock(mutex);
            inQueue.push_back(urb);
            inWork.notify_all();
        } else {
            // The whole buffer goes to the model in one call, and a failure reports 0 bytes sent.
            const QByteArray data = bufferData ? QByteArray(reinterpret_cast<const char *>(bufferData->data), urb->length)
                                               : QByteArray();
            const IOReturn result = device->bulkOut(urb->endpoint, data);
            std::lock_guard lock(mutex);
            finishLocked(urb, -errnoFor(result), result == kIOReturnSuccess ? urb->length : 0);
        }
    } else {
        // Any other URB type is refused at submission.
        return complete(client, EINVAL);
    }
    // Accepted; the transfer itself is finished already or waits in inQueue.
    complete(client, 0);
}

// By value: the caller's pointer may be the very queue element this erases.
void UsbdevfsBridge::Slot::finishLocked(UrbPtr urb, int status, int actual, const QByteArray &data)
{
    // Must be called with the mutex held. A URB already finished keeps its first result, so a late
    // model answer cannot overwrite a discard or a disconnect.
    if (urb->done)
        return;
    urb->done = true;
    urb->status = status;
    urb->actual = actual;
    urb->inData = data;
    // Removes the URB from inQueue when it is still there, so finished is the only queue that
    // holds it.
    std::erase(inQueue, urb);
    finished.push_back(urb);
}

// Both reap requests are non-blocking here. The calling client gets its own oldest finished URB,
// otherwise EAGAIN, or ENODEV once the device is gone and nothing of its is left.
void UsbdevfsBridge::Slot::reap(UMockdevIoctlClient *client, UMockdevIoctlData *arg)
{
    UrbPtr urb;
    bool isGone = false;
    {
        std::lock_guard lock(mutex);
        isGone = gone;
        auto found = std::find_if(finished.begin(), finished.end(), [&](const UrbPtr &u) { return u->client == client; });
        if (found != finished.end()) {
            urb = *found;
            finished.erase(found);
        }
    }
    if (!urb)
        return complete(client, isGone ? ENODEV : EAGAIN);

    // The status and length are written into the caller's URB memory, and IN data into its buffer.
    auto *raw = reinterpret_cast<usbdevfs_urb *>(urb->urb->data);
    raw->status = urb->status;
    raw->actual_length = urb->actual;
    if (urb->buffer && !urb->inData.isEmpty()) {  // IN data (a control URB's direction is in its setup)
        const int offset = urb->type == USBDEVFS_URB_TYPE_CONTROL ? 8 : 0;
        // A control URB's data follows its setup. A 72-byte control URB with 64 bytes returned
        // copies 64 bytes at offset 8.
        const int room = urb->length - offset;
        std::memcpy(urb->buffer->data + offset, urb->inData.constData(), std::min<int>(room, int(urb->inData.size())));
    }
    GError *error = nullptr;
    // The argument is where the caller expects its URB pointer to be stored.
    UMockdevIoctlData *pointer = umockdev_ioctl_data_resolve(arg, 0, sizeof(void *), &error);
    if (!pointer) {
        g_clear_error(&error);
        return complete(client, EFAULT);
    }
    // The caller gets back its own URB's address, with the status written into its memory.
    umockdev_ioctl_data_set_ptr(pointer, 0, urb->urb);
    complete(client, 0);
    // Released after completion; urb's own references go when the function returns.
    g_object_unref(pointer);
}

// Only a URB still in inQueue can be discarded; one that is finished or unknown gives EINVAL. It
// finishes with -ENOENT and is reaped like any other. serveBulkIn notices the discard after its
// current slice.
void UsbdevfsBridge::Slot::discard(UMockdevIoctlClient *client, UMockdevIoctlData *arg)
{
    // The argument is the URB's address itself, not a pointer to read.
    gulong address = 0;
    // Copies at most the bytes the argument carries.
    std::memcpy(&address, arg->data, std::min<size_t>(sizeof address, size_t(arg->data_len)));
    std::lock_guard lock(mutex);
    auto found = std::find_if(inQueue.begin(), inQueue.end(),
                              [&](const UrbPtr &u) { return u->client == client && u->address == address; });
    if (found == inQueue.end())
        return complete(client, EINVAL);
    finishLocked(*found, -ENOENT, 0);
    complete(client, 0);
}

// Runs when a client closes the node; URBs still held elsewhere are released when their last owner
// drops them.
void UsbdevfsBridge::Slot::vanished(UMockdevIoctlClient *client)
{
    // Closing a device node drops its claims and its URBs, as the kernel does.
    std::lock_guard lock(mutex);
    std::erase_if(claims, [&](const auto &claim) { return claim.second == client; });
    std::erase_if(inQueue, [&](const UrbPtr &u) { return u->client == client; });
    std::erase_if(finished, [&](const UrbPtr &u) { return u->client == client; });
}

// Serves one IN URB at a time, oldest first. Bytes left over from a discarded URB are delivered
// before the model is asked again. The model is polled in kInSlice waits, and between slices the
// thread checks for a discard or a disconnect.
void UsbdevfsBridge::Slot::serveBulkIn()
{
    for (;;) {
        UrbPtr urb;
        {
            std::unique_lock lock(mutex);
            inWork.wait(lock, [&] { return gone || !inQueue.empty(); });
            if (gone)
                return;
            urb = inQueue.front();
            auto kept = unread.find(urb->endpoint);
            if (kept != unread.end()) {
                // 100 unread bytes and a 64-byte URB deliver 64 bytes and keep 36 bytes for the
                // next URB.
                const QByteArray data = kept->second.left(urb->length);
                kept->second.remove(0, int(data.size()));
                if (kept->second.isEmpty())
                    unread.erase(kept);
                finishLocked(urb, 0, int(data.size()), data);
                // The URB has left inQueue, so the next wait looks at a new front.
                continue;
            }
        }
        QByteArray data;
        IOReturn result = kIOReturnTimeout;
        for (;;) {
            data.clear();
            // Called without the slot mutex, so other ioctls proceed while the model waits.
            result = device->bulkIn(urb->endpoint, uint32_t(urb->length), kInSlice, &data);
            if (result != kIOReturnTimeout && result != kIOUSBTransactionTimeout)
                break;
            std::lock_guard lock(mutex);
            if (urb->done || gone)
                break;
        }
        std::lock_guard lock(mutex);
        // goneNow already finished this URB with -ESHUTDOWN, and the next wait returns.
        if (gone)
            continue;
        // The URB was discarded during the wait, so any data that arrived is kept for the next IN
        // transfer on this endpoint.
        if (urb->done) {
            if (result == kIOReturnSuccess && !data.isEmpty())
                unread[urb->endpoint] += data;
            continue;
        }
        if (result != kIOReturnSuccess)
            finishLocked(urb, -errnoFor(result), 0);
        else if (data.size() > urb->length)
            finishLocked(urb, -EOVERFLOW, urb->length, data.left(urb->length));  // babble
        else
            finishLocked(urb, 0, int(data.size()), data);
    }
}

// Each finishLocked call erases the front URB, so the loop ends. The notification wakes
// serveBulkIn so that it returns.
void UsbdevfsBridge::Slot::goneNow()
{
    std::lock_guard lock(mutex);
    gone = true;
    // URBs in flight end the way a disconnect ends them; libusb reaps them and reports no device.
    while (!inQueue.empty())
        finishLocked(inQueue.front(), -ESHUTDOWN, 0);
    inWork.notify_all();
}

// ---- the bridge ----

UsbdevfsBridge::UsbdevfsBridge()
    : m_testbed(umockdev_testbed_new())
{
    // Runs until the destructor sets m_stopping.
    m_restartThread = std::thread([this] { restartLoop(); });
}

// Stops the restart thread first so that no slot is added meanwhile. It then detaches live devices
// and strikes every slot from the gate under exclusive lock, so no handler still holds one. Only
// after that are the handlers detached, the threads joined and the slots freed.
UsbdevfsBridge::~UsbdevfsBridge()
{
    {
        std::lock_guard lock(m_restartMutex);
        m_stopping = true;
    }
    m_restartChanged.notify_all();
    m_restartThread.join();

    std::vector<Slot *> live;
    {
        std::lock_guard lock(m_mutex);
        for (auto &slot : m_slots) {
            if (!slot->gone && !slot->hub)
                live.push_back(slot.get());
        }
    }
    for (Slot *slot : live)
        detach(slot->device);
    {
        // Lock order m_mutex then gate, as addToTestbed runs under m_mutex.
        std::lock_guard lock(m_mutex);  // then the gate, as when a slot is added
        std::unique_lock gate(g_handlerGate);
        for (const auto &slot : m_slots)
            g_liveSlots.erase(slot.get());
    }
    std::lock_guard lock(m_mutex);
    for (auto &slot : m_slots) {
        if (slot->handler) {
            umockdev_testbed_detach_ioctl(m_testbed, slot->devnode.toUtf8().constData(), nullptr);
            g_signal_handlers_disconnect_by_data(slot->handler, slot.get());
            g_object_unref(slot->handler);
        }
        // Every slot with a thread is gone by now, so serveBulkIn returns and the join ends.
        if (slot->inThread.joinable())
            slot->inThread.join();
    }
    m_slots.clear();
    g_object_unref(m_testbed);
}

// Whether the process runs inside umockdev's mock environment.
bool UsbdevfsBridge::inMockEnvironment()
{
    return umockdev_in_mock_environment();
}

// Caller holds m_mutex. It searches newest first and skips gone slots, so after a restart the new
// slot is found and not the old one kept in the list.
UsbdevfsBridge::Slot *UsbdevfsBridge::slotFor(SimDevice *device) const
{
    for (auto slot = m_slots.rbegin(); slot != m_slots.rend(); ++slot) {
        if ((*slot)->device == device && !(*slot)->gone)
            return slot->get();
    }
    return nullptr;
}

// Builds the umockdev record from P (path), N (node), E (properties), A (attributes) and H (hex
// binary attribute) lines. The escaped "\\n" gives each attribute value a trailing newline. Bus
// and device numbers are padded to three digits in the node, so bus 1 and devnum 5 give
// /dev/bus/usb/001/005.
bool UsbdevfsBridge::addToTestbed(Slot *slot)
{
    const SimDeviceDescription description = slot->device ? slot->device->description() : SimDeviceDescription{};
    QByteArray descriptors;
    if (slot->hub) {
        SimDeviceDescription hub;
        hub.vendorId = 0x1d6b;
        hub.productId = 0x0002;
        hub.deviceClass = 9;
        SimInterface interface;
        interface.interfaceClass = 9;
        interface.interfaceSubClass = 0;
        interface.interfaceProtocol = 0;
        interface.endpoints.push_back(SimEndpoint{0x81, 3, 4});
        hub.interfaces.push_back(interface);
        descriptors = descriptorsOf(hub);
    } else {
        descriptors = descriptorsOf(description);
    }
    const QString busText = QStringLiteral("%1").arg(slot->bus, 3, 10, QLatin1Char('0'));
    const QString devText = QStringLiteral("%1").arg(slot->devnum, 3, 10, QLatin1Char('0'));
    slot->syspath = sysfsPath(slot->bus, slot->ports);
    slot->devnode = QStringLiteral("/dev/bus/usb/%1/%2").arg(busText, devText);
    const uint8_t configuration = slot->hub ? 1 : description.configurationValue;
    const QString record = QStringLiteral("P: %1\n"
                                          "N: bus/usb/%2/%3\n"
                                          "E: SUBSYSTEM=usb\n"
                                          "E: DEVTYPE=usb_device\n"
                                          "E: DEVNAME=%4\n"
                                          "E: BUSNUM=%2\n"
                                          "E: DEVNUM=%3\n"
                                          "A: busnum=%5\\n\n"
                                          "A: devnum=%6\\n\n"
                                          "A: speed=480\\n\n"
                                          "A: bConfigurationValue=%7\\n\n"
                                          "H: descriptors=%8\n")
                               .arg(slot->syspath, busText, devText, slot->devnode)
                               .arg(slot->bus)
                               .arg(slot->devnum)
                               .arg(configuration)
                               .arg(QString::fromLatin1(descriptors.toHex()));

    // The slot is listed in the gate before the signals are connected, so the first ioctl finds it
    // live.
    if (!slot->hub) {
        {
            std::unique_lock gate(g_handlerGate);
            g_liveSlots.insert(slot);
        }
        slot->handler = umockdev_ioctl_base_new();
        g_signal_connect(slot->handler, "handle-ioctl", G_CALLBACK(onIoctl), slot);
        g_signal_connect(slot->handler, "client-vanished", G_CALLBACK(onClientVanished), slot);
        slot->inThread = std::thread([slot] { slot->serveBulkIn(); });
    }
    GError *error = nullptr;
    // The ioctl handler is in place before the device appears: adding it sends the "add" event, and
    // libusb may open the node at once on its hotplug thread.
    if (slot->handler
        && !umockdev_testbed_attach_ioctl(m_testbed, slot->devnode.toUtf8().constData(), slot->handler, &error)) {
        std::fprintf(stderr, "usbdevfs bridge: cannot answer ioctls of %s: %s\n", qPrintable(slot->devnode),
                     error ? error->message : "?");
        g_clear_error(&error);
        // Marks the slot gone so its thread returns; the slot stays in m_slots.
        slot->goneNow();
        return false;
    }
    if (!umockdev_testbed_add_from_string(m_testbed, record.toUtf8().constData(), &error)) {
        std::fprintf(stderr, "usbdevfs bridge: cannot add %s: %s\n", qPrintable(slot->syspath),
                     error ? error->message : "?");
        g_clear_error(&error);
        slot->goneNow();
        return false;
    }
    return true;
}

// goneNow runs first, so waiting URBs end with -ESHUTDOWN before libusb hears of the removal.
void UsbdevfsBridge::removeFromTestbed(Slot *slot)
{
    slot->goneNow();
    // libusb sees the device leave only when the "remove" event comes before the sysfs entry goes.
    // The ioctl handler stays attached, so handles still open on the old node get "no device"
    // answers (and their last URBs) instead of a vanished peer.
    const QByteArray syspath = (QStringLiteral("/sys") + slot->syspath).toUtf8();
    umockdev_testbed_uevent(m_testbed, syspath.constData(), "remove");
    umockdev_testbed_remove_device(m_testbed, syspath.constData());
}

// The model learns its host and is attached before its node exists. The slot is kept even when
// adding it fails, and the result is returned.
bool UsbdevfsBridge::attach(SimDevice *device, uint8_t bus, const QString &ports)
{
    auto slot = std::make_unique<Slot>();
    slot->bridge = this;
    slot->device = device;
    slot->bus = bus;
    slot->ports = ports;
    device->setHost(this);
    device->attached();
    std::lock_guard lock(m_mutex);
    slot->devnum = m_nextDevnum++;
    Slot *raw = slot.get();
    m_slots.push_back(std::move(slot));
    return addToTestbed(raw);
}

// The node lives under the testbed's root directory. Mode 0000 removes all access to it.
bool UsbdevfsBridge::chmodNode(Slot *slot, bool accessible)
{
    gchar *root = umockdev_testbed_get_root_dir(m_testbed);
    const QByteArray path = (QString::fromUtf8(root) + slot->devnode).toUtf8();
    g_free(root);
    return ::chmod(path.constData(), accessible ? 0666 : 0000) == 0;
}

// Creates the bus directory when it is missing. Mode 0000 makes every node under it unreachable.
bool UsbdevfsBridge::setBusNodesAccessible(uint8_t bus, bool accessible)
{
    gchar *root = umockdev_testbed_get_root_dir(m_testbed);
    const QByteArray path = QStringLiteral("%1/dev/bus/usb/%2").arg(QString::fromUtf8(root)).arg(bus, 3, 10, QLatin1Char('0')).toUtf8();
    g_free(root);
    return g_mkdir_with_parents(path.constData(), 0755) == 0 && ::chmod(path.constData(), accessible ? 0755 : 0000) == 0;
}

bool UsbdevfsBridge::setDeviceNodeAccessible(SimDevice *device, bool accessible)
{
    std::lock_guard lock(m_mutex);
    Slot *slot = slotFor(device);
    return slot && chmodNode(slot, accessible);
}

// A hub appears only as a sysfs record and a node, with no ioctl handler or serving thread.
bool UsbdevfsBridge::attachHub(uint8_t bus, const QString &ports)
{
    auto slot = std::make_unique<Slot>();
    slot->bridge = this;
    slot->hub = true;
    slot->bus = bus;
    slot->ports = ports;
    std::lock_guard lock(m_mutex);
    slot->devnum = m_nextDevnum++;
    Slot *raw = slot.get();
    m_slots.push_back(std::move(slot));
    return addToTestbed(raw);
}

// An unknown or already removed device is ignored. The model's callbacks run after m_mutex is
// released.
void UsbdevfsBridge::detach(SimDevice *device)
{
    {
        std::lock_guard lock(m_mutex);
        Slot *slot = slotFor(device);
        if (!slot)
            return;
        removeFromTestbed(slot);
    }
    device->detached();
    device->setHost(nullptr);
}

bool UsbdevfsBridge::isAttached(SimDevice *device) const
{
    std::lock_guard lock(m_mutex);
    return slotFor(device) != nullptr;
}

QString UsbdevfsBridge::deviceNode(SimDevice *device) const
{
    std::lock_guard lock(m_mutex);
    Slot *slot = slotFor(device);
    return slot ? slot->devnode : QString();
}

// Every accessor locks m_mutex before the slot's mutex.
void UsbdevfsBridge::setHeldByAnotherProgram(SimDevice *device, uint8_t interfaceNumber, bool held)
{
    std::lock_guard lock(m_mutex);
    if (Slot *slot = slotFor(device)) {
        std::lock_guard slotLock(slot->mutex);
        if (held)
            slot->heldElsewhere.insert(interfaceNumber);
        else
            slot->heldElsewhere.erase(interfaceNumber);
    }
}

// An empty name unbinds the driver and forgets it, so a later CONNECT does not rebind it.
void UsbdevfsBridge::setKernelDriver(SimDevice *device, uint8_t interfaceNumber, const QString &driver)
{
    std::lock_guard lock(m_mutex);
    if (Slot *slot = slotFor(device)) {
        std::lock_guard slotLock(slot->mutex);
        if (driver.isEmpty()) {
            slot->drivers.erase(interfaceNumber);
            slot->detachedDrivers.erase(interfaceNumber);
        } else {
            slot->drivers[interfaceNumber] = driver;
        }
    }
}

QString UsbdevfsBridge::kernelDriver(SimDevice *device, uint8_t interfaceNumber) const
{
    std::lock_guard lock(m_mutex);
    if (Slot *slot = slotFor(device)) {
        std::lock_guard slotLock(slot->mutex);
        auto found = slot->drivers.find(interfaceNumber);
        if (found != slot->drivers.end())
            return found->second;
    }
    return QString();
}

bool UsbdevfsBridge::isClaimed(SimDevice *device, uint8_t interfaceNumber) const
{
    std::lock_guard lock(m_mutex);
    if (Slot *slot = slotFor(device)) {
        std::lock_guard slotLock(slot->mutex);
        return slot->claims.count(interfaceNumber) != 0;
    }
    return false;
}

int UsbdevfsBridge::resetCount(SimDevice *device) const
{
    std::lock_guard lock(m_mutex);
    if (Slot *slot = slotFor(device)) {
        std::lock_guard slotLock(slot->mutex);
        return slot->resets;
    }
    return 0;
}

// Counts queued and finished-but-unreaped URBs over all slots, gone ones included.
int UsbdevfsBridge::urbsInFlight() const
{
    std::lock_guard lock(m_mutex);
    int count = 0;
    for (const auto &slot : m_slots) {
        std::lock_guard slotLock(slot->mutex);
        count += int(slot->inQueue.size() + slot->finished.size());
    }
    return count;
}

// ---- restarts ----

void UsbdevfsBridge::deviceRequestsRestart(SimDevice *device, std::chrono::milliseconds downTime)
{
    // Called by the model, possibly while it answers an ioctl on umockdev's thread: the testbed is
    // changed from the bridge's own thread instead.
    {
        // Two entries: leaving now, and returning after downTime. restartLoop runs them in order
        // of due time.
        std::lock_guard lock(m_restartMutex);
        const auto now = std::chrono::steady_clock::now();
        m_restarts.push_back(Restart{device, now, true});
        m_restarts.push_back(Restart{device, now + downTime, false});
    }
    m_restartChanged.notify_all();
}

// Waits for the earliest due entry and runs it without the restart mutex. A leave records the bus,
// the ports and the drivers, then removes the slot. A return only acts on a recorded leave, and
// adds a fresh slot with those drivers bound again.
void UsbdevfsBridge::restartLoop()
{
    struct Place {
        uint8_t bus = 0;
        QString ports;
        std::map<uint8_t, QString> drivers;  // kernel drivers bound before; the kernel binds them again
    };
    std::map<SimDevice *, Place> places;
    std::unique_lock lock(m_restartMutex);
    while (!m_stopping) {
        if (m_restarts.empty()) {
            // Woken by a new entry or by the destructor.
            m_restartChanged.wait(lock);
            continue;
        }
        auto next = std::min_element(m_restarts.begin(), m_restarts.end(),
                                     [](const Restart &a, const Restart &b) { return a.due < b.due; });
        if (next->due > std::chrono::steady_clock::now()) {
            // After waking, the earliest entry is looked up again, since one due sooner may have
            // been added.
            m_restartChanged.wait_until(lock, next->due);
            continue;
        }
        const Restart restart = *next;
        m_restarts.erase(next);
        lock.unlock();
        if (restart.leave) {
            {
                std::lock_guard slotsLock(m_mutex);
                if (Slot *slot = slotFor(restart.device)) {
                    Place place{slot->bus, slot->ports, {}};
                    {
                        std::lock_guard slotLock(slot->mutex);
                        place.drivers = slot->detachedDrivers;
                        // Bound drivers win over detached ones for the same interface.
                        for (const auto &[interface, driver] : slot->drivers)
                            place.drivers[interface] = driver;
                    }
                    places[restart.device] = place;
                    removeFromTestbed(slot);
                }
            }
            // The model is told after m_mutex is released.
            restart.device->detached();
            restart.device->setHost(nullptr);
        } else if (auto place = places.find(restart.device); place != places.end()) {
            // Back at the same port with a new device number, as after a real re-enumeration.
            restart.device->setHost(this);
            restart.device->attached();
            auto slot = std::make_unique<Slot>();
            slot->bridge = this;
            slot->device = restart.device;
            slot->bus = place->second.bus;
            slot->ports = place->second.ports;
            slot->drivers = place->second.drivers;
            std::lock_guard slotsLock(m_mutex);
            slot->devnum = m_nextDevnum++;
            Slot *raw = slot.get();
            m_slots.push_back(std::move(slot));
            // A failure is printed by addToTestbed and left at that; the device counts as attached
            // to its new slot.
            addToTestbed(raw);
            places.erase(place);
        }
        lock.lock();
    }
}
