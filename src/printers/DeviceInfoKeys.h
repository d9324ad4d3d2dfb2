#pragma once

// Keys of a printer's device-information dictionary (DeviceInfo). Every writer and reader uses these
// constants instead of repeating the texts.

#include <QString>

inline const QString MOBREL_PXPrinterModel = QStringLiteral("model");
inline const QString MOBREL_PXPrinterManufacturer = QStringLiteral("manufacturer");
inline const QString MOBREL_PXPrinterStatus = QStringLiteral("printerStatus");
inline const QString MOBREL_PXPrinterSerialNumber = QStringLiteral("printerSerialNumber");
inline const QString MOBREL_PXPrinterFirmwareVersion = QStringLiteral("firmwareVersion");
inline const QString MOBREL_PXPrinterFirmwareVersionPrevious = QStringLiteral("firmwareVersionPrevious");
inline const QString MOBREL_PXPrinterColorTableVersion = QStringLiteral("PXPrinterColorTableVersion");
inline const QString MOBREL_PXPrinterColorTableChecksum = QStringLiteral("PXPrinterColorTableChecksum");
inline const QString MOBREL_PXPrinterLifetimeCounter = QStringLiteral("PXPrinterLifetimeCounter");
inline const QString MOBREL_KVX_USB_ISerialisSet = QStringLiteral("MOBREL_KVX_USB_ISerialisSet");
// The three file names of the printer's firmware set (a QStringList); each name is also a key whose
// value is that file's bytes (QByteArray).
inline const QString cFirmwareFilenames = QStringLiteral("firmwareFilenames");
