// The printer's USB transfers: device interface, pipes, bulk transfers, string descriptors in the
// device's language, the IEEE 1284 device ID, the printer-class soft reset, device reset and
// re-enumeration.

#include "printers/device/UsbPrinter.h"

#include "diagnostics/LogLine.h"
#include "printers/device/LogFormat.h"

#include <QMutexLocker>
#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace {

// Issues the printer's USB transfers through the interface and device objects the printer holds.
// setInterfaceInterface reads the location and IDs, then the three USB strings, which go through
// usbStringNamedByDevice, descriptorStringAtIndex and langId, so the first string read also
// fetches and caches the language list. Bulk reads and writes use the pipe numbers getPipes found
// and record their results for readStatus() and writeStatus(). The device interface is made on
// first use and cached, and the resets and re-enumeration open it around their single call. Fields
// are read and written under m_mutex, and no USB call is made while it is held.
constexpr uint8_t kRequestTypeStandardDeviceIn = 0x80;
constexpr uint8_t kRequestTypeClassInterfaceIn = 0xA1;
constexpr uint8_t kRequestTypeClassInterfaceOut = 0x21;
constexpr uint8_t kRequestTypeClassOtherOut = 0x23;
constexpr uint8_t kRequestGetDescriptor = 6;
constexpr uint8_t kRequestGetDeviceID = 0;
constexpr uint8_t kRequestSoftReset = 2;
constexpr uint16_t kStringDescriptor = 0x0300;
constexpr uint32_t kDescriptorBufferSize = 256;
constexpr uint32_t kDeviceIDBufferSize = 65535;
constexpr uint16_t kPrimaryLanguageEnglish = 9;

// Bulk write timeout, passed as both the no-data and the completion timeout of each writePipe
// call.
constexpr uint32_t kWriteTimeoutMs = 500;
// Bulk read timeout, passed the same way to readPipe.
constexpr uint32_t kReadTimeoutMs = 5000;

// The low ten bits of a language ID; with subLanguage the two split it whole, e.g. 0x0809 gives
// primary 9 and sub-language 2.
uint16_t primaryLanguage(uint16_t langId)
{
    return langId & 0x3FF;
}

uint16_t subLanguage(uint16_t langId)
{
    return langId >> 10;
}

}  // namespace

// ---- interface and device interface ----

std::shared_ptr<UsbInterface> UsbPrinter::interfaceInterface() const
{
    QMutexLocker lock(&m_mutex);
    return m_iInterface;
}

// Reads location, vendor and product from the interface and stores all three together; a value
// whose call failed is stored as zero, and UsbDeviceKey is announced only after the lock is
// released, so keyUSBdevice readers see the new numbers.
void UsbPrinter::readIdentity(UsbInterface &interface)
{
    uint32_t location = 0;
    uint16_t vendor = 0, product = 0;
    // Each failing call is reported; the others still run.
    IOReturn result = interface.locationID(&location);
    if (result != kIOReturnSuccess)
        logLine(LogLevel::Error, QStringLiteral("GetLocationID() returned ") + LogFormat::ioReturnName(result)
                                     + QStringLiteral(" [") + LogFormat::hex(uint32_t(result), 8) + QLatin1Char(']'));
    result = interface.deviceVendor(&vendor);
    if (result != kIOReturnSuccess)
        logLine(LogLevel::Error, QStringLiteral("GetDeviceVendor() returned ") + LogFormat::ioReturnName(result)
                                     + QStringLiteral(" [") + LogFormat::hex(uint32_t(result), 8) + QLatin1Char(']'));
    result = interface.deviceProduct(&product);
    if (result != kIOReturnSuccess)
        logLine(LogLevel::Error, QStringLiteral("GetDeviceProduct() returned ") + LogFormat::ioReturnName(result)
                                     + QStringLiteral(" [") + LogFormat::hex(uint32_t(result), 8) + QLatin1Char(']'));
    {
        QMutexLocker lock(&m_mutex);
        m_locationID = location;
        m_idVendor = vendor;
        m_idProduct = product;
    }
    announce(PrinterField::UsbDeviceKey);
}

