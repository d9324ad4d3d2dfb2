/*
 * Owns one QAction per printer command, all bound to a single target printer held in a QPointer.
 * Menus and toolbars share these same actions, so a change here shows everywhere they appear. Most
 * commands go through onPrinter, which ignores the trigger when no printer is set and otherwise
 * runs the command inside an AlertSubject scope. updateEnabled alone sets the enabled state, the
 * tool and status tips and the serial check mark. It reruns when the target changes, when one of
 * the target's update or serial signals fires, when an update operation starts or finishes, when
 * the absent reason changes and before a printer menu shows.
 */
#include "PrinterActions.h"

#include "AlertSubject.h"
#include "MaintenanceCommands.h"
#include "ResumeUpdateSheet.h"

#include "platform/app/Resources.h"
#include "printers/package/KvxFirmwarePackage.h"
#include "printers/update/KvxUpdateOperations.h"
#include "printers/device/KvxPrinter.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>

namespace {

// A dynamic property that keeps each action's plain help text apart from the tips that
// updateEnabled rewrites, so the help comes back once a disabling reason clears.
const char *const kHelpProperty = "kvxHelp";

}  // namespace

PrinterActions::PrinterActions(QObject *parent, Shortcuts shortcuts) : QObject(parent)
{
    m_updateFirmware = makePrinterAction(tr("&Update Firmware…"),
                                         tr("Update the printer's firmware and color tables. The printer restarts twice."));
    m_resetCounterA = makePrinterAction(tr("Reset Counter &A"), tr("Set the printer's media counter A back to zero."));
    m_resetCounterB = makePrinterAction(tr("Reset Counter &B"), tr("Set the printer's media counter B back to zero."));
    m_resetCounterM = makePrinterAction(tr("Reset Counter &M"), tr("Set the printer's media counter M back to zero."));
    m_usbSerialNumber = makePrinterAction(tr("Report USB &Serial Number"),
                                          tr("Lets the computer tell identical printers apart. The printer takes the "
                                             "change after it is switched off and on again."));
    m_usbSerialNumber->setCheckable(true);
    m_refresh = makePrinterAction(tr("&Refresh"), tr("Read the printer's status and information again."));
    m_showDetails = makePrinterAction(tr("Show &Details"), tr("Show everything known about this printer in a window of its own."));
    m_reEnumerate = makePrinterAction(tr("Re-&enumerate"),
                                      tr("Make the printer leave the USB bus and come back, as if it were plugged in again."));

    m_quit = new QAction(tr("&Quit"), this);
    m_quit->setMenuRole(QAction::QuitRole);
    connect(m_quit, &QAction::triggered, this, [] { QCoreApplication::quit(); });
    m_about = new QAction(tr("&About KVX Printer Utility"), this);
    m_about->setMenuRole(QAction::AboutRole);
    // Only Refresh and Quit get shortcuts, and only when the caller asks for them; the standard
    // key sequences differ by platform.
    if (shortcuts == Shortcuts::Assigned) {
        m_refresh->setShortcut(QKeySequence::Refresh);
        m_quit->setShortcut(QKeySequence::Quit);
    }

    // Each command acts on the printer of this set, and what it raises names that printer.
    const auto onPrinter = [this](auto &&command) {
        // m_printer is read when the command is triggered, not when the lambda is made. The
        // command therefore follows setPrinter, and a deleted printer makes the trigger do
        // nothing.
        return [this, command] {
            if (KvxPrinter *printer = m_printer.data()) {
                const AlertSubject::Scope subject(printer);
                command(printer);
            }
        };
    };
    // The confirmation sheet comes first; its second button starts the update. On a printer whose
    // update was interrupted the command is its resume.
    connect(m_updateFirmware, &QAction::triggered, this, onPrinter([this](KvxPrinter *printer) {
                // Without update operations set, the command always starts a fresh update.
                if (m_updates) {
                    if (const std::optional<KvxInterruptedUpdate> interrupted = m_updates->interruptedUpdate(*printer)) {
                        QString serial = printer->printerSerialNumber();
                        // When the printer reports an empty serial or the text "NULL", the
                        // interrupted update's recorded entry supplies it, provided there is one.
                        if ((serial.isEmpty() || serial == QLatin1String("NULL")) && interrupted->entry)
                            serial = interrupted->entry->printerSerialNumber;
                        ResumeUpdateSheet::ask(*m_updates, printer, serial, interrupted->text());
                        return;
                    }
                }
                printer->updateFirmware(m_updateFirmware);
            }));
    // Each asks first, naming the printer.
    connect(m_resetCounterA, &QAction::triggered, this,
            onPrinter([](KvxPrinter *printer) { MaintenanceCommands::resetCounter(printer, 'A'); }));
    connect(m_resetCounterB, &QAction::triggered, this,
            onPrinter([](KvxPrinter *printer) { MaintenanceCommands::resetCounter(printer, 'B'); }));
    connect(m_resetCounterM, &QAction::triggered, this,
            onPrinter([](KvxPrinter *printer) { MaintenanceCommands::resetCounter(printer, 'M'); }));
    connect(m_showDetails, &QAction::triggered, this, [this] {
        if (KvxPrinter *printer = m_printer.data())
            emit detailsRequested(printer);
    });
    // Connected directly rather than through onPrinter. The triggered bool is the check state the
    // click just switched to, and it serves as the requested setting.
    connect(m_usbSerialNumber, &QAction::triggered, this, &PrinterActions::switchUsbSerialNumber);
    connect(m_refresh, &QAction::triggered, this, onPrinter([](KvxPrinter *printer) { printer->updateInfo(); }));
    connect(m_reEnumerate, &QAction::triggered, this, onPrinter([](KvxPrinter *printer) { printer->hotPlug(); }));

    updateEnabled();
}

