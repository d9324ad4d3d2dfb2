/*
 * Both maintenance commands follow one path. They build an Alert holding the question, what the
 * command does and a Cancel/confirm pair of buttons, then hand it to ask(). ask() shows it as a
 * sheet and runs the confirmed step only when the second button is chosen and the printer still
 * exists. The confirmed step starts the printer call, and its completion callback reports the
 * outcome through tell(), a notice keyed by the printer's USB key. The question texts are separate
 * functions, so the sheet and the tests build the same wording.
 */
#include "MaintenanceCommands.h"

#include "AlertSubject.h"

#include "platform/app/AlertPresenter.h"
#include "printers/device/KvxPrinter.h"

#include <QCoreApplication>
#include <QPointer>

namespace MaintenanceCommands {

namespace {

// Asks the question on the printer; `confirmed` runs with the printer still there, inside a scope
// that names it for what the printer raises meanwhile (the busy alert).
void ask(KvxPrinter *printer, Alert alert, std::function<void(KvxPrinter *)> confirmed)
{
    // These two fields are always set here from the printer, overwriting whatever the caller put
    // in them.
    alert.iconName = printer->image();
    alert.subjectKey = printer->keyUSBdevice();
    // The sheet is answered later, so the callback holds a QPointer rather than the raw pointer.
    // If the printer is deleted before the answer, the pointer reads null and the callback returns
    // without acting.
    QPointer<KvxPrinter> target(printer);
    AlertPresenter::current().beginSheet(alert, [target, confirmed = std::move(confirmed)](const AlertResult &result) {
        // Buttons are laid out as {Cancel, action}, so only the second button confirms. Cancel,
        // Escape (cancelButton 0) and any other return code do nothing.
        if (result.returnCode != kAlertSecondButtonReturn || !target)
            return;
        // The scope is a local object and ends when this lambda returns. Result notices sent later
        // from the command callbacks therefore name their printer through subjectKey instead.
        const AlertSubject::Scope subject(target.data());
        confirmed(target.data());
    });
}

// Takes the key and the message texts rather than a printer pointer, so a notice can be shown
// after the printer object is gone.
void tell(const QString &key, const QString &message, const QString &informative = QString())
{
    Alert notice;
    notice.messageText = message;
    notice.informativeText = informative;
    notice.subjectKey = key;
    AlertPresenter::current().showNotice(notice);
}

}  // namespace

// Example: counterQuestion("QX10", 'B') gives "Reset counter B of QX10?" before translation. The
// letter is widened through QLatin1Char, so it must be a Latin-1 character.
QString counterQuestion(const QString &printerName, char letter)
{
    //: %1 is the counter's letter (A, B or M), %2 the printer.
    return QCoreApplication::translate("MaintenanceCommands", "Reset counter %1 of %2?")
        .arg(QString(QLatin1Char(letter)), printerName);
}

// Each state has a whole sentence of its own to translate; only the printer name is substituted.
QString usbSerialQuestion(const QString &printerName, bool on)
{
    return (on ? QCoreApplication::translate("MaintenanceCommands", "Switch USB serial-number reporting on for %1?")
               : QCoreApplication::translate("MaintenanceCommands", "Switch USB serial-number reporting off for %1?"))
        .arg(printerName);
}

// A null printer does nothing. The letter is not checked here; it goes unchanged into the texts
// and into KvxPrinter::resetCounter.
void resetCounter(KvxPrinter *printer, char letter)
{
    if (!printer)
        return;
    // The name is taken now, while the printer is known to exist. It is carried by value into the
    // callbacks so the notices can still name the printer later.
    const QString name = AlertSubject::nameOf(printer);
    Alert alert;
    alert.messageText = counterQuestion(name, letter);
    alert.informativeText = QCoreApplication::translate("MaintenanceCommands", "The printer's media counter %1 goes "
                                                                               "back to zero. This cannot be undone.")
                                .arg(QLatin1Char(letter));
    alert.buttons = {QCoreApplication::translate("MaintenanceCommands", "Cancel"),
                     QCoreApplication::translate("MaintenanceCommands", "Reset Counter %1").arg(QLatin1Char(letter))};
    // Escape means Cancel: the box cannot tell it by its title once that is translated.
    alert.cancelButton = 0;
    // The confirmed step reads the key from the live target. It passes key, name and letter by
    // value into the completion callback, which holds no printer pointer.
    ask(printer, alert, [name, letter](KvxPrinter *target) {
        const QString key = target->keyUSBdevice();
        target->resetCounter(letter, [key, name, letter](bool written) {
            const QString counter{QLatin1Char(letter)};
            // written is false when the printer did not take the command; the failure notice then
            // adds the cable hint as its informative text.
            if (written)
                tell(key, QCoreApplication::translate("MaintenanceCommands", "Counter %1 of %2 was reset.")
                              .arg(counter, name));
            else
                tell(key,
                     QCoreApplication::translate("MaintenanceCommands", "Counter %1 of %2 was not reset.")
                         .arg(counter, name),
                     QCoreApplication::translate("MaintenanceCommands", "The printer did not take the command. "
                                                                        "Check its cable and try again."));
        });
    });
}

void switchUsbSerialNumber(KvxPrinter *printer, bool on)
{
    // Nothing happens when the printer already reports as asked, so no question is put for a
    // switch that would change nothing.
    if (!printer || printer->usbISerial() == on)
        return;
    const QString name = AlertSubject::nameOf(printer);
    Alert alert;
    alert.messageText = usbSerialQuestion(name, on);
    alert.informativeText = on ? QCoreApplication::translate(
                                     "MaintenanceCommands",
                                     "The printer reports a unique USB serial number once it has been switched off and "
                                     "on again, so identical printers can be told apart. The print queues of this "
                                     "model are deleted; add the printer to the print system again afterwards.")
                               : QCoreApplication::translate(
                                     "MaintenanceCommands",
                                     "The printer stops reporting a USB serial number once it has been switched off "
                                     "and on again. The print queues of this model are deleted; add the printer to "
                                     "the print system again afterwards.");
    alert.buttons = {QCoreApplication::translate("MaintenanceCommands", "Cancel"),
                     //: A button: switches the printer's USB serial-number reporting on.
                     on ? QCoreApplication::translate("MaintenanceCommands", "Switch On")
                        : //: A button: switches the printer's USB serial-number reporting off.
                          QCoreApplication::translate("MaintenanceCommands", "Switch Off")};
    // Escape means Cancel: the box cannot tell it by its title once that is translated.
    alert.cancelButton = 0;
    ask(printer, alert, [name, on](KvxPrinter *target) {
        const QString key = target->keyUSBdevice();
        // The old print queues of the model go; one that cannot be deleted is the user's to remove.
        QObject::connect(target, &KvxPrinter::printQueueCleanupEnded, target, [key, name](bool succeeded) {
            // Only a failed cleanup produces a notice; a successful one adds nothing beside the
            // switch result.
            if (!succeeded)
                tell(key,
                     QCoreApplication::translate("MaintenanceCommands",
                                                 "Some print queues of %1 could not be deleted.")
                         .arg(name),
                     QCoreApplication::translate("MaintenanceCommands",
                                                 "Delete them in the print system's settings (or with lpstat -v and "
                                                 "lpadmin -x); the log names them. Then add the printer again."));
        }, Qt::SingleShotConnection);
        // On success the notice says the change takes effect after a power cycle, as the question
        // did. A refusal gets the same cable hint as the counter reset.
        target->switchUsbISerial(on, [key, name, on](bool written) {
            if (written)
                tell(key,
                     on ? QCoreApplication::translate("MaintenanceCommands",
                                                      "USB serial-number reporting of %1 was switched on.")
                              .arg(name)
                        : QCoreApplication::translate("MaintenanceCommands",
                                                      "USB serial-number reporting of %1 was switched off.")
                              .arg(name),
                     QCoreApplication::translate("MaintenanceCommands",
                                                 "It takes effect when the printer is switched off and on again."));
            else
                tell(key,
                     QCoreApplication::translate("MaintenanceCommands",
                                                 "USB serial-number reporting of %1 was not switched.")
                         .arg(name),
                     QCoreApplication::translate("MaintenanceCommands", "The printer did not take the command. "
                                                                        "Check its cable and try again."));
        });
    });
}

}  // namespace MaintenanceCommands
