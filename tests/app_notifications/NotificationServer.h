#pragma once

// A notification server for the tests: registered as org.freedesktop.Notifications on a connection
// of its own to the session bus, it records every Notify call and answers with a new id. What it
// announces as its capabilities is the test's choice.

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Call {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
    };

    explicit NotificationServer(QStringList capabilities = {QStringLiteral("body"), QStringLiteral("body-markup"),
                                                            QStringLiteral("actions")});
    ~NotificationServer() override;

    // Connects and takes the service name; false (with the reason) when there is no session bus or
    // the name is taken.
    bool start(QString *error);

    QList<Call> calls;

    // Emits the server's ActionInvoked signal, as a click on a notification does.
    void invokeAction(uint id, const QString &actionKey);

public slots:
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout);
    QStringList GetCapabilities();
    void CloseNotification(uint id);

private:
    QStringList m_capabilities;
    QDBusConnection m_connection{QString()};
    bool m_registered = false;
    uint m_lastId = 0;
};