QAction *PrinterActions::makePrinterAction(const QString &text, const QString &help)
{
    auto *action = new QAction(text, this);
    action->setProperty(kHelpProperty, help);
    action->setStatusTip(help);
    return action;
}

// The null entries mark where separators go for whoever builds a toolbar or menu from this list.
QList<QAction *> PrinterActions::printerActions() const
{
    return {m_updateFirmware, nullptr, m_resetCounterA, m_resetCounterB, m_resetCounterM, nullptr,
            m_usbSerialNumber, nullptr, m_refresh, m_reEnumerate};
}

// Each call builds a new menu owned by parent over the same shared actions, so enabling or
// retargeting a command changes it in every menu at once.
QMenu *PrinterActions::createPrinterMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setToolTipsVisible(true);
    menu->addAction(m_showDetails);
    menu->addSeparator();
    menu->addAction(m_updateFirmware);
    menu->addSeparator();
    QMenu *counters = menu->addMenu(tr("Reset Counter"));
    counters->setToolTipsVisible(true);
    counters->addAction(m_resetCounterA);
    counters->addAction(m_resetCounterB);
    counters->addAction(m_resetCounterM);
    menu->addAction(m_usbSerialNumber);
    menu->addSeparator();
    menu->addAction(m_refresh);
    menu->addAction(m_reEnumerate);
    // The submenu is usable while any of its counters is.
    const auto updateCounters = [this, counters] {
        counters->setEnabled(m_resetCounterA->isEnabled() || m_resetCounterB->isEnabled() || m_resetCounterM->isEnabled());
    };
    // The connections use the submenu as their context, so they end when that menu is deleted.
    for (QAction *action : {m_resetCounterA, m_resetCounterB, m_resetCounterM})
        connect(action, &QAction::changed, counters, updateCounters);
    updateCounters();
    // Package files may have been put in place since the commands were last looked at.
    connect(menu, &QMenu::aboutToShow, this, &PrinterActions::updateEnabled);
    return menu;
}

void PrinterActions::setPrinter(KvxPrinter *printer)
{
    // Returns early only when nothing would change: the same non-null printer, or null with no
    // connections left. If the printer was just destroyed, the QPointer reads null but the
    // connections remain, so the call falls through and drops them.
    if (m_printer == printer && (printer || m_printerConnections.isEmpty()))
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_printerConnections))
        disconnect(connection);
    m_printerConnections.clear();
    m_printer = printer;
    if (printer) {
        // destroyed is queued so that updateEnabled runs after the deletion has completed, when
        // the QPointer reads null and the commands show the no-printer reason.
        m_printerConnections << connect(printer, &KvxPrinter::updateInProgressChanged, this, &PrinterActions::updateEnabled)
                             << connect(printer, &UsbPrinter::inFirmwareUpdateChanged, this, &PrinterActions::updateEnabled)
                             << connect(printer, &KvxPrinter::usbISerialChanged, this, &PrinterActions::updateEnabled)
                             << connect(printer, &QObject::destroyed, this, &PrinterActions::updateEnabled, Qt::QueuedConnection);
    }
    updateEnabled();
}

