/*
 * Keeps the update operations of all printers: one current operation per printer key, retired ones
 * still to be joined, each key's identity for the journal, and the shared bounds. begin creates
 * and registers an operation. printerArrived hands a printer back from a restart to its running
 * operation, or resumes an update that the printer's device info marks as unfinished. resume
 * starts over or continues an update found in the journal or in the printer's update mode. Resume
 * jobs loop over the printer's resume step, waiting for the next arrival after each restart.
 * Operations report back through journalProgress and journalEnded, which write and remove journal
 * entries.
 */
#include "printers/KVXUpdateOperations.h"

#include "diagnostics/LogLine.h"
#include "platform/app/MainQueue.h"
#include "printers/DeviceInfoKeys.h"
#include "printers/KVXFirmwarePackage.h"
#include "printers/KVXModels.h"
#include "printers/PXUSBPrinterKVX.h"

namespace {

using Stage = KVXUpdateStage;

// The two stages in which the printer is expected to leave the bus and come back as a new object.
bool isWaitingForRestart(Stage stage)
{
    return stage == Stage::WaitingForLoader || stage == Stage::WaitingForRestart;
}

QString modelNameOf(const PXUSBPrinterKVX &printer)
{
    return KVXModels::current().modelForProductID(printer.productID());
}

}  // namespace

QString KVXInterruptedUpdate::text() const
{
    // For example, step 2 gives "Update interrupted at stage 2 of 3".
    return QStringLiteral("Update interrupted at stage %1 of 3").arg(step);
}

KVXUpdateOperations::KVXUpdateOperations(QObject *parent) : QObject(parent) {}

KVXUpdateOperations::~KVXUpdateOperations()
{
    // Abandons first so the workers' waits end. All current and retired operations are then taken
    // out under the lock and joined outside it, because a worker still calling journalProgress
    // would block on m_mutex.
    abandonAll();
    QList<std::shared_ptr<KVXUpdateOperation>> all;
    {
        std::lock_guard lock(m_mutex);
        all = m_operations.values() + m_retired;
        m_operations.clear();
        m_retired.clear();
    }
    for (const auto &operation : std::as_const(all))
        operation->join();
}

KVXFirmwareUpdate::Bounds KVXUpdateOperations::bounds() const
{
    std::lock_guard lock(m_mutex);
    // begin copies the bounds into each operation it creates, so setBounds affects only operations
    // begun later.
    return m_bounds;
}

void KVXUpdateOperations::setBounds(const KVXFirmwareUpdate::Bounds &bounds)
{
    std::lock_guard lock(m_mutex);
    m_bounds = bounds;
}

std::shared_ptr<KVXUpdateOperation> KVXUpdateOperations::operationForKey(const QString &keyUSBdevice) const
{
    std::lock_guard lock(m_mutex);
    return m_operations.value(keyUSBdevice);
}

std::shared_ptr<KVXUpdateOperation> KVXUpdateOperations::operationFor(const PXUSBPrinterKVX &printer) const
{
    return operationForKey(printer.keyUSBdevice());
}

QList<std::shared_ptr<KVXUpdateOperation>> KVXUpdateOperations::runningOperations() const
{
    std::lock_guard lock(m_mutex);
    QList<std::shared_ptr<KVXUpdateOperation>> running;
    // Only current operations are asked; retired ones whose workers still run are not counted.
    for (const auto &operation : m_operations)
        if (operation->isRunning())
            running << operation;
    return running;
}

int KVXUpdateOperations::runningCount() const
{
    return int(runningOperations().size());
}