// Swaps in a new interface: its identity is read before the store, the old interface is dropped
// after the lock is released, and the strings are read last because they go through the new
// interface and its device. Passing the current interface again does nothing.
void UsbPrinter::setInterfaceInterface(std::shared_ptr<UsbInterface> interface)
{
    {
        QMutexLocker lock(&m_mutex);
        if (interface == m_iInterface)
            return;
    }
    if (interface)
        readIdentity(*interface);
    std::shared_ptr<UsbInterface> old;
    {
        QMutexLocker lock(&m_mutex);
        old = std::exchange(m_iInterface, std::move(interface));
    }
    // Releasing the previous interface here, outside m_mutex, keeps its teardown from running
    // under the lock.
    old.reset();
    // Without an interface (the printer object going) the three strings come out nil, as its
    // destructor has already set them: asking the device that left would only log three errors.
    if (!interfaceInterface())
        return;
    getUSBProductString();
    getUSBSerialNumberString();
    getUSBVendorString();
}

// Returns the cached device interface, or builds one from the interface's device service, falling
// back to deviceObject() when the interface cannot name it. No service returns null silently; no
// bus, or a failed plug-in or query, logs and returns null. Nothing is cached on failure, so the
// next call tries again.
std::shared_ptr<UsbDevice> UsbPrinter::deviceInterface()
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_dInterface)
            return m_dInterface;
    }
    const std::shared_ptr<UsbInterface> interface = interfaceInterface();
    if (!interface)
        return nullptr;
    io_service_t service = 0;
    if (interface->device(&service) != kIOReturnSuccess)
        service = deviceObject();
    if (service == 0)
        return nullptr;

    std::unique_ptr<UsbPlugIn> plugIn;
    // Without a bus the plug-in step counts as kIOReturnNoResources and takes the logged failure
    // path.
    const IOReturn plugInResult = m_notifyPort
                                      ? m_notifyPort->createPlugInInterface(service, UsbUserClientType::Device, &plugIn)
                                      : kIOReturnNoResources;
    if (plugInResult != kIOReturnSuccess || !plugIn) {
        logRawLine(QStringLiteral("ERROR: IOCreatePlugInInterfaceForService() returned (")
                   + LogFormat::ioReturnName(plugInResult) + QLatin1Char(')'));
        return nullptr;
    }
    std::shared_ptr<UsbDevice> device;
    const IOReturn queryResult = plugIn->queryDevice(&device);
    if (queryResult != kIOReturnSuccess || !device) {
        logRawLine(QStringLiteral("ERROR: Failed to get device Interface with Error(")
                   + LogFormat::ioReturnName(queryResult) + QLatin1Char(')'));
        return nullptr;
    }
    // Stored before returning, so later calls take the cached path at the top.
    setDeviceInterface(device);
    return device;
}

void UsbPrinter::setDeviceInterface(std::shared_ptr<UsbDevice> device)
{
    std::shared_ptr<UsbDevice> old;
    {
        QMutexLocker lock(&m_mutex);
        if (device == m_dInterface)
            return;
        old = std::exchange(m_dInterface, std::move(device));
    }
    // The old one goes here, outside the lock.
}

// ---- pipes and bulk transfers ----

