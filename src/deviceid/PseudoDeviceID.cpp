// Giving every device ID a serial number: the printer's own "SERN:" field, its USB serial-number
// string, or a pseudo serial number made of its USB identity and location. A printer without any
// device ID gets one made up from its USB strings.

#include "deviceid/DeviceID.h"
#include "deviceid/DeviceIDSupport.h"

#include "diagnostics/LogLine.h"
#include "platform/usb/UsbBus.h"

using namespace deviceid;

namespace {

// Four zero-padded upper-case hex digits, so 0x3F0 gives "03F0".
QString upperHex4(uint16_t value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

void logIndicesFailure(IOReturn result)
{
    logLine(LogLevel::Debug, QStringLiteral("usbInterfaceGetiDeviceIndices returned ") + resultName(result)
                                 + QStringLiteral(" [") + resultHex(result, 8) + QLatin1Char(']'));
}

// "VVVVPPPPRRRR;*LOC:llllllll": unique per device and port even when the printer has no serial string.
IOReturn pseudoSerialNumber(UsbInterface &interface, QString *serialNumber)
{
    uint16_t vendor = 0;
    uint16_t product = 0;
    uint32_t location = 0;
    uint16_t release = 0;
    const auto failed = [](IOReturn result, const char *call) {
        if (result == kIOReturnSuccess)
            return false;
        logRawLine(QStringLiteral("ERROR: calling ") + QLatin1String(call) + QStringLiteral(" returned ")
                   + resultName(result));
        return true;
    };
    // Each query ends the build at its first failure and logs which call failed. In that case
    // *serialNumber is left as the caller had it.
    IOReturn result = interface.deviceVendor(&vendor);
    if (failed(result, "GetDeviceVendor"))
        return result;
    result = interface.deviceProduct(&product);
    if (failed(result, "GetDeviceProduct"))
        return result;
    result = interface.locationID(&location);
    if (failed(result, "GetLocationID"))
        return result;
    result = interface.deviceReleaseNumber(&release);
    if (failed(result, "GetDeviceReleaseNumber"))
        return result;

    *serialNumber = upperHex4(vendor) + upperHex4(product) + upperHex4(release) + QStringLiteral(";*LOC:")
                    + QStringLiteral("%1").arg(location, 8, 16, QLatin1Char('0'));
    // With vendor 0x03F0, product 0x1234, release 0x0100 and location 0x14200000, the text built
    // above reads "03F012340100;*LOC:14200000". The location is written in eight lower-case
    // digits, the other values in four upper-case digits.
    return kIOReturnSuccess;
}

}  // namespace

// Clears *serialNumber first, then prefers the device's serial-number string descriptor. It falls
// back to the pseudo serial number whenever the text is still null: no index, a failed descriptor
// fetch, or a string too short to decode.
IOReturn usbInterfaceCreateSerialNumberString(UsbInterface *interface, QString *serialNumber)
{
    if (serialNumber)
        *serialNumber = QString();
    if (!interface || !serialNumber)
        return kIOReturnBadArgument;

    uint8_t iSerialNumber = 0;
    // A failure here is only logged. iSerialNumber then stays 0, so the pseudo serial number is
    // built and its result replaces this one.
    IOReturn result = usbInterfaceGetiDeviceIndices(interface, nullptr, nullptr, &iSerialNumber);
    if (result != kIOReturnSuccess)
        logIndicesFailure(result);

    if (iSerialNumber != 0) {
        result = usbInterfaceGetDescriptorStringCopy(interface, iSerialNumber, serialNumber);
        if (result != kIOReturnSuccess) {
            logRawLine(QStringLiteral("ERROR: usbInterfaceGetDescriptorStringCopy returned [%1]").arg(result));
            *serialNumber = QString();
        }
    }
    if (serialNumber->isNull())
        result = pseudoSerialNumber(*interface, serialNumber);
    // The result of the last step taken: the string descriptor read, or the pseudo serial number
    // when that ran.
    return result;
}

// Needs a non-null device ID. The null-device-ID text is rebuilt from the USB manufacturer and
// product strings and a serial number. Any other text keeps its fields and gains a "*SERN:" field
// only when it lacks a serial of two or more characters.
IOReturn pseudoDeviceId(UsbInterface *interface, QString *deviceID)
{
    if (!interface || !deviceID || deviceID->isNull())
        return kIOReturnBadArgument;

    if (*deviceID == QLatin1String(kNullDeviceIDText)) {
        uint8_t iManufacturer = 0;
        uint8_t iProduct = 0;
        const IOReturn indices = usbInterfaceGetiDeviceIndices(interface, &iManufacturer, &iProduct, nullptr);
        if (indices != kIOReturnSuccess)
            logIndicesFailure(indices);

        QString manufacturer;
        QString product;
        QString serialNumber;
        // A failed string read leaves the text null, which orUnknown turns into "Unknown". The
        // results of these reads are not returned.
        if (iManufacturer != 0)
            usbInterfaceGetDescriptorStringCopy(interface, iManufacturer, &manufacturer);
        if (iProduct != 0)
            usbInterfaceGetDescriptorStringCopy(interface, iProduct, &product);
        const IOReturn result = usbInterfaceCreateSerialNumberString(interface, &serialNumber);

        const auto orUnknown = [](const QString &text) { return text.isNull() ? QStringLiteral("Unknown") : text; };
        *deviceID = QLatin1String(kNullDeviceIDText) + QStringLiteral(";*MFG:") + orUnknown(manufacturer)
                    + QStringLiteral(";*MDL:") + orUnknown(product) + QStringLiteral(";*SERN:")
                    + orUnknown(serialNumber) + QLatin1Char(';');
        // Only the serial number's result reaches the caller.
        return result;
    }

    // The prefix search ignores case and also matches inside "*SERN:". A value under two
    // characters does not count, so "SERN:7;" still gets a "*SERN:" field added.
    if (substringFromPrefix(*deviceID, QStringLiteral("SERN:"), QStringLiteral(";"))
            .size()
        >= 2)
        return kIOReturnSuccess;

    QString serialNumber;
    const IOReturn result = usbInterfaceCreateSerialNumberString(interface, &serialNumber);
    // When no serial number at all could be made, the text stays unchanged but the failure is
    // still returned.
    if (!serialNumber.isNull()) {
        // A device ID whose last field lacks its ";" would otherwise swallow the new field into that
        // field's value.
        const bool terminated = deviceID->isEmpty() || deviceID->endsWith(QLatin1Char(';'));
        *deviceID += (terminated ? QString() : QStringLiteral(";")) + QStringLiteral("*SERN:") + serialNumber
                     + QLatin1Char(';');
    }
    return result;
}
