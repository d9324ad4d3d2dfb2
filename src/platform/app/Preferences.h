#pragma once

// The user's preferences (QSettings, organisation "KVX", application "KVX Printer Utility").
// Tests isolate them by pointing XDG_CONFIG_HOME at a directory of their own.

#include <QString>

namespace Preferences {

// The two preferences the program keeps, by their stored keys.
inline const QString kVersionKey = QStringLiteral("CFBundleShortVersionString");
inline const QString kSuppressPowerCycleAlertKey = QStringLiteral("MOBREL_KVX_USB_SuppressPowerCycleAlert");

// The version of the program that ran last (null when none ran yet).
QString lastVersion();
void setLastVersion(const QString &version);
// Whether the user asked not to be told again to power-cycle a printer after switching its USB serial.
bool powerCycleAlertSuppressed();
void setPowerCycleAlertSuppressed(bool suppressed);

bool boolForKey(const QString &key, bool defaultValue = false);
void setBool(const QString &key, bool value);
QString stringForKey(const QString &key);  // null QString when not set
void setString(const QString &key, const QString &value);

}  // namespace Preferences
