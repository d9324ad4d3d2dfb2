// Standard USB descriptors read over the printer interface's control pipe: the device descriptor with
// its string indices, string descriptors in the device's English language, and the serial number.

#include "deviceid/DeviceID.h"
#include "deviceid/DeviceIDSupport.h"

#include "diagnostics/LogLine.h"
#include "platform/usb/UsbBus.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

using namespace deviceid;

namespace {

constexpr uint8_t kRequestTypeStandardDeviceIn = 0x80;
constexpr uint8_t kGetDescriptor = 6;
constexpr uint16_t kDeviceDescriptor = 0x0100;
constexpr uint16_t kStringDescriptor = 0x0300;
constexpr uint16_t kDeviceDescriptorSize = 18;
constexpr qsizetype kStringBufferSize = 256;

uint16_t littleEndian16(const QByteArray &bytes, qsizetype offset)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) | (static_cast<uint8_t>(bytes[offset + 1]) << 8));
}

// The language to ask for strings in: US English if listed, else the last other English one, else the
// first listed; 0 when the device gives no list.
uint16_t chooseLanguage(UsbInterface &interface)
{
    QByteArray buffer(kStringBufferSize, '\0');
    uint32_t done = 0;
    const IOReturn result = controlIn(interface, kRequestTypeStandardDeviceIn, kGetDescriptor, kStringDescriptor, 0,
                                      buffer, 1, 0, &done);
    if (result != kIOReturnSuccess || done < 4)
        return 0;

    // The list runs as far as bLength says, and never past what arrived.
    const qsizetype end = std::min<qsizetype>(static_cast<uint8_t>(buffer[0]), done);
    uint16_t first = 0;
    uint16_t english = 0;
    bool englishSeen = false;
    for (qsizetype offset = 2; offset + 2 <= end; offset += 2) {
        const uint16_t language = littleEndian16(buffer, offset);
        if (offset == 2)
            first = language;
        if ((language & 0xFF) == 0x09) {
            english = language;
            englishSeen = true;
            if ((language >> 8) == 0x04)
                break;
        }
    }
    return englishSeen ? english : first;
}

// Qt's UTF-16 decoder keeps unpaired surrogates; they would make the device's text invalid wherever it
// is shown or written out, so each becomes U+FFFD.
QString withoutLoneSurrogates(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

}  // namespace

IOReturn usbInterfaceGetDeviceDescriptor(UsbInterface *interface, void *buffer, uint16_t size)
{
    if (!interface || !buffer || size == 0) {
        logLine(LogLevel::Error,
                QStringLiteral("Passed a NULL pointer or zero length into usbInterfaceGetDeviceDescriptor."));
        return kIOReturnBadArgument;
    }
    QByteArray bytes(size, '\0');
    uint32_t done = 0;
    const IOReturn result = controlIn(*interface, kRequestTypeStandardDeviceIn, kGetDescriptor, kDeviceDescriptor, 0,
                                      bytes, 100, 100, &done);
    std::memcpy(buffer, bytes.constData(), done);
    if (result != kIOReturnSuccess)
        return result;
    return done < size ? kIOReturnUnderrun : kIOReturnSuccess;
}

IOReturn usbInterfaceGetiDeviceIndices(UsbInterface *interface, uint8_t *iManufacturer, uint8_t *iProduct,
                                       uint8_t *iSerialNumber)
{
    uint8_t descriptor[kDeviceDescriptorSize] = {};
    const IOReturn result = usbInterfaceGetDeviceDescriptor(interface, descriptor, kDeviceDescriptorSize);
    const bool read = result == kIOReturnSuccess;
    if (iManufacturer)
        *iManufacturer = read ? descriptor[14] : 0;
    if (iProduct)
        *iProduct = read ? descriptor[15] : 0;
    if (iSerialNumber)
        *iSerialNumber = read ? descriptor[16] : 0;
    return result;
}

IOReturn usbInterfaceGetDescriptorStringCopy(UsbInterface *interface, uint8_t index, QString *string)
{
    if (!interface || !string || index == 0) {
        logLine(LogLevel::Error,
                QStringLiteral("Passed a NULL pointer or zero index into usbInterfaceGetDescriptorStringCopy."));
        return kIOReturnBadArgument;
    }
    *string = QString();

    const uint16_t language = chooseLanguage(*interface);

    QByteArray buffer(kStringBufferSize, '\0');
    uint32_t done = 0;
    const IOReturn result = controlIn(*interface, kRequestTypeStandardDeviceIn, kGetDescriptor,
                                      static_cast<uint16_t>(kStringDescriptor | index), language, buffer, 1, 0, &done);
    if (result != kIOReturnSuccess || done < 2)
        return result;

    // bLength counts the two header bytes; an odd last byte is half a character.
    qsizetype length = std::min<qsizetype>(static_cast<uint8_t>(buffer[0]), done) & ~qsizetype(1);
    // Trailing NUL characters are padding some devices send, not text.
    while (length > 2 && buffer[length - 2] == '\0' && buffer[length - 1] == '\0')
        length -= 2;
    if (length < 4)
        return result;

    // The characters follow the 2-byte header as little-endian UTF-16 (the byte order USB uses); a
    // U+FEFF the device put first is text, not a byte-order mark.
    QStringDecoder decoder(QStringDecoder::Utf16LE,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    *string = withoutLoneSurrogates(decoder.decode(QByteArrayView(buffer.constData() + 2, length - 2)));
    return result;
}