KvxPrinter *PrinterActions::printer() const
{
    return m_printer.data();
}

void PrinterActions::setUpdateOperations(KvxUpdateOperations *updates)
{
    // Drops the signals from the previous operations object to this one before the new object is
    // taken.
    if (m_updates)
        disconnect(m_updates, nullptr, this, nullptr);
    m_updates = updates;
    if (updates) {
        connect(updates, &KvxUpdateOperations::operationStarted, this, [this](KvxUpdateOperation *operation) {
            // UniqueConnection keeps a single finished connection per operation, even when the
            // loop below has already connected it.
            connect(operation, &KvxUpdateOperation::finished, this, &PrinterActions::updateEnabled, Qt::UniqueConnection);
            updateEnabled();
        });
        // Operations already running when the object is set have passed their operationStarted, so
        // they get their finished connection here.
        for (const auto &operation : updates->runningOperations())
            connect(operation.get(), &KvxUpdateOperation::finished, this, &PrinterActions::updateEnabled,
                    Qt::UniqueConnection);
    }
    updateEnabled();
}

void PrinterActions::setAbsentReason(const QString &reason)
{
    if (m_absentReason == reason)
        return;
    m_absentReason = reason;
    updateEnabled();
}

bool PrinterActions::updateRunsOnPrinter() const
{
    if (!m_updates || !m_printer)
        return false;
    const std::shared_ptr<KvxUpdateOperation> operation = m_updates->operationFor(*m_printer);
    // An operation that is recorded but not running, or already finished, does not count as
    // updating.
    return operation && operation->isRunning() && !operation->isFinished();
}

void PrinterActions::switchUsbSerialNumber(bool on)
{
    // Without a printer nothing is asked, but the check mark is still reset below.
    if (KvxPrinter *printer = m_printer.data())
        MaintenanceCommands::switchUsbSerialNumber(printer, on);
    // The check mark shows what the printer reports; that changes when the printer answers.
    updateEnabled();
}

void PrinterActions::updateEnabled()
{
    KvxPrinter *printer = m_printer.data();
    // Combines the printer's own two flags with a running operation for it. Any one of the three
    // disables every command listed below, Show Details included.
    const bool updating = printer && (printer->updateInProgress() || printer->inFirmwareUpdate() || updateRunsOnPrinter());

    const auto apply = [&](QAction *action) {
        QString reason;
        // Reasons are checked in order: no printer, then an update at work, then, for Update
        // Firmware only, no usable package for the model. An empty reason enables the action.
        if (!printer)
            reason = m_absentReason.isEmpty() ? tr("No printer is attached. Connect a printer to use this command.")
                                              : m_absentReason;
        else if (updating)
            reason = tr("Not while a firmware update is working on this printer.");
        else if (action == m_updateFirmware)
            reason = KvxFirmwarePackage::unavailableReason(printer->model());
        action->setEnabled(reason.isEmpty());
        const QString help = action->property(kHelpProperty).toString();
        // The tip names the printer the command acts on; the status bar's tip says the same as the
        // tooltip, so a disabled command gives its reason in both.
        //: a command's tooltip: %1 what it does, %2 the printer it acts on ("QX10, serial number QX10-000001")
        const QString tip = reason.isEmpty() ? (printer ? tr("%1\nPrinter: %2").arg(help, AlertSubject::nameOf(printer)) : help) : reason;
        action->setToolTip(tip);
        action->setStatusTip(reason.isEmpty() ? help : reason);
    };
    for (QAction *action : {m_updateFirmware, m_resetCounterA, m_resetCounterB, m_resetCounterM, m_usbSerialNumber,
                            m_refresh, m_reEnumerate, m_showDetails})
        apply(action);
    // The mark is checked only when a printer exists and reports a serial, whatever the user
    // clicked; it changes when usbISerialChanged reruns this.
    m_usbSerialNumber->setChecked(printer && printer->usbISerial());
}

