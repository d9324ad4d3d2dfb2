#include "printers/update/KvxUpdateOperation.h"

#include "diagnostics/LogLine.h"
#include "platform/app/MainQueue.h"
#include "printers/update/KvxUpdateOperations.h"
#include "printers/device/KvxPrinter.h"

#include <QCoreApplication>

namespace {

struct StageNames {
    KvxUpdateStage stage;
    const char *text;
    const char *journal;
    int step;
};

// The stage names people see in the update's progress (the log keeps the English); the journal's
// names are machine words and stay as they are.
constexpr StageNames kStages[] = {
    //: a stage of the firmware update, shown in its progress
    {KvxUpdateStage::CheckingPackage, QT_TRANSLATE_NOOP("KvxUpdateOperation", "checking the package"), "checking-package", 1},
    //: a stage of the firmware update: the printer must report its status Idle
    {KvxUpdateStage::WaitingForIdle, QT_TRANSLATE_NOOP("KvxUpdateOperation", "waiting for Idle"), "waiting-for-idle", 1},
    //: a stage of the firmware update, shown in its progress
    {KvxUpdateStage::EnteringUpdateMode, QT_TRANSLATE_NOOP("KvxUpdateOperation", "entering update mode"), "entering-update-mode", 1},
    //: a stage of the firmware update: the printer restarts into its firmware loader
    {KvxUpdateStage::WaitingForLoader, QT_TRANSLATE_NOOP("KvxUpdateOperation", "waiting for the loader"), "waiting-for-loader", 2},
    //: a stage of the firmware update, shown in its progress
    {KvxUpdateStage::SendingImage, QT_TRANSLATE_NOOP("KvxUpdateOperation", "uploading firmware"), "sending-image", 2},
    //: a stage of the firmware update, shown in its progress
    {KvxUpdateStage::WaitingForRestart, QT_TRANSLATE_NOOP("KvxUpdateOperation", "waiting for the restart"), "waiting-for-restart", 2},
    //: a stage of the firmware update, shown in its progress
    {KvxUpdateStage::WritingColorTables, QT_TRANSLATE_NOOP("KvxUpdateOperation", "updating color tables"), "writing-color-tables", 3},
    //: a stage of the firmware update: the printer's answers are checked
    {KvxUpdateStage::Confirming, QT_TRANSLATE_NOOP("KvxUpdateOperation", "confirming"), "confirming", 3},
    //: the firmware update's last stage when it ended well
    {KvxUpdateStage::Succeeded, QT_TRANSLATE_NOOP("KvxUpdateOperation", "succeeded"), "succeeded", 3},
    //: the firmware update's last stage when it ended badly
    {KvxUpdateStage::Failed, QT_TRANSLATE_NOOP("KvxUpdateOperation", "failed"), "failed", 3},
};

const StageNames &namesOf(KvxUpdateStage stage)
{
    for (const StageNames &names : kStages)
        if (names.stage == stage)
            return names;
    return kStages[0];
}

}  // namespace

QString KvxUpdateOperation::stageName(KvxUpdateStage stage)
{
    return tr(namesOf(stage).text);
}

QString KvxUpdateOperation::stageLogName(KvxUpdateStage stage)
{
    return QString::fromLatin1(namesOf(stage).text);
}

int KvxUpdateOperation::stepOf(KvxUpdateStage stage)
{
    return namesOf(stage).step;
}

QString KvxUpdateOperation::stageJournalName(KvxUpdateStage stage)
{
    return QString::fromLatin1(namesOf(stage).journal);
}

std::optional<KvxUpdateStage> KvxUpdateOperation::stageFromJournalName(const QString &name)
{
    for (const StageNames &names : kStages)
        if (name == QLatin1String(names.journal))
            return names.stage;
    return std::nullopt;
}

