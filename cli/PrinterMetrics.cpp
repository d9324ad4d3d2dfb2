/*
 * Turns the registry's printers into a Prometheus exposition and calls a callback whenever that
 * may have changed. The constructor follows the registry's added and removed signals and attaches
 * the printers already present; each attached printer's changed signal records a Unix timestamp
 * when the field is one that only a query answer sets. A printer that leaves has its identity
 * labels moved into a bounded list of departed printers. exposition() rebuilds the whole document
 * on each call from the attached list, the departed list and the timestamp map, always in the same
 * family order.
 */
#include "PrinterMetrics.h"

#include "printers/update/KvxUpdateOperations.h"

#include "printers/protocol/KvxStatus.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/KvxPrinter.h"

#include <QDateTime>
#include <QSet>

namespace {

using Type = PrometheusExposition::Type;

// The status code text of firmware-update mode.
const QString kUpdateModeCode = QStringLiteral("FU00001");

// The properties stored only when the printer answered its query: a store of any of them means the
// printer's probe (or a later query) got through.
// The fields only a printer's answer to a query changes: each tells the probe reached it.
bool isAnsweredField(PrinterField field)
{
    return field == PrinterField::FirmwareVersion || field == PrinterField::LifetimeCounter
           || field == PrinterField::ColorTableVersion || field == PrinterField::ColorTableChecksum;
}

bool inUpdateMode(const KvxPrinter &printer)
{
    return printer.reportedStatus().isUpdateMode();
}

PrometheusLabels identity(const KvxPrinter &printer)
{
    // The labels are always in the order key, serial, model; the departed list compares whole
    // label lists, so two printers with equal key, serial and model count as one identity.
    return {{QStringLiteral("key"), printer.keyUSBdevice()},
            {QStringLiteral("serial"), printer.printerSerialNumber()},
            {QStringLiteral("model"), printer.model()}};
}

// Takes the identity by value, so the caller's list is left unchanged; the extra labels come after
// the identity labels.
PrometheusLabels withLabels(PrometheusLabels labels, const PrometheusLabels &more)
{
    labels.append(more);
    return labels;
}

// The code the printer reported: "FU00001", a code of the status table, or empty when it stands for
// none ("Unknown Status", "<NULL>", nothing yet).
QString statusCodeLabel(const KvxPrinterStatus &status)
{
    // Update mode is tested first. Otherwise a table code becomes its decimal text (42 gives
    // "42"), and no code gives an empty label value.
    if (status.isUpdateMode())
        return kUpdateModeCode;
    const std::optional<int32_t> code = status.tableCode();
    return code ? QString::number(*code) : QString();
}

}  // namespace

PrinterUpdateState printerUpdateState(const KvxPrinter &printer, KvxUpdateOperations &updates)
{
    PrinterUpdateState state;
    const std::shared_ptr<KvxUpdateOperation> operation = updates.operationFor(printer);
    // interrupted is only set when inProgress is false, so the two flags are never both true for
    // one printer.
    state.inProgress = (operation && operation->isRunning()) || printer.updateInProgress() || printer.inFirmwareUpdate();
    // A printer left in its update mode counts even without a package for its model here: it prints
    // nothing until someone finishes the update, which is what an operator must see.
    state.interrupted = !state.inProgress && (updates.interruptedUpdate(printer).has_value() || inUpdateMode(printer));
    return state;
}

PrinterMetrics::PrinterMetrics(PrinterRegistry &registry)
    : m_updates(registry.updateOperations())
{
    connect(&registry, &PrinterRegistry::printerAdded, this, [this](KvxPrinter *printer) { added(printer); });
    connect(&registry, &PrinterRegistry::printerRemoved, this, [this](KvxPrinter *printer) { removed(printer); });
    // added() ignores a printer it already holds, so a printer seen both here and through
    // printerAdded is attached once.
    for (const auto &printer : registry.printers())
        added(printer.get());
}

void PrinterMetrics::added(KvxPrinter *printer)
{
    if (m_attached.contains(printer))
        return;
    m_attached.append(printer);
    // The lambda keeps the raw pointer; removed() disconnects everything from that printer to this
    // object, so no change from it arrives after its removal.
    connect(printer, &UsbPrinter::changed, this, [this, printer](PrinterField field) { onPrinterChanged(printer, field); });
    notify();
}

void PrinterMetrics::removed(KvxPrinter *printer)
{
    // A printer that was never attached is ignored and triggers no notification.
    if (!m_attached.removeOne(printer))
        return;
    disconnect(printer, nullptr, this, nullptr);
    m_lastProbeSeconds.remove(printer);
    const PrometheusLabels labels = identity(*printer);
    // Removing an equal identity first keeps one entry for it and moves it to the newest end.
    // Trimming from the front then drops the oldest: a 17th departure forgets the first of the 16
    // already kept.
    m_departed.removeAll(labels);
    m_departed.append(labels);
    while (m_departed.size() > kMaxDepartedPrinters)
        m_departed.removeFirst();
    notify();
}

