#pragma once

// Desktop notifications through the notification server of the session bus
// (org.freedesktop.Notifications), for the moments a person away from the window must know of:
// a printer that needs a hand, an update that ended.
//
// Every call is asynchronous: nothing here waits for the bus or the server, and a call the server
// does not answer ends with its time-out. The bus is reached at the first notice, not before, so a
// run that never has anything to say never touches it. Before the first notice the server is asked
// what it can do; notices posted meanwhile wait for that answer. A body goes out escaped for a server
// that shows markup ("body-markup", and when it did not say), as plain text otherwise. Without a
// session bus or a server the notice is dropped and one log line says why; the next such line comes
// only after a notice got through again.
//
// A notice about a printer replaces the one shown for the same printer, so a printer has one bubble
// for what it needs now. Clicking a notice (its default action, where the server offers actions)
// emits activated().
//
// Main thread only.

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

struct DesktopNotice {
    enum class Urgency : uchar { Low = 0, Normal = 1, Critical = 2 };

    QString subjectKey;  // the printer's keyUSBdevice; empty for a notice of no one printer
    QString summary;     // plain text, one line
    QString body;        // plain text; made safe for markup here
    QString iconName;    // an icon of the desktop's theme
    QString category;    // a notification category ("device", "device.error", "transfer.complete", ...)
    Urgency urgency = Urgency::Normal;
};

class DesktopNotifier : public QObject {
    Q_OBJECT

public:
    static inline const QString kService = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
    // How long a call may go unanswered before it counts as failed.
    static constexpr int kCallTimeoutMs = 10000;

    explicit DesktopNotifier(QObject *parent = nullptr);
    ~DesktopNotifier() override;

    // Sends the notice (or queues it until the server's capabilities are known). Returns at once.
    void post(const DesktopNotice &notice);

    // Calls sent and not answered yet (capabilities and notices).
    int pendingCalls() const { return m_pendingCalls; }
    // Notices the server took.
    int deliveredCount() const { return m_delivered; }

signals:
    // A person clicked one of the notices posted here.
    void activated();

private slots:
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    enum class Capabilities { NotAsked, Asking, Known };

    bool reachBus();
    void askCapabilities();
    void send(const DesktopNotice &notice);
    void reportUnavailable(const QString &reason);

    QDBusConnection m_bus{QString()};
    bool m_busTried = false;
    bool m_busReached = false;
    Capabilities m_capabilities = Capabilities::NotAsked;
    bool m_bodyMarkup = true;  // escape until the server says it shows plain text
    bool m_actions = false;
    QList<DesktopNotice> m_waiting;        // posted while the capabilities are asked
    QHash<QString, uint> m_idBySubject;    // the notice shown now for a printer
    bool m_unavailableLogged = false;
    int m_pendingCalls = 0;
    int m_delivered = 0;
};
