#pragma once

// Offers to resume an interrupted firmware update. When a listed printer shows one (its update has a
// journal entry from an earlier run, or it reports its firmware update mode and this build has a
// package for its model), a sheet names the printer and how far its update got, with "Resume Update"
// (the default) and "Later". Each printer is asked about once per run; "Later" leaves it alone, and
// kvxctl update-firmware --resume, Update Firmware… on that printer, or the next start can finish it.
//
// Resuming does what the printer's facts and its journal entry say (KvxUpdateOperations::resume): a
// refusal is explained, and a printer that never left its old firmware gets the whole update again,
// after the same confirmation as any update.
//
// Main thread only.

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>

class KvxUpdateOperations;
class PrinterRegistry;
class KvxPrinter;

class ResumeUpdateSheet : public QObject {
    Q_OBJECT

public:
    explicit ResumeUpdateSheet(PrinterRegistry &registry, QObject *parent = nullptr);

    // Looks at the printer now: shows the sheet when it shows an interrupted update not yet asked about.
    void consider(KvxPrinter *printer);

    static QString messageText(const QString &printerName);

    // Asks about the printer's interrupted update now (Update Firmware… on it) and does what the
    // answer says; done (when set) is called with the printer's key and the error, if any, once a resume
    // was tried.
    static void ask(KvxUpdateOperations &updates, KvxPrinter *printer, const QString &shownSerial,
                    const QString &interruptedText,
                    std::function<void(const QString &keyUSBdevice, const QString &error)> done = {});
    // Resumes the printer's update: the error (for people) when it could not begin.
    static QString resume(KvxUpdateOperations &updates, KvxPrinter *printer);
    // Why the warning sheet asks again for a printer a resume found on its old firmware.
    static QString askedAgainText(const QString &firmwareVersion);

signals:
    // The user chose "Resume Update" and the update began (or could not: error set).
    void resumeStarted(const QString &keyUSBdevice, const QString &error);

private:
    void watch(KvxPrinter *printer);

    PrinterRegistry &m_registry;
    QSet<QString> m_asked;  // keyUSBdevice of printers already asked about
    // Printer objects that stored a status they answered (not one restored from before they left).
    QSet<const QObject *> m_statusStored;
};
