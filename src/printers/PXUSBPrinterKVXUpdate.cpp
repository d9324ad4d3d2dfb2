// The firmware and color-table update as the printer object takes part in it: the confirmation, and the
// verbs the update's state machine runs on the object it drives (check the package, poll the status,
// enter the update mode, send the image, write the tables, read what the printer reports). Where the
// update is and what comes next is not decided here: KVXUpdateOperation owns the position and runs
// UpdateStateMachine on its worker thread; the verbs report what happened and what the printer said.
//
// The verbs' commands go through the printer's command queue, so they never interleave with a query's
// command and reply. Every wait is bounded, is woken by the event it waits for, and ends early when
// the printer leaves the bus or the update is abandoned.

#include "printers/PXUSBPrinterKVX.h"

#include "diagnostics/LogLine.h"
#include "diagnostics/MOBREL_Log.h"
#include "platform/app/AlertPresenter.h"
#include "platform/app/MainQueue.h"
#include "printers/DeviceInfoKeys.h"
#include "printers/KVXFirmwareUpdate.h"
#include "printers/KVXUpdateOperations.h"
#include "printers/PXUSBPrinterFormat.h"

#include <QCryptographicHash>

#include <condition_variable>
#include <mutex>

namespace U = KVXFirmwareUpdate;

namespace {

// Something another thread signals once.
struct Signal {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;

    void set()
    {
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        cv.notify_all();
    }
    bool isSet()
    {
        std::lock_guard lock(mutex);
        return done;
    }
    bool wait(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, timeout, [this] { return done; });
    }
};

}  // namespace

// ---- confirmation ----

void PXUSBPrinterKVX::updateFirmware(QObject *sender)
{
    Q_UNUSED(sender);
    // Only for the version text of the button; the stages check the package again.
    verifyFirmwareArchive();
    Alert alert;
    alert.messageText = U::kWarningMessage;
    alert.informativeText = U::kWarningInformative;
    alert.buttons = {QStringLiteral("Cancel"),
                     QStringLiteral("Update Firmware to ") + orNull(newFirmwareVersion())};
    std::weak_ptr<PXUSBPrinter> weak = weak_from_this();
    AlertPresenter::current().beginSheet(alert, [weak, alert](const AlertResult &result) {
        if (auto self = std::static_pointer_cast<PXUSBPrinterKVX>(weak.lock()))
            self->alertDidEnd(alert, result.returnCode, nullptr);
    });
}

void PXUSBPrinterKVX::alertDidEnd(const Alert &alert, int returnCode, const void *contextInfo)
{
    Q_UNUSED(alert);
    // The file-corruption and result sheets pass the printer as context: their ending starts nothing.
    if (contextInfo == nullptr && returnCode == kAlertSecondButtonReturn)
        updateFirmwareAndColorTables();
}

// ---- stage 1: the update begins ----

void PXUSBPrinterKVX::updateFirmwareAndColorTables()
{
    KVXUpdateOperations *operations = m_updateOperations.data();
    if (!operations) {
        logLine(LogLevel::Info, QStringLiteral("no firmware update can start on ") + descriptionUTF8()
                                    + QStringLiteral(": the printer is not listed"));
        return;
    }
    const std::shared_ptr<KVXUpdateOperation> operation =
        operations->begin(*this, KVXUpdateOperation::Origin::Confirmed);
    if (!operation) {
        logLine(LogLevel::Info, QStringLiteral("an update of ") + descriptionUTF8() + QStringLiteral(" is already running"));
        return;
    }
    // The update waits for the printer's answers, which are stored on the main thread: it runs on the
    // operation's worker and the sheet's handler returns at once.
    operation->start(std::static_pointer_cast<PXUSBPrinterKVX>(shared_from_this()));
}

// ---- the package ----

