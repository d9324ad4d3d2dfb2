#pragma once

// The user's commands on one printer: Show Details, Update Firmware…, Reset Counter A / B / M, Report
// USB Serial Number (on/off), Refresh and Re-enumerate; and for the application Quit and About. The window's
// toolbar and menus use one set bound to the selected printer; each row's context menu and the
// detail pane's button use a set bound to their own printer, so any printer can be acted on while
// the selection stays where it is held. A printer command is disabled when it cannot apply: no
// printer, or a firmware update working on the printer; Update Firmware… also while the printer's
// model has no firmware package installed. Its tooltip then says why. The maintenance commands ask
// first (MaintenanceCommands). While a command
// runs, the alerts and sheets it raises name its printer (AlertSubject).
//
// Main thread only. The actions do not keep a printer alive.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class KvxUpdateOperations;
class KvxPrinter;
class QAction;
class QMenu;

class PrinterActions : public QObject {
    Q_OBJECT

public:
    enum class Shortcuts { Assigned, None };
    // Only one set in a window may carry the keyboard shortcuts; the others leave them out.
    explicit PrinterActions(QObject *parent = nullptr, Shortcuts shortcuts = Shortcuts::Assigned);

    void setPrinter(KvxPrinter *printer);
    KvxPrinter *printer() const;
    // The registry's updates: a printer with a running update takes no command, also in the moments
    // of its update when the printer object itself is not (yet) marked as updating.
    void setUpdateOperations(KvxUpdateOperations *updates);
    // Why the commands are unavailable while the set has no printer; empty: no printer is attached.
    void setAbsentReason(const QString &reason);

    QAction *updateFirmware() const { return m_updateFirmware; }
    QAction *resetCounterA() const { return m_resetCounterA; }
    QAction *resetCounterB() const { return m_resetCounterB; }
    QAction *resetCounterM() const { return m_resetCounterM; }
    // Checkable: shows whether the printer reports a unique USB serial number; triggering switches it.
    QAction *usbSerialNumber() const { return m_usbSerialNumber; }
    QAction *refresh() const { return m_refresh; }
    QAction *reEnumerate() const { return m_reEnumerate; }
    // Opens the printer's details in a window of their own (detailsRequested); in the menus of rows.
    QAction *showDetails() const { return m_showDetails; }
    QAction *quit() const { return m_quit; }
    QAction *about() const { return m_about; }
    // The commands on the printer, in menu order (null entries are separators).
    QList<QAction *> printerActions() const;
    // A menu of the printer commands, counters in a submenu; owned by the parent.
    QMenu *createPrinterMenu(QWidget *parent);

signals:
    void detailsRequested(KvxPrinter *printer);

public slots:
    // Looks again at what the commands depend on (also whether the package files are there now).
    void updateEnabled();

private:
    QAction *makePrinterAction(const QString &text, const QString &help);
    void switchUsbSerialNumber(bool on);

    bool updateRunsOnPrinter() const;

    QPointer<KvxPrinter> m_printer;
    QPointer<KvxUpdateOperations> m_updates;
    QString m_absentReason;
    QList<QMetaObject::Connection> m_printerConnections;
    QAction *m_updateFirmware = nullptr;
    QAction *m_resetCounterA = nullptr;
    QAction *m_resetCounterB = nullptr;
    QAction *m_resetCounterM = nullptr;
    QAction *m_usbSerialNumber = nullptr;
    QAction *m_refresh = nullptr;
    QAction *m_reEnumerate = nullptr;
    QAction *m_showDetails = nullptr;
    QAction *m_quit = nullptr;
    QAction *m_about = nullptr;
};
