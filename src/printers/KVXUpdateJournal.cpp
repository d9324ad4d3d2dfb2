/*
 * Keeps a small JSON file of firmware updates in progress, one entry per printer key under a
 * "printers" object, so an interrupted update can be found and resumed later. Each public call
 * takes the mutex and loads the whole file; writes then change the object and save it back through
 * QSaveFile, so a save either replaces the file whole or leaves it untouched. A file that is too
 * large, unreadable or of the wrong shape is renamed aside and read as empty. Removing the last
 * entry deletes the file.
 */
#include "printers/KVXUpdateJournal.h"

#include "diagnostics/LogLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Written into every saved file as its "format" field.
constexpr int kJournalFormat = 1;
// A journal holds a few small entries; anything far larger is not ours.
constexpr qint64 kMaxJournalBytes = 1024 * 1024;

const QString kPrinters = QStringLiteral("printers");

}  // namespace

// ---- entries ----

QJsonObject KVXUpdateJournalEntry::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("model"), model);
    object.insert(QStringLiteral("printerSerialNumber"), printerSerialNumber);
    object.insert(QStringLiteral("usbLocation"), usbLocation);
    object.insert(QStringLiteral("stage"), stage);
    object.insert(QStringLiteral("step"), step);
    object.insert(QStringLiteral("packageVersion"), packageVersion);
    object.insert(QStringLiteral("previousFirmwareVersion"), previousFirmwareVersion);
    // Stored in UTC with milliseconds, so that fromJson's ISODateWithMs parse gets the same
    // instant back.
    object.insert(QStringLiteral("startTime"), startTime.toUTC().toString(Qt::ISODateWithMs));
    object.insert(QStringLiteral("lastMessage"), lastMessage);
    return object;
}

// The key is the entry's name in the printers object, not a field inside it. An entry without a
// string stage or a numeric step is dropped. The step is clamped into 1..3, so a stored 7 reads as
// 3 and a stored 0 as 1. Other missing fields come back as empty strings, and a missing or
// malformed startTime comes back as an invalid QDateTime.
std::optional<KVXUpdateJournalEntry> KVXUpdateJournalEntry::fromJson(const QString &key, const QJsonObject &object)
{
    const QJsonValue stage = object.value(QStringLiteral("stage"));
    const QJsonValue step = object.value(QStringLiteral("step"));
    if (key.isEmpty() || !stage.isString() || !step.isDouble())
        return std::nullopt;
    KVXUpdateJournalEntry entry;
    entry.keyUSBdevice = key;
    entry.model = object.value(QStringLiteral("model")).toString();
    entry.printerSerialNumber = object.value(QStringLiteral("printerSerialNumber")).toString();
    entry.usbLocation = object.value(QStringLiteral("usbLocation")).toString();
    entry.stage = stage.toString();
    entry.step = std::clamp(step.toInt(), 1, 3);
    entry.packageVersion = object.value(QStringLiteral("packageVersion")).toString();
    entry.previousFirmwareVersion = object.value(QStringLiteral("previousFirmwareVersion")).toString();
    entry.startTime = QDateTime::fromString(object.value(QStringLiteral("startTime")).toString(), Qt::ISODateWithMs);
    entry.lastMessage = object.value(QStringLiteral("lastMessage")).toString();
    return entry;
}

// ---- the file ----

KVXUpdateJournal::KVXUpdateJournal() : KVXUpdateJournal(defaultPath()) {}

KVXUpdateJournal::KVXUpdateJournal(QString path) : m_path(std::move(path)) {}

QString KVXUpdateJournal::defaultPath()
{
    // Uses XDG_STATE_HOME only when it is set to an absolute path, else ~/.local/state. For
    // example, with it unset and home /home/u, the journal is
    // /home/u/.local/state/kvx-printer-utility/update-journal.json.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // Relative values are to be ignored, as for every XDG base directory.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/kvx-printer-utility/update-journal.json");
}

QList<KVXUpdateJournalEntry> KVXUpdateJournal::entries() const
{
    QMutexLocker lock(&m_mutex);
    const QJsonObject printers = loadLocked();
    QList<KVXUpdateJournalEntry> list;
    for (auto it = printers.constBegin(); it != printers.constEnd(); ++it) {
        // Entries that fromJson rejects are skipped silently, so the list can be shorter than the
        // printers object.
        if (const auto entry = KVXUpdateJournalEntry::fromJson(it.key(), it.value().toObject()))
            list << *entry;
    }
    return list;
}

