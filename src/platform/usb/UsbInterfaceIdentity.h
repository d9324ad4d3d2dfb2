#pragma once

// The identity half of an interface user-client, shared by both buses: every getter goes through one
// call that names the field, and narrows the 32-bit value to its own width. A bus answers identity()
// from what it recorded when the device arrived.

#include "platform/usb/UsbBus.h"

enum class UsbIdentityField {
    InterfaceClass,
    InterfaceSubClass,
    InterfaceProtocol,
    DeviceVendor,
    DeviceProduct,
    DeviceReleaseNumber,
    LocationID,
    ConfigurationValue,
    InterfaceNumber,
    AlternateSetting,
    Device,  // the service of the device the interface belongs to
};

class UsbIdentifiedInterface : public UsbInterface {
public:
    IOReturn interfaceClass(uint8_t *out) final { return read(UsbIdentityField::InterfaceClass, out); }
    IOReturn interfaceSubClass(uint8_t *out) final { return read(UsbIdentityField::InterfaceSubClass, out); }
    IOReturn interfaceProtocol(uint8_t *out) final { return read(UsbIdentityField::InterfaceProtocol, out); }
    IOReturn deviceVendor(uint16_t *out) final { return read(UsbIdentityField::DeviceVendor, out); }
    IOReturn deviceProduct(uint16_t *out) final { return read(UsbIdentityField::DeviceProduct, out); }
    IOReturn deviceReleaseNumber(uint16_t *out) final { return read(UsbIdentityField::DeviceReleaseNumber, out); }
    IOReturn locationID(uint32_t *out) final { return read(UsbIdentityField::LocationID, out); }
    IOReturn configurationValue(uint8_t *out) final { return read(UsbIdentityField::ConfigurationValue, out); }
    IOReturn interfaceNumber(uint8_t *out) final { return read(UsbIdentityField::InterfaceNumber, out); }
    IOReturn alternateSetting(uint8_t *out) final { return read(UsbIdentityField::AlternateSetting, out); }
    IOReturn device(io_service_t *out) final { return read(UsbIdentityField::Device, out); }

protected:
    virtual IOReturn identity(UsbIdentityField field, uint32_t *out) = 0;

private:
    template <typename T>
    IOReturn read(UsbIdentityField field, T *out)
    {
        if (!out)
            return kIOReturnBadArgument;
        uint32_t value = 0;
        const IOReturn result = identity(field, &value);
        if (result == kIOReturnSuccess)
            *out = static_cast<T>(value);
        return result;
    }
};