void UsbPrinter::getPipes()
{
    // Scans pipes 1 up to the endpoint count and keeps the last bulk OUT and bulk IN pipe numbers.
    // A pipe whose properties cannot be read, or that is not bulk, is passed over, and when no
    // bulk pipe turns up the earlier numbers stay.
    const std::shared_ptr<UsbInterface> interface = interfaceInterface();
    if (!interface)
        return;
    uint8_t endpoints = 0;
    const IOReturn result = interface->numEndpoints(&endpoints);
    if (result != kIOReturnSuccess) {
        logLine(LogLevel::Debug, QStringLiteral("failure for GetNumEndpoints on the open USB device; error=[")
                                     + LogFormat::decimal(result) + QLatin1Char(']'));
        return;
    }
    // The unsigned counter lets the loop end even when the endpoint count is 255, which a uint8_t
    // counter could never exceed.
    for (unsigned pipe = 1; pipe <= endpoints; ++pipe) {
        UsbPipeProperties properties;
        if (interface->pipeProperties(uint8_t(pipe), &properties) != kIOReturnSuccess)
            continue;
        if (properties.transferType != kUsbBulk)
            continue;
        // A later pipe of the same kind replaces an earlier one.
        QMutexLocker lock(&m_mutex);
        if (properties.direction == kUsbOut)
            m_bulkOUT = uint8_t(pipe);
        else if (properties.direction == kUsbIn)
            m_bulkIN = uint8_t(pipe);
    }
}

uint8_t UsbPrinter::bulkIN() const
{
    QMutexLocker lock(&m_mutex);
    return m_bulkIN;
}

uint8_t UsbPrinter::bulkOUT() const
{
    QMutexLocker lock(&m_mutex);
    return m_bulkOUT;
}

// One bulk OUT transfer of the whole payload. With no interface the result is kIOReturnNoDevice,
// and either way the result replaces the write status that writeStatus() reports to the update and
// the queries.
bool UsbPrinter::writeToInterfaceWithData(const QByteArray &data)
{
    logLine(LogLevel::Info, QStringLiteral("writing to ") + descriptionUTF8() + QStringLiteral(" interface with ")
                                + QString::number(data.size()) + QStringLiteral(" byte payload"));
    const std::shared_ptr<UsbInterface> interface = interfaceInterface();
    const IOReturn result = interface ? interface->writePipe(bulkOUT(), data.constData(), uint32_t(data.size()),
                                                             kWriteTimeoutMs, kWriteTimeoutMs)
                                      : kIOReturnNoDevice;
    {
        QMutexLocker lock(&m_mutex);
        m_writeStatus = result;
    }
    return result == kIOReturnSuccess;
}

// The same transfer as writeToInterfaceWithData, but the result goes only to the caller.
IOReturn UsbPrinter::writeToInterfaceQuietly(const QByteArray &data)
{
    const std::shared_ptr<UsbInterface> interface = interfaceInterface();
    return interface ? interface->writePipe(bulkOUT(), data.constData(), uint32_t(data.size()), kWriteTimeoutMs,
                                            kWriteTimeoutMs)
                     : kIOReturnNoDevice;
}

// Example: 1000 bytes in pieces of 256 go as 256, 256, 256 and 232, and written hears 256, 512,
// 768 and 1000. A zero or negative piece length, or a payload that fits one piece, takes the
// single write instead.
bool UsbPrinter::writeToInterfaceInPieces(const QByteArray &data, qsizetype pieceLength,
                                            const std::function<void(qint64 written)> &written)
{
    if (pieceLength <= 0 || data.size() <= pieceLength)
        return writeToInterfaceWithData(data);
    logLine(LogLevel::Info, QStringLiteral("writing to ") + descriptionUTF8() + QStringLiteral(" interface with ")
                                + QString::number(data.size()) + QStringLiteral(" byte payload"));
    const std::shared_ptr<UsbInterface> interface = interfaceInterface();
    const uint8_t pipe = bulkOUT();
    // Without an interface the loop never runs and kIOReturnNoDevice is recorded as the write
    // status.
    IOReturn result = interface ? kIOReturnSuccess : kIOReturnNoDevice;
    qsizetype done = 0;
    while (result == kIOReturnSuccess && done < data.size()) {
        const qsizetype piece = std::min(pieceLength, data.size() - done);
        result = interface->writePipe(pipe, data.constData() + done, uint32_t(piece), kWriteTimeoutMs, kWriteTimeoutMs);
        if (result == kIOReturnSuccess) {
            done += piece;
            if (written)
                written(done);
        }
    }
    {
        QMutexLocker lock(&m_mutex);
        m_writeStatus = result;
    }
    // Reset only after a partial frame: a failure on the first piece left nothing to drop, and
    // kIOReturnNoDevice means the printer is gone.
    if (result != kIOReturnSuccess && done > 0 && result != kIOReturnNoDevice) {
        logLine(LogLevel::Info, descriptionUTF8() + QStringLiteral(" took ") + QString::number(done)
                                    + QStringLiteral(" of ") + QString::number(data.size())
                                    + QStringLiteral(" bytes of a frame; resetting it so they are dropped"));
        resetUSBPrinter();
    }
    return result == kIOReturnSuccess;
}

