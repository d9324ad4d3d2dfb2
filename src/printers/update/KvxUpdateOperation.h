#pragma once

// One firmware and color-table update of one printer, from the confirmation to its result, across the
// two restarts in which the printer leaves the bus and comes back as a new printer object.
//
// The operation owns the update's position: its stage, the one place that says where the update is.
// Its worker thread runs the state machine (UpdateStateMachine: the stage, the event that ended the last
// action and the printer's facts give the next stage and action), performs each action with the
// printer object's verbs (KvxPrinterUpdate.cpp), and holds every wait of the update (each bounded,
// each woken by an event: the printer's arrival or departure, a stored status, a queued exchange that
// ran, a cancel, or the operation being abandoned). The journal mirrors the position at each change.
//
// The operation outlives the printer objects: KvxUpdateOperations (owned by the printer registry)
// holds it under the printer's keyUSBdevice, and the object made after each restart is handed to it
// when it arrives.
//
// Progress is announced with progressChanged on the main thread, in the order the stages were
// entered, and the end with finished: the listeners (the window, kvxctl, UpdateResultSheets) show it.
// Anything can read the current progress and the result at any time.

#include "printers/update/KvxFirmwareUpdate.h"
#include "platform/app/WorkerThread.h"
#include "printers/update/UpdateStateMachine.h"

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

class KvxPrinter;
class KvxUpdateOperations;


struct KvxUpdateProgress {
    KvxUpdateStage stage = KvxUpdateStage::CheckingPackage;
    int step = 1;             // the update's stage n of stepCount (1: update mode, 2: image, 3: tables)
    int stepCount = 3;
    qint64 bytesSent = 0;     // during transfers (image, tables); 0 otherwise
    qint64 bytesTotal = 0;
    qint64 elapsedMs = 0;     // since the operation began
    QString message;          // the last thing the operation did or found, for people
    QString messageEnglish;   // the same in English, for the journal
    bool cancellable = false; // it waits before anything was sent: a person may still stop it
};
Q_DECLARE_METATYPE(KvxUpdateProgress)

class KvxUpdateOperation : public QObject, public std::enable_shared_from_this<KvxUpdateOperation> {
    Q_OBJECT

public:
    // How the operation began: the user's confirmed update, the resume of an interrupted one that a
    // person asked for, or a resume that began by itself when the printer came back to this run.
    enum class Origin { Confirmed, Resumed, ResumedOnArrival };

    // previousFirmwareVersion: what the printer ran before the update ("unknown" when not told).
    KvxUpdateOperation(KvxUpdateOperations *owner, const QString &key, Origin origin,
                       const KvxFirmwareUpdate::Bounds &bounds, const QString &previousFirmwareVersion);
    ~KvxUpdateOperation() override;

    KvxUpdateOperation(const KvxUpdateOperation &) = delete;
    KvxUpdateOperation &operator=(const KvxUpdateOperation &) = delete;

    // The printer's keyUSBdevice (vendor, product, USB location): the key its objects share.
    QString key() const { return m_key; }
    Origin origin() const { return m_origin; }
    QDateTime startTime() const { return m_startTime; }
    QString previousFirmwareVersion() const { return m_previousFirmwareVersion; }

    KvxUpdateProgress progress() const;
    KvxUpdateStage stage() const;
    bool isFinished() const;      // Succeeded, Failed, or abandoned
    bool succeeded() const;
    bool wasAbandoned() const;
    bool wasCancelled() const;
    // The stage the update ended in and why, for a failure: "sending the image: ...".
    QString failureReason() const;
    // The result the user is shown (empty message: no sheet), its buttons, and a warning that goes with
    // a success the printer's read-back did not quite confirm.
    QString resultMessage() const;
    QString resultInformative() const;
    QStringList resultButtons() const;
    QString warning() const;
    // Whether the worker thread still runs.
    bool isRunning() const;

    // Stops the update while it waits before anything was sent to the printer (nothing is changed on
    // it). False when it is past that point: then it goes on (see cancelRefusal()).
    bool cancel();
    bool canCancel() const;
    static QString cancelRefusal();

    // Stage names for people ("sending the image") and the update's step of a stage (1..3).
    static QString stageName(KvxUpdateStage stage);     // as people see it
    static QString stageLogName(KvxUpdateStage stage);  // the same in English, for the log
    static int stepOf(KvxUpdateStage stage);
    // The stage's name in the journal ("sending-image"), and back (nullopt for an unknown name).
    static QString stageJournalName(KvxUpdateStage stage);
    static std::optional<KvxUpdateStage> stageFromJournalName(const QString &name);

