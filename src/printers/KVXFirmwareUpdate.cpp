/*
 * Keeps the update's bounds and one restart watch per printer key, guarded by a single mutex.
 * armRestartWatch gives the key a fresh token and posts a timer on the main queue; disarming, or
 * arming again, removes or replaces that token. When the timer fires it acts only if its token is
 * still current and the printer's stored progress still equals the value it was armed with, then
 * clears the progress, drops the stored previous firmware version and shows the failure sheet.
 */
#include "printers/KVXFirmwareUpdate.h"

#include "diagnostics/LogLine.h"
#include "platform/app/AlertPresenter.h"
#include "platform/app/MainQueue.h"
#include "printers/DeviceInfoKeys.h"
#include "printers/PXUSBPrinter.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace KVXFirmwareUpdate {
namespace {

QMutex g_mutex;
Bounds g_bounds;
// Holds at most one token per key: the newest armed one.
QHash<QString, quint64> g_watches;  // key → token of the armed watch
quint64 g_nextToken = 0;

void restartBoundEnded(const QString &key, quint64 token, int32_t progress)
{
    {
        QMutexLocker lock(&g_mutex);
        // A watch that was disarmed or re-armed since this timer was posted no longer has this
        // token, so its timer does nothing.
        if (g_watches.value(key) != token)
            return;
        g_watches.remove(key);
    }
    const std::shared_ptr<DeviceInfo> info = PXUSBPrinter::deviceInfoForKey(key);
    // A printer that is gone or whose progress moved on since arming has come back in time and
    // keeps its state.
    if (!info || info->value(kDeviceFirmwareStatusKey).toInt() != progress)
        return;
    info->remove(kDeviceFirmwareStatusKey);
    info->remove(MOBREL_PXPrinterFirmwareVersionPrevious);
    logLine(LogLevel::Info, QStringLiteral("firmware update ended: the printer did not come back after its restart (key ")
                                + key + QLatin1Char(')'));
    Alert alert;
    alert.messageText = kFailureMessage;
    alert.informativeText = QStringLiteral("The printer did not come back after its restart. "
                                           "Check its connection and power, then try the update again.");
    alert.buttons = {QStringLiteral("Ok")};
    AlertPresenter::current().beginSheet(alert, [](const AlertResult &) {});
}

}  // namespace

Bounds bounds()
{
    QMutexLocker lock(&g_mutex);
    return g_bounds;
}

void setBounds(const Bounds &value)
{
    QMutexLocker lock(&g_mutex);
    g_bounds = value;
}

void armRestartWatch(const QString &key, int32_t progress)
{
    quint64 token;
    std::chrono::milliseconds bound;
    {
        QMutexLocker lock(&g_mutex);
        // Tokens only grow, so a timer from an earlier arming can never match a later one.
        token = ++g_nextToken;
        g_watches.insert(key, token);
        // The bound is read under the lock and the timer posted after it is released, so a
        // setBounds call affects only watches armed later.
        bound = g_bounds.restart;
    }
    MainQueue::asyncAfter(bound, [key, token, progress] { restartBoundEnded(key, token, progress); });
}

void disarmRestartWatch(const QString &key)
{
    QMutexLocker lock(&g_mutex);
    g_watches.remove(key);
}

}  // namespace KVXFirmwareUpdate
