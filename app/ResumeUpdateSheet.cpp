#include "ResumeUpdateSheet.h"

#include "platform/app/AlertPresenter.h"
#include "printers/KVXUpdateOperations.h"
#include "printers/PXPrinters.h"
#include "printers/PXUSBPrinterKVX.h"

namespace {

// The printer's own texts, kept to one short line.
QString shown(const QString &text)
{
    QString line = text.left(64);
    for (QChar &c : line)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    return line.isEmpty() ? QStringLiteral("unknown") : line;
}

}  // namespace

ResumeUpdateSheet::ResumeUpdateSheet(PXPrinters &registry, QObject *parent) : QObject(parent), m_registry(registry)
{
    connect(&m_registry, &PXPrinters::printerAdded, this, &ResumeUpdateSheet::watch);
    for (const auto &printer : m_registry.printers())
        watch(printer.get());
}

QString ResumeUpdateSheet::messageText(const QString &model, const QString &serial)
{
    return QStringLiteral("The firmware update of ") + model + QStringLiteral(" (") + serial
        + QStringLiteral(") did not finish.");
}

void ResumeUpdateSheet::watch(PXUSBPrinterKVX *printer)
{
    if (!printer)
        return;
    // The status tells whether the printer waits in its update mode, and the sheet names the printer by
    // its serial number: look again when either is stored.
    QPointer<PXUSBPrinterKVX> guarded(printer);
    const auto again = [this, guarded] {
        if (guarded)
            consider(guarded);
    };
    connect(printer, &PXUSBPrinter::printerStatusChanged, this, again);
    connect(printer, &PXUSBPrinter::printerSerialNumberChanged, this, again);
    consider(printer);
}

void ResumeUpdateSheet::consider(PXUSBPrinterKVX *printer)
{
    if (!printer || m_asked.contains(printer->keyUSBdevice()))
        return;
    KVXUpdateOperations &updates = m_registry.updateOperations();
    const std::optional<KVXInterruptedUpdate> interrupted = updates.interruptedUpdate(*printer);
    // Without a printer status the mode is not known yet: a journal entry waits for it too, so the
    // resume starts from what the printer says.
    if (!interrupted || printer->printerStatus().isNull())
        return;
    // The serial number query follows the status query: wait for its answer (a printer in its update
    // mode may answer it with the placeholder) unless the journal already names the printer.
    QString serial = printer->printerSerialNumber();
    const bool serialKnown = !serial.isEmpty() && serial != QLatin1String("NULL");
    if (!serialKnown && interrupted->entry && !interrupted->entry->printerSerialNumber.isEmpty())
        serial = interrupted->entry->printerSerialNumber;
    else if (serial.isNull())
        return;
    const QString key = printer->keyUSBdevice();
    m_asked.insert(key);
    Alert alert;
    alert.messageText = messageText(shown(printer->model()), shown(serial));
    alert.informativeText = interrupted->text() + QStringLiteral(
        ". Resume it now to finish it; until then the printer may not be usable.");
    alert.buttons = {QStringLiteral("Resume Update"), QStringLiteral("Later")};
    QPointer<ResumeUpdateSheet> guard(this);
    AlertPresenter::current().beginSheet(alert, [guard, key](const AlertResult &result) {
        if (!guard || result.returnCode != kAlertFirstButtonReturn)
            return;
        std::shared_ptr<PXUSBPrinterKVX> target;
        for (const auto &listed : guard->m_registry.printers())
            if (listed->keyUSBdevice() == key)
                target = listed;
        QString error;
        if (!target)
            error = QStringLiteral("The printer is no longer attached.");
        else
            guard->m_registry.updateOperations().resume(target, &error);
        if (!error.isEmpty()) {
            Alert problem;
            problem.messageText = QStringLiteral("The update could not be resumed.");
            problem.informativeText = error;
            AlertPresenter::current().beginSheet(problem, {});
        }
        emit guard->resumeStarted(key, error);
    });
}
