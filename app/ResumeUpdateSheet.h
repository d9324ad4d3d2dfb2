#pragma once

// Offers to resume an interrupted firmware update. When a listed printer shows one (its update has a
// journal entry from an earlier run, or it reports its firmware update mode and this build has a
// package for its model), a sheet names the printer and how far its update got, with "Resume Update"
// (the default) and "Later". Each printer is asked about once per run; "Later" leaves it alone, and
// kvxctl update-firmware --resume or the next start can finish it.
//
// Main thread only.

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class KVXUpdateOperations;
class PXPrinters;
class PXUSBPrinterKVX;

class ResumeUpdateSheet : public QObject {
    Q_OBJECT

public:
    explicit ResumeUpdateSheet(PXPrinters &registry, QObject *parent = nullptr);

    // Looks at the printer now: shows the sheet when it shows an interrupted update not yet asked about.
    void consider(PXUSBPrinterKVX *printer);

    static QString messageText(const QString &model, const QString &serial);

signals:
    // The user chose "Resume Update" and the update began (or could not: error set).
    void resumeStarted(const QString &keyUSBdevice, const QString &error);

private:
    void watch(PXUSBPrinterKVX *printer);

    PXPrinters &m_registry;
    QSet<QString> m_asked;  // keyUSBdevice of printers already asked about
};
