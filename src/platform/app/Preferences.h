#pragma once

// The user's preferences (QSettings, organisation "KVX", application "KVX Printer Utility").
// Tests isolate them by pointing XDG_CONFIG_HOME at a directory of their own.

#include <QString>

namespace Preferences {

bool boolForKey(const QString &key, bool defaultValue = false);
void setBool(const QString &key, bool value);
QString stringForKey(const QString &key);  // null QString when not set
void setString(const QString &key, const QString &value);

}  // namespace Preferences
