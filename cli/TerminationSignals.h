#pragma once

// SIGINT and SIGTERM reach kvxctl as a call on the main thread's event loop, read from a signalfd.
//
// A process-directed signal goes to any thread that does not block it: a printer's worker, a probe
// thread, libusb's threads. A handler run there works only by luck (under ThreadSanitizer, which
// defers a handler to the receiving thread's next intercepted call, a worker asleep on its condition
// variable never ran it, and `watch` ignored SIGTERM). So main() blocks both signals before any
// thread starts, every thread inherits the block, and the signals wait for the main thread to read them.
//
// Instances nest: the newest one alive takes the signals (kvxctl's main() keeps one that ends the
// program the way the signal's default action would; a command that stops in order adds its own).

#include <csignal>
#include <functional>

class TerminationSignals {
public:
    // First thing in main(), before any thread starts.
    static void blockInEveryThread();
    // What the signal would have done unblocked: the program ends by it.
    [[noreturn]] static void endByDefaultAction(int signalNumber);

    // Main thread only.
    explicit TerminationSignals(std::function<void(int signalNumber)> onSignal);
    ~TerminationSignals();

    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    bool isActive() const { return m_active; }

    // While the main thread blocks outside the event loop (a question at the terminal), the signals
    // take their default action at once, so Ctrl-C at a prompt ends the program as it always did.
    class DefaultActionWhileBlocked {
    public:
        DefaultActionWhileBlocked();
        ~DefaultActionWhileBlocked();
        DefaultActionWhileBlocked(const DefaultActionWhileBlocked &) = delete;
        DefaultActionWhileBlocked &operator=(const DefaultActionWhileBlocked &) = delete;

    private:
        sigset_t m_unblocked;  // the signals this scope unblocked, blocked again at its end
    };

private:
    std::function<void(int)> m_onSignal;
    bool m_active = false;

    friend struct TerminationSignalReader;
};