// received starts as the full size and is passed to the read, but the returned buffer keeps the
// requested size either way. A failed read or a missing interface gives a null QByteArray, and the
// result goes to setReadStatus in every case.
QByteArray UsbPrinter::interfaceReadDataOfSize(uint32_t size)
{
    QByteArray buffer(qsizetype(size), '\0');
    uint32_t received = size;
    const std::shared_ptr<UsbInterface> interface = interfaceInterface();
    const IOReturn result = interface ? interface->readPipe(bulkIN(), buffer.data(), &received, kReadTimeoutMs,
                                                           kReadTimeoutMs)
                                      : kIOReturnNoDevice;
    setReadStatus(result);
    if (result != kIOReturnSuccess)
        return QByteArray();
    // The whole buffer: what did not arrive stays zero.
    return buffer;
}

IOReturn UsbPrinter::readStatus() const
{
    QMutexLocker lock(&m_mutex);
    return m_readStatus;
}

void UsbPrinter::setReadStatus(IOReturn status)
{
    QMutexLocker lock(&m_mutex);
    m_readStatus = status;
}

IOReturn UsbPrinter::writeStatus() const
{
    QMutexLocker lock(&m_mutex);
    return m_writeStatus;
}

// ---- languages and string descriptors ----

std::optional<QSet<uint16_t>> UsbPrinter::langIds()
{
    {
        // A cached set answers at once; only a successful request is cached.
        QMutexLocker lock(&m_mutex);
        if (m_langIds)
            return m_langIds;
    }
    const std::shared_ptr<UsbInterface> interface = interfaceInterface();
    if (!interface)
        return std::nullopt;

    // Asks for string descriptor zero, which the device answers with its language list: two bytes
    // per ID after a two-byte header.
    std::array<uint8_t, kDescriptorBufferSize> buffer{};
    UsbDevRequest request;
    request.bmRequestType = kRequestTypeStandardDeviceIn;
    request.bRequest = kRequestGetDescriptor;
    request.wValue = kStringDescriptor;
    request.wIndex = 0;
    request.wLength = kDescriptorBufferSize;
    request.pData = buffer.data();
    request.noDataTimeout = 500;
    request.completionTimeout = 2000;
    if (interface->controlRequest(0, request) != kIOReturnSuccess)
        return std::nullopt;  // nothing stored: the next call asks again

    QSet<uint16_t> ids;
    uint16_t chosen = 0;
    const uint32_t received = std::min<uint32_t>(request.wLenDone, kDescriptorBufferSize);
    // Example: the bytes 6, 3, 0x09, 0x04, 0x09, 0x08 give the IDs 0x0409 and 0x0809. The first is
    // chosen at offset 2, and the second, also primary 9, does not replace it, since its
    // sub-language 2 is not below 1. IDs stop at the descriptor's own length or at the last
    // complete pair that arrived.
    if (received >= 4) {
        const uint32_t descriptorLength = buffer[0];
        for (uint32_t offset = 2; offset < descriptorLength && offset + 1 < received; offset += 2) {
            const uint16_t id = uint16_t(buffer[offset] | (buffer[offset + 1] << 8));
            ids.insert(id);
            if (offset == 2) {
                chosen = id;
            } else if (primaryLanguage(id) == kPrimaryLanguageEnglish) {
                // English wins; among English ones the smaller sub-language; on a tie the earlier stays.
                if (primaryLanguage(chosen) != kPrimaryLanguageEnglish || subLanguage(id) < subLanguage(chosen))
                    chosen = id;
            }
        }
    }
    // A short reply still stores an empty set and language 0, so later calls stop asking the
    // device.
    QMutexLocker lock(&m_mutex);
    m_langIds = ids;
    m_langId = chosen;
    return m_langIds;
}

