/*
 * Runs one update operation: a table of stage names, state shared across threads under one mutex,
 * progress sent to the main thread, bounded waits driven by a wakeup counter, and the worker
 * thread's lifecycle. Stage code on the worker calls setStage, setTransfer and setMessage, then
 * succeed or fail. Each change is journaled through the owner and queued as progressChanged on the
 * main queue. Once the operation is finished or abandoned, every setter returns early, so nothing
 * later can overwrite the result. Destruction abandons the operation and then joins the worker.
 */
#include "printers/KVXUpdateOperation.h"

#include "diagnostics/LogLine.h"
#include "platform/app/MainQueue.h"
#include "printers/KVXUpdateOperations.h"
#include "printers/PXUSBPrinterKVX.h"

#include <QPointer>

namespace {

// Each stage's text for people, its name in the journal, and its step of 3. stageFromJournalName
// matches the journal names, so renaming one leaves journal entries already written under the old
// name unmatched.
struct StageNames {
    KVXUpdateStage stage;
    const char *text;
    const char *journal;
    int step;
};

constexpr StageNames kStages[] = {
    {KVXUpdateStage::CheckingPackage, "checking the package", "checking-package", 1},
    {KVXUpdateStage::WaitingForIdle, "waiting for Idle", "waiting-for-idle", 1},
    {KVXUpdateStage::EnteringUpdateMode, "entering update mode", "entering-update-mode", 1},
    {KVXUpdateStage::WaitingForLoader, "waiting for the loader", "waiting-for-loader", 2},
    {KVXUpdateStage::SendingImage, "uploading firmware", "sending-image", 2},
    {KVXUpdateStage::WaitingForRestart, "waiting for the restart", "waiting-for-restart", 2},
    {KVXUpdateStage::WritingColorTables, "updating color tables", "writing-color-tables", 3},
    {KVXUpdateStage::Confirming, "confirming", "confirming", 3},
    {KVXUpdateStage::Succeeded, "succeeded", "succeeded", 3},
    {KVXUpdateStage::Failed, "failed", "failed", 3},
};

// A linear search over the table. A stage not in the table falls back to the first entry, which
// has CheckingPackage's names and step 1.
const StageNames &namesOf(KVXUpdateStage stage)
{
    for (const StageNames &names : kStages)
        if (names.stage == stage)
            return names;
    return kStages[0];
}

}  // namespace

QString KVXUpdateOperation::stageName(KVXUpdateStage stage)
{
    return QString::fromLatin1(namesOf(stage).text);
}

int KVXUpdateOperation::stepOf(KVXUpdateStage stage)
{
    return namesOf(stage).step;
}

QString KVXUpdateOperation::stageJournalName(KVXUpdateStage stage)
{
    return QString::fromLatin1(namesOf(stage).journal);
}

std::optional<KVXUpdateStage> KVXUpdateOperation::stageFromJournalName(const QString &name)
{
    for (const StageNames &names : kStages)
        if (name == QLatin1String(names.journal))
            return names.stage;
    return std::nullopt;
}

KVXUpdateOperation::KVXUpdateOperation(KVXUpdateOperations *owner, const QString &key, Origin origin,
                                       const KVXFirmwareUpdate::Bounds &bounds)
    : m_owner(owner), m_key(key), m_origin(origin), m_bounds(bounds), m_startTime(QDateTime::currentDateTimeUtc())
{
    // Registering the type lets KVXUpdateProgress travel through queued signal connections. The
    // timer starts here, so elapsedMs counts from construction, not from start().
    qRegisterMetaType<KVXUpdateProgress>();
    m_elapsed.start();
}

KVXUpdateOperation::~KVXUpdateOperation()
{
    // abandon() must come before join(). It sets m_abandoned and wakes the waits, so a worker
    // blocked in waitFor or waitForArrival returns and the join does not sit out a whole bound.
    abandon();
    join();
}

KVXUpdateProgress KVXUpdateOperation::progress() const
{
    std::lock_guard lock(m_mutex);
    KVXUpdateProgress progress = m_progress;
    // elapsedMs is filled in at read time, not stored, so each snapshot carries the time of its
    // own read.
    progress.elapsedMs = m_elapsed.elapsed();
    return progress;
}

KVXUpdateStage KVXUpdateOperation::stage() const
{
    std::lock_guard lock(m_mutex);
    return m_progress.stage;
}

bool KVXUpdateOperation::isFinished() const
{
    std::lock_guard lock(m_mutex);
    // An abandoned operation counts as finished even while its worker still runs; isRunning tells
    // the two apart.
    return m_finished || m_abandoned;
}

