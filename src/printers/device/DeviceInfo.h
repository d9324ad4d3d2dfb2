#pragma once

// A printer's device-information dictionary: what the protocol layer learns from the printer, keyed by
// the constants of DeviceInfoKeys.h. One object per printer, shared by reference (std::shared_ptr)
// with the class-wide registry, which keeps it across the printer's re-enumeration: an entry there is
// the very object the printer writes to, not a copy.
//
// Values are written on the main thread (queries) and on the threads of the firmware work, and read
// from everywhere, so every access takes the object's own lock. Nothing is called out under it.

#include "printers/protocol/KvxStatus.h"

#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class DeviceInfo {
public:
    DeviceInfo() = default;
    explicit DeviceInfo(QVariantMap entries);

    DeviceInfo(const DeviceInfo &) = delete;
    DeviceInfo &operator=(const DeviceInfo &) = delete;

    // The value under the key; an invalid QVariant when there is none.
    QVariant value(const QString &key) const;
    // The value as text; a null QString when there is none (or it is not text).
    QString string(const QString &key) const;
    bool contains(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);

    // Adds (and replaces) every entry of the other dictionary.
    void addEntries(const QVariantMap &entries);

    // The status the printer last reported, kept typed beside its text: setPrinterStatus stores both
    // at once (the text under "printerStatus"), so a reader never sees one without the other.
    KvxPrinterStatus printerStatus() const;
    void setPrinterStatus(const KvxPrinterStatus &status);
    // What another dictionary holds (a saved one, for a printer that comes back): its entries and
    // its typed status.
    void addContents(const DeviceInfo &other);

    bool isEmpty() const;
    qsizetype count() const;
    // A copy of every entry, taken at once.
    QVariantMap snapshot() const;

private:
    mutable QMutex m_mutex;
    QVariantMap m_entries;
    KvxPrinterStatus m_printerStatus;
};
