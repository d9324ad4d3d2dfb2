/*
 * Keeps the update operations of this run, one per printer keyUSBdevice, with the identity each
 * journal entry is built from, both under m_mutex. begin and resume check that no unfinished
 * operation holds the key, make a new one that takes the current bounds, set aside the one it
 * replaces until its worker can be joined, and announce the start on the main thread.
 * printerArrived hands each new printer object to that key's running operation, or starts a resume
 * when operationEnded marked the key to resume on arrival. journalProgress writes the identity
 * plus the current stage at each change, and destruction abandons every operation and joins every
 * worker.
 */
#include "printers/update/KvxUpdateOperations.h"

#include "diagnostics/LogLine.h"
#include "diagnostics/VisibleText.h"
#include "platform/app/MainQueue.h"
#include "printers/package/KvxFirmwarePackage.h"
#include "printers/device/KvxModels.h"
#include "printers/device/KvxPrinter.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

using Stage = KvxUpdateStage;

// Looked up from the product ID in the current model table; resume shows an empty result as
// unknown.
QString modelNameOf(const KvxPrinter &printer)
{
    return KvxModels::current().modelForProductID(printer.productID());
}

bool inUpdateMode(const KvxPrinter &printer)
{
    // Update mode is recognised only by comparing the status text with the text that status code
    // FU00001 maps to.
    return printer.printerStatus() == statusTextForCode(QStringLiteral("FU00001"));
}

// A serial number the printer told (the placeholder of one that never did is not one).
QString toldSerialNumber(const KvxPrinter &printer)
{
    const QString serial = printer.printerSerialNumber();
    // The placeholder becomes empty, so journal entries and resume identities compare an untold
    // serial as empty (journalResumeIdentity maps it the same way).
    return serial == QLatin1String("NULL") ? QString() : serial;
}

}  // namespace

QString KvxInterruptedUpdate::text() const
{
    // The translated source takes the step as %1; textEnglish fills the same untranslated source
    // for the log.
    return QCoreApplication::translate("KvxUpdateOperations", textSource).arg(step);
}

QString KvxInterruptedUpdate::textEnglish() const
{
    return QString::fromUtf8(textSource).arg(step);
}

KvxUpdateOperations::KvxUpdateOperations(QObject *parent) : QObject(parent) {}

KvxUpdateOperations::~KvxUpdateOperations()
{
    // Abandoning first makes the workers stop waiting, so the joins below end. The joins run after
    // the lock is released, because journalProgress and operationEnded take the same mutex.
    abandonAll();
    QList<std::shared_ptr<KvxUpdateOperation>> all;
    {
        std::lock_guard lock(m_mutex);
        all = m_operations.values() + m_retired;
        m_operations.clear();
        m_retired.clear();
    }
    for (const auto &operation : std::as_const(all))
        operation->join();
}

KvxFirmwareUpdate::Bounds KvxUpdateOperations::bounds() const
{
    std::lock_guard lock(m_mutex);
    // Each operation takes its own copy of the bounds in beginWithPrevious, so setBounds changes
    // only operations begun afterwards.
    return m_bounds;
}

void KvxUpdateOperations::setBounds(const KvxFirmwareUpdate::Bounds &bounds)
{
    std::lock_guard lock(m_mutex);
    m_bounds = bounds;
}

std::shared_ptr<KvxUpdateOperation> KvxUpdateOperations::operationForKey(const QString &keyUSBdevice) const
{
    std::lock_guard lock(m_mutex);
    // An empty pointer for an unknown key. An entry stays after its operation ends until a later
    // begin replaces it, which is why callers also check isRunning and isFinished.
    return m_operations.value(keyUSBdevice);
}

std::shared_ptr<KvxUpdateOperation> KvxUpdateOperations::operationFor(const KvxPrinter &printer) const
{
    return operationForKey(printer.keyUSBdevice());
}

