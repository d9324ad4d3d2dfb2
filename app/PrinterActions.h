#pragma once

// The user's commands, offered in the window's toolbar and its menus: on the selected printer Update
// Firmware…, Reset Counter A / B / M, Refresh and Re-enumerate; for the application Quit and About.
// A printer command is disabled when it cannot apply: no printer, or a firmware update working on the
// printer. Its tooltip then says why.
//
// Main thread only. The actions do not keep a printer alive.

#include <QList>
#include <QObject>
#include <QPointer>

class PXUSBPrinterKVX;
class QAction;
class QMenu;

class PrinterActions : public QObject {
    Q_OBJECT

public:
    explicit PrinterActions(QObject *parent = nullptr);

    void setPrinter(PXUSBPrinterKVX *printer);
    PXUSBPrinterKVX *printer() const;

    QAction *updateFirmware() const { return m_updateFirmware; }
    QAction *resetCounterA() const { return m_resetCounterA; }
    QAction *resetCounterB() const { return m_resetCounterB; }
    QAction *resetCounterM() const { return m_resetCounterM; }
    QAction *refresh() const { return m_refresh; }
    QAction *reEnumerate() const { return m_reEnumerate; }
    QAction *quit() const { return m_quit; }
    QAction *about() const { return m_about; }
    // The commands on the printer, in menu order (null entries are separators).
    QList<QAction *> printerActions() const;

private slots:
    void updateEnabled();

private:
    QAction *makePrinterAction(const QString &text, const QString &help);
    void startFirmwareUpdate();
    void resetCounter(char letter);

    QPointer<PXUSBPrinterKVX> m_printer;
    QList<QMetaObject::Connection> m_printerConnections;
    QAction *m_updateFirmware = nullptr;
    QAction *m_resetCounterA = nullptr;
    QAction *m_resetCounterB = nullptr;
    QAction *m_resetCounterM = nullptr;
    QAction *m_refresh = nullptr;
    QAction *m_reEnumerate = nullptr;
    QAction *m_quit = nullptr;
    QAction *m_about = nullptr;
};