bool KVXUpdateOperation::succeeded() const
{
    std::lock_guard lock(m_mutex);
    return m_succeeded;
}

bool KVXUpdateOperation::wasAbandoned() const
{
    std::lock_guard lock(m_mutex);
    return m_abandoned;
}

QString KVXUpdateOperation::failureReason() const
{
    std::lock_guard lock(m_mutex);
    return m_failureReason;
}

QString KVXUpdateOperation::resultMessage() const
{
    std::lock_guard lock(m_mutex);
    return m_resultMessage;
}

QString KVXUpdateOperation::resultInformative() const
{
    std::lock_guard lock(m_mutex);
    return m_resultInformative;
}

bool KVXUpdateOperation::isRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

// ---- progress ----

void KVXUpdateOperation::setStage(KVXUpdateStage stage, const QString &message)
{
    {
        std::lock_guard lock(m_mutex);
        // Stage changes are ignored once the operation has ended, so a late setStage from the
        // worker cannot undo Succeeded or Failed.
        if (m_finished || m_abandoned)
            return;
        m_progress.stage = stage;
        m_progress.step = stepOf(stage);
        // Transfer counts belong to a stage, so entering any stage resets them to 0. A null
        // message keeps the previous one.
        m_progress.bytesSent = 0;
        m_progress.bytesTotal = 0;
        if (!message.isNull())
            m_progress.message = message;
    }
    // A stage entered again (an image sent once more) is announced again.
    logLine(LogLevel::Info, QStringLiteral("firmware update of ") + m_key + QStringLiteral(": stage ")
                                + QString::number(stepOf(stage)) + QStringLiteral(" of 3, ") + stageName(stage));
    publish(false);
}

void KVXUpdateOperation::setTransfer(qint64 bytesSent, qint64 bytesTotal)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_finished || m_abandoned)
            return;
        m_progress.bytesSent = bytesSent;
        m_progress.bytesTotal = bytesTotal;
    }
    publish(false);
}

void KVXUpdateOperation::setMessage(const QString &message)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_finished || m_abandoned)
            return;
        m_progress.message = message;
    }
    publish(false);
}

void KVXUpdateOperation::succeed(const QString &resultMessage, const QString &resultInformative)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_finished || m_abandoned)
            return;
        m_finished = true;
        m_succeeded = true;
        m_resultMessage = resultMessage;
        m_resultInformative = resultInformative;
        m_progress.stage = KVXUpdateStage::Succeeded;
        m_progress.message = resultInformative;
    }
    // With false, journalEnded removes the journal entry. It runs after the mutex is released, as
    // do notify_all and publish.
    m_owner->journalEnded(*this, false);
    m_changed.notify_all();
    publish(true);
}

void KVXUpdateOperation::fail(const QString &reason, bool keepJournal, const QString &resultMessage,
                              const QString &resultInformative)
{
    KVXUpdateStage failedIn;
    {
        std::lock_guard lock(m_mutex);
        if (m_finished || m_abandoned)
            return;
        m_finished = true;
        failedIn = m_progress.stage;
        // The stage is taken before it becomes Failed. For example, failing in SendingImage with
        // "no answer" gives "uploading firmware: no answer".
        m_failureReason = stageName(failedIn) + QStringLiteral(": ") + reason;
        m_resultMessage = resultMessage;
        m_resultInformative = resultInformative;
        m_progress.message = m_failureReason;
        m_progress.stage = KVXUpdateStage::Failed;
    }
    logLine(LogLevel::Info, QStringLiteral("firmware update of ") + m_key + QStringLiteral(" failed while ")
                                + stageName(failedIn) + QStringLiteral(": ") + reason);
    m_owner->journalEnded(*this, keepJournal);
    m_changed.notify_all();
    publish(true);
}

void KVXUpdateOperation::publish(bool ended)
{
    // progress() and succeeded() each lock the mutex themselves, so publish must be called without
    // m_mutex held.
    const KVXUpdateProgress snapshot = progress();
    const bool ok = succeeded();
    // Only snapshots that are not final and carry a non-null message are journaled; the end of the
    // operation goes through journalEnded instead.
    if (!ended && !snapshot.message.isNull())
        m_owner->journalProgress(*this, snapshot);
    // Signals go out on the main thread, in the order the changes were made (one FIFO main queue).
    // The operation is always owned by a shared pointer; a weak one crosses threads safely.
    std::weak_ptr<KVXUpdateOperation> weak = weak_from_this();
    // The snapshot is captured by value, so each signal reports the state at publish time even if
    // later changes land before the main queue runs it. If the operation was destroyed by then,
    // nothing is emitted.
    MainQueue::async([weak, snapshot, ended, ok] {
        const std::shared_ptr<KVXUpdateOperation> operation = weak.lock();
        if (!operation)
            return;
        emit operation->progressChanged(snapshot);
        if (ended)
            emit operation->finished(ok);
    });
}