std::optional<KVXFirmwareUpdate::Package> PXUSBPrinterKVX::updatePackage()
{
    // The whole package is checked before anything is sent: a missing color table must never turn
    // into a table-clear followed by an empty table, and a broken image must not start an update.
    if (!verifyFirmwareArchive() || !firmwarePackageComplete()) {
        logLine(LogLevel::Info, QStringLiteral("failed to verify firmware archive"));
        return std::nullopt;
    }
    KVXFirmwareUpdate::Package package;
    package.image = firmwareBlob();
    if (package.image.isNull()) {
        logLine(LogLevel::Info, QStringLiteral("failed to verify firmware archive"));
        return std::nullopt;
    }
    package.table300 = cwd300Blob();
    package.table600 = cwd600Blob();
    package.version300 = cwd300Version();
    package.version600 = cwd600Version();
    package.firmwareVersion = newFirmwareVersion();
    QByteArray written = package.version600;
    while (written.endsWith('\0'))
        written.chop(1);
    package.tableVersion = QString::fromLatin1(written);
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (const QByteArray *part : {&package.image, &package.table300, &package.table600, &package.version300,
                                   &package.version600}) {
        digest.addData(QByteArray::number(part->size()) + ':');
        digest.addData(*part);
    }
    package.digest = QString::fromLatin1(digest.result().toHex());
    return package;
}

// ---- what the printer reports ----

namespace {

PrinterMode modeOf(const QString &statusText)
{
    if (statusText.isNull())
        return PrinterMode::Unknown;
    return statusText == stringForQXStatusString(QStringLiteral("FU00001")) ? PrinterMode::UpdateMode
                                                                             : PrinterMode::Normal;
}

}  // namespace

void PXUSBPrinterKVX::readUpdateFacts(UpdateFacts &facts) const
{
    facts.mode = modeOf(printerStatus());
    facts.idle = facts.mode == PrinterMode::Normal && isReadyStatusCode(lastStatusCode());
    facts.firmwareVersion = firmwareVersion();
    facts.colorTableVersion = colorTableVersion();
}

bool PXUSBPrinterKVX::probeAtInit(UpdateFacts &facts)
{
    // The object was made for the printer that came back: its dictionary was restored from the
    // registry when it was made and its probe's queries are queued once the probe thread is done.
    // The probe's close is still queued too: it must not close the interface under what follows, and
    // the answers must be stored before anything is read (waitForQueuedExchanges).
    const std::shared_ptr<KVXUpdateOperation> operation = updateOperation();
    const KVXFirmwareUpdate::Bounds bounds = operation ? operation->bounds() : KVXFirmwareUpdate::Bounds();
    waitForProbe(bounds.exchange);
    waitForQueuedExchanges();
    if (updateAbandoned() || hasLeftBus())
        return false;
    const unsigned statusAnswers = queryAnswers(KVXQuery::PrinterStatus);
    if (state() == PXUSBStateOpen || openInterface() == kIOReturnSuccess) {
        updatePrinterStatus();
        asyncOnCommandQueue([this] { closeInterface(); });
    }
    waitForQueuedExchanges();
    setInFirmwareUpdate(true);
    // What is decided rests on the printer's own answers, never on a placeholder or on a value
    // restored from before the restart.
    if (!askUntilAnswered(KVXQuery::PrinterStatus, statusAnswers)) {
        if (hasLeftBus() || updateAbandoned())
            return false;
        facts.mode = PrinterMode::Unknown;
        facts.unanswered = QStringLiteral("its status");
        facts.heldElsewhere = isOwnedValue() == -1;
        return true;
    }
    facts.mode = modeOf(printerStatus());
    facts.idle = facts.mode == PrinterMode::Normal && isReadyStatusCode(lastStatusCode());
    if (facts.mode == PrinterMode::Normal) {
        // Running firmware: which one is what counts. The probe runs again, so the version compared is
        // an answer given now, after everything the restart changed.
        if (operation)
            operation->setMessage(QStringLiteral("the printer is back; reading its firmware version"));
        const unsigned versionAnswers = queryAnswers(KVXQuery::FirmwareVersion);
        getDeviceCustomInfo();
        waitForQueuedExchanges();
        if (updateAbandoned())
            return false;
        if (!askUntilAnswered(KVXQuery::FirmwareVersion, versionAnswers)) {
            if (hasLeftBus() || updateAbandoned())
                return false;
            facts.mode = PrinterMode::Unknown;
            facts.unanswered = QStringLiteral("its firmware version");
            facts.heldElsewhere = isOwnedValue() == -1;
            return true;
        }
        facts.firmwareVersion = firmwareVersion();
        facts.colorTableVersion = colorTableVersion();
    }
    return true;
}

