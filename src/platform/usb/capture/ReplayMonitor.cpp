/*
 * Holds the stop state of one replay and its report, and keeps the last report of the process in a
 * global for takeLastReport.
 */
#include "platform/usb/capture/ReplayMonitor.h"

#include "diagnostics/LogLine.h"

namespace {

std::mutex g_lastMutex;
QStringList g_lastReport;

}  // namespace

void ReplayMonitor::stop(const QStringList &report)
{
    // exchange lets only the first caller through, even across threads.
    if (m_stopped.exchange(true))
        return;
    std::vector<std::function<void()>> onStop;
    {
        std::lock_guard lock(m_mutex);
        m_report = report;
        // Copied so that the handlers run without m_mutex held.
        onStop = m_onStop;
    }
    {
        std::lock_guard lock(g_lastMutex);
        g_lastReport = report;
    }
    for (const QString &line : report)
        logLine(LogLevel::Error, line);
    for (const auto &handler : onStop)
        handler();
}

void ReplayMonitor::addStopHandler(std::function<void()> handler)
{
    std::lock_guard lock(m_mutex);
    m_onStop.push_back(std::move(handler));
}

QStringList ReplayMonitor::report() const
{
    std::lock_guard lock(m_mutex);
    return m_report;
}

QStringList ReplayMonitor::takeLastReport()
{
    std::lock_guard lock(g_lastMutex);
    return std::exchange(g_lastReport, QStringList());
}
