#pragma once

// The live status: every listed printer that this program leaves alone is asked for its status and
// lifetime counter at an interval, so that the list, the notifications, `kvxctl watch` and the metrics
// learn of a ribbon running out without anybody pressing Refresh. The window and kvxctl run the same
// watch; only the interval differs.
//
// - One timer for the process; the printers' turns are spread over the interval (a printer's turn is
//   at its own phase of it), so a hub full of printers is not asked all at once.
// - At most one poll per printer is under way. A printer is skipped for a turn while this program uses
//   it (an update, a probe, a maintenance command, the interface open), while another application holds
//   its interface (a print job: the list shows "Busy"), and while it waits in firmware-update mode.
// - A printer that does not answer is asked again after a pause that doubles each time, up to
//   kLongestPause; its values follow the placeholder rules of an unanswered query. One answer ends the
//   pauses.
// - An interval of 0 switches the watch off: no timer runs and nothing is sent.
//
// Main thread only. The registry must outlive the watch.

#include "printers/device/KvxPrinter.h"

#include <QHash>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

class PrinterRegistry;

class StatusWatch : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kShortestInterval{200};
    static constexpr std::chrono::milliseconds kLongestPause{5 * 60 * 1000};

    explicit StatusWatch(PrinterRegistry &registry, QObject *parent = nullptr);
    ~StatusWatch() override;

    // 0 switches the watch off; other values below kShortestInterval are taken as kShortestInterval.
    void setInterval(std::chrono::milliseconds interval);
    std::chrono::milliseconds interval() const { return m_interval; }
    // Whether a turn is scheduled (false with the interval at 0 or no printer listed).
    bool isAsking() const { return m_timer.isActive(); }

    // Printers the watch may ask besides the rules above (a replay asks only what its capture holds).
    void setPollGate(std::function<bool(const KvxPrinter &)> gate);

    // The pause before a printer's next turn after `misses` unanswered polls in a row.
    static std::chrono::milliseconds pauseAfter(std::chrono::milliseconds interval, int misses);
    // Where in the interval the n-th printer listed takes its turns: 0, 1/2, 1/4, 3/4, 1/8, ... so
    // any number of printers spread out without being placed again when one comes or goes.
    static double phaseOf(quint64 n);

signals:
    // A poll ended (for tests and the log of a soak): the printer answered, or why it did not.
    void pollFinished(KvxPrinter *printer, StatusPollResult result);

private:
    using Clock = std::chrono::steady_clock;
    struct Turn {
        quint64 id = 0;               // tells a poll's end apart from one of a printer listed before
        double phase = 0;             // of the interval, see phaseOf
        Clock::time_point due;
        int misses = 0;               // unanswered polls in a row
        bool underWay = false;
    };

    void added(KvxPrinter *printer);
    void removed(KvxPrinter *printer);
    void onTimer();
    void poll(KvxPrinter *printer, Turn &turn);
    void pollEnded(KvxPrinter *printer, quint64 id, StatusPollResult result);
    bool mayPoll(const KvxPrinter &printer) const;
    void arm();

    PrinterRegistry &m_registry;
    std::chrono::milliseconds m_interval{0};
    std::function<bool(const KvxPrinter &)> m_gate;
    QHash<KvxPrinter *, Turn> m_turns;
    quint64 m_listed = 0;  // printers listed so far, for their phases
    QTimer m_timer;
};