UpdateEvent PXUSBPrinterKVX::waitForPrinterStatusCode(const QString &code, UpdateFacts &facts)
{
    updatePrinterStatus();
    waitForQueuedExchanges();
    if (hasLeftBus())
        return UpdateEvent::PrinterLeft;
    // A reply that never came stores the placeholder status, which reads as Idle: only an answered
    // poll counts. Idle is only an answer whose code reads 0 from real digits: a reply without digits
    // ("BUSY") also reads as "Idle" in the status text, and must not start anything.
    const bool answered = writeStatus() == kIOReturnSuccess && readStatus() == kIOReturnSuccess;
    if (!answered)
        return UpdateEvent::StatusUnanswered;
    const QString target = stringForQXStatusString(code);
    facts.mode = modeOf(printerStatus());
    facts.idle = printerStatus() == target && (!isReadyStatusCode(code) || isReadyStatusCode(lastStatusCode()));
    return UpdateEvent::StatusAnswered;
}

// ---- the verbs that send ----

void PXUSBPrinterKVX::prepareUpdateMode()
{
    MOBREL_Log::debug(QStringLiteral("Updating firmware ..."));
    setStatus(QStringLiteral("Updating firmware ..."));
    // The object made after the restart gets the identity back, whatever its loader tells.
    const std::shared_ptr<DeviceInfo> info = deviceInfoDict();
    if (!manufacturer().isNull())
        info->setValue(MOBREL_PXPrinterManufacturer, manufacturer());
    if (!model().isNull())
        info->setValue(MOBREL_PXPrinterModel, model());
    setDeviceInfo(info, keyUSBdevice());
}

UpdateEvent PXUSBPrinterKVX::enterUpdateMode(UpdateFacts &facts)
{
    setFirmwareUpdateStatus(KVXFirmwareStatusWaitingForUpdate);
    facts.writeFailed = !sendUpdateCommand(KVXCommandFlashRewrite);
    closeInterface();
    return UpdateEvent::Sent;
}

UpdateEvent PXUSBPrinterKVX::uploadFirmware(const KVXFirmwareUpdate::Package &package, UpdateFacts &facts)
{
    if (!openForUpdate()) {
        if (hasLeftBus())
            return UpdateEvent::PrinterLeft;
        facts.failure = QStringLiteral("The printer could not be opened; the image was not sent.");
        return UpdateEvent::Unreachable;
    }
    setUpdateInProgress(true);
    MOBREL_Log::debug(QStringLiteral("Uploading firmware"));
    setStatus(QStringLiteral("Uploading firmware"));
    const std::shared_ptr<KVXUpdateOperation> operation = updateOperation();
    if (operation)
        operation->setTransfer(0, package.image.size());
    setFirmwareUpdateStatus(KVXFirmwareStatusRebootingAfterUpdate);
    const bool sent = sendUpdateCommand(KVXCommandFlashProgram, package.image);
    if (sent && operation)
        operation->setTransfer(package.image.size(), package.image.size());
    facts.writeFailed = !sent;
    closeInterface();
    return UpdateEvent::Sent;
}

