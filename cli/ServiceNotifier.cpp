#include "ServiceNotifier.h"

#include "diagnostics/LogLine.h"

#include <systemd/sd-daemon.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

ServiceNotifier::ServiceNotifier()
    : m_active(!qEnvironmentVariableIsEmpty("NOTIFY_SOCKET"))
{
    if (!m_active)
        return;
    uint64_t usec = 0;
    // Enabled for this process (WATCHDOG_PID, when set, names it): fed at half the period, as systemd
    // advises, so one late turn of the loop does not count as a hang.
    if (sd_watchdog_enabled(0, &usec) > 0 && usec > 0) {
        m_watchdog.setTimerType(Qt::CoarseTimer);
        connect(&m_watchdog, &QTimer::timeout, this, [this] { notify("WATCHDOG=1"); });
        m_watchdog.start(int(std::max<uint64_t>(1, std::min<uint64_t>(usec / 2000, 1u << 30))));
        notify("WATCHDOG=1");
    }
}

ServiceNotifier::~ServiceNotifier()
{
    stopping();
}

void ServiceNotifier::ready()
{
    notify("READY=1");
}

void ServiceNotifier::stopping()
{
    if (m_stopping)
        return;
    m_stopping = true;
    m_watchdog.stop();
    notify("STOPPING=1");
}

void ServiceNotifier::notify(const char *state)
{
    if (!m_active)
        return;
    const int result = sd_notify(0, state);
    // Once: the watchdog would repeat it twice a period.
    if (result < 0 && !m_reportedFailure) {
        m_reportedFailure = true;
        logLine(LogLevel::Warn, QStringLiteral("cannot tell systemd ") + QLatin1String(state) + QStringLiteral(": ")
                                    + QString::fromLocal8Bit(std::strerror(-result)));
    }
}
