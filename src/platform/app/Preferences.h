#pragma once

// The user's preferences (QSettings, organisation "KVX", application "KVX Printer Utility").
// Tests isolate them by pointing XDG_CONFIG_HOME at a directory of their own.

#include <QString>

namespace Preferences {

// The preferences the program keeps, by their stored keys.
inline const QString kVersionKey = QStringLiteral("CFBundleShortVersionString");
inline const QString kSuppressPowerCycleAlertKey = QStringLiteral("MOBREL_KVX_USB_SuppressPowerCycleAlert");
inline const QString kShowDesktopNotificationsKey = QStringLiteral("MOBREL_KVX_USB_ShowDesktopNotifications");
inline const QString kStatusPollSecondsKey = QStringLiteral("MOBREL_KVX_USB_StatusPollSeconds");

// The version of the program that ran last (null when none ran yet).
QString lastVersion();
void setLastVersion(const QString &version);
// Whether the user asked not to be told again to power-cycle a printer after switching its USB serial.
bool powerCycleAlertSuppressed();
void setPowerCycleAlertSuppressed(bool suppressed);
// Whether the window posts desktop notifications when a printer needs the user or an update ends
// while it is not the active window (on unless the user turned them off).
bool desktopNotificationsShown();
void setDesktopNotificationsShown(bool shown);
// How often the window asks the printers for their status, in seconds (0: never); defaultSeconds when
// the user never chose, or what is stored is no number of seconds.
double statusPollSeconds(double defaultSeconds);
void setStatusPollSeconds(double seconds);

bool boolForKey(const QString &key, bool defaultValue = false);
void setBool(const QString &key, bool value);
QString stringForKey(const QString &key);  // null QString when not set
void setString(const QString &key, const QString &value);

}  // namespace Preferences