KvxUpdateOperation::KvxUpdateOperation(KvxUpdateOperations *owner, const QString &key, Origin origin,
                                       const KvxFirmwareUpdate::Bounds &bounds, const QString &previousFirmwareVersion)
    : m_owner(owner)
    , m_key(key)
    , m_origin(origin)
    , m_bounds(bounds)
    , m_startTime(QDateTime::currentDateTimeUtc())
    , m_previousFirmwareVersion(previousFirmwareVersion.isEmpty() ? QStringLiteral("unknown") : previousFirmwareVersion)
{
    qRegisterMetaType<KvxUpdateProgress>();
    m_elapsed.start();
    m_progress.cancellable = true;
}

KvxUpdateOperation::~KvxUpdateOperation()
{
    abandon();
    join();
}

KvxUpdateProgress KvxUpdateOperation::progress() const
{
    std::lock_guard lock(m_mutex);
    KvxUpdateProgress progress = m_progress;
    progress.elapsedMs = m_elapsed.elapsed();
    return progress;
}

KvxUpdateStage KvxUpdateOperation::stage() const
{
    std::lock_guard lock(m_mutex);
    return m_progress.stage;
}

bool KvxUpdateOperation::isFinished() const
{
    std::lock_guard lock(m_mutex);
    return m_finished || m_abandoned;
}

bool KvxUpdateOperation::succeeded() const
{
    std::lock_guard lock(m_mutex);
    return m_succeeded;
}

bool KvxUpdateOperation::wasAbandoned() const
{
    std::lock_guard lock(m_mutex);
    return m_abandoned;
}

bool KvxUpdateOperation::wasCancelled() const
{
    std::lock_guard lock(m_mutex);
    return m_cancelled;
}

QString KvxUpdateOperation::failureReason() const
{
    std::lock_guard lock(m_mutex);
    return m_failureReason;
}

QString KvxUpdateOperation::resultMessage() const
{
    std::lock_guard lock(m_mutex);
    return m_resultMessage;
}

QString KvxUpdateOperation::resultInformative() const
{
    std::lock_guard lock(m_mutex);
    return m_resultInformative;
}

QStringList KvxUpdateOperation::resultButtons() const
{
    std::lock_guard lock(m_mutex);
    return m_resultButtons;
}

QString KvxUpdateOperation::warning() const
{
    std::lock_guard lock(m_mutex);
    return m_warning;
}

bool KvxUpdateOperation::isRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

// ---- cancelling ----

bool KvxUpdateOperation::canCancel() const
{
    std::lock_guard lock(m_mutex);
    return !m_finished && !m_abandoned && m_progress.cancellable;
}

bool KvxUpdateOperation::cancel()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_finished || m_abandoned || !m_progress.cancellable)
            return false;
        m_cancelRequested = true;
        ++m_wakeups;
    }
    m_changed.notify_all();
    return true;
}

QString KvxUpdateOperation::cancelRefusal()
{
    return tr("The update can no longer be stopped: the printer has been told to update, and stopping "
              "now could leave it unusable. Keep it connected and powered until the update ends.");
}

// ---- progress ----

void KvxUpdateOperation::enterStage(KvxUpdateStage stage, const UserText &message)
{
    bool changed;
    {
        std::lock_guard lock(m_mutex);
        if (m_finished || m_abandoned)
            return;
        changed = m_progress.stage != stage;
        m_progress.stage = stage;
        m_progress.step = stepOf(stage);
        if (changed) {
            m_progress.bytesSent = 0;
            m_progress.bytesTotal = 0;
        }
        if (!message.isNull()) {
            m_progress.message = message.shown;
            m_progress.messageEnglish = message.english;
        }
        m_progress.cancellable = UpdateStateMachine::canCancel(stage, m_anythingSent);
    }
    if (changed)
        logLine(LogLevel::Info, QStringLiteral("firmware update of ") + m_key + QStringLiteral(": stage ")
                                    + QString::number(stepOf(stage)) + QStringLiteral(" of 3, ") + stageLogName(stage));
    if (changed || !message.isNull())
        publish(false);
}

