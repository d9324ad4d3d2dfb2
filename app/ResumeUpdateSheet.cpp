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
    m_asked.insert(printer->keyUSBdevice());
    QPointer<ResumeUpdateSheet> guard(this);
    ask(updates, printer, serial, interrupted->text(), [guard](const QString &key, const QString &error) {
        if (guard)
            emit guard->resumeStarted(key, error);
    });
}

void ResumeUpdateSheet::ask(KVXUpdateOperations &updates, PXUSBPrinterKVX *printer, const QString &shownSerial,
                            const QString &interruptedText,
                            std::function<void(const QString &, const QString &)> done)
{
    if (!printer)
        return;
    const QString key = printer->keyUSBdevice();
    Alert alert;
    alert.messageText = messageText(shown(printer->model()), shown(shownSerial));
    alert.informativeText = interruptedText + QStringLiteral(
        ". Resume it now to finish it; until then the printer may not be usable.");
    alert.buttons = {QStringLiteral("Resume Update"), QStringLiteral("Later")};
    QPointer<KVXUpdateOperations> updatesGuard(&updates);
    QPointer<PXUSBPrinterKVX> target(printer);
    AlertPresenter::current().beginSheet(alert, [updatesGuard, target, key, done](const AlertResult &result) {
        if (!updatesGuard || result.returnCode != kAlertFirstButtonReturn)
            return;
        const QString error = target ? resume(*updatesGuard, target.data())
                                     : QStringLiteral("The printer is no longer attached.");
        if (!error.isEmpty()) {
            Alert problem;
            problem.messageText = QStringLiteral("The update could not be resumed.");
            problem.informativeText = error;
            AlertPresenter::current().beginSheet(problem, {});
        }
        if (done)
            done(key, error);
    });
}

QString ResumeUpdateSheet::resume(KVXUpdateOperations &updates, PXUSBPrinterKVX *printer)
{
    const auto shared = std::static_pointer_cast<PXUSBPrinterKVX>(printer->shared_from_this());
    const KVXResumeOutcome outcome = updates.resume(shared);
    if (outcome.needsConfirmation) {
        // The printer runs its old firmware: nothing of the update reached it, and it starts again
        // from its beginning once confirmed like any update.
        printer->updateFirmware();
        return QString();
    }
    return outcome.error;
}