// A non-zero language answers directly. Otherwise langIds() may fetch the list and pick one, and
// the result is read back under the lock; it is still 0 when the request failed or the list was
// empty.
uint16_t UsbPrinter::langId()
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_langId != 0)
            return m_langId;
    }
    langIds();
    QMutexLocker lock(&m_mutex);
    return m_langId;
}

// Accepted only when the device offers the ID. This may fetch the list first, and an unknown ID or
// a failed fetch leaves the current language.
void UsbPrinter::setLangId(uint16_t id)
{
    const auto ids = langIds();
    if (!ids || !ids->contains(id))
        return;
    QMutexLocker lock(&m_mutex);
    m_langId = id;
}

// Index 0 and a missing interface give a null QString without asking the device.
QString UsbPrinter::descriptorStringAtIndex(qint64 index)
{
    if (index == 0)
        return QString();
    const std::shared_ptr<UsbInterface> interface = interfaceInterface();
    if (!interface)
        return QString();
    return descriptorStringAtIndexWithInterface(*interface, index);
}

QString UsbPrinter::descriptorStringAtIndexWithInterface(UsbInterface &interface, qint64 index)
{
    std::array<uint8_t, kDescriptorBufferSize> buffer{};
    UsbDevRequest request;
    request.bmRequestType = kRequestTypeStandardDeviceIn;
    request.bRequest = kRequestGetDescriptor;
    // The low byte of the index joins the descriptor type in wValue, and wIndex carries the chosen
    // language, which the first call may fetch through langId().
    request.wValue = uint16_t(kStringDescriptor | (uint64_t(index) & 0xFF));
    request.wIndex = langId();
    request.wLength = kDescriptorBufferSize;
    request.pData = buffer.data();
    request.noDataTimeout = 500;
    request.completionTimeout = 1000;
    if (interface.controlRequest(0, request) != kIOReturnSuccess)
        return QString();
    const uint32_t received = std::min<uint32_t>(request.wLenDone, kDescriptorBufferSize);
    if (received < 2)
        return QString();

    // The descriptor's own length, never past what arrived.
    uint32_t length = std::min<uint32_t>(buffer[0], received);
    // Length and type become a little-endian byte-order mark: the buffer is then mark plus UTF-16 text.
    buffer[0] = 0xFF;
    buffer[1] = 0xFE;
    // Rounded down to whole characters. Example: a reply of 10 bytes whose first byte is 9 makes
    // length 8, and the six bytes after the mark decode as three UTF-16 characters, less any
    // trailing NULs.
    length &= ~1u;
    // Trailing NUL characters go; a character is NUL only when both of its bytes are zero.
    while (length > 2 && buffer[length - 2] == 0 && buffer[length - 1] == 0)
        length -= 2;
    // Four bytes is the mark plus one character; anything shorter, including a descriptor that was
    // all NULs, gives a null QString.
    if (length < 4)
        return QString();
    QStringDecoder decoder(QStringConverter::Utf16);
    return decoder(QByteArrayView(reinterpret_cast<const char *>(buffer.data()), qsizetype(length)));
}

// The device gives the string's index through the member call. The returned optional holds a value
// whenever that call succeeded, so an index of 0 yields a null QString that the getters below
// still store.
std::optional<QString> UsbPrinter::usbStringNamedByDevice(IOReturn (UsbDevice::*indexCall)(uint8_t *),
                                                            const char *callName)
{
    const std::shared_ptr<UsbDevice> device = deviceInterface();
    if (!device)
        return std::nullopt;
    uint8_t index = 0;
    const IOReturn result = ((*device).*indexCall)(&index);
    if (result != kIOReturnSuccess) {
        logLine(LogLevel::Error, QLatin1String(callName) + QStringLiteral("() returned ") + LogFormat::ioReturnName(result));
        return std::nullopt;
    }
    return descriptorStringAtIndex(index);
}