void KvxUpdateOperation::setTransfer(qint64 bytesSent, qint64 bytesTotal)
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

void KvxUpdateOperation::setMessage(const UserText &message)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_finished || m_abandoned)
            return;
        m_progress.message = message.shown;
        m_progress.messageEnglish = message.english;
    }
    publish(false);
}

void KvxUpdateOperation::publish(bool ended)
{
    const KvxUpdateProgress snapshot = progress();
    const bool ok = succeeded();
    if (!ended && !snapshot.message.isNull())
        m_owner->journalProgress(*this, snapshot);
    // Signals go out on the main thread, in the order the changes were made (one FIFO main queue).
    // The operation is always owned by a shared pointer; a weak one crosses threads safely.
    std::weak_ptr<KvxUpdateOperation> weak = weak_from_this();
    MainQueue::async([weak, snapshot, ended, ok] {
        const std::shared_ptr<KvxUpdateOperation> operation = weak.lock();
        if (!operation)
            return;
        emit operation->progressChanged(snapshot);
        if (ended)
            emit operation->finished(ok);
    });
}

// ---- waits ----

bool KvxUpdateOperation::waitFor(const std::function<bool()> &condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_abandoned)
            return false;
        const quint64 seen = m_wakeups;
        lock.unlock();
        const bool holds = condition();
        lock.lock();
        if (holds)
            return !m_abandoned;
        if (m_wakeups == seen
            && !m_changed.wait_until(lock, deadline, [&] { return m_abandoned || m_wakeups != seen; }))
            return false;
    }
}

void KvxUpdateOperation::notify()
{
    {
        std::lock_guard lock(m_mutex);
        ++m_wakeups;
    }
    m_changed.notify_all();
}

// ---- lifecycle ----

void KvxUpdateOperation::start(const std::shared_ptr<KvxPrinter> &printer)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_running || m_worker.joinable())
            return;
        m_running = true;
    }
    // The worker holds the operation only weakly: the owner's reference decides its life, and its
    // destruction joins the worker.
    std::weak_ptr<KvxUpdateOperation> weak = weak_from_this();
    // A worker thread of the program's own (small stack, kept for reuse), as the printers' queues.
    m_worker = WorkerThread([this, weak, printer] {
        // Held to the end of the thread's work: the flags below belong to this object.
        const std::shared_ptr<KvxUpdateOperation> operation = weak.lock();
        if (!operation)
            return;
        run(printer);
        bool abandoned;
        {
            std::lock_guard lock(m_mutex);
            m_running = false;
            abandoned = m_abandoned && !m_finished;
        }
        m_changed.notify_all();
        if (abandoned) {
            MainQueue::async([weak] {
                if (const std::shared_ptr<KvxUpdateOperation> operation = weak.lock())
                    emit operation->finished(false);
            });
        }
    });
}

void KvxUpdateOperation::printerArrived(const std::shared_ptr<KvxPrinter> &printer)
{
    {
        std::lock_guard lock(m_mutex);
        m_arrived = printer;
        ++m_wakeups;
    }
    m_changed.notify_all();
}

std::shared_ptr<KvxPrinter> KvxUpdateOperation::takeArrival(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, timeout, [this] { return m_abandoned || m_arrived != nullptr; });
    if (m_abandoned)
        return nullptr;
    return std::exchange(m_arrived, nullptr);
}

void KvxUpdateOperation::abandon()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_finished || m_abandoned || !m_running)
            return;
        m_abandoned = true;
        m_arrived.reset();
    }
    logLine(LogLevel::Info, QStringLiteral("firmware update of ") + m_key + QStringLiteral(" left at ")
                                + stageLogName(stage()) + QStringLiteral("; it can be resumed"));
    m_changed.notify_all();
}

