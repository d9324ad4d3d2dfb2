#pragma once

// The journal of running firmware updates: a small JSON file that outlives the process, so an update
// cut short (the program quit or was killed, the computer lost power) is known at the next start and
// can be resumed. One entry per printer, under its keyUSBdevice; each entry says which printer
// (model, printer serial number, USB location), how far its update got, which package it was
// getting, the firmware it had, when the update began and the last thing that happened.
//
// The file lives in $XDG_STATE_HOME/kvx-printer-utility/ (default ~/.local/state/...). Several
// processes may update printers at once (two kvxctl, the window beside them): every read-change-write
// holds an advisory lock on "update-journal.json.lock" beside it, so no process writes back an entry
// list that another has changed meanwhile. Every write replaces the file as one step
// (replaceFileContents), changing only the one printer's entry and never writing through a link. Only
// a regular file is read, and never with a call that could block: anything else at its place (a
// FIFO, a link, a directory), and a file that cannot be read or parsed, is set aside under another
// name with one WARN line and the journal starts afresh; the entries of other printers in a readable
// file are never dropped.
//
// Thread-safe: every access takes the journal's own lock; it calls nothing out but the log.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QString>

#include <optional>

struct KvxUpdateJournalEntry {
    QString keyUSBdevice;
    QString model;
    QString printerSerialNumber;
    QString usbLocation;              // the location ID, "%x"
    QString stage;                    // the stage's journal name (KvxUpdateOperation::stageJournalName)
    int step = 1;                     // the update's stage n of 3
    QString packageVersion;           // the version text of the package being written
    QString packageDigest;            // SHA-256 of what the package sends (empty in entries of older versions)
    QString previousFirmwareVersion;  // what the printer ran before the update
    QDateTime startTime;
    QString lastMessage;

    QJsonObject toJson() const;
    // Null when the object is not an entry (a required field missing or of the wrong kind).
    static std::optional<KvxUpdateJournalEntry> fromJson(const QString &key, const QJsonObject &object);
};

class KvxUpdateJournal {
public:
    // The journal at the default place.
    KvxUpdateJournal();
    explicit KvxUpdateJournal(QString path);

    KvxUpdateJournal(const KvxUpdateJournal &) = delete;
    KvxUpdateJournal &operator=(const KvxUpdateJournal &) = delete;

    // $XDG_STATE_HOME/kvx-printer-utility/update-journal.json, $HOME/.local/state/... without it.
    static QString defaultPath();
    // A replay of a USB capture keeps its updates' journal apart (a file of its own for the run), so
    // what a replayed printer left behind never stands for the real printer. Empty: back to the default.
    static void setPathForThisRun(const QString &path);
    QString path() const { return m_path; }

    QList<KvxUpdateJournalEntry> entries() const;
    std::optional<KvxUpdateJournalEntry> entryForKey(const QString &keyUSBdevice) const;
    // Adds or replaces the printer's entry. False (with a WARN line) when the file cannot be written.
    bool write(const KvxUpdateJournalEntry &entry);
    // Removes the printer's entry; the file goes with its last entry.
    bool remove(const QString &keyUSBdevice);
    // Whether entries can be written here now (the directory exists or can be made, files can be
    // created in it, the lock can be taken); false with *reason set (for people) when not, and
    // *heldElsewhere telling that another process kept the journal locked. An update that could not be
    // journaled must not start: cut short, it could not be resumed.
    bool checkWritable(QString *reason, bool *heldElsewhere = nullptr) const;

private:
    class ProcessLock;
    // The printers' entries as stored; an unreadable file is set aside first.
    QJsonObject loadLocked() const;
    bool saveLocked(const QJsonObject &printers, QString *error = nullptr) const;
    void setAsideLocked(const QString &reason) const;
    QString lockPath() const;

    const QString m_path;
    mutable QMutex m_mutex;
};