std::optional<KVXUpdateJournalEntry> KVXUpdateJournal::entryForKey(const QString &keyUSBdevice) const
{
    QMutexLocker lock(&m_mutex);
    const QJsonObject printers = loadLocked();
    if (!printers.contains(keyUSBdevice))
        return std::nullopt;
    // An entry that is present but malformed also yields nullopt, through fromJson.
    return KVXUpdateJournalEntry::fromJson(keyUSBdevice, printers.value(keyUSBdevice).toObject());
}

bool KVXUpdateJournal::write(const KVXUpdateJournalEntry &entry)
{
    QMutexLocker lock(&m_mutex);
    // Read, modify and write happen under one lock. The entry replaces any entry with the same
    // key, and the other printers' entries are carried over unchanged.
    QJsonObject printers = loadLocked();
    printers.insert(entry.keyUSBdevice, entry.toJson());
    return saveLocked(printers);
}

bool KVXUpdateJournal::remove(const QString &keyUSBdevice)
{
    QMutexLocker lock(&m_mutex);
    QJsonObject printers = loadLocked();
    // Removing a key that is not there counts as success and writes nothing.
    if (!printers.contains(keyUSBdevice))
        return true;
    printers.remove(keyUSBdevice);
    // With no entries left the file is deleted instead of saved empty; a file that is already gone
    // counts as removed.
    if (printers.isEmpty()) {
        if (QFile::remove(m_path) || !QFileInfo::exists(m_path))
            return true;
        logLine(LogLevel::Warn, QStringLiteral("could not remove the update journal ") + m_path);
        return false;
    }
    return saveLocked(printers);
}

// Called with m_mutex held. Every failure path returns an empty object, so callers see no entries,
// and the next save writes a fresh file in place of the one set aside.
QJsonObject KVXUpdateJournal::loadLocked() const
{
    QFile file(m_path);
    if (!file.exists())
        return {};
    if (file.size() > kMaxJournalBytes) {
        setAsideLocked(QStringLiteral("it is too large"));
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        setAsideLocked(QStringLiteral("it cannot be read (") + file.errorString() + QLatin1Char(')'));
        return {};
    }
    QJsonParseError error;
    // Reading at most kMaxJournalBytes bounds the read even if the file grew after the size check.
    const QJsonDocument document = QJsonDocument::fromJson(file.read(kMaxJournalBytes), &error);
    file.close();
    // The root must be an object whose printers value is itself an object; valid JSON of any other
    // shape is set aside with the reason that it holds no printers.
    if (error.error != QJsonParseError::NoError || !document.isObject()
        || !document.object().value(kPrinters).isObject()) {
        setAsideLocked(error.error != QJsonParseError::NoError ? QStringLiteral("it is not valid JSON (")
                                                                     + error.errorString() + QLatin1Char(')')
                                                               : QStringLiteral("it holds no printers"));
        return {};
    }
    return document.object().value(kPrinters).toObject();
}

bool KVXUpdateJournal::saveLocked(const QJsonObject &printers) const
{
    // Creates the journal's directory on the first save; if that fails, the failure shows up when
    // the file is opened below.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QJsonObject root;
    root.insert(QStringLiteral("format"), kJournalFormat);
    root.insert(kPrinters, printers);
    // QSaveFile writes to a temporary file and only commit() replaces the journal, so a failed
    // write leaves the previous file in place.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(root).toJson(QJsonDocument::Indented)) < 0
        || !file.commit()) {
        logLine(LogLevel::Warn, QStringLiteral("could not write the update journal ") + m_path + QStringLiteral(": ")
                                    + file.errorString());
        return false;
    }
    return true;
}

void KVXUpdateJournal::setAsideLocked(const QString &reason) const
{
    // Kept for whoever wants to look at it; the journal starts afresh beside it.
    const QString aside = m_path + QStringLiteral(".unreadable-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
    // The millisecond timestamp keeps set-aside names apart. If the rename fails, the bad file
    // stays where it is, and the next load finds it again and tries once more to set it aside.
    const bool moved = QFile::rename(m_path, aside);
    logLine(LogLevel::Warn, QStringLiteral("the update journal ") + m_path + QStringLiteral(" was set aside because ")
                                + reason + (moved ? QStringLiteral("; it is kept as ") + aside
                                                  : QStringLiteral("; it could not be moved and is left as it is")));
}