void KvxUpdateOperation::join()
{
    if (!m_worker.joinable())
        return;
    if (m_worker.isCurrentThread())
        m_worker.detach();
    else
        m_worker.join();
}

// ---- the course of the update (worker thread) ----

// While the worker drives a printer object, the object knows it: its verbs take the update's bounds
// from it, stop once it is abandoned and wake its waits; and it counts as running an update.
class KvxUpdateOperation::PrinterBinding {
public:
    PrinterBinding(KvxPrinter *printer, const std::shared_ptr<KvxUpdateOperation> &operation)
        : m_printer(printer)
    {
        if (m_printer)
            m_printer->bindUpdateOperation(operation);
    }
    ~PrinterBinding()
    {
        if (m_printer)
            m_printer->bindUpdateOperation(nullptr);
    }
    PrinterBinding(const PrinterBinding &) = delete;
    PrinterBinding &operator=(const PrinterBinding &) = delete;

private:
    KvxPrinter *const m_printer;
};

void KvxUpdateOperation::run(std::shared_ptr<KvxPrinter> printer)
{
    const std::shared_ptr<KvxUpdateOperation> self = shared_from_this();
    auto binding = std::make_unique<PrinterBinding>(printer.get(), self);
    UpdateFacts facts;
    facts.previousFirmwareVersion = m_previousFirmwareVersion;
    if (m_origin == Origin::Confirmed) {
        printer->readUpdateFacts(facts);
    } else if (!planOwnResume(*printer, facts)) {
        return;
    }
    QString journalProblem;
    bool journalHeldElsewhere = false;
    if (!m_owner->journal().checkWritable(&journalProblem, &journalHeldElsewhere)) {
        UpdateStep step;
        step.stage = KvxUpdateStage::Failed;
        step.result = UpdateResult::Failed;
        step.message = journalHeldElsewhere
            ? UserText::translated("KvxUpdateOperation",
                                   QT_TRANSLATE_NOOP("KvxUpdateOperation",
                                                     "Another program's firmware update is writing the update "
                                                     "journal (%1). Nothing was sent; try again when that update "
                                                     "has ended."))
                  .arg(journalProblem)
            : UserText::translated("KvxUpdateOperation",
                                   QT_TRANSLATE_NOOP("KvxUpdateOperation",
                                                     "The update cannot be recorded, so it could not be "
                                                     "resumed if it were cut short (%1). Nothing was sent; "
                                                     "make the directory writable and try again."))
                  .arg(journalProblem);
        end(step, facts, printer.get());
        return;
    }

    KvxUpdateStage stage = KvxUpdateStage::CheckingPackage;
    UpdateEvent event = UpdateEvent::Started;
    for (;;) {
        if (wasAbandoned())
            return;  // the printer is left as it is; the journal keeps the update
        UpdateStep step = UpdateStateMachine::next(stage, event, facts);
        // A cancel accepted while the step was decided still holds: nothing is sent after it.
        if (sendsToThePrinter(step.action) && !beginSending())
            step = UpdateStateMachine::next(stage, UpdateEvent::Cancelled, facts);
        for (const QString &line : step.logLines)
            logLine(LogLevel::Info, line);
        if (step.ended()) {
            end(step, facts, printer.get());
            return;
        }
        if (step.stage != stage)
            m_polledInStage = false;
        stage = step.stage;
        enterStage(stage, step.message);
        const std::shared_ptr<KvxPrinter> before = printer;
        event = perform(step.action, printer, facts);
        if (printer != before) {
            binding.reset();
            binding = std::make_unique<PrinterBinding>(printer.get(), self);
        }
    }
}