void PrinterMetrics::onPrinterChanged(KvxPrinter *printer, PrinterField field)
{
    if (isAnsweredField(field))
        m_lastProbeSeconds.insert(printer, double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
    // Any field change notifies, not only an answered one.
    notify();
}

void PrinterMetrics::notify() const
{
    // Without a callback the notification is dropped.
    if (m_changed)
        m_changed();
}

QString PrinterMetrics::exposition(bool exporterUp) const
{
    PrometheusExposition out;
    out.family(QStringLiteral("kvx_exporter_up"), Type::Gauge,
               QStringLiteral("1 while kvxctl watches the printers; 0 once it has stopped."));
    out.sample(QStringLiteral("kvx_exporter_up"), {}, exporterUp ? 1 : 0);
    // A stopped exporter gets only the kvx_exporter_up 0 sample.
    if (!exporterUp)
        return out.text();

    // Built once, index-aligned with m_attached; every loop below reads identities.at(i) for
    // m_attached.at(i).
    QList<PrometheusLabels> identities;
    for (const KvxPrinter *printer : m_attached)
        identities.append(identity(*printer));

    out.family(QStringLiteral("kvx_printer_present"), Type::Gauge,
               QStringLiteral("1 while the printer is attached; 0 for a printer that left while kvxctl ran."));
    for (const PrometheusLabels &labels : identities)
        out.sample(QStringLiteral("kvx_printer_present"), labels, 1);
    // A departed identity that matches an attached printer is skipped, so no identity has a
    // present sample of both 1 and 0.
    for (const PrometheusLabels &labels : m_departed) {
        // A printer that came back is shown by its attached series only.
        if (!identities.contains(labels))
            out.sample(QStringLiteral("kvx_printer_present"), labels, 0);
    }

    out.family(QStringLiteral("kvx_printer_status_info"), Type::Gauge,
               QStringLiteral("The printer's status: code and text as the printer last reported them."));
    for (qsizetype i = 0; i < m_attached.size(); ++i) {
        const KvxPrinter &printer = *m_attached.at(i);
        out.sample(QStringLiteral("kvx_printer_status_info"),
                   withLabels(identities.at(i), {{QStringLiteral("code"), statusCodeLabel(printer.reportedStatus())},
                                                 {QStringLiteral("status"), printer.printerStatus()}}),
                   1);
    }

    out.family(QStringLiteral("kvx_printer_status_code"), Type::Gauge,
               QStringLiteral("The printer's numeric status code (absent in firmware-update mode or for an unknown status)."));
    for (qsizetype i = 0; i < m_attached.size(); ++i) {
        if (const std::optional<int32_t> code = m_attached.at(i)->reportedStatus().tableCode())
            out.sample(QStringLiteral("kvx_printer_status_code"), identities.at(i), *code);
    }

    out.family(QStringLiteral("kvx_printer_lifetime_prints_total"), Type::Counter,
               QStringLiteral("Prints the printer has made in its life, as its lifetime counter reports."));
    for (qsizetype i = 0; i < m_attached.size(); ++i) {
        bool ok = false;
        // The counter text is parsed as an integer: "12345" gives 12345, while empty, non-numeric
        // or negative text leaves the printer without a sample.
        const qlonglong prints = m_attached.at(i)->lifetimeCounter().toLongLong(&ok);
        if (ok && prints >= 0)
            out.sample(QStringLiteral("kvx_printer_lifetime_prints_total"), identities.at(i), double(prints));
    }

    out.family(QStringLiteral("kvx_printer_firmware_info"), Type::Gauge,
               QStringLiteral("The printer's firmware and color-table versions and color-table checksum."));
    for (qsizetype i = 0; i < m_attached.size(); ++i) {
        const KvxPrinter &printer = *m_attached.at(i);
        out.sample(QStringLiteral("kvx_printer_firmware_info"),
                   withLabels(identities.at(i), {{QStringLiteral("firmware_version"), printer.firmwareVersion()},
                                                 {QStringLiteral("color_table_version"), printer.colorTableVersion()},
                                                 {QStringLiteral("color_table_checksum"), printer.colorTableChecksum()}}),
                   1);
    }

    // Once per printer: an interrupted update is looked up in the journal on disk.
    QList<PrinterUpdateState> updateStates;
    for (KvxPrinter *printer : m_attached)
        updateStates.append(printerUpdateState(*printer, m_updates));
    out.family(QStringLiteral("kvx_printer_update_in_progress"), Type::Gauge,
               QStringLiteral("1 while a firmware update runs on the printer."));
    for (qsizetype i = 0; i < m_attached.size(); ++i)
        out.sample(QStringLiteral("kvx_printer_update_in_progress"), identities.at(i),
                   updateStates.at(i).inProgress ? 1 : 0);

    out.family(QStringLiteral("kvx_printer_update_interrupted"), Type::Gauge,
               QStringLiteral("1 when the printer waits in firmware-update mode and no update runs: resume the update."));
    for (qsizetype i = 0; i < m_attached.size(); ++i)
        out.sample(QStringLiteral("kvx_printer_update_interrupted"), identities.at(i),
                   updateStates.at(i).interrupted ? 1 : 0);

    out.family(QStringLiteral("kvx_printer_last_probe_timestamp_seconds"), Type::Gauge,
               QStringLiteral("Unix time at which the printer last answered its information queries."));
    for (qsizetype i = 0; i < m_attached.size(); ++i) {
        // A printer that has not answered a query since it was attached has no timestamp and so no
        // sample.
        const auto found = m_lastProbeSeconds.constFind(m_attached.at(i));
        if (found != m_lastProbeSeconds.constEnd())
            out.sample(QStringLiteral("kvx_printer_last_probe_timestamp_seconds"), identities.at(i), *found);
    }
    return out.text();
}