    // ---- for the printer's verbs (the worker thread) ----
    void setTransfer(qint64 bytesSent, qint64 bytesTotal);
    void setMessage(const UserText &message);
    // Waits until the condition holds, the operation is abandoned, or the time is up. The condition is
    // looked at again at every notify(). Returns the condition's last value (false when abandoned).
    bool waitFor(const std::function<bool()> &condition, std::chrono::milliseconds timeout);
    // Wakes the waits so they look at their conditions again.
    void notify();
    const KvxFirmwareUpdate::Bounds &bounds() const { return m_bounds; }

    // ---- lifecycle ----
    // Runs the update on the operation's worker thread (once per operation), with the printer object
    // it begins on. An operation that cannot be journaled ends at once, having sent nothing.
    void start(const std::shared_ptr<KvxPrinter> &printer);
    // The printer object made after a restart (or after an arrival) is handed over.
    void printerArrived(const std::shared_ptr<KvxPrinter> &printer);
    // Stops waiting and leaves the printer as it is: nothing more is sent, the journal stays, so the
    // update can be resumed later. Used when the process ends mid-update.
    void abandon();
    // Joins the worker thread (it must not be the calling thread).
    void join();

signals:
    // Each stage change, transfer step and message, in order, on the main thread.
    void progressChanged(const KvxUpdateProgress &progress);
    // Once, on the main thread, when the operation ended (also when abandoned).
    void finished(bool succeeded);

private:
    class PrinterBinding;

    // The worker: the state machine's loop.
    void run(std::shared_ptr<KvxPrinter> printer);
    UpdateEvent perform(UpdateAction action, std::shared_ptr<KvxPrinter> &printer, UpdateFacts &facts);
    UpdateEvent pollStatus(KvxPrinter &printer, UpdateFacts &facts);
    UpdateEvent awaitPrinter(std::shared_ptr<KvxPrinter> &printer, UpdateFacts &facts);
    // The package as it is now, against the one the update began with: NotSent when it changed or
    // cannot be used any more.
    std::optional<UpdateEvent> recheckPackage(KvxPrinter &printer, UpdateFacts &facts, bool forTables);
    // Where a resume goes on, from what the printer says once it has answered; false when it ended.
    bool planOwnResume(KvxPrinter &printer, UpdateFacts &facts);
    void enterStage(KvxUpdateStage stage, const UserText &message);
    void end(const UpdateStep &step, const UpdateFacts &facts, KvxPrinter *printer);
    std::shared_ptr<KvxPrinter> takeArrival(std::chrono::milliseconds timeout);
    bool cancelRequested() const;
    static bool sendsToThePrinter(UpdateAction action);
    // Before an action that sends: false when a cancel came first (then nothing may be sent).
    bool beginSending();
    void publish(bool finished);

    KvxUpdateOperations *const m_owner;
    const QString m_key;
    const Origin m_origin;
    const KvxFirmwareUpdate::Bounds m_bounds;
    const QDateTime m_startTime;
    const QString m_previousFirmwareVersion;
    QElapsedTimer m_elapsed;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    KvxUpdateProgress m_progress;          // guarded by m_mutex
    bool m_finished = false;               // guarded
    bool m_succeeded = false;              // guarded
    bool m_abandoned = false;              // guarded
    bool m_running = false;                // guarded
    bool m_cancelRequested = false;        // guarded
    bool m_cancelled = false;              // guarded
    bool m_anythingSent = false;           // guarded: a frame that changes the printer went out
    QString m_failureReason;               // guarded
    QString m_resultMessage;               // guarded
    QString m_resultInformative;           // guarded
    QStringList m_resultButtons;           // guarded
    QString m_warning;                     // guarded
    std::shared_ptr<KvxPrinter> m_arrived;  // guarded: handed over, not yet taken by the worker
    quint64 m_wakeups = 0;                 // guarded: counts notify() calls

    // The worker's own:
    std::optional<KvxFirmwareUpdate::Package> m_package;  // what the update sends, as checked at its start
    std::chrono::steady_clock::time_point m_stageDeadline;
    bool m_polledInStage = false;

    WorkerThread m_worker;
};