std::shared_ptr<KVXUpdateOperation> KVXUpdateOperations::begin(const PXUSBPrinterKVX &printer,
                                                               KVXUpdateOperation::Origin origin)
{
    // Returns null while the key's current operation is running and unfinished. Otherwise a
    // finished or abandoned predecessor moves to m_retired, to be joined in the destructor, and
    // the new operation takes its place.
    const QString key = printer.keyUSBdevice();
    KVXUpdateJournalEntry identity;
    identity.keyUSBdevice = key;
    identity.model = printer.model();
    identity.printerSerialNumber = printer.printerSerialNumber();
    identity.usbLocation = printer.idLocation();
    identity.packageVersion = printer.newFirmwareVersion();
    identity.previousFirmwareVersion = printer.firmwareVersion();
    std::shared_ptr<KVXUpdateOperation> operation;
    {
        std::lock_guard lock(m_mutex);
        const std::shared_ptr<KVXUpdateOperation> existing = m_operations.value(key);
        if (existing && existing->isRunning() && !existing->isFinished())
            return nullptr;
        operation = std::make_shared<KVXUpdateOperation>(this, key, origin, m_bounds);
        if (existing)
            m_retired << existing;
        m_operations.insert(key, operation);
        // The stored identity is replaced by this printer's on a confirmed start or when none
        // exists. A resume keeps the earlier identity with its previous firmware version. Either
        // way its startTime becomes the new operation's.
        if (!m_identities.contains(key) || origin == KVXUpdateOperation::Origin::Confirmed)
            m_identities.insert(key, identity);
        identity = m_identities.value(key);
        identity.startTime = operation->startTime();
        m_identities.insert(key, identity);
    }
    // operationStarted is emitted only if both the registry and the operation still exist when the
    // main queue runs it; the raw pointer is passed only after that check.
    QPointer<KVXUpdateOperations> guard(this);
    KVXUpdateOperation *raw = operation.get();
    std::weak_ptr<KVXUpdateOperation> weak = operation;
    MainQueue::async([guard, raw, weak] {
        if (guard && weak.lock())
            emit guard->operationStarted(raw);
    });
    return operation;
}

// ---- the registry's hand-over ----

void KVXUpdateOperations::printerArrived(const std::shared_ptr<PXUSBPrinterKVX> &printer)
{
    if (!printer)
        return;
    printer->setUpdateOperations(this);
    const std::shared_ptr<KVXUpdateOperation> operation = operationFor(*printer);
    // A running operation of the key takes the new object and is woken through its own
    // printerArrived.
    if (operation && operation->isRunning() && !operation->isFinished()) {
        // The printer is back from a restart of its update: the update goes on with this object.
        operation->printerArrived(printer);
        return;
    }
    // Progress restored from the class-wide registry: an update of this run that the printer left in
    // the middle (it was unplugged, or its update ended at a bound) goes on now that it is back.
    if (!printer->deviceInfoDict()->value(kDeviceFirmwareStatusKey).isValid())
        return;
    // begin returns null when another operation of the key is running, and then nothing is
    // started.
    const std::shared_ptr<KVXUpdateOperation> resumed = begin(*printer, KVXUpdateOperation::Origin::Resumed);
    if (!resumed)
        return;
    // The job captures the printer, which keeps that printer object alive for the run.
    resumed->start([this, printer](const std::shared_ptr<KVXUpdateOperation> &self) { runResumeJob(self, printer); },
                   resumed);
}

void KVXUpdateOperations::printerRemoved(PXUSBPrinterKVX *printer)
{
    if (!printer)
        return;
    // A wait on the printer that left looks at its printer again and ends.
    if (const std::shared_ptr<KVXUpdateOperation> operation = operationFor(*printer))
        operation->notify();
}

// Runs the printer's resume step. After each step that ends in a restart stage, it waits up to the
// restart bound for the next printer object and runs that object's step, until the operation ends.
void KVXUpdateOperations::runResumeJob(const std::shared_ptr<KVXUpdateOperation> &operation,
                                       const std::shared_ptr<PXUSBPrinterKVX> &printer)
{
    std::shared_ptr<PXUSBPrinterKVX> next = printer;
    for (;;) {
        next->runResumeStep(operation);
        if (operation->isFinished())
            return;
        const KVXUpdateProgress progress = operation->progress();
        if (!isWaitingForRestart(progress.stage)) {
            // The stage stopped without a result of its own (nothing more could be sent).
            operation->fail(progress.message.isEmpty() ? QStringLiteral("the update could not go on") : progress.message,
                            next->deviceInfoDict()->value(kDeviceFirmwareStatusKey).isValid());
            return;
        }
        next = operation->waitForArrival(operation->bounds().restart);
        if (!next) {
            // A null printer means the restart bound ran out or the operation was abandoned; only
            // the first case is reported through restartBoundEnded.
            if (!operation->wasAbandoned())
                PXUSBPrinterKVX::restartBoundEnded(operation);
            return;
        }
    }
}

