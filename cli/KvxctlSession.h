#pragma once

// What a kvxctl command that talks to printers runs on: the PrinterSession the window runs on too
// (the USB backend chosen by the options and the printer registry on it, torn down in order), plus
// what only kvxctl needs of it.

#include "KvxctlContext.h"
#include "KvxctlOptions.h"

#include "platform/app/WaitForCondition.h"
#include "session/PrinterSession.h"

#include <QDeadlineTimer>
#include <QString>

#include <functional>
#include <memory>

class KvxPrinter;

class KvxctlSession {
public:
    // Null with *error set when the backend cannot be had.
    static std::unique_ptr<KvxctlSession> open(const KvxctlOptions &options, QString *error);
    ~KvxctlSession();

    PrinterRegistry &registry() const { return m_printers->registry(); }
    UsbBackend &backend() const { return m_printers->backend(); }
    StatusWatch &statusWatch() const { return m_printers->statusWatch(); }

    // Waits until every attached printer's probe has settled: its probe thread ended, its command
    // queue drained and what they queued on the main thread ran. False when the deadline passed first.
    bool waitUntilProbed(const QDeadlineTimer &deadline);
    // The same, given up early (false) once stop() says so.
    bool waitUntilProbed(const QDeadlineTimer &deadline, const std::function<bool()> &stop);

    // The printer a --printer selector names: a list index (empty = 0), a keyUSBdevice or a USB serial
    // number. Null when there is none.
    std::shared_ptr<KvxPrinter> selectPrinter(const QString &selector) const;

private:
    KvxctlSession() = default;

    std::unique_ptr<PrinterSession> m_printers;
};

// What a one-shot report (list, metrics) adds after its output: why real USB shows nothing, which
// printers this user may not open, and that the wait ran out (timedOut: the command's sentence for it,
// %1 the seconds waited). Returns the exit status.
int reportProbeOutcome(const KvxctlContext &context, const KvxctlSession &session, bool probed, double seconds,
                       const QString &timedOut);
