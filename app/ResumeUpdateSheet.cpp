#include "ResumeUpdateSheet.h"

#include "AlertSubject.h"

#include "diagnostics/VisibleText.h"
#include "platform/app/AlertPresenter.h"
#include "printers/update/KvxUpdateOperations.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/KvxPrinter.h"

ResumeUpdateSheet::ResumeUpdateSheet(PrinterRegistry &registry, QObject *parent) : QObject(parent), m_registry(registry)
{
    connect(&m_registry, &PrinterRegistry::printerAdded, this, &ResumeUpdateSheet::watch);
    for (const auto &printer : m_registry.printers())
        watch(printer.get());
}

QString ResumeUpdateSheet::messageText(const QString &printerName)
{
    return tr("The firmware update of %1 did not finish.").arg(printerName);
}

void ResumeUpdateSheet::watch(KvxPrinter *printer)
{
    if (!printer)
        return;
    // The status tells whether the printer waits in its update mode, and the sheet names the printer by
    // its serial number: look again when either is stored.
    QPointer<KvxPrinter> guarded(printer);
    const auto again = [this, guarded] {
        if (guarded)
            consider(guarded);
    };
    const QObject *object = printer;
    connect(printer, &QObject::destroyed, this, [this, object] { m_statusStored.remove(object); });
    connect(printer, &UsbPrinter::printerStatusChanged, this, [this, guarded, object] {
        m_statusStored.insert(object);
        if (guarded)
            consider(guarded);
    });
    connect(printer, &UsbPrinter::printerSerialNumberChanged, this, again);
    consider(printer);
}

void ResumeUpdateSheet::consider(KvxPrinter *printer)
{
    if (!printer || m_asked.contains(printer->keyUSBdevice()))
        return;
    KvxUpdateOperations &updates = m_registry.updateOperations();
    const std::optional<KvxInterruptedUpdate> interrupted = updates.interruptedUpdate(*printer);
    // Until the printer object stored a status the printer answered, the mode is not known (a status
    // restored from before it left may be the update mode it has left since): a journal entry waits
    // for it too, so the resume starts from what the printer says.
    if (!interrupted || !m_statusStored.contains(printer))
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

void ResumeUpdateSheet::ask(KvxUpdateOperations &updates, KvxPrinter *printer, const QString &shownSerial,
                            const QString &interruptedText,
                            std::function<void(const QString &, const QString &)> done)
{
    if (!printer)
        return;
    const QString key = printer->keyUSBdevice();
    Alert alert;
    alert.messageText = messageText(AlertSubject::nameFrom(printer->model(), shownSerial));
    alert.subjectKey = key;
    //: %1 says how far the interrupted update got, as one sentence without its full stop.
    alert.informativeText = tr("%1. Resume it now to finish it; until then the printer may not be usable.")
                                .arg(interruptedText);
    alert.buttons = {tr("Resume Update"),
                     //: A button: leaves the interrupted update alone for now (it can be resumed later).
                     tr("Later")};
    // Escape or closing the sheet puts it off; only the button resumes.
    alert.cancelButton = 1;
    QPointer<KvxUpdateOperations> updatesGuard(&updates);
    QPointer<KvxPrinter> target(printer);
    AlertPresenter::current().beginSheet(alert, [updatesGuard, target, key, done](const AlertResult &result) {
        if (!updatesGuard || result.returnCode != kAlertFirstButtonReturn)
            return;
        const QString error = target ? resume(*updatesGuard, target.data())
                                     : tr("The printer is no longer attached.");
        if (!error.isEmpty()) {
            Alert problem;
            problem.messageText = tr("The update could not be resumed.");
            problem.informativeText = error;
            problem.subjectKey = key;
            AlertPresenter::current().beginSheet(problem, {});
        }
        if (done)
            done(key, error);
    });
}

QString ResumeUpdateSheet::askedAgainText(const QString &firmwareVersion)
{
    return tr("The interrupted update never reached the printer's firmware: the printer still runs %1. "
              "The whole update starts again from stage 1, so it is confirmed again.")
        .arg(visibleText(firmwareVersion.isEmpty() ? QStringLiteral("(null)") : firmwareVersion));
}

QString ResumeUpdateSheet::resume(KvxUpdateOperations &updates, KvxPrinter *printer)
{
    const auto shared = std::static_pointer_cast<KvxPrinter>(printer->shared_from_this());
    const KvxResumeOutcome outcome = updates.resume(shared);
    if (outcome.needsConfirmation) {
        // The printer runs its old firmware: nothing of the update reached it, and it starts again
        // from its beginning once confirmed like any update. The sheet says why it asks again.
        printer->updateFirmware(nullptr, askedAgainText(printer->firmwareVersion()));
        return QString();
    }
    return outcome.error;
}
