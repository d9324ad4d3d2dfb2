/*
 * Shared helpers for the device ID code: result codes turned into a name or a hex text for log
 * lines, and one IN control transfer on the default pipe, built from request fields and a buffer
 * sized by the caller.
 */
#include "deviceid/DeviceIDSupport.h"

#include "platform/usb/UsbBus.h"

#include "platform/usb/IOReturnNames.h"

#include <algorithm>

namespace deviceid {

QString resultName(IOReturn result)
{
    return QString::fromLatin1(strForIOReturn(result));
}

QString resultHex(IOReturn result, int minDigits)
{
    // The cast shows a negative code as its unsigned 32-bit pattern, and minDigits pads with
    // zeros, so 0x2C0 with minDigits 8 reads "000002c0".
    return QStringLiteral("%1").arg(static_cast<uint32_t>(result), minDigits, 16, QLatin1Char('0'));
}

IOReturn controlIn(UsbInterface &interface, uint8_t bmRequestType, uint8_t bRequest, uint16_t wValue,
                   uint16_t wIndex, QByteArray &buffer, uint32_t noDataTimeout, uint32_t completionTimeout,
                   uint32_t *done)
{
    UsbDevRequest request;
    request.bmRequestType = bmRequestType;
    request.bRequest = bRequest;
    request.wValue = wValue;
    request.wIndex = wIndex;
    // A buffer over 65535 bytes asks for only 65535, the most wLength can hold.
    request.wLength = static_cast<uint16_t>(std::min<qsizetype>(buffer.size(), 0xFFFF));
    request.pData = buffer.data();
    request.noDataTimeout = noDataTimeout;
    request.completionTimeout = completionTimeout;
    const IOReturn result = interface.controlRequest(0, request);
    *done = std::min<uint32_t>(request.wLenDone, request.wLength);
    return result;
}

}  // namespace deviceid