UpdateEvent PXUSBPrinterKVX::updateColorTables(const KVXFirmwareUpdate::Package &package, UpdateFacts &facts)
{
    if (!openForUpdate()) {
        if (hasLeftBus())
            return UpdateEvent::PrinterLeft;
        facts.failure = QStringLiteral("The printer could not be opened for the color tables.");
        return UpdateEvent::Unreachable;
    }
    setUpdateInProgress(true);
    MOBREL_Log::debug(QStringLiteral("Updating color tables"));
    setStatus(QStringLiteral("Updating color tables"));
    const std::shared_ptr<KVXUpdateOperation> operation = updateOperation();
    const qint64 total = package.table300.size() + package.table600.size();
    if (operation)
        operation->setTransfer(0, total);

    // Every write is checked: a table the printer did not get must not end in "successful".
    const auto sent = [&](int32_t code, const QByteArray &payload, const QString &what) {
        if (sendUpdateCommand(code, payload))
            return true;
        facts.writeFailed = true;
        facts.failure = writeStatus() == kIOReturnNoDevice
            ? QStringLiteral("The printer was disconnected while ") + what + QStringLiteral(" was written.")
            : QStringLiteral("Writing ") + what + QStringLiteral(" failed (") + PXFormat::ioReturnName(writeStatus())
                + QStringLiteral(").");
        return false;
    };
    bool ok = sent(KVXCommandTableClear, QByteArray(), QStringLiteral("the color table clear command"));
    if (ok) {
        MOBREL_Log::debug(QStringLiteral("Setting color table version 300"));
        ok = sent(KVXCommandTableWriteVersion, package.version300, QStringLiteral("color table version 300"));
    }
    if (ok) {
        checksumForData(package.table300);
        MOBREL_Log::debug(QStringLiteral("Clearing"));
        logLine(LogLevel::Info, QStringLiteral("Uploading color table 300"));
        ok = sent(KVXCommandTableWriteUpdate, package.table300, QStringLiteral("color table 300"));
    }
    if (ok) {
        if (operation)
            operation->setTransfer(package.table300.size(), total);
        queueColorTableQueries();
        MOBREL_Log::debug(QStringLiteral("Setting color table version 600"));
        ok = sent(KVXCommandTableWriteVersion, package.version600, QStringLiteral("color table version 600"));
    }
    if (ok) {
        MOBREL_Log::debug(QStringLiteral("Uploading color table 600"));
        ok = sent(KVXCommandTableWriteUpdate, package.table600, QStringLiteral("color table 600"));
    }
    if (ok && operation)
        operation->setTransfer(total, total);
    setUpdateInProgress(false);
    if (!ok) {
        asyncOnCommandQueue([this] { closeInterface(); });
        if (hasLeftBus())
            return UpdateEvent::PrinterLeft;
    }
    return UpdateEvent::Sent;
}

UpdateEvent PXUSBPrinterKVX::readColorTableVersion(UpdateFacts &facts)
{
    // What the printer reports after the last table is its answer, not an older stored value: the
    // stored version is cleared before the queries go, and what is stored once they ran is the
    // printer's answer, or nothing when it did not give one.
    storeDeviceInfoValue(MOBREL_PXPrinterColorTableVersion, QVariant(), "colorTableVersion");
    queueColorTableQueries();
    // After the queued queries, which need the interface open.
    asyncOnCommandQueue([this] { closeInterface(); });
    waitForQueuedExchanges();
    // A printer that left during the tables did not get them.
    if (hasLeftBus())
        return UpdateEvent::PrinterLeft;
    facts.colorTableVersion = colorTableVersion();
    return UpdateEvent::TablesRead;
}

void PXUSBPrinterKVX::queueColorTableQueries()
{
    getPrinterColorTableVersion();
    logLine(LogLevel::Info, QStringLiteral("Printer replied color table version:") + orNull(colorTableVersion()));
    getPrinterColorTableChecksum();
    logLine(LogLevel::Info, QStringLiteral("Printer replied color table checksum:") + orNull(colorTableChecksum()));
}

// ---- the end ----

void PXUSBPrinterKVX::finishFirmwareUpdate(bool clearStatus)
{
    setUpdateInProgress(false);
    setInFirmwareUpdate(false);
    if (clearStatus)
        setStatus(QStringLiteral(""));
    setStatusString(QStringLiteral(""));
    if (state() == PXUSBStateOpen)
        asyncOnCommandQueue([this] { closeInterface(); });
}

void PXUSBPrinterKVX::setFirmwareUpdateStatus(int32_t value)
{
    // The update's position is its operation's stage, which its journal mirrors before this command
    // goes out; the line still says which command follows.
    logLine(LogLevel::Info, QStringLiteral("writing key:") + keyUSBdevice() + QStringLiteral(" for dict:")
                                + QString::number(value));
}

// ---- binding and waits ----

void PXUSBPrinterKVX::bindUpdateOperation(const std::shared_ptr<KVXUpdateOperation> &operation)
{
    {
        QMutexLocker lock(&m_operationMutex);
        m_operation = operation;
    }
    if (operation)
        ++m_updateThreads;
    else
        --m_updateThreads;
}

