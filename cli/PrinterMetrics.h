#pragma once

// The printers' state as Prometheus metrics: what `kvxctl metrics` prints and `kvxctl watch
// --textfile` keeps in a file for node_exporter. It follows the registry from the start of the run,
// so it also knows when each printer last answered its probe and which printers left during the run.
//
// Every attached printer has one set of series, labelled with its USB key, its serial number and its
// model. A printer that leaves keeps only its presence series, at 0, so "printer missing" is a plain
// comparison; the most recent kMaxDepartedPrinters of those are kept, older ones are forgotten.
//
// Threads: created, used and destroyed on the main thread (the registry's thread).

#include "PrometheusExposition.h"
#include "printers/device/PrinterField.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <functional>

class KvxUpdateOperations;
class PrinterRegistry;
class KvxPrinter;

// Where a printer stands with its firmware update.
struct PrinterUpdateState {
    bool inProgress = false;   // an update runs on it now
    bool interrupted = false;  // it waits in firmware-update mode and no update runs: one was cut off
};
// From the registry's update operations: an update running here, or one cut off (a journal entry, or
// the printer waiting in firmware-update mode).
PrinterUpdateState printerUpdateState(const KvxPrinter &printer, KvxUpdateOperations &updates);

class PrinterMetrics : public QObject {
public:
    static constexpr int kMaxDepartedPrinters = 16;

    explicit PrinterMetrics(PrinterRegistry &registry);

    // Called (on the main thread) after anything the metrics show may have changed.
    void setChangedCallback(std::function<void()> changed) { m_changed = std::move(changed); }

    // The exposition of the printers now. exporterUp false gives the document of a run that has
    // ended: kvx_exporter_up 0 and no printer series (nothing vouches for them any more).
    QString exposition(bool exporterUp = true) const;

private:
    void added(KvxPrinter *printer);
    void removed(KvxPrinter *printer);
    void onPrinterChanged(KvxPrinter *printer, PrinterField field);
    void notify() const;

    KvxUpdateOperations &m_updates;
    QList<KvxPrinter *> m_attached;                 // in arrival order
    QHash<KvxPrinter *, double> m_lastProbeSeconds;  // Unix time of the last answered probe
    QList<PrometheusLabels> m_departed;                  // identity labels, oldest first
    std::function<void()> m_changed;
};
