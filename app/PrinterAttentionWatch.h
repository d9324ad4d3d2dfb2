#pragma once

// Decides when a person away from the window must be told about a printer: when a printer starts
// needing attention (its own report enters the attention or error class of the status looks) and when
// a firmware update ends. It hears of it through the printers' change notices and the updates'
// signals, and polls nothing itself.
//
// The printers listed when the watch begins show in the window as it opens: what they report then is
// no news. One notice per change: the same status read again, a status clearing, and a second printer object
// of the same printer (after an update's restart) reporting what the first one did bring nothing; a
// change from one state that needs the user to another brings a new notice. An update that ends
// succeeded or failed brings one; one a person cancelled, or abandoned as the program ends, none.
// While a printer's update runs, its reports are the update's (its loader, its restarts) and bring
// none. Nothing is sent while the application's window is active (the person sees the table), or while
// the user has turned notifications off; what happened meanwhile counts as told.
//
// The USB side's "Busy" is no reason for a notice: the interface reads busy whenever it is in use,
// by a print job of the spooler as much as by this program's own refresh, so a booth that prints
// would be told at every print.
//
// Main thread only. The registry must outlive the watch.

#include "DesktopNotifier.h"

#include "printers/protocol/KvxStatus.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class KvxPrinter;
class KvxUpdateOperation;
class PrinterRegistry;

class PrinterAttentionWatch : public QObject {
    Q_OBJECT

public:
    using Sink = std::function<void(const DesktopNotice &)>;
    using WindowActive = std::function<bool()>;

    PrinterAttentionWatch(PrinterRegistry &registry, Sink sink, QObject *parent = nullptr);

    // Whether a window of the application is the active one now; by default asks the application.
    void setWindowActive(WindowActive windowActive);
    static bool applicationWindowActive();
    // While the program starts (until its window first comes to the front, for a few seconds at
    // most), notices of what printers report wait: the person who started it sees them in the window.
    bool isStarting() const { return m_starting; }
    // The program's start is over (its window came to the front, or kStartWait passed): the notices
    // held meanwhile are told, unless the window is in front now. Does nothing once over.
    void endStart();

    // What the user can do about a status that needs attention ("Replace the ribbon."), and the
    // status's text as a notice quotes it (bounded, visible).
    static QString adviceFor(const KvxPrinterStatus &status);
    static QString reportedText(const KvxPrinterStatus &status);

    // The notices for a printer's report ("Ribbon End", "Cutter Error", "Unknown Status") and for an
    // update's end. The name is the printer as the window names it; every printer-supplied text is
    // bounded and made visible.
    static DesktopNotice statusNotice(const QString &key, const QString &printerName, const KvxPrinterStatus &status);
    static DesktopNotice updateEndNotice(const QString &key, const QString &printerName, bool succeeded,
                                         const QString &reason, const QString &warning);

private:
    void watchPrinter(KvxPrinter *printer);
    void printerRemoved(KvxPrinter *printer);
    bool updateRunsFor(const QString &key) const;
    void lookAgain(const KvxPrinter *printer);
    void tellWhenNamed(const KvxPrinter *printer);
    void followUpdate(KvxUpdateOperation *operation);
    void updateEnded(KvxUpdateOperation *operation);
    // A printer's state (foundAtStart: held while the program starts) or an update's end (told now).
    void tell(const DesktopNotice &notice, bool foundAtStart);

    PrinterRegistry &m_registry;
    Sink m_sink;
    WindowActive m_windowActive;
    // By keyUSBdevice: the printer's report the person was told of (or saw) last, when it wanted a hand
    // or was an error; a status never read otherwise.
    QHash<QString, KvxPrinterStatus> m_told;
    // Notices told once the printer's serial number is known, by key: the wait that bounds each.
    QHash<QString, quint64> m_namePending;
    quint64 m_lastWait = 0;
    // While the program starts, notices wait for its window (latest per printer and subject).
    bool m_starting = true;
    QList<DesktopNotice> m_heldAtStart;
};
