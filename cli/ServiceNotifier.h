#pragma once

// Tells systemd how a `kvxctl watch` started as a Type=notify service is doing: READY=1 once the
// printers attached at the start have been probed, WATCHDOG=1 from the event loop while the unit asks
// for it (WATCHDOG_USEC), STOPPING=1 on the way out. Without NOTIFY_SOCKET (not run by systemd) it
// does nothing.
//
// Threads: main thread; the watchdog is fed by a timer of the main thread's event loop, so a loop
// that stops turning stops feeding it and systemd restarts the service.

#include <QObject>
#include <QTimer>

class ServiceNotifier : public QObject {
public:
    ServiceNotifier();
    ~ServiceNotifier() override;

    // Whether systemd listens (NOTIFY_SOCKET is set).
    bool isActive() const { return m_active; }
    void ready();
    void stopping();

private:
    void notify(const char *state);

    QTimer m_watchdog;
    bool m_active = false;
    bool m_stopping = false;
    bool m_reportedFailure = false;
};