// Picks up an operation whose stage code returned while waiting for a restart. It makes the same
// checks as runResumeJob and then hands the arriving printer to its loop; unlike there, a stall
// here fails without keeping the journal.
void KVXUpdateOperations::followRestarts(const std::shared_ptr<KVXUpdateOperation> &operation)
{
    if (operation->isFinished())
        return;
    const KVXUpdateProgress progress = operation->progress();
    if (!isWaitingForRestart(progress.stage)) {
        operation->fail(progress.message.isEmpty() ? QStringLiteral("the update could not go on") : progress.message);
        return;
    }
    const std::shared_ptr<PXUSBPrinterKVX> next = operation->waitForArrival(operation->bounds().restart);
    if (!next) {
        if (!operation->wasAbandoned())
            PXUSBPrinterKVX::restartBoundEnded(operation);
        return;
    }
    runResumeJob(operation, next);
}

// ---- interrupted updates ----

std::optional<KVXInterruptedUpdate> KVXUpdateOperations::interruptedUpdate(const PXUSBPrinterKVX &printer)
{
    const std::shared_ptr<KVXUpdateOperation> operation = operationFor(printer);
    // A running update is not reported as interrupted.
    if (operation && operation->isRunning() && !operation->isFinished())
        return std::nullopt;
    KVXInterruptedUpdate found;
    found.entry = m_journal.entryForKey(printer.keyUSBdevice());
    found.fromJournal = found.entry.has_value();
    found.inUpdateMode = printer.printerStatus() == stringForQXStatusString(QStringLiteral("FU00001"));
    found.hasPackage = !KVXFirmwarePackage::fileNamesForModel(modelNameOf(printer)).isEmpty();
    // Reported when the journal has an entry, or when the printer sits in update mode and a
    // package exists for its model; a printer in update mode with neither is not offered.
    if (!found.fromJournal && !(found.inUpdateMode && found.hasPackage))
        return std::nullopt;
    // A printer in its update mode waits for its image: stage 2, whatever the journal last said.
    found.step = found.inUpdateMode ? 2 : found.entry->step;
    return found;
}

// Checks in order: a printer, then an interrupted update or update mode, then a package for the
// model. Any refusal sets error, when given, and sends nothing.
std::shared_ptr<KVXUpdateOperation> KVXUpdateOperations::resume(const std::shared_ptr<PXUSBPrinterKVX> &printer,
                                                                QString *error)
{
    const auto fail = [error](const QString &text) -> std::shared_ptr<KVXUpdateOperation> {
        if (error)
            *error = text;
        return nullptr;
    };
    if (!printer)
        return fail(QStringLiteral("no printer"));
    const QString model = modelNameOf(*printer);
    const bool inUpdateMode = printer->printerStatus() == stringForQXStatusString(QStringLiteral("FU00001"));
    const std::optional<KVXInterruptedUpdate> interrupted = interruptedUpdate(*printer);
    if (!interrupted && !inUpdateMode)
        return fail(QStringLiteral("no interrupted firmware update was found for ") + printer->descriptionUTF8()
                    + QStringLiteral("; nothing was sent"));
    if (KVXFirmwarePackage::fileNamesForModel(model).isEmpty())
        return fail(QStringLiteral("there is no firmware package for the model ")
                    + (model.isEmpty() ? QStringLiteral("(unknown)") : model)
                    + QStringLiteral(" of this printer, so its update cannot be finished here; nothing was sent"));
    // Here the printer is in update mode and a package exists, so interruptedUpdate returned
    // nullopt only because an operation is running.
    if (!interrupted)
        return fail(QStringLiteral("an update of this printer is running"));

    const std::shared_ptr<DeviceInfo> info = printer->deviceInfoDict();
    const std::optional<KVXUpdateJournalEntry> &entry = interrupted->entry;
    // The version the printer ran before: the journal knows it; a loader does not tell it.
    QString previous = entry ? entry->previousFirmwareVersion : QString();
    if (previous.isEmpty())
        previous = inUpdateMode ? QStringLiteral("unknown") : printer->firmwareVersion();
    const std::optional<Stage> journalStage =
        entry ? KVXUpdateOperation::stageFromJournalName(entry->stage) : std::nullopt;
    // From SendingImage on, the printer may already hold new firmware, so the update is not
    // started over; an unknown journal stage counts as no image sent.
    const bool imageMayHaveGone = journalStage
        && (*journalStage == Stage::SendingImage || *journalStage == Stage::WaitingForRestart
            || *journalStage == Stage::WritingColorTables || *journalStage == Stage::Confirming);

    // For example, a journal left at waiting-for-idle with the printer in its normal firmware: the
    // entry is dropped and a fresh update begins through updateFirmwareAndColorTables.
    // operationFor then finds its operation, or the resume fails.
    if (!inUpdateMode && !imageMayHaveGone) {
        // The printer never left its normal firmware: the update starts again from its beginning.
        m_journal.remove(printer->keyUSBdevice());
        printer->updateFirmwareAndColorTables();
        const std::shared_ptr<KVXUpdateOperation> operation = operationFor(*printer);
        if (!operation)
            return fail(QStringLiteral("the update could not be started again"));
        return operation;
    }
    {
        std::lock_guard lock(m_mutex);
        // Starts from the journal entry so its versions and start data carry over. An empty model
        // or serial is filled in from the printer, and the USB location is always the current one.
        KVXUpdateJournalEntry identity = entry ? *entry : KVXUpdateJournalEntry();
        identity.keyUSBdevice = printer->keyUSBdevice();
        if (identity.model.isEmpty())
            identity.model = printer->model();
        if (identity.printerSerialNumber.isEmpty())
            identity.printerSerialNumber = printer->printerSerialNumber();
        identity.usbLocation = printer->idLocation();
        identity.previousFirmwareVersion = previous;
        m_identities.insert(identity.keyUSBdevice, identity);
    }
    // The progress the printer object's resume step reads: in update mode the image goes next, and
    // after an image the tables.
    info->setValue(MOBREL_PXPrinterFirmwareVersionPrevious, previous);
    if (!printer->manufacturer().isNull())
        info->setValue(MOBREL_PXPrinterManufacturer, printer->manufacturer());
    if (!printer->model().isNull())
        info->setValue(MOBREL_PXPrinterModel, printer->model());
    // The firmware status tells the resume step where to go on: waiting for the update in update
    // mode, otherwise rebooting after the update.
    info->setValue(kDeviceFirmwareStatusKey,
                   inUpdateMode ? KVXFirmwareStatusWaitingForUpdate : KVXFirmwareStatusRebootingAfterUpdate);
    // Because the origin is Resumed and an identity is stored, begin keeps the identity written
    // above.
    const std::shared_ptr<KVXUpdateOperation> operation = begin(*printer, KVXUpdateOperation::Origin::Resumed);
    if (!operation)
        return fail(QStringLiteral("an update of this printer is running"));
    logLine(LogLevel::Info, QStringLiteral("resuming the firmware update of ") + printer->descriptionUTF8()
                                + QStringLiteral(": ") + interrupted->text());
    operation->start([this, printer](const std::shared_ptr<KVXUpdateOperation> &self) { runResumeJob(self, printer); },
                     operation);
    return operation;
}

