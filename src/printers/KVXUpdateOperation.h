#pragma once

// One firmware and color-table update of one printer, from the confirmation to its result, across the
// two restarts in which the printer leaves the bus and comes back as a new printer object.
//
// The operation outlives the printer objects: KVXUpdateOperations (owned by the printer registry)
// holds it under the printer's keyUSBdevice, and the object made after each restart is handed to it
// when it arrives. The operation owns the one worker thread that runs the stages (the stage code is
// the printer's: updateFirmwareAndColorTables, probeAtInit, uploadFirmware, finishFirmwareUpdate),
// every wait of the update (each bounded, each woken by an event: the printer's arrival or departure,
// a stored status, a queued exchange that ran, or the operation being abandoned), and the result.
//
// Progress is announced with progressChanged on the main thread, in the order the stages were
// entered. Anything can read the current progress at any time (progress(), stage()).

#include "printers/KVXFirmwareUpdate.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class PXUSBPrinterKVX;
class KVXUpdateOperations;

enum class KVXUpdateStage {
    CheckingPackage,      // the package is read and checked; nothing sent yet
    WaitingForIdle,       // the printer must report Idle before it is told anything
    EnteringUpdateMode,   // the update-mode command goes to the printer
    WaitingForLoader,     // restart 1: the printer comes back in its firmware update mode
    SendingImage,         // the firmware image goes to the printer's loader
    WaitingForRestart,    // restart 2: the printer writes its flash and comes back with the new firmware
    WritingColorTables,   // the two color tables go to the printer
    Confirming,           // the printer's answers are checked against what was written
    Succeeded,
    Failed,
};

struct KVXUpdateProgress {
    KVXUpdateStage stage = KVXUpdateStage::CheckingPackage;
    int step = 1;             // the update's stage n of stepCount (1: update mode, 2: image, 3: tables)
    int stepCount = 3;
    qint64 bytesSent = 0;     // during transfers (image, tables); 0 otherwise
    qint64 bytesTotal = 0;
    qint64 elapsedMs = 0;     // since the operation began
    QString message;          // the last thing the operation did or found, for people
};
Q_DECLARE_METATYPE(KVXUpdateProgress)

class KVXUpdateOperation : public QObject, public std::enable_shared_from_this<KVXUpdateOperation> {
    Q_OBJECT

public:
    // How the operation began: the user's confirmed update, or the resume of an interrupted one.
    enum class Origin { Confirmed, Resumed };

    KVXUpdateOperation(KVXUpdateOperations *owner, const QString &key, Origin origin,
                       const KVXFirmwareUpdate::Bounds &bounds);
    ~KVXUpdateOperation() override;

    KVXUpdateOperation(const KVXUpdateOperation &) = delete;
    KVXUpdateOperation &operator=(const KVXUpdateOperation &) = delete;

    // The printer's keyUSBdevice (vendor, product, USB location): the key its objects share.
    QString key() const { return m_key; }
    Origin origin() const { return m_origin; }
    QDateTime startTime() const { return m_startTime; }

    KVXUpdateProgress progress() const;
    KVXUpdateStage stage() const;
    bool isFinished() const;      // Succeeded, Failed, or abandoned
    bool succeeded() const;
    bool wasAbandoned() const;
    // The stage the update ended in and why, for a failure: "sending the image: ...".
    QString failureReason() const;
    // The texts of the result the user was shown (the result sheet), when there was one.
    QString resultMessage() const;
    QString resultInformative() const;
    // Whether the worker thread still runs.
    bool isRunning() const;

    // Stage names for people ("sending the image") and the update's step of a stage (1..3).
    static QString stageName(KVXUpdateStage stage);
    static int stepOf(KVXUpdateStage stage);
    // The stage's name in the journal ("sending-image"), and back (nullopt for an unknown name).
    static QString stageJournalName(KVXUpdateStage stage);
    static std::optional<KVXUpdateStage> stageFromJournalName(const QString &name);

    // ---- driven by the stage code (any thread) ----
    void setStage(KVXUpdateStage stage, const QString &message = QString());
    void setTransfer(qint64 bytesSent, qint64 bytesTotal);
    void setMessage(const QString &message);
    // Ends the operation. keepJournal: the printer still needs the update (it waits in its update
    // mode), so the journal entry stays for a later resume.
    void succeed(const QString &resultMessage, const QString &resultInformative);
    void fail(const QString &reason, bool keepJournal = false, const QString &resultMessage = QString(),
              const QString &resultInformative = QString());

    // ---- waits (worker thread) ----
    // Waits until the condition holds, the operation is abandoned, or the time is up. The condition is
    // looked at again at every notify(). Returns the condition's last value (false when abandoned).
    bool waitFor(const std::function<bool()> &condition, std::chrono::milliseconds timeout);
    // Wakes the waits so they look at their conditions again.
    void notify();
    const KVXFirmwareUpdate::Bounds &bounds() const { return m_bounds; }

    // ---- lifecycle ----
    // Runs the job on the operation's worker thread (once per operation).
    void start(std::function<void(const std::shared_ptr<KVXUpdateOperation> &)> job,
               const std::shared_ptr<KVXUpdateOperation> &self);
    // The printer object made after a restart (or after an arrival) is handed over.
    void printerArrived(const std::shared_ptr<PXUSBPrinterKVX> &printer);
    // Waits (worker) for the next printer object under the key; null when the bound ended first or
    // the operation was abandoned.
    std::shared_ptr<PXUSBPrinterKVX> waitForArrival(std::chrono::milliseconds timeout);
    // Stops waiting and leaves the printer as it is: nothing more is sent, the recorded progress and
    // the journal stay, so the update can be resumed later. Used when the process ends mid-update.
    void abandon();
    // Joins the worker thread (it must not be the calling thread).
    void join();

signals:
    // Each stage change, transfer step and message, in order, on the main thread.
    void progressChanged(const KVXUpdateProgress &progress);
    // Once, on the main thread, when the operation ended (also when abandoned).
    void finished(bool succeeded);

private:
    void publish(bool finished);

    KVXUpdateOperations *const m_owner;
    const QString m_key;
    const Origin m_origin;
    const KVXFirmwareUpdate::Bounds m_bounds;
    const QDateTime m_startTime;
    QElapsedTimer m_elapsed;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    KVXUpdateProgress m_progress;          // guarded by m_mutex
    bool m_finished = false;               // guarded
    bool m_succeeded = false;              // guarded
    bool m_abandoned = false;              // guarded
    bool m_running = false;                // guarded
    QString m_failureReason;               // guarded
    QString m_resultMessage;               // guarded
    QString m_resultInformative;           // guarded
    std::shared_ptr<PXUSBPrinterKVX> m_arrived;  // guarded: handed over, not yet taken by the worker
    quint64 m_wakeups = 0;                 // guarded: counts notify() calls

    std::thread m_worker;
};
