#pragma once

// What changed on a printer: one value per property a printer announces. The list model, the detail
// view and kvxctl switch on it; propertyName() is the property's name, the text that leaves the
// program as a JSON key and in the watch stream.

enum class PrinterField {
    Raw1284DeviceId,
    DeviceId,
    Manufacturer,
    Model,
    VendorUsb,
    ProductUsb,
    SerialNumberUsb,
    UsbStatus,
    StatusNote,
    Image,
    State,
    InterfaceStatus,
    IsOwned,
    InFirmwareUpdate,
    UsbDeviceKey,
    PrinterStatus,
    FirmwareVersion,
    PrinterSerialNumber,
    ColorTableVersion,
    ColorTableChecksum,
    LifetimeCounter,
    UsbISerial,
    UpdateInProgress,
};

// The Q_PROPERTY that carries the field (its NOTIFY signal is emitted with every change).
const char *propertyName(PrinterField field);