// ---- waits ----

bool KVXUpdateOperation::waitFor(const std::function<bool()> &condition, std::chrono::milliseconds timeout)
{
    // The deadline is fixed once, so repeated wakeups never stretch the whole wait past timeout.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_abandoned)
            return false;
        // The count is read before the condition runs with the mutex released. If notify() comes
        // while the condition runs, the count differs and the loop looks again instead of
        // sleeping, so that notification is not lost.
        const quint64 seen = m_wakeups;
        lock.unlock();
        const bool holds = condition();
        lock.lock();
        // A condition that holds still reports false if the operation was abandoned in the
        // meantime.
        if (holds)
            return !m_abandoned;
        // wait_until returns false only when the deadline passed with no abandon and no new
        // wakeup; the condition's last value, false, is then returned.
        if (m_wakeups == seen
            && !m_changed.wait_until(lock, deadline, [&] { return m_abandoned || m_wakeups != seen; }))
            return false;
    }
}

void KVXUpdateOperation::notify()
{
    {
        std::lock_guard lock(m_mutex);
        ++m_wakeups;
    }
    m_changed.notify_all();
}

// ---- lifecycle ----

void KVXUpdateOperation::start(std::function<void(const std::shared_ptr<KVXUpdateOperation> &)> job,
                               const std::shared_ptr<KVXUpdateOperation> &self)
{
    {
        std::lock_guard lock(m_mutex);
        // Refuses a second start, both while the worker runs and after it ended without being
        // joined, so each operation runs at most one job.
        if (m_running || m_worker.joinable())
            return;
        m_running = true;
    }
    // The worker holds the operation only weakly: the owner's reference decides its life, and its
    // destruction joins the worker.
    std::weak_ptr<KVXUpdateOperation> weak = self;
    // The thread captures this alongside the weak pointer; this is used only after the lock
    // succeeds, while the locked operation keeps the object alive.
    m_worker = std::thread([this, weak, job = std::move(job)] {
        // Held to the end of the thread's work: the flags below belong to this object.
        const std::shared_ptr<KVXUpdateOperation> operation = weak.lock();
        if (!operation)
            return;
        job(operation);
        bool abandoned;
        {
            std::lock_guard lock(m_mutex);
            m_running = false;
            // finished(false) is emitted here only for an abandon that came before succeed or
            // fail, since those publish their own finished signal.
            abandoned = m_abandoned && !m_finished;
        }
        m_changed.notify_all();
        if (abandoned) {
            MainQueue::async([weak] {
                if (const std::shared_ptr<KVXUpdateOperation> operation = weak.lock())
                    emit operation->finished(false);
            });
        }
    });
}

void KVXUpdateOperation::printerArrived(const std::shared_ptr<PXUSBPrinterKVX> &printer)
{
    {
        std::lock_guard lock(m_mutex);
        // A newer arrival replaces one the worker has not taken yet; raising the counter also
        // makes a pending waitFor look at its condition again.
        m_arrived = printer;
        ++m_wakeups;
    }
    m_changed.notify_all();
}

std::shared_ptr<PXUSBPrinterKVX> KVXUpdateOperation::waitForArrival(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // Returns as soon as a printer is handed over or the operation is abandoned. On timeout the
    // slot is still null and null is returned. std::exchange clears the slot, so each arrival is
    // taken once.
    m_changed.wait_for(lock, timeout, [this] { return m_abandoned || m_arrived != nullptr; });
    if (m_abandoned)
        return nullptr;
    return std::exchange(m_arrived, nullptr);
}

void KVXUpdateOperation::abandon()
{
    {
        std::lock_guard lock(m_mutex);
        // Only a running, unfinished operation can be abandoned; otherwise the call does nothing,
        // so the destructor may always call it.
        if (m_finished || m_abandoned || !m_running)
            return;
        m_abandoned = true;
        // A handed-over printer that was not yet taken is dropped, so the abandoned operation
        // holds no printer object.
        m_arrived.reset();
    }
    logLine(LogLevel::Info, QStringLiteral("firmware update of ") + m_key + QStringLiteral(" left at ")
                                + stageName(stage()) + QStringLiteral("; it can be resumed"));
    m_changed.notify_all();
}

void KVXUpdateOperation::join()
{
    // A thread cannot join itself. So when join runs on the worker, for instance when the worker's
    // own reference was the last one and the destructor ran there, the thread is detached instead.
    if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id())
        m_worker.join();
    else if (m_worker.joinable())
        m_worker.detach();
}