QList<std::shared_ptr<KvxUpdateOperation>> KvxUpdateOperations::runningOperations() const
{
    std::lock_guard lock(m_mutex);
    QList<std::shared_ptr<KvxUpdateOperation>> running;
    // Only current operations are counted; retired ones still ending are not.
    for (const auto &operation : m_operations)
        if (operation->isRunning())
            running << operation;
    return running;
}

int KvxUpdateOperations::runningCount() const
{
    return int(runningOperations().size());
}

std::shared_ptr<KvxUpdateOperation> KvxUpdateOperations::begin(const KvxPrinter &printer,
                                                               KvxUpdateOperation::Origin origin)
{
    QString previous;
    // A confirmed update records what the printer runs now. A resume may find the printer in its
    // loader, so it takes the version recorded for the key, then the journal's, and otherwise
    // passes on an empty one.
    if (origin == KvxUpdateOperation::Origin::Confirmed) {
        previous = printer.firmwareVersion();
    } else {
        std::lock_guard lock(m_mutex);
        previous = m_identities.value(printer.keyUSBdevice()).previousFirmwareVersion;
    }
    if (previous.isEmpty() && origin != KvxUpdateOperation::Origin::Confirmed) {
        if (const std::optional<KvxUpdateJournalEntry> entry = m_journal.entryForKey(printer.keyUSBdevice()))
            previous = entry->previousFirmwareVersion;
    }
    return beginWithPrevious(printer, origin, previous);
}

std::shared_ptr<KvxUpdateOperation> KvxUpdateOperations::beginWithPrevious(const KvxPrinter &printer,
                                                                           KvxUpdateOperation::Origin origin,
                                                                           const QString &previous)
{
    const QString key = printer.keyUSBdevice();
    KvxUpdateJournalEntry identity;
    identity.keyUSBdevice = key;
    identity.model = printer.model();
    identity.printerSerialNumber = toldSerialNumber(printer);
    identity.usbLocation = printer.idLocation();
    identity.packageVersion = printer.newFirmwareVersion();
    identity.previousFirmwareVersion = previous;
    std::shared_ptr<KvxUpdateOperation> operation;
    QList<std::shared_ptr<KvxUpdateOperation>> ended;
    {
        std::lock_guard lock(m_mutex);
        const std::shared_ptr<KvxUpdateOperation> existing = m_operations.value(key);
        // A second update of a printer whose unfinished operation still runs is refused with
        // nullptr. A finished operation, or one whose worker has ended, is replaced.
        if (existing && existing->isRunning() && !existing->isFinished())
            return nullptr;
        operation = std::make_shared<KvxUpdateOperation>(this, key, origin, m_bounds, previous);
        // The replaced operation is kept in m_retired, not dropped, so its worker can still be
        // joined.
        if (existing)
            m_retired << existing;
        // A replaced operation whose worker has ended is let go here; one still ending (abandoned, or
        // its last announcement on the way) waits for the next begin or the end of the registry.
        // Kept without end, each would hold its thread's stack on a booth that updates for months.
        for (auto it = m_retired.begin(); it != m_retired.end();) {
            if ((*it)->isRunning()) {
                ++it;
            } else {
                // Ended operations are joined at the loop after the lock is released, not under
                // it.
                ended << *it;
                it = m_retired.erase(it);
            }
        }
        m_operations.insert(key, operation);
        // A new update cancels a pending resume on arrival, so the printer's next arrival does not
        // begin a second one.
        m_resumeOnArrival.remove(key);
        // A resumed update keeps the identity its journal entry recorded: the printer and package it began with.
        if (origin == KvxUpdateOperation::Origin::Confirmed || !m_identities.contains(key)) {
            std::optional<KvxUpdateJournalEntry> recorded;
            if (origin != KvxUpdateOperation::Origin::Confirmed)
                recorded = m_journal.entryForKey(key);
            // A confirmed update always stores the identity just read from the printer. A resume
            // with nothing stored uses the journal entry when there is one, and the fresh identity
            // otherwise.
            KvxUpdateJournalEntry kept = recorded ? *recorded : identity;
            if (kept.previousFirmwareVersion.isEmpty())
                kept.previousFirmwareVersion = previous;
            m_identities.insert(key, kept);
        }
        identity = m_identities.value(key);
        // A confirmed update starts a new clock. A resume keeps the start time already recorded
        // for the key and uses the operation's own only when none was recorded.
        if (origin == KvxUpdateOperation::Origin::Confirmed || !identity.startTime.isValid())
            identity.startTime = operation->startTime();
        m_identities.insert(key, identity);
    }
    for (const auto &gone : std::as_const(ended))
        gone->join();
    QPointer<KvxUpdateOperations> guard(this);
    KvxUpdateOperation *raw = operation.get();
    std::weak_ptr<KvxUpdateOperation> weak = operation;
    // The signal is sent later on the main thread. The QPointer skips it when the registry is gone
    // by then, and the weak_ptr skips it when the operation was already released.
    MainQueue::async([guard, raw, weak] {
        if (guard && weak.lock())
            emit guard->operationStarted(raw);
    });
    return operation;
}

