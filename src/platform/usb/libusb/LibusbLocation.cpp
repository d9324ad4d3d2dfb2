/*
 * Encodes a device's bus and port chain as a 32-bit location id and as text such as "1-2.3".
 */
#include "platform/usb/libusb/LibusbLocation.h"

#include <algorithm>

uint32_t usbLocationId(uint8_t busNumber, const uint8_t *ports, int portCount)
{
    // Bus 1, ports {2, 3}: 0x01000000 | 2<<20 | 3<<16 = 0x01230000; ports past the sixth are
    // dropped and port numbers above 15 are capped.
    uint32_t location = uint32_t(busNumber) << 24;
    const int depth = std::min(portCount, 6);
    for (int i = 0; i < depth; ++i) {
        const uint32_t nibble = std::min<uint32_t>(ports[i], 15);
        location |= nibble << (20 - 4 * i);
    }
    return location;
}

QString usbPortPathText(uint8_t busNumber, const uint8_t *ports, int portCount)
{
    QString text = QString::number(busNumber);
    for (int i = 0; i < portCount; ++i)
        text += (i == 0 ? QLatin1Char('-') : QLatin1Char('.')) + QString::number(ports[i]);
    return text;
}
