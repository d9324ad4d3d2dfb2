/*
 * Holds a printer's device information as a key-value map plus a printer status, with every access
 * taken under m_mutex so threads can share one object. setPrinterStatus keeps the status and its
 * text entry in step. addContents merges another object's map and its status into this one.
 */
#include "printers/device/DeviceInfo.h"

#include "printers/protocol/DeviceInfoKey.h"

#include <QMutexLocker>

DeviceInfo::DeviceInfo(QVariantMap entries)
    : m_entries(std::move(entries))
{
}

QVariant DeviceInfo::value(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_entries.value(key);
}

QString DeviceInfo::string(const QString &key) const
{
    const QVariant v = value(key);
    // Only a value stored as a QString counts; other types are not converted and give an empty
    // string.
    if (v.typeId() != QMetaType::QString)
        return QString();
    return v.toString();
}

bool DeviceInfo::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_entries.contains(key);
}

void DeviceInfo::setValue(const QString &key, const QVariant &value)
{
    QMutexLocker lock(&m_mutex);
    m_entries.insert(key, value);
}

void DeviceInfo::remove(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    m_entries.remove(key);
}

void DeviceInfo::addEntries(const QVariantMap &entries)
{
    QMutexLocker lock(&m_mutex);
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        m_entries.insert(it.key(), it.value());
}

KvxPrinterStatus DeviceInfo::printerStatus() const
{
    QMutexLocker lock(&m_mutex);
    return m_printerStatus;
}

void DeviceInfo::setPrinterStatus(const KvxPrinterStatus &status)
{
    QMutexLocker lock(&m_mutex);
    // Both are set under one lock, so no reader sees the status and its text entry disagree.
    m_printerStatus = status;
    m_entries.insert(DeviceInfoKey::PrinterStatus, status.text);
}

void DeviceInfo::addContents(const DeviceInfo &other)
{
    // Merging into itself would lock the same non-recursive mutex twice.
    if (&other == this)
        return;
    QVariantMap entries;
    KvxPrinterStatus status;
    {
        QMutexLocker lock(&other.m_mutex);
        entries = other.m_entries;
        status = other.m_printerStatus;
    }
    // The other object's lock is released before this one is taken, so two threads merging two
    // objects into each other never wait on each other.
    QMutexLocker lock(&m_mutex);
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        m_entries.insert(it.key(), it.value());
    // A status that was never read keeps this object's own; the other's entries overwrite equal
    // keys.
    if (status.wasRead())
        m_printerStatus = status;
}

bool DeviceInfo::isEmpty() const
{
    QMutexLocker lock(&m_mutex);
    return m_entries.isEmpty();
}

qsizetype DeviceInfo::count() const
{
    QMutexLocker lock(&m_mutex);
    return m_entries.size();
}

QVariantMap DeviceInfo::snapshot() const
{
    QMutexLocker lock(&m_mutex);
    // Returned by value, so later changes are not seen through it.
    return m_entries;
}
