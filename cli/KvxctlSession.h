#pragma once

// What a kvxctl command that talks to printers runs on: the USB backend chosen by the options and the
// printer registry on it, torn down in the right order (registry, then every printer object, then
// the bus).

#include "KvxctlContext.h"
#include "KvxctlOptions.h"

#include <QDeadlineTimer>
#include <QString>

#include <functional>
#include <memory>

class PXPrinters;
class PXUSBPrinterKVX;
class UsbBackend;

class KvxctlSession {
public:
    // Null with *error set when the backend cannot be had.
    static std::unique_ptr<KvxctlSession> open(const KvxctlOptions &options, QString *error);
    ~KvxctlSession();

    PXPrinters &registry() const { return *m_registry; }
    UsbBackend &backend() const { return *m_backend; }

    // Waits until every attached printer's probe has settled: its probe thread ended, its command
    // queue drained and what they queued on the main thread ran. False when the deadline passed first.
    bool waitUntilProbed(const QDeadlineTimer &deadline);

    // The printer a --printer selector names: a list index (empty = 0), a keyUSBdevice or a USB serial
    // number. Null when there is none.
    std::shared_ptr<PXUSBPrinterKVX> selectPrinter(const QString &selector) const;

private:
    KvxctlSession() = default;

    std::unique_ptr<UsbBackend> m_backend;
    std::unique_ptr<PXPrinters> m_registry;
};

// Runs the main thread's event loop until the condition holds or the deadline passes; returns the
// condition's last value.
bool waitForCondition(const std::function<bool()> &condition, const QDeadlineTimer &deadline);

// What a one-shot report (list, metrics) adds after its output: why real USB shows nothing, which
// printers this user may not open, and that the wait ran out while `shown` holds what was known by
// then. Returns the exit status.
int reportProbeOutcome(const KvxctlContext &context, const KvxctlSession &session, bool probed, double seconds,
                       const QString &shown);
