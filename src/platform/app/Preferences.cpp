#include "platform/app/Preferences.h"

#include "diagnostics/LogLine.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSettings>

#include <cmath>
#include <memory>

namespace {

// One settings object per call, all under one lock: a QSettings object may not be shared between
// threads, and a fresh one always reads what another writer stored last.
QMutex preferencesMutex;

std::unique_ptr<QSettings> openUserSettings()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("KVX"),
                                       QLatin1String(kApplicationName));
}

void storeAndSync(const QString &key, const QVariant &value)
{
    QSettings::Status status;
    {
        QMutexLocker lock(&preferencesMutex);
        const auto settings = openUserSettings();
        if (value.isValid())
            settings->setValue(key, value);
        else
            settings->remove(key);
        settings->sync();
        status = settings->status();
    }
    if (status != QSettings::NoError)
        logLine(LogLevel::Error, QStringLiteral("The preference %1 could not be saved.").arg(key));
}

}  // namespace

namespace Preferences {

bool boolForKey(const QString &key, bool defaultValue)
{
    QMutexLocker lock(&preferencesMutex);
    const auto settings = openUserSettings();
    return settings->value(key, defaultValue).toBool();
}

void setBool(const QString &key, bool value)
{
    storeAndSync(key, QVariant(value));
}

QString stringForKey(const QString &key)
{
    QMutexLocker lock(&preferencesMutex);
    const auto settings = openUserSettings();
    if (!settings->contains(key))
        return QString();
    QString value = settings->value(key).toString();
    // A stored empty text stays a text: only an absent key reads as no text.
    if (value.isNull())
        value = QStringLiteral("");
    return value;
}

void setString(const QString &key, const QString &value)
{
    // Storing no text removes the key, so that reading it gives no text again.
    storeAndSync(key, value.isNull() ? QVariant() : QVariant(value));
}

QString lastVersion()
{
    return stringForKey(kVersionKey);
}

void setLastVersion(const QString &version)
{
    setString(kVersionKey, version);
}

bool powerCycleAlertSuppressed()
{
    return boolForKey(kSuppressPowerCycleAlertKey);
}

void setPowerCycleAlertSuppressed(bool suppressed)
{
    setBool(kSuppressPowerCycleAlertKey, suppressed);
}

bool desktopNotificationsShown()
{
    return boolForKey(kShowDesktopNotificationsKey, true);
}

void setDesktopNotificationsShown(bool shown)
{
    setBool(kShowDesktopNotificationsKey, shown);
}

double statusPollSeconds(double defaultSeconds)
{
    QMutexLocker lock(&preferencesMutex);
    const auto settings = openUserSettings();
    bool ok = false;
    const double seconds = settings->value(kStatusPollSecondsKey).toDouble(&ok);
    return ok && std::isfinite(seconds) && seconds >= 0 ? seconds : defaultSeconds;
}

void setStatusPollSeconds(double seconds)
{
    storeAndSync(kStatusPollSecondsKey, QVariant(seconds));
}

}  // namespace Preferences