bool KvxUpdateOperation::planOwnResume(KvxPrinter &printer, UpdateFacts &facts)
{
    // What the printer says decides, never what was stored before it restarted.
    if (!printer.probeAtInit(facts)) {
        logLine(LogLevel::Info, QStringLiteral("firmware update of ") + m_key
                                    + QStringLiteral(" not resumed: the printer left before it answered"));
        UpdateStep step;
        step.stage = KvxUpdateStage::Failed;
        step.journal = JournalAfterEnd::KeepAndResumeOnArrival;
        step.message = UserText::translated(
            "KvxUpdateOperation", QT_TRANSLATE_NOOP("KvxUpdateOperation", "the printer left before it answered"));
        end(step, facts, &printer);
        return false;
    }
    if (m_origin != Origin::ResumedOnArrival)
        return true;  // a person's resume was planned and confirmed before it began
    const std::optional<UpdateStateMachine::ResumeIdentity> recorded = m_owner->journalResumeIdentity(m_key);
    const std::optional<KvxFirmwareUpdate::Package> package = printer.updatePackage();
    UpdateStateMachine::ResumeIdentity now = m_owner->resumeIdentityOf(printer, package);
    const UpdateStateMachine::ResumePlan plan =
        UpdateStateMachine::planResume(recorded ? &*recorded : nullptr, now, facts);
    if (plan.kind == UpdateStateMachine::ResumePlan::Kind::Resume)
        return true;
    // Back on its old firmware, or not the printer or package the update began with: nothing goes
    // on by itself. The journal keeps the update for a person to decide.
    UpdateStep step;
    step.stage = KvxUpdateStage::Failed;
    step.journal = JournalAfterEnd::Keep;
    step.message = plan.kind == UpdateStateMachine::ResumePlan::Kind::StartOver
        ? UserText::translated("KvxUpdateOperation",
                               QT_TRANSLATE_NOOP("KvxUpdateOperation",
                                                 "the printer came back on its old firmware %1; the update starts "
                                                 "again only when a person confirms it"))
              .arg(facts.firmwareVersion)
        : plan.reason;
    logLine(LogLevel::Info,
            QStringLiteral("firmware update of ") + m_key + QStringLiteral(" not resumed: ") + step.message.english);
    end(step, facts, &printer);
    return false;
}

UpdateEvent KvxUpdateOperation::perform(UpdateAction action, std::shared_ptr<KvxPrinter> &printer,
                                        UpdateFacts &facts)
{
    facts.writeFailed = false;
    facts.failure = UserText();
    facts.packageFailure = false;
    switch (action) {
    case UpdateAction::CheckPackage: {
        m_package = printer->updatePackage();
        if (m_package)
            m_owner->packageTaken(*this, *m_package);
        facts.packageUsable = m_package.has_value();
        facts.packageVersion = m_package ? m_package->firmwareVersion : QString();
        facts.packageTableVersion = m_package ? m_package->tableVersion : QString();
        return UpdateEvent::PackageChecked;
    }
    case UpdateAction::PollStatus:
        return pollStatus(*printer, facts);
    case UpdateAction::PrepareUpdateMode:
        printer->prepareUpdateMode();
        return UpdateEvent::Prepared;
    case UpdateAction::EnterUpdateMode:
        return printer->enterUpdateMode(facts);
    case UpdateAction::AwaitPrinter:
        return awaitPrinter(printer, facts);
    case UpdateAction::SendImage: {
        if (const std::optional<UpdateEvent> refused = recheckPackage(*printer, facts, false))
            return *refused;
        return printer->uploadFirmware(*m_package, facts);
    }
    case UpdateAction::WriteColorTables: {
        if (const std::optional<UpdateEvent> refused = recheckPackage(*printer, facts, true))
            return *refused;
        return printer->updateColorTables(*m_package, facts);
    }
    case UpdateAction::ReadTableVersion:
        return printer->readColorTableVersion(facts);
    case UpdateAction::ReEnumerate:
    case UpdateAction::None:
        break;
    }
    return UpdateEvent::TimedOut;
}

