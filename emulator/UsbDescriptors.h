#pragma once

// The standard USB descriptors of an emulated printer, as bytes on the wire (little-endian fields).

#include "platform/usb/sim/SimDevice.h"

#include <QByteArray>
#include <QString>

inline constexpr uint16_t kUsbLanguageEnglishUS = 0x0409;

QByteArray deviceDescriptorBytes(const SimDeviceDescription &device);
// The one configuration with its interfaces and endpoints.
QByteArray configurationDescriptorBytes(const SimDeviceDescription &device);
// String descriptor 0: the language IDs.
QByteArray languageIdsDescriptorBytes(uint16_t languageId);
// A string descriptor holding the text as UTF-16LE (at most 126 code units are kept).
QByteArray stringDescriptorBytes(const QString &text);
