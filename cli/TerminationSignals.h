#pragma once

// Turns SIGINT and SIGTERM into a call on the main thread's event loop, so a long-running command
// (watch) ends cleanly: the handler only writes one byte to a pipe; the event loop reads it.
// One instance at a time; the previous handlers come back when it goes.

#include <functional>
#include <memory>

class QSocketNotifier;

class TerminationSignals {
public:
    explicit TerminationSignals(std::function<void(int signalNumber)> onSignal);
    ~TerminationSignals();

    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    bool isActive() const { return m_active; }

private:
    std::function<void(int)> m_onSignal;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_active = false;
};