void KVXUpdateOperations::abandonAll()
{
    QList<std::shared_ptr<KVXUpdateOperation>> all;
    {
        std::lock_guard lock(m_mutex);
        // Works on a copy taken under the lock and abandons outside it; retired operations are not
        // abandoned.
        all = m_operations.values();
    }
    for (const auto &operation : std::as_const(all))
        operation->abandon();
}

// ---- the journal ----

KVXUpdateJournalEntry KVXUpdateOperations::journalIdentity(const QString &key) const
{
    std::lock_guard lock(m_mutex);
    return m_identities.value(key);
}

void KVXUpdateOperations::journalProgress(const KVXUpdateOperation &operation, const KVXUpdateProgress &progress)
{
    // Nothing on the printer has changed while the package is checked: no entry for that.
    if (progress.stage == Stage::CheckingPackage || progress.stage == Stage::Succeeded || progress.stage == Stage::Failed)
        return;
    // Final stages are left to journalEnded. The entry is built from the key's identity with
    // stage, step and last message overwritten, and it replaces the key's previous entry whole.
    KVXUpdateJournalEntry entry;
    {
        std::lock_guard lock(m_mutex);
        entry = m_identities.value(operation.key());
    }
    entry.keyUSBdevice = operation.key();
    // Falls back to the operation's start time when the identity has none, as when no identity was
    // stored for the key.
    if (!entry.startTime.isValid())
        entry.startTime = operation.startTime();
    entry.stage = KVXUpdateOperation::stageJournalName(progress.stage);
    entry.step = progress.step;
    entry.lastMessage = progress.message;
    m_journal.write(entry);
}

void KVXUpdateOperations::journalEnded(const KVXUpdateOperation &operation, bool keepEntry)
{
    // With keepEntry the last progress entry stays for a later resume; nothing is written at the
    // end.
    if (!keepEntry)
        m_journal.remove(operation.key());
}