UpdateEvent KvxUpdateOperation::pollStatus(KvxPrinter &printer, UpdateFacts &facts)
{
    const auto now = std::chrono::steady_clock::now();
    if (!m_polledInStage) {
        // The first poll of a stage: its bound starts now, and the printer must be open for it.
        m_polledInStage = true;
        m_stageDeadline = now + m_bounds.statusWait;
        if (!printer.openForUpdate()) {
            if (printer.hasLeftBus())
                return UpdateEvent::PrinterLeft;
            facts.failure = UserText::translated(
                "KvxUpdateOperation",
                QT_TRANSLATE_NOOP("KvxUpdateOperation", "The printer could not be opened; nothing was sent."));
            return UpdateEvent::Unreachable;
        }
        printer.setUpdateInProgress(true);
    } else {
        if (now + m_bounds.pollInterval > m_stageDeadline)
            return UpdateEvent::TimedOut;
        // The next refresh comes after the poll interval, or at once when the printer leaves, the
        // update is cancelled or abandoned.
        waitFor([&] { return printer.hasLeftBus() || cancelRequested(); }, m_bounds.pollInterval);
    }
    if (cancelRequested()) {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
        m_progress.cancellable = false;
        return UpdateEvent::Cancelled;
    }
    if (printer.hasLeftBus())
        return UpdateEvent::PrinterLeft;
    return printer.waitForPrinterStatusCode(QStringLiteral("00000"), facts);
}

UpdateEvent KvxUpdateOperation::awaitPrinter(std::shared_ptr<KvxPrinter> &printer, UpdateFacts &facts)
{
    const std::shared_ptr<KvxPrinter> next = takeArrival(m_bounds.restart);
    if (!next)
        return UpdateEvent::TimedOut;
    printer = next;
    // The object is new: only what it answers counts.
    facts.mode = PrinterMode::Unknown;
    facts.idle = false;
    facts.firmwareVersion.clear();
    facts.colorTableVersion.clear();
    facts.unanswered = UnansweredQuery::None;
    facts.heldElsewhere = false;
    const PrinterBinding binding(printer.get(), shared_from_this());
    if (!printer->probeAtInit(facts))
        return UpdateEvent::PrinterLeft;
    return UpdateEvent::PrinterArrived;
}

std::optional<UpdateEvent> KvxUpdateOperation::recheckPackage(KvxPrinter &printer, UpdateFacts &facts,
                                                              bool forTables)
{
    // What goes to the printer is what was checked when the update began: a package replaced on disk
    // meanwhile would send firmware and tables that do not belong together.
    const std::optional<KvxFirmwareUpdate::Package> now = printer.updatePackage();
    if (!now) {
        facts.packageFailure = true;
        facts.failure = forTables
            ? UserText::translated("KvxUpdateOperation",
                                   QT_TRANSLATE_NOOP("KvxUpdateOperation", "The color tables of the package are missing."))
            : UserText::translated("KvxUpdateOperation",
                                   QT_TRANSLATE_NOOP("KvxUpdateOperation", "there is a problem with the firmware files"));
        return UpdateEvent::NotSent;
    }
    if (!m_package || now->digest != m_package->digest) {
        //: no firmware package
        const UserText none = UserText::translated("KvxUpdateOperation", QT_TRANSLATE_NOOP("KvxUpdateOperation", "none"));
        facts.failure = UserText::translated("KvxUpdateOperation",
                                             QT_TRANSLATE_NOOP("KvxUpdateOperation",
                                                               "The firmware package changed while the update ran "
                                                               "(it began with %1, it is now %2). Put back the package "
                                                               "it began with and resume the update."))
                            .arg(m_package ? UserText::verbatim(m_package->firmwareVersion) : none,
                                 UserText::verbatim(now->firmwareVersion));
        return UpdateEvent::NotSent;
    }
    return std::nullopt;
}

bool KvxUpdateOperation::cancelRequested() const
{
    std::lock_guard lock(m_mutex);
    return m_cancelRequested;
}

