/*
 * Builds the standard USB descriptors of an emulated device as raw bytes, with every multi-byte
 * field written low byte first. The device and configuration descriptors take their fields from a
 * SimDeviceDescription. The configuration descriptor is built body first so its total length is
 * known before its header is written. Language ID and string descriptors are built on their own.
 */
#include "emulator/UsbDescriptors.h"

namespace {

// Writes the 16-bit value little-endian, as USB requires: 0x0200 becomes 00 02.
void appendWord(QByteArray &bytes, uint16_t value)
{
    bytes.append(static_cast<char>(value & 0xFF));
    bytes.append(static_cast<char>(value >> 8));
}

// Only the low eight bits are kept, so a field value above 255 wraps.
void appendByte(QByteArray &bytes, unsigned value)
{
    bytes.append(static_cast<char>(value & 0xFF));
}

} // namespace

// Always 18 bytes, in the standard field order, with one configuration announced in the last byte.
QByteArray deviceDescriptorBytes(const SimDeviceDescription &device)
{
    QByteArray bytes;
    appendByte(bytes, 18);      // bLength
    appendByte(bytes, 1);       // DEVICE
    appendWord(bytes, 0x0200);  // USB 2.0
    appendByte(bytes, device.deviceClass);
    appendByte(bytes, 0);       // subclass
    appendByte(bytes, 0);       // protocol
    appendByte(bytes, 64);      // max packet size of endpoint 0
    appendWord(bytes, device.vendorId);
    appendWord(bytes, device.productId);
    appendWord(bytes, device.releaseNumber);
    appendByte(bytes, device.manufacturerStringIndex);
    appendByte(bytes, device.productStringIndex);
    appendByte(bytes, device.serialNumberStringIndex);
    appendByte(bytes, 1);       // one configuration
    return bytes;
}

// The interface and endpoint descriptors are collected first because the header's total-length
// field covers them all.
QByteArray configurationDescriptorBytes(const SimDeviceDescription &device)
{
    QByteArray body;
    for (const SimInterface &interface : device.interfaces) {
        appendByte(body, 9);
        appendByte(body, 4);    // INTERFACE
        appendByte(body, interface.number);
        appendByte(body, interface.alternateSetting);
        appendByte(body, static_cast<unsigned>(interface.endpoints.size()));
        appendByte(body, interface.interfaceClass);
        appendByte(body, interface.interfaceSubClass);
        appendByte(body, interface.interfaceProtocol);
        appendByte(body, 0);    // no interface string
        for (const SimEndpoint &endpoint : interface.endpoints) {
            appendByte(body, 7);
            appendByte(body, 5);  // ENDPOINT
            appendByte(body, endpoint.address);
            appendByte(body, endpoint.transferType);
            appendWord(body, endpoint.maxPacketSize);
            // bInterval 0.
            appendByte(body, 0);
        }
    }
    QByteArray bytes;
    appendByte(bytes, 9);
    appendByte(bytes, 2);       // CONFIGURATION
    // wTotalLength counts this 9-byte header plus every interface and endpoint descriptor, for
    // example 9 + 9 + 2 * 7 = 32 for one interface with two endpoints.
    appendWord(bytes, static_cast<uint16_t>(9 + body.size()));
    appendByte(bytes, static_cast<unsigned>(device.interfaces.size()));
    appendByte(bytes, device.configurationValue);
    appendByte(bytes, 0);       // no configuration string
    appendByte(bytes, 0xC0);    // self-powered
    // bMaxPower is in units of 2 mA.
    appendByte(bytes, 1);       // 2 mA from the bus
    return bytes + body;
}

QByteArray languageIdsDescriptorBytes(uint16_t languageId)
{
    QByteArray bytes;
    appendByte(bytes, 4);
    appendByte(bytes, 3);       // STRING
    appendWord(bytes, languageId);
    return bytes;
}

QByteArray stringDescriptorBytes(const QString &text)
{
    // 126 code units give a bLength of 2 + 2 * 126 = 254, which still fits the one-byte length
    // field.
    const QString kept = text.left(126);
    QByteArray bytes;
    appendByte(bytes, static_cast<unsigned>(2 + 2 * kept.size()));
    appendByte(bytes, 3);
    for (QChar c : kept)
        appendWord(bytes, c.unicode());
    return bytes;
}
