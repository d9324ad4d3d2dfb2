#pragma once

// What the window and kvxctl both run on: the USB backend the options choose (real USB or emulated
// printers) and the printer registry on it, torn down in order: the registry is shut down and goes,
// then the bus once every printer object is gone (printers hold user-clients of the bus). The updates'
// results are shown as sheets through the current alert presenter (UpdateResultSheets). A front end
// keeps only what is its own (window, alert presenter, console) around it.
//
// Main thread only.

#include "session/UsbBackend.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class PrinterRegistry;
class StatusWatch;
class UpdateResultSheets;

// How often the session's status watch asks the printers for their status: the front end's default
// (the window 10 s, kvxctl watch 15 s, one-shot commands never), unless the run asked for another.
struct StatusPolling {
    double defaultSeconds = 0;
    std::optional<double> requestedSeconds;  // --poll SECONDS (0: off)
};

class PrinterSession {
public:
    // Null with *error set when the backend cannot be had (a bad printer setup, a trace file or capture
    // that cannot be opened).
    // A replay asks at the interval its capture was recorded with, unless --poll says otherwise.
    static std::unique_ptr<PrinterSession> open(const UsbBackendOptions &options, QString *error,
                                                const StatusPolling &polling = StatusPolling());
    ~PrinterSession();

    PrinterSession(const PrinterSession &) = delete;
    PrinterSession &operator=(const PrinterSession &) = delete;

    PrinterRegistry &registry() const { return *m_registry; }
    UsbBackend &backend() const { return *m_backend; }
    StatusWatch &statusWatch() const { return *m_statusWatch; }

    // Records every exchange with the printers into a capture from now on; the capture names the
    // models this run drives and the status watch's interval, so that a replay asks as this run did.
    bool startCapture(const QString &path, QString *error);

    // Shuts the registry down and destroys it ahead of the session (a front end that must let go of
    // what watches the registry in between). The session's end then only waits for the printers and
    // closes the bus.
    void closeRegistry();

private:
    PrinterSession() = default;

    std::unique_ptr<UsbBackend> m_backend;
    std::unique_ptr<PrinterRegistry> m_registry;
    std::unique_ptr<StatusWatch> m_statusWatch;
    std::unique_ptr<UpdateResultSheets> m_updateResults;
    std::unique_ptr<QTemporaryDir> m_replayState;  // a replay's own update journal
    std::shared_ptr<bool> m_registryAlive = std::make_shared<bool>(true);  // until the registry goes
};