bool KvxUpdateOperation::sendsToThePrinter(UpdateAction action)
{
    return action == UpdateAction::PrepareUpdateMode || action == UpdateAction::EnterUpdateMode
        || action == UpdateAction::SendImage || action == UpdateAction::WriteColorTables;
}

bool KvxUpdateOperation::beginSending()
{
    // Under the lock that cancel() takes: a cancel is either seen here or refused afterwards.
    std::lock_guard lock(m_mutex);
    if (m_cancelRequested) {
        m_cancelled = true;
        m_progress.cancellable = false;
        return false;
    }
    m_anythingSent = true;
    m_progress.cancellable = false;
    return true;
}

void KvxUpdateOperation::end(const UpdateStep &step, const UpdateFacts &facts, KvxPrinter *printer)
{
    namespace U = KvxFirmwareUpdate;
    const QString previous = facts.previousFirmwareVersion;
    const QString current = facts.firmwareVersion.isNull() ? QStringLiteral("(null)") : facts.firmwareVersion;
    QString message;
    QString informative;
    QStringList buttons;
    switch (step.result) {
    case UpdateResult::Succeeded:
        message = U::shown(U::kSuccessMessage);
        // A printer already on the package's firmware got its color tables only.
        informative = previous == current
            ? tr("The color tables were written; the firmware was already %1.").arg(current)
            : tr("Firmware version updated from %1 to %2").arg(previous, current);
        //: the button that closes the sheet of a firmware update that ended well
        buttons = {tr("Finish")};
        break;
    case UpdateResult::TablesFailed:
        message = U::shown(U::kFailureMessage);
        informative = tr("Previous firmware version: %1 current version: %2").arg(previous, current);
        //: the button that closes the sheet of a firmware update that failed
        buttons = {tr("Ok")};
        break;
    case UpdateResult::Failed:
        message = U::shown(U::kFailureMessage);
        informative = step.message.shown;
        //: the button that closes the sheet of a firmware update that failed
        buttons = {tr("Ok")};
        break;
    case UpdateResult::FileCorruption:
        message = U::shown(U::kCorruptionMessage);
        informative = U::shown(U::kCorruptionInformative);
        //: the button that closes the sheet of a firmware package that cannot be used
        buttons = {tr("OK")};
        break;
    case UpdateResult::None:
        break;
    }
    if (printer) {
        printer->finishFirmwareUpdate();
        if (step.action == UpdateAction::ReEnumerate)
            printer->reEnumerateUSBDevice();
    }
    KvxUpdateStage failedIn;
    const bool ok = step.stage == KvxUpdateStage::Succeeded;
    {
        std::lock_guard lock(m_mutex);
        if (m_finished || m_abandoned)
            return;
        m_finished = true;
        m_succeeded = ok;
        failedIn = m_progress.stage;
        m_resultMessage = message;
        m_resultInformative = informative;
        m_resultButtons = buttons;
        m_warning = step.warning.shown;
        m_progress.cancellable = false;
        if (ok) {
            m_progress.message = informative;
            m_progress.messageEnglish = previous == current
                ? QStringLiteral("The color tables were written; the firmware was already %1.").arg(current)
                : QStringLiteral("Firmware version updated from %1 to %2").arg(previous, current);
        } else {
            //: a stage of the firmware update and why the update ended in it
            m_failureReason = tr("%1: %2").arg(stageName(failedIn), step.message.shown);
            m_progress.message = m_failureReason;
            m_progress.messageEnglish = stageLogName(failedIn) + QStringLiteral(": ") + step.message.english;
        }
        m_progress.stage = step.stage;
    }
    if (!ok)
        logLine(LogLevel::Info, QStringLiteral("firmware update of ") + m_key + QStringLiteral(" failed while ")
                                    + stageLogName(failedIn) + QStringLiteral(": ") + step.message.english);
    m_owner->operationEnded(*this, step.journal);
    m_changed.notify_all();
    publish(true);
}