// Each of the three getters stores and logs only when usbStringNamedByDevice returned a value;
// otherwise the current field is kept.
void UsbPrinter::getUSBVendorString()
{
    if (const auto text = usbStringNamedByDevice(&UsbDevice::manufacturerStringIndex, "USBGetManufacturerStringIndex")) {
        setVendorUSB(*text);
        logLine(LogLevel::Info, QStringLiteral("got USB vendor:") + LogFormat::orNull(*text));
    }
}

void UsbPrinter::getUSBProductString()
{
    if (const auto text = usbStringNamedByDevice(&UsbDevice::productStringIndex, "USBGetProductStringIndex")) {
        setProductUSB(*text);
        logLine(LogLevel::Info, QStringLiteral("got USB product:") + LogFormat::orNull(*text));
    }
}

void UsbPrinter::getUSBSerialNumberString()
{
    if (const auto text = usbStringNamedByDevice(&UsbDevice::serialNumberStringIndex, "USBGetSerialNumberStringIndex")) {
        setSerialNumberUSB(*text);
        logLine(LogLevel::Info, QStringLiteral("got USB Serial Number:") + LogFormat::orNull(*text));
    }
}

// ---- IEEE 1284 device ID ----

bool UsbPrinter::update1284DeviceID()
{
    // Reads the printer-class device ID into raw1284DeviceID. Returns false when there is no
    // interface, when an interface query or the request fails, or when the text is not valid
    // UTF-8.
    const std::shared_ptr<UsbInterface> interface = interfaceInterface();
    if (!interface)
        return false;

    const auto failure = [](const char *call, IOReturn result) {
        return QLatin1String(call) + QStringLiteral(" returned ") + LogFormat::ioReturnName(result)
               + QStringLiteral(" [") + LogFormat::hex(uint32_t(result)) + QLatin1Char(']');
    };
    uint8_t configuration = 0, interfaceNumber = 0, alternateSetting = 0;
    IOReturn result = interface->configurationValue(&configuration);
    if (result != kIOReturnSuccess) {
        logLine(LogLevel::Debug, failure("GetConfigurationValue()", result));
        return false;
    }
    result = interface->interfaceNumber(&interfaceNumber);
    if (result != kIOReturnSuccess) {
        logRawLine(QStringLiteral("ERROR: ") + failure("GetInterfaceNumber()", result));
        return false;
    }
    result = interface->alternateSetting(&alternateSetting);
    if (result != kIOReturnSuccess) {
        logRawLine(QStringLiteral("ERROR: ") + failure("GetAlternateSetting()", result));
        return false;
    }

    QByteArray buffer(kDeviceIDBufferSize, '\0');
    UsbDevRequest request;
    request.bmRequestType = kRequestTypeClassInterfaceIn;
    request.bRequest = kRequestGetDeviceID;
    // wValue is the configuration value less one. wIndex packs the interface number into the high
    // byte and the alternate setting into the low byte, e.g. interface 1 with setting 0 gives
    // 0x0100.
    request.wValue = uint16_t(configuration - 1);
    request.wIndex = uint16_t((interfaceNumber << 8) | alternateSetting);
    request.wLength = uint16_t(kDeviceIDBufferSize);
    request.pData = buffer.data();
    request.noDataTimeout = 100;
    request.completionTimeout = 100;
    if (interface->controlRequest(0, request) != kIOReturnSuccess)
        return false;

    const uint32_t received = std::min<uint32_t>(request.wLenDone, kDeviceIDBufferSize);
    const auto *bytes = reinterpret_cast<const uint8_t *>(buffer.constData());
    // The length counts its own two bytes; it is big-endian.
    const uint32_t length = received >= 2 ? uint32_t((bytes[0] << 8) | bytes[1]) : 0;
    // Example: the first bytes 0x00 and 0x2A announce 42, so the text is bytes 2 to 41 of the
    // buffer, 40 bytes, if that many arrived.
    logLine(LogLevel::Debug2, QStringLiteral("Found a %1 character device ID ... ").arg(length));

    QString text;
    // A zero length, which includes a reply of fewer than two bytes, still stores "(null)" and
    // returns true.
    if (length == 0) {
        text = QStringLiteral("(null)");
    } else {
        // The text ends at the announced length, at the buffer's end, at the bytes that arrived, or at
        // a NUL, whichever comes first.
        const uint32_t end = std::min({length, kDeviceIDBufferSize - 1, received});
        QByteArrayView view;
        // When end is 2 or less the view stays empty and decodes to an empty text.
        if (end > 2)
            view = QByteArrayView(buffer.constData() + 2, qsizetype(end - 2));
        const qsizetype nul = view.indexOf('\0');
        if (nul >= 0)
            view = view.first(nul);
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = decoder(view);
        // Invalid UTF-8 makes the text null, which returns false below without storing. A valid
        // empty text is made non-null, so it is stored as an empty string.
        if (decoder.hasError())
            text = QString();
        else if (text.isNull())
            text = QLatin1String("");
    }
    if (text.isNull())
        return false;
    setRaw1284DeviceID(text);
    return true;
}