// ---- the registry's hand-over ----

void KvxUpdateOperations::printerArrived(const std::shared_ptr<KvxPrinter> &printer)
{
    if (!printer)
        return;
    // Every arriving printer object is told its registry, including one that has no update.
    printer->setUpdateOperations(this);
    const QString key = printer->keyUSBdevice();
    const std::shared_ptr<KvxUpdateOperation> operation = operationForKey(key);
    // Objects made after a restart share the key, so the running operation takes this one and goes
    // on with it.
    if (operation && operation->isRunning() && !operation->isFinished()) {
        // The printer is back from a restart of its update: the update goes on with this object.
        operation->printerArrived(printer);
        return;
    }
    // An update of this run that ended waiting for this printer (it left, or did not answer) goes on
    // now that it is back; the operation looks first at what the printer says it is.
    bool resumes;
    {
        std::lock_guard lock(m_mutex);
        // Set only by operationEnded with KeepAndResumeOnArrival, and cleared by begin.
        resumes = m_resumeOnArrival.contains(key);
    }
    if (!resumes)
        return;
    const std::shared_ptr<KvxUpdateOperation> resumed = begin(*printer, KvxUpdateOperation::Origin::ResumedOnArrival);
    if (resumed)
        resumed->start(printer);
}

void KvxUpdateOperations::printerRemoved(KvxPrinter *printer)
{
    if (!printer)
        return;
    // A wait on the printer that left looks at its printer again and ends.
    if (const std::shared_ptr<KvxUpdateOperation> operation = operationFor(*printer))
        operation->notify();
}

// ---- interrupted updates ----

std::optional<KvxInterruptedUpdate> KvxUpdateOperations::interruptedUpdate(const KvxPrinter &printer)
{
    const std::shared_ptr<KvxUpdateOperation> operation = operationFor(printer);
    // An update still running is not reported as interrupted.
    if (operation && operation->isRunning() && !operation->isFinished())
        return std::nullopt;
    KvxInterruptedUpdate found;
    found.entry = m_journal.entryForKey(printer.keyUSBdevice());
    found.fromJournal = found.entry.has_value();
    found.inUpdateMode = inUpdateMode(printer);
    found.hasPackage = !KvxFirmwarePackage::fileNamesForModel(modelNameOf(printer)).isEmpty();
    // Found with a journal entry, or without one when the printer is in update mode and a package
    // exists for its model. So when the printer is not in update mode, the entry exists and the
    // next line may read entry->step.
    if (!found.fromJournal && !(found.inUpdateMode && found.hasPackage))
        return std::nullopt;
    // A printer in its update mode waits for its image: stage 2, whatever the journal last said.
    found.step = found.inUpdateMode ? 2 : found.entry->step;
    return found;
}

