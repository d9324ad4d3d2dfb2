#pragma once

// Keys of a printer's device-information dictionary (DeviceInfo). Every writer and reader uses these
// constants instead of repeating the texts.

#include <QString>

namespace DeviceInfoKey {

inline const QString Model = QStringLiteral("model");
inline const QString Manufacturer = QStringLiteral("manufacturer");
inline const QString PrinterStatus = QStringLiteral("printerStatus");
inline const QString PrinterSerialNumber = QStringLiteral("printerSerialNumber");
inline const QString FirmwareVersion = QStringLiteral("firmwareVersion");
inline const QString FirmwareVersionPrevious = QStringLiteral("firmwareVersionPrevious");
inline const QString ColorTableVersion = QStringLiteral("PXPrinterColorTableVersion");
inline const QString ColorTableChecksum = QStringLiteral("PXPrinterColorTableChecksum");
inline const QString LifetimeCounter = QStringLiteral("PXPrinterLifetimeCounter");
inline const QString UsbISerialIsSet = QStringLiteral("MOBREL_KVX_USB_ISerialisSet");
// The three file names of the printer's firmware set (a QStringList); each name is also a key whose
// value is that file's bytes (QByteArray).
inline const QString FirmwareFilenames = QStringLiteral("firmwareFilenames");

}  // namespace DeviceInfoKey
