#pragma once

// Application resources: model pictures, firmware package files and localized strings.

#include <QString>
#include <QStringList>

namespace Resources {

// The path of a picture by name (an SVG in the resources, ":/images/<name>.svg"), or a null QString
// when there is none.
QString imagePath(const QString &name);

// Firmware package files are looked up by name in: the directory given with --firmware-dir, then
// $XDG_DATA_HOME/kvx-printer-utility/firmware, then each $XDG_DATA_DIRS/kvx-printer-utility/firmware.
// The demo package is added (last) only with the simulated bus.
void setFirmwareDirectory(const QString &dir);     // --firmware-dir; empty to clear
void setDemoFirmwareDirectory(const QString &dir); // only with the simulated bus; empty to clear
QStringList firmwareSearchPath();

// The path of a resource file "name.type" on the search path, or a null QString when not found.
QString pathForResource(const QString &name, const QString &type);

// A localized string, the English text being the key (and the fallback).
QString localizedString(const QString &key);

}  // namespace Resources