std::shared_ptr<KVXUpdateOperation> PXUSBPrinterKVX::updateOperation() const
{
    QMutexLocker lock(&m_operationMutex);
    return m_operation;
}

void PXUSBPrinterKVX::setUpdateOperations(KVXUpdateOperations *operations)
{
    m_updateOperations = operations;
}

bool PXUSBPrinterKVX::updateAbandoned() const
{
    const std::shared_ptr<KVXUpdateOperation> operation = updateOperation();
    return operation && operation->wasAbandoned();
}

bool PXUSBPrinterKVX::hasLeftBus() const
{
    return readStatus() == kIOReturnNoDevice || writeStatus() == kIOReturnNoDevice;
}

bool PXUSBPrinterKVX::sendUpdateCommand(int32_t code, const QByteArray &payload)
{
    const std::shared_ptr<KVXUpdateOperation> operation = updateOperation();
    if (operation && operation->wasAbandoned())
        return false;
    auto done = std::make_shared<Signal>();
    auto written = std::make_shared<std::atomic<bool>>(false);
    asyncOnCommandQueue([this, code, payload, done, written, operation] {
        // Nothing more goes to the printer once the update was abandoned.
        if (!operation || !operation->wasAbandoned()) {
            sendPrinterCommand(code, payload);
            written->store(writeStatus() == kIOReturnSuccess);
        }
        done->set();
        if (operation)
            operation->notify();
    });
    const std::chrono::milliseconds bound = operation ? operation->bounds().exchange : KVXFirmwareUpdate::Bounds().exchange;
    const bool ran = operation ? operation->waitFor([&] { return done->isSet(); }, bound) : done->wait(bound);
    if (!ran && !updateAbandoned())
        logLine(LogLevel::Info, QStringLiteral("command ") + QString::number(code) + QStringLiteral(" still queued for ")
                                    + descriptionUTF8());
    return ran && written->load();
}

bool PXUSBPrinterKVX::waitForQueuedExchanges()
{
    // Everything queued so far runs first, and each query posts its store to the main thread before
    // this marker does: when the marker runs there, the answers are stored.
    const std::shared_ptr<KVXUpdateOperation> operation = updateOperation();
    auto done = std::make_shared<Signal>();
    asyncOnCommandQueue([done, operation] {
        MainQueue::async([done, operation] {
            done->set();
            if (operation)
                operation->notify();
        });
    });
    const std::chrono::milliseconds bound = operation ? operation->bounds().exchange : KVXFirmwareUpdate::Bounds().exchange;
    return operation ? operation->waitFor([&] { return done->isSet(); }, bound) : done->wait(bound);
}

bool PXUSBPrinterKVX::openForUpdate()
{
    // A close queued by an earlier exchange runs first, so the interface stays open for the stage.
    if (!waitForQueuedExchanges() && updateAbandoned())
        return false;
    return state() == PXUSBStateOpen || openInterface() == kIOReturnSuccess;
}

bool PXUSBPrinterKVX::askUntilAnswered(KVXQuery query, unsigned answersBefore)
{
    constexpr int kAttempts = 3;
    const std::shared_ptr<KVXUpdateOperation> operation = updateOperation();
    const KVXFirmwareUpdate::Bounds bounds = operation ? operation->bounds() : KVXFirmwareUpdate::Bounds();
    for (int attempt = 0;; ++attempt) {
        if (queryAnswers(query) > answersBefore)
            return true;
        if (attempt == kAttempts || hasLeftBus() || updateAbandoned() || !operation)
            return false;
        logLine(LogLevel::Info, QStringLiteral("no answer to ") + QLatin1String(queryInfo(query).operation)
                                    + QStringLiteral(" from ") + descriptionUTF8() + QStringLiteral("; asking again"));
        operation->waitFor([this] { return hasLeftBus(); }, bounds.pollInterval);
        if (!holdInterfaceOpen())
            continue;
        runQuery(query);
        queueWhileAttached([this] { releaseInterfaceHold(); });
        waitForQueuedExchanges();
    }
}

bool PXUSBPrinterKVX::isUpdateRunning() const
{
    return m_updateThreads.load() > 0;
}
