// The printer-class request GET_DEVICE_ID: a 2-byte request for the announced length, then one for the
// whole reply (big-endian length counting itself, then the text, not NUL-terminated).

#include "deviceid/DeviceID.h"
#include "deviceid/DeviceIDSupport.h"

#include "diagnostics/LogLine.h"
#include "platform/usb/UsbBus.h"

#include <QStringDecoder>

#include <algorithm>

using namespace deviceid;

namespace {

constexpr uint8_t kRequestTypeClassInterfaceIn = 0xA1;
constexpr uint8_t kGetDeviceID = 0;
constexpr uint32_t kTimeout = 100;

uint16_t bigEndian16(const QByteArray &bytes)
{
    return static_cast<uint16_t>((static_cast<uint8_t>(bytes[0]) << 8) | static_cast<uint8_t>(bytes[1]));
}

// The device ID text as the printer sent it; a text that is not valid UTF-8 is kept with every byte
// outside printable ASCII replaced by "*", so the caller still gets the readable fields.
QString deviceIDText(QByteArray bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;

    logLine(LogLevel::Debug2,
            QStringLiteral("CFStringCreateWithFormat returned NULL. Now attempting to legalize non-ASCII chars ..."));
    for (char &byte : bytes) {
        const auto value = static_cast<uint8_t>(byte);
        if (value < 0x20 || value > 0x7E)
            byte = '*';
    }
    QStringDecoder legalized(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = legalized.decode(bytes);
    if (!legalized.hasError())
        return text;

    logLine(LogLevel::Debug2, QStringLiteral("CFStringCreateWithBytes returned NULL ... bummer"));
    return QStringLiteral("Internal failure to create a device ID CFString");
}

}  // namespace

IOReturn readDeviceId(UsbInterface *interface, QString *deviceID)
{
    if (deviceID)
        *deviceID = QString();
    if (!interface || !deviceID)
        return kIOReturnBadArgument;

    uint8_t configuration = 0;
    uint8_t interfaceNumber = 0;
    uint8_t alternateSetting = 0;
    IOReturn result = interface->configurationValue(&configuration);
    if (result != kIOReturnSuccess) {
        logLine(LogLevel::Debug, QStringLiteral("GetConfigurationValue() returned ") + resultName(result)
                                     + QStringLiteral(" [") + resultHex(result) + QLatin1Char(']'));
        return result;
    }
    const auto logFailure = [](const char *call, IOReturn failure) {
        logRawLine(QStringLiteral("ERROR: ") + QLatin1String(call) + QStringLiteral(" returned ") + resultName(failure)
                   + QStringLiteral(" [") + resultHex(failure) + QLatin1Char(']'));
    };
    result = interface->interfaceNumber(&interfaceNumber);
    if (result != kIOReturnSuccess) {
        logFailure("GetInterfaceNumber()", result);
        return result;
    }
    result = interface->alternateSetting(&alternateSetting);
    if (result != kIOReturnSuccess) {
        logFailure("GetAlternateSetting()", result);
        return result;
    }

    // The configuration index, and the interface with its alternate setting, as the printer class asks.
    const auto wValue = static_cast<uint16_t>(configuration - 1);
    const auto wIndex = static_cast<uint16_t>((interfaceNumber << 8) | alternateSetting);

    QByteArray lengthBytes(2, '\0');
    uint32_t done = 0;
    result = controlIn(*interface, kRequestTypeClassInterfaceIn, kGetDeviceID, wValue, wIndex, lengthBytes, kTimeout,
                       kTimeout, &done);
    if (result != kIOReturnSuccess)
        return result;
    if (done < 2) {
        // No length came back: the printer has no device ID to give.
        *deviceID = QLatin1String(kNullDeviceIDText);
        return kIOReturnSuccess;
    }

    const uint16_t announced = bigEndian16(lengthBytes);
    logLine(LogLevel::Debug2, QStringLiteral("Found a %1 character device ID ... ").arg(announced));
    if (announced <= 2) {
        *deviceID = QLatin1String(kNullDeviceIDText);
        return kIOReturnSuccess;
    }

    QByteArray reply(announced, '\0');
    result = controlIn(*interface, kRequestTypeClassInterfaceIn, kGetDeviceID, wValue, wIndex, reply, kTimeout,
                       kTimeout, &done);
    if (result != kIOReturnSuccess || done < 2)
        return result;

    // The second reply's own length may disagree with the first: the text never runs past what was
    // announced first, nor past the bytes that actually came back.
    qsizetype length = bigEndian16(reply);
    if (length >= qsizetype(announced) + 1) {
        logLine(LogLevel::Debug, QStringLiteral("Device ID longer (%1) than fixed sized buffer (%2)")
                                     .arg(length)
                                     .arg(qsizetype(announced) + 1));
        length = announced;
    }
    length = std::clamp<qsizetype>(length, 2, done);

    QByteArray text = reply.mid(2, length - 2);
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    *deviceID = deviceIDText(text);
    return kIOReturnSuccess;
}