// The refusals below come in order (no printer, a running update, nothing interrupted, no package,
// the plan refused). Each returns an error, and nothing is sent to the printer.
KvxResumeOutcome KvxUpdateOperations::resume(const std::shared_ptr<KvxPrinter> &printer)
{
    KvxResumeOutcome outcome;
    if (!printer) {
        outcome.error = tr("no printer");
        return outcome;
    }
    const QString model = modelNameOf(*printer);
    if (const std::shared_ptr<KvxUpdateOperation> running = operationFor(*printer);
        running && running->isRunning() && !running->isFinished()) {
        outcome.error = tr("an update of this printer is running");
        return outcome;
    }
    const std::optional<KvxInterruptedUpdate> interrupted = interruptedUpdate(*printer);
    // A printer in update mode without a package gets past this check and is stopped at the
    // package check below.
    if (!interrupted && !inUpdateMode(*printer)) {
        outcome.error = tr("no interrupted firmware update was found for %1; nothing was sent")
                            .arg(visibleText(printer->descriptionUTF8()));
        return outcome;
    }
    if (KvxFirmwarePackage::fileNamesForModel(model).isEmpty()) {
        //: the model of a printer that did not tell it
        const QString shownModel = model.isEmpty() ? tr("(unknown)") : model;
        outcome.error = tr("there is no firmware package for the model %1 of this printer, so its update cannot be "
                           "finished here; nothing was sent")
                            .arg(shownModel);
        return outcome;
    }

    // Without a usable package, resumeIdentityOf uses the printer's newFirmwareVersion and an
    // empty digest.
    const std::optional<KvxFirmwareUpdate::Package> package = printer->updatePackage();
    UpdateFacts facts;
    printer->readUpdateFacts(facts);
    const std::optional<UpdateStateMachine::ResumeIdentity> recorded = journalResumeIdentity(printer->keyUSBdevice());
    // The recorded identity is null when the key has no journal entry; planResume weighs it
    // against the printer and package now and the facts just read.
    const UpdateStateMachine::ResumePlan plan =
        UpdateStateMachine::planResume(recorded ? &*recorded : nullptr, resumeIdentityOf(*printer, package), facts);
    switch (plan.kind) {
    case UpdateStateMachine::ResumePlan::Kind::Refused:
        outcome.error = plan.reason.shown;
        logLine(LogLevel::Info, QStringLiteral("the firmware update of ") + visibleText(printer->descriptionUTF8())
                                    + QStringLiteral(" was not resumed: ") + plan.reason.english);
        return outcome;
    // No operation is made: the caller must get a confirmation and begin a new update.
    case UpdateStateMachine::ResumePlan::Kind::StartOver:
        outcome.needsConfirmation = true;
        return outcome;
    case UpdateStateMachine::ResumePlan::Kind::Resume:
        break;
    }
    // The version the printer ran before: the journal knows it; a loader does not tell it.
    QString previous = interrupted && interrupted->entry ? interrupted->entry->previousFirmwareVersion : QString();
    if (previous.isEmpty())
        previous = facts.mode == PrinterMode::UpdateMode ? QStringLiteral("unknown") : facts.firmwareVersion;
    {
        std::lock_guard lock(m_mutex);
        // The journal's identity is kept and filled from the printer only where empty, but
        // location and previous version are always taken now. Storing it before beginWithPrevious
        // makes that method, for a Resumed origin, find the key and keep this identity.
        KvxUpdateJournalEntry identity = interrupted && interrupted->entry ? *interrupted->entry : KvxUpdateJournalEntry();
        identity.keyUSBdevice = printer->keyUSBdevice();
        if (identity.model.isEmpty())
            identity.model = printer->model();
        if (identity.printerSerialNumber.isEmpty())
            identity.printerSerialNumber = toldSerialNumber(*printer);
        identity.usbLocation = printer->idLocation();
        identity.previousFirmwareVersion = previous;
        m_identities.insert(identity.keyUSBdevice, identity);
    }
    outcome.operation = beginWithPrevious(*printer, KvxUpdateOperation::Origin::Resumed, previous);
    // Another update of this printer began between the check above and here.
    if (!outcome.operation) {
        outcome.error = tr("an update of this printer is running");
        return outcome;
    }
    logLine(LogLevel::Info, QStringLiteral("resuming the firmware update of ") + visibleText(printer->descriptionUTF8())
                                + QStringLiteral(": ") + (interrupted ? interrupted->textEnglish() : QStringLiteral("found in its update mode")));
    outcome.operation->start(printer);
    return outcome;
}

