#pragma once

// Identifying a USB printer interface: its IEEE 1284 device ID read with the printer-class request
// GET_DEVICE_ID, or one made up from the standard USB descriptors when the printer gives none; a
// serial-number field for every device ID; and the items decoded from a device ID (manufacturer,
// model, description, device URI).
//
// Plain functions without state: callable from any thread, each issues its control requests one after
// another on pipe 0 and waits for them. USB functions take the printer's interface handle (a null
// handle is an argument error) and return an IOReturn; "Create"/"Copy" functions hand back new strings
// through out-parameters, which are set to a null QString first. Everything the device supplies is
// treated as untrusted bytes: bounded by what actually arrived, never used as a format.

#include "platform/usb/IOReturn.h"

#include <QString>

#include <cstdint>

class UsbInterface;

// The device ID text of a printer that gave none.
inline constexpr char kNullDeviceIDText[] = "(null)";

// --- Device ID text ---------------------------------------------------------------------------------

// The part of text between the first prefix and the first terminator after it. A null prefix starts
// at the beginning, a null terminator runs to the end. With includeDelimiters the prefix and the
// terminator are part of the result. A null text, or a prefix or terminator not found, gives a null
// QString.
QString substringFromPrefixWithOptions(const QString &text, const QString &prefix,
                                                                   const QString &terminator,
                                                                   Qt::CaseSensitivity options,
                                                                   bool includeDelimiters);

// The same, case-insensitive and without the delimiters: the value of a "KEY:" field up to ";".
QString substringFromPrefix(const QString &text, const QString &prefix,
                                                        const QString &terminator);

// Decodes the items of a device ID into the given outputs (each may be null): the device URI, the
// description, the manufacturer ("HP" for Hewlett-Packard) and the model; absent items fall back to
// "Unknown" (manufacturer, model) or "manufacturer model" (description). kIOReturnBadArgument for a
// null device ID or when no output is asked for.
IOReturn decodeDeviceIDCreate(const QString &deviceID, QString *uri, QString *description, QString *manufacturer,
                              QString *model);

// --- USB descriptors -------------------------------------------------------------------------------

// Reads the device descriptor (up to size bytes) into buffer. kIOReturnUnderrun when fewer came back.
IOReturn usbInterfaceGetDeviceDescriptor(UsbInterface *interface, void *buffer, uint16_t size);

// The string indices iManufacturer, iProduct and iSerialNumber of the device descriptor; each given
// output gets its index, or 0 when the descriptor could not be read. Returns the read's result.
IOReturn usbInterfaceGetiDeviceIndices(UsbInterface *interface, uint8_t *iManufacturer, uint8_t *iProduct,
                                       uint8_t *iSerialNumber);

// String descriptor `index` (not 0) in the device's English language (or its first one) as text. A
// descriptor without characters gives result 0 and no string.
IOReturn usbInterfaceGetDescriptorStringCopy(UsbInterface *interface, uint8_t index, QString *string);

// The USB serial-number string, or for a device without one the pseudo serial number
// "VVVVPPPPRRRR;*LOC:llllllll" (vendor, product, release; location), which brings its own location field.
IOReturn usbInterfaceCreateSerialNumberString(UsbInterface *interface, QString *serialNumber);

// --- GET_DEVICE_ID ---------------------------------------------------------------------------------

// The printer's IEEE 1284 device ID, or "(null)" when it announces none. Once both requests succeeded
// the caller always gets a text (cleaned of unprintable bytes, or a fixed text when even that fails).
IOReturn readDeviceId(UsbInterface *interface, QString *deviceID);

// Replaces a "(null)" device ID by one made up from the USB strings, or gives a device ID without a
// serial-number field one ("*SERN:" + USB serial string or pseudo serial number). deviceID must hold
// a text (not a null QString).
IOReturn pseudoDeviceId(UsbInterface *interface, QString *deviceID);

// Reference forms for callers that hold the interface by reference.
inline IOReturn usbInterfaceGetDeviceDescriptor(UsbInterface &interface, void *buffer, uint16_t size)
{
    return usbInterfaceGetDeviceDescriptor(&interface, buffer, size);
}
inline IOReturn usbInterfaceGetiDeviceIndices(UsbInterface &interface, uint8_t *iManufacturer, uint8_t *iProduct,
                                              uint8_t *iSerialNumber)
{
    return usbInterfaceGetiDeviceIndices(&interface, iManufacturer, iProduct, iSerialNumber);
}
inline IOReturn usbInterfaceGetDescriptorStringCopy(UsbInterface &interface, uint8_t index, QString *string)
{
    return usbInterfaceGetDescriptorStringCopy(&interface, index, string);
}
inline IOReturn usbInterfaceCreateSerialNumberString(UsbInterface &interface, QString *serialNumber)
{
    return usbInterfaceCreateSerialNumberString(&interface, serialNumber);
}
inline IOReturn readDeviceId(UsbInterface &interface, QString *deviceID)
{
    return readDeviceId(&interface, deviceID);
}
inline IOReturn pseudoDeviceId(UsbInterface &interface, QString *deviceID)
{
    return pseudoDeviceId(&interface, deviceID);
}
