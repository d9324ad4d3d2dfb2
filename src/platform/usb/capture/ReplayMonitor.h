#pragma once

// The state of one replay shared by its printers: whether it was stopped by a request that differs
// from the capture, and the report saying where. The report is written to the log (ERROR lines) once,
// when it happens; kvxctl also turns it into its exit status (takeLastReport).

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

class ReplayMonitor {
public:
    bool isStopped() const { return m_stopped.load(); }
    // The first stop wins; later ones (other printers answering "not responding") are ignored.
    void stop(const QStringList &report);
    QStringList report() const;
    // Called once when the replay stops, on the thread whose request stopped it, with no lock held:
    // work waiting on the printers (an update) is then told to give up instead of waiting its bounds.
    void addStopHandler(std::function<void()> handler);

    // The report of the last replay of this process that stopped, once (empty when none did).
    static QStringList takeLastReport();

private:
    std::atomic<bool> m_stopped{false};
    mutable std::mutex m_mutex;
    QStringList m_report;
    std::vector<std::function<void()>> m_onStop;
};