void KvxUpdateOperations::abandonAll()
{
    QList<std::shared_ptr<KvxUpdateOperation>> all;
    {
        std::lock_guard lock(m_mutex);
        // Only current operations are abandoned; retired ones are already ending.
        all = m_operations.values();
    }
    for (const auto &operation : std::as_const(all))
        operation->abandon();
}

// ---- the journal ----

KvxUpdateJournalEntry KvxUpdateOperations::journalIdentity(const QString &key) const
{
    std::lock_guard lock(m_mutex);
    return m_identities.value(key);
}

std::optional<UpdateStateMachine::ResumeIdentity> KvxUpdateOperations::journalResumeIdentity(const QString &key) const
{
    const std::optional<KvxUpdateJournalEntry> entry = m_journal.entryForKey(key);
    if (!entry)
        return std::nullopt;
    UpdateStateMachine::ResumeIdentity identity;
    identity.model = entry->model;
    identity.printerSerialNumber = entry->printerSerialNumber == QLatin1String("NULL") ? QString() : entry->printerSerialNumber;
    identity.packageVersion = entry->packageVersion;
    identity.packageDigest = entry->packageDigest;
    return identity;
}

UpdateStateMachine::ResumeIdentity KvxUpdateOperations::resumeIdentityOf(const KvxPrinter &printer,
                                                                        const std::optional<KvxFirmwareUpdate::Package> &package)
{
    UpdateStateMachine::ResumeIdentity identity;
    identity.model = printer.model();
    identity.printerSerialNumber = toldSerialNumber(printer);
    identity.packageVersion = package ? package->firmwareVersion : printer.newFirmwareVersion();
    identity.packageDigest = package ? package->digest : QString();
    return identity;
}

// The checked package's version and digest go into the identity, so later journal entries carry
// them and a later resume compares them with the package it finds.
void KvxUpdateOperations::packageTaken(const KvxUpdateOperation &operation, const KvxFirmwareUpdate::Package &package)
{
    std::lock_guard lock(m_mutex);
    KvxUpdateJournalEntry identity = m_identities.value(operation.key());
    identity.packageVersion = package.firmwareVersion;
    identity.packageDigest = package.digest;
    m_identities.insert(operation.key(), identity);
}

void KvxUpdateOperations::journalProgress(const KvxUpdateOperation &operation, const KvxUpdateProgress &progress)
{
    // Nothing on the printer has changed while the package is checked: no entry for that.
    if (progress.stage == Stage::CheckingPackage || progress.stage == Stage::Succeeded || progress.stage == Stage::Failed)
        return;
    // Succeeded and Failed are skipped as well: what happens to the entry at the end is decided by
    // operationEnded.
    KvxUpdateJournalEntry entry;
    {
        std::lock_guard lock(m_mutex);
        // The entry starts from the stored identity (model, serial, package, previous version);
        // stage, step and message are set anew at each change.
        entry = m_identities.value(operation.key());
    }
    entry.keyUSBdevice = operation.key();
    if (!entry.startTime.isValid())
        entry.startTime = operation.startTime();
    entry.stage = KvxUpdateOperation::stageJournalName(progress.stage);
    entry.step = progress.step;
    entry.lastMessage = progress.messageEnglish;
    m_journal.write(entry);
}

void KvxUpdateOperations::operationEnded(const KvxUpdateOperation &operation, JournalAfterEnd journal)
{
    {
        std::lock_guard lock(m_mutex);
        // Only KeepAndResumeOnArrival marks the key, and every other value clears the mark. The
        // journal entry is deleted only for Remove, after the lock is released; otherwise it stays
        // for a later resume.
        if (journal == JournalAfterEnd::KeepAndResumeOnArrival)
            m_resumeOnArrival.insert(operation.key());
        else
            m_resumeOnArrival.remove(operation.key());
    }
    if (journal == JournalAfterEnd::Remove)
        m_journal.remove(operation.key());
}