// ---- resets ----

IOReturn UsbPrinter::resetUSBPrinter(bool otherRecipient)
{
    // Sends the printer-class soft reset for the interface number, as a class request to the
    // interface or, with otherRecipient, to the other recipient. The attempt is logged before the
    // interface is checked, and a failed interface-number query is returned without sending.
    const std::shared_ptr<UsbInterface> interface = interfaceInterface();
    logLine(LogLevel::Info, QStringLiteral("attempting soft reset of USB device with interface [")
                                + LogFormat::pointer(interface.get()) + QStringLiteral("]\n"));
    if (!interface)
        return kIOReturnNoDevice;
    uint8_t interfaceNumber = 0;
    const IOReturn result = interface->interfaceNumber(&interfaceNumber);
    if (result != kIOReturnSuccess)
        return result;
    UsbDevRequest request;
    request.bmRequestType = otherRecipient ? kRequestTypeClassOtherOut : kRequestTypeClassInterfaceOut;
    request.bRequest = kRequestSoftReset;
    request.wValue = 0;
    request.wIndex = interfaceNumber;
    request.wLength = 0;
    request.pData = nullptr;
    request.noDataTimeout = 100;
    request.completionTimeout = 100;
    return interface->controlRequest(0, request);
}

IOReturn UsbPrinter::resetUSBPrinter()
{
    // The interface-recipient form, which writeToInterfaceInPieces uses after a partial frame.
    return resetUSBPrinter(false);
}

IOReturn UsbPrinter::resetUSBDevice()
{
    // Opens the device around the reset and closes it whatever the reset returned. A failed open
    // is returned without resetting, and no device interface gives kIOReturnError.
    const std::shared_ptr<UsbDevice> device = deviceInterface();
    if (!device)
        return kIOReturnError;
    IOReturn result = device->open();
    if (result != kIOReturnSuccess)
        return result;
    result = device->resetDevice();
    device->close();
    return result;
}

IOReturn UsbPrinter::reEnumerateUSBDevice()
{
    // The same open and close around re-enumeration, with the outcome logged either way.
    const std::shared_ptr<UsbDevice> device = deviceInterface();
    if (!device)
        return kIOReturnError;
    IOReturn result = device->open();
    if (result != kIOReturnSuccess)
        return result;
    result = device->reEnumerate(0);
    if (result != kIOReturnSuccess)
        logLine(LogLevel::Info, QStringLiteral("Failed to reenumerate ") + descriptionUTF8() + QStringLiteral(" (")
                                    + LogFormat::ioReturnName(result) + QLatin1Char(')'));
    else
        logLine(LogLevel::Info, QStringLiteral("Successfully reenumerated ") + descriptionUTF8());
    device->close();
    return result;
}
