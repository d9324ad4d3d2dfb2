#pragma once

// Helpers shared by the device identification functions (not for use outside src/deviceid).

#include "platform/usb/IOReturn.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class UsbInterface;

namespace deviceid {

// The result's name from the diagnostic name table.
QString resultName(IOReturn result);

// A result code in hexadecimal as its 32-bit pattern: lower-case, at least minDigits digits.
QString resultHex(IOReturn result, int minDigits = 0);

// One IN control request on pipe 0 into buffer (whose size is the request's wLength). *done gets the
// bytes transferred, never more than the buffer holds whatever the backend reports.
IOReturn controlIn(UsbInterface &interface, uint8_t bmRequestType, uint8_t bRequest, uint16_t wValue,
                   uint16_t wIndex, QByteArray &buffer, uint32_t noDataTimeout, uint32_t completionTimeout,
                   uint32_t *done);

}  // namespace deviceid
