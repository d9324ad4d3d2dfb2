/*
 * Serves the notification interface over a session-bus connection of its own, named so that it can
 * be dropped by that name. `start` connects, exports the slots at the object path and then takes
 * the service name; if taking the name fails, it unregisters the object again, so a failed start
 * leaves nothing exported. The destructor unregisters only after a full start, but always drops
 * the named connection. `Notify` appends to `calls` and hands out ids, and `invokeAction` emits
 * its signal on the same connection, so clients see it coming from the server's name.
 */
#include "NotificationServer.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <utility>

namespace {

// A name of its own keeps this connection apart from the application's default session-bus
// connection, so `disconnectFromBus` below closes only this one.
const QString kConnectionName = QStringLiteral("kvx-test-notification-server");
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

}  // namespace

NotificationServer::NotificationServer(QStringList capabilities) : m_capabilities(std::move(capabilities)) {}

NotificationServer::~NotificationServer()
{
    if (m_registered) {
        m_connection.unregisterObject(kPath);
        m_connection.unregisterService(kService);
    }
    // Runs even when `start` failed or never ran; the connection is dropped by its name.
    QDBusConnection::disconnectFromBus(kConnectionName);
}

bool NotificationServer::start(QString *error)
{
    m_connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName);
    if (!m_connection.isConnected()) {
        *error = QStringLiteral("no session bus: ") + m_connection.lastError().message();
        return false;
    }
    if (!m_connection.registerObject(kPath, this, QDBusConnection::ExportAllSlots)) {
        *error = QStringLiteral("cannot register the object: ") + m_connection.lastError().message();
        return false;
    }
    if (!m_connection.registerService(kService)) {
        // Undoes the export, so a later `start` can register the path again.
        m_connection.unregisterObject(kPath);
        *error = QStringLiteral("cannot take the name: ") + m_connection.lastError().message();
        return false;
    }
    m_registered = true;
    return true;
}

void NotificationServer::invokeAction(uint id, const QString &actionKey)
{
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
    signal << id << actionKey;
    m_connection.send(signal);
}

uint NotificationServer::Notify(const QString &appName, uint replacesId, const QString &appIcon,
                                const QString &summary, const QString &body, const QStringList &actions,
                                const QVariantMap &hints, int expireTimeout)
{
    calls.append({appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout});
    // A replacing call keeps its id without advancing the counter: replacesId 5 returns 5, while
    // replacesId 0 with `m_lastId` at 2 returns 3.
    return replacesId != 0 ? replacesId : ++m_lastId;
}

QStringList NotificationServer::GetCapabilities()
{
    return m_capabilities;
}

void NotificationServer::CloseNotification(uint /*id*/) {}
