#include "PrinterActions.h"

#include "printers/PXUSBPrinterKVX.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>

namespace {

const char *const kHelpProperty = "kvxHelp";

}  // namespace

PrinterActions::PrinterActions(QObject *parent) : QObject(parent)
{
    m_updateFirmware = makePrinterAction(tr("&Update Firmware…"),
                                         tr("Update the printer's firmware and color tables. The printer restarts twice."));
    m_resetCounterA = makePrinterAction(tr("Reset Counter &A"), tr("Set the printer's media counter A back to zero."));
    m_resetCounterB = makePrinterAction(tr("Reset Counter &B"), tr("Set the printer's media counter B back to zero."));
    m_resetCounterM = makePrinterAction(tr("Reset Counter &M"), tr("Set the printer's media counter M back to zero."));
    m_refresh = makePrinterAction(tr("&Refresh"), tr("Read the printer's status and information again."));
    m_refresh->setShortcut(QKeySequence::Refresh);
    m_reEnumerate = makePrinterAction(tr("Re-&enumerate"),
                                      tr("Make the printer leave the USB bus and come back, as if it were plugged in again."));

    m_quit = new QAction(tr("&Quit"), this);
    m_quit->setShortcut(QKeySequence::Quit);
    m_quit->setMenuRole(QAction::QuitRole);
    connect(m_quit, &QAction::triggered, this, [] { QCoreApplication::quit(); });
    m_about = new QAction(tr("&About KVX Printer Utility"), this);
    m_about->setMenuRole(QAction::AboutRole);

    connect(m_updateFirmware, &QAction::triggered, this, &PrinterActions::startFirmwareUpdate);
    connect(m_resetCounterA, &QAction::triggered, this, [this] { resetCounter('A'); });
    connect(m_resetCounterB, &QAction::triggered, this, [this] { resetCounter('B'); });
    connect(m_resetCounterM, &QAction::triggered, this, [this] { resetCounter('M'); });
    connect(m_refresh, &QAction::triggered, this, [this] {
        if (PXUSBPrinterKVX *printer = m_printer.data())
            printer->updateInfo();
    });
    connect(m_reEnumerate, &QAction::triggered, this, [this] {
        if (PXUSBPrinterKVX *printer = m_printer.data())
            printer->hotPlug();
    });

    updateEnabled();
}

QAction *PrinterActions::makePrinterAction(const QString &text, const QString &help)
{
    auto *action = new QAction(text, this);
    action->setProperty(kHelpProperty, help);
    action->setStatusTip(help);
    return action;
}

QList<QAction *> PrinterActions::printerActions() const
{
    return {m_updateFirmware, nullptr, m_resetCounterA, m_resetCounterB, m_resetCounterM, nullptr, m_refresh, m_reEnumerate};
}

void PrinterActions::setPrinter(PXUSBPrinterKVX *printer)
{
    if (m_printer == printer && (printer || m_printerConnections.isEmpty()))
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_printerConnections))
        disconnect(connection);
    m_printerConnections.clear();
    m_printer = printer;
    if (printer) {
        m_printerConnections << connect(printer, &PXUSBPrinterKVX::updateInProgressChanged, this, &PrinterActions::updateEnabled)
                             << connect(printer, &PXUSBPrinter::inFirmwareUpdateChanged, this, &PrinterActions::updateEnabled)
                             << connect(printer, &QObject::destroyed, this, &PrinterActions::updateEnabled, Qt::QueuedConnection);
    }
    updateEnabled();
}

PXUSBPrinterKVX *PrinterActions::printer() const
{
    return m_printer.data();
}

void PrinterActions::startFirmwareUpdate()
{
    // The confirmation sheet comes first; its second button starts the update.
    if (PXUSBPrinterKVX *printer = m_printer.data())
        printer->updateFirmware(m_updateFirmware);
}

void PrinterActions::resetCounter(char letter)
{
    PXUSBPrinterKVX *printer = m_printer.data();
    if (!printer)
        return;
    switch (letter) {
    case 'A': printer->resetCounterA(); break;
    case 'B': printer->resetCounterB(); break;
    case 'M': printer->resetCounterM(); break;
    default: break;
    }
}

void PrinterActions::updateEnabled()
{
    PXUSBPrinterKVX *printer = m_printer.data();
    const bool updating = printer && (printer->updateInProgress() || printer->inFirmwareUpdate());

    const auto apply = [&](QAction *action) {
        QString reason;
        if (!printer)
            reason = tr("No printer is attached. Connect a printer to use this command.");
        else if (updating)
            reason = tr("Not while a firmware update is working on this printer.");
        action->setEnabled(reason.isEmpty());
        const QString help = action->property(kHelpProperty).toString();
        action->setToolTip(reason.isEmpty() ? help : reason);
    };
    for (QAction *action : {m_updateFirmware, m_resetCounterA, m_resetCounterB, m_resetCounterM, m_refresh, m_reEnumerate})
        apply(action);
}
