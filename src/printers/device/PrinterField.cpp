/*
 * Maps each PrinterField to the name of the property that carries it, one fixed string per
 * enumerator.
 */
#include "printers/device/PrinterField.h"

const char *propertyName(PrinterField field)
{
    switch (field) {
    case PrinterField::Raw1284DeviceId: return "raw1284DeviceID";
    case PrinterField::DeviceId: return "deviceID";
    case PrinterField::Manufacturer: return "manufacturer";
    case PrinterField::Model: return "model";
    case PrinterField::VendorUsb: return "vendorUSB";
    case PrinterField::ProductUsb: return "productUSB";
    // Each name is a string literal with static storage, so callers may keep the pointer for the
    // program's lifetime.
    case PrinterField::SerialNumberUsb: return "serialNumberUSB";
    case PrinterField::UsbStatus: return "status";
    case PrinterField::StatusNote: return "statusString";
    case PrinterField::Image: return "image";
    case PrinterField::State: return "state";
    case PrinterField::InterfaceStatus: return "interfaceStatus";
    case PrinterField::IsOwned: return "isOwned";
    case PrinterField::InFirmwareUpdate: return "inFirmwareUpdate";
    case PrinterField::UsbDeviceKey: return "keyUSBdevice";
    case PrinterField::PrinterStatus: return "printerStatus";
    case PrinterField::FirmwareVersion: return "firmwareVersion";
    case PrinterField::PrinterSerialNumber: return "printerSerialNumber";
    case PrinterField::ColorTableVersion: return "colorTableVersion";
    case PrinterField::ColorTableChecksum: return "colorTableChecksum";
    case PrinterField::LifetimeCounter: return "lifetimeCounter";
    case PrinterField::UsbISerial: return "usbISerial";
    case PrinterField::UpdateInProgress: return "updateInProgress";
    }
    // Reached only for a value outside the enumerators, such as an int cast to PrinterField. The
    // result is then an empty string, not null.
    return "";
}
