// The firmware and color-table update: three stages across two restarts of the printer. The progress
// lives in the device information, which the class-wide registry carries to the object made for the
// printer when it comes back; the resume step on that object runs the next stage.
//
// The update itself is a KVXUpdateOperation: it owns the worker thread that runs these stage
// operations, hands each printer object made after a restart to them, and holds every bound. Only the
// confirmation runs on the main thread. The stages' commands go through the printer's command queue,
// so they never interleave with a query's command and reply. Every wait is bounded, is woken by the
// event it waits for, and ends early when the printer leaves the bus or the update is abandoned.

#include "printers/PXUSBPrinterKVX.h"

#include "diagnostics/LogLine.h"
#include "diagnostics/MOBREL_Log.h"
#include "platform/app/AlertPresenter.h"
#include "platform/app/MainQueue.h"
#include "printers/DeviceInfoKeys.h"
#include "printers/KVXFirmwareUpdate.h"
#include "printers/KVXUpdateOperations.h"
#include "printers/PXUSBPrinterFormat.h"

#include <condition_variable>
#include <mutex>

namespace U = KVXFirmwareUpdate;
using Stage = KVXUpdateStage;

namespace {

// Text the printer sent, for a message: control characters made visible, and bounded.
QString inertText(const QString &text)
{
    QString shown;
    for (const QChar c : text.left(64))
        shown += (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
            : QString(c);
    return text.size() > 64 ? shown + QStringLiteral("...") : shown;
}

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

void PXUSBPrinterKVX::showUpdateSheet(const Alert &shown)
{
    std::weak_ptr<PXUSBPrinter> weak = weak_from_this();
    // The update's sheets come from its own work, long after the command that started it: with
    // several printers attached they must say which printer they are about.
    Alert alert = shown;
    alert.subjectKey = keyUSBdevice();
    MainQueue::async([weak, alert] {
        AlertPresenter::current().beginSheet(alert, [weak, alert](const AlertResult &result) {
            if (auto self = std::static_pointer_cast<PXUSBPrinterKVX>(weak.lock()))
                self->alertDidEnd(alert, result.returnCode, self.get());
        });
    });
}

void PXUSBPrinterKVX::showFileCorruptionSheet()
{
    Alert alert;
    alert.messageText = U::kCorruptionMessage;
    alert.informativeText = U::kCorruptionInformative;
    alert.buttons = {QStringLiteral("OK")};
    showUpdateSheet(alert);
}

// ---- stage 1 ----

bool PXUSBPrinterKVX::checkWholePackage()
{
    // The whole package is checked before anything is sent: a missing color table must never turn
    // into a table-clear followed by an empty table, and a broken image must not start an update.
    if (verifyFirmwareArchive() && firmwarePackageComplete() && !firmwareBlob().isNull())
        return true;
    logLine(LogLevel::Info, QStringLiteral("failed to verify firmware archive"));
    return false;
}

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
    operation->setStage(Stage::CheckingPackage, QStringLiteral("checking the package"));
    if (deviceInfoDict()->string(MOBREL_PXPrinterFirmwareVersion).isNull()) {
        reEnumerateUSBDevice();
        operation->fail(QStringLiteral("the printer has not told its firmware version yet; it was asked to "
                                       "reconnect. Try the update again once it is listed with its version."));
        return;
    }
    if (!checkWholePackage()) {
        showFileCorruptionSheet();
        operation->fail(QStringLiteral("there is a problem with the firmware files"), false, U::kCorruptionMessage,
                        U::kCorruptionInformative);
        return;
    }
    // The wait for "Idle" needs the status refreshes stored on the main thread: it runs on the
    // operation's worker and the sheet's handler returns at once.
    auto self = std::static_pointer_cast<PXUSBPrinterKVX>(shared_from_this());
    operation->start(
        [self, operations](const std::shared_ptr<KVXUpdateOperation> &op) {
            self->runStage(op, [&] { self->runStage1(); });
            operations->followRestarts(op);
        },
        operation);
}

void PXUSBPrinterKVX::runStage1()
{
    const std::shared_ptr<KVXUpdateOperation> operation = updateOperation();
    if (!openForUpdate()) {
        operation->fail(QStringLiteral("the printer could not be opened; nothing was sent"));
        return;
    }
    setUpdateInProgress(true);
    operation->setStage(Stage::WaitingForIdle, QStringLiteral("waiting for the printer to be Idle"));
    if (!waitForPrinterStatusCode(QStringLiteral("00000"))) {
        closeInterface();
        endUpdateWithFailure(hasLeftBus() ? QStringLiteral("The printer was disconnected before the update started; nothing "
                                                           "was changed on it. Connect it and try the update again.")
                                          : QStringLiteral("The printer did not become ready for the update."));
        return;
    }
    operation->setStage(Stage::EnteringUpdateMode, QStringLiteral("telling the printer to enter its update mode"));
    MOBREL_Log::debug(QStringLiteral("Updating firmware ..."));
    setStatus(QStringLiteral("Updating firmware ..."));
    const std::shared_ptr<DeviceInfo> info = deviceInfoDict();
    if (!manufacturer().isNull())
        info->setValue(MOBREL_PXPrinterManufacturer, manufacturer());
    if (!model().isNull())
        info->setValue(MOBREL_PXPrinterModel, model());
    info->setValue(MOBREL_PXPrinterFirmwareVersionPrevious, info->string(MOBREL_PXPrinterFirmwareVersion));
    setFirmwareUpdateStatus(KVXFirmwareStatusWaitingForUpdate);
    // Announced before the command: the printer may be back before the send returns.
    operation->setStage(Stage::WaitingForLoader, QStringLiteral("waiting for the printer to restart in its update mode"));
    if (!sendUpdateCommand(KVXCommandFlashRewrite))
        operation->setMessage(QStringLiteral("the update-mode command may not have reached the printer; "
                                             "waiting for it to restart all the same"));
    closeInterface();
}

void PXUSBPrinterKVX::runStage(const std::shared_ptr<KVXUpdateOperation> &operation, const std::function<void()> &stage)
{
    {
        QMutexLocker lock(&m_operationMutex);
        m_operation = operation;
    }
    ++m_updateThreads;
    stage();
    --m_updateThreads;
    QMutexLocker lock(&m_operationMutex);
    m_operation.reset();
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

void PXUSBPrinterKVX::restartBoundEnded(const std::shared_ptr<KVXUpdateOperation> &operation)
{
    const QString key = operation->key();
    if (const std::shared_ptr<DeviceInfo> info = PXUSBPrinter::deviceInfoForKey(key)) {
        info->remove(kDeviceFirmwareStatusKey);
        info->remove(MOBREL_PXPrinterFirmwareVersionPrevious);
    }
    logLine(LogLevel::Info, QStringLiteral("firmware update ended: the printer did not come back after its restart (key ")
                                + key + QLatin1Char(')'));
    Alert alert;
    alert.messageText = U::kFailureMessage;
    alert.informativeText = QStringLiteral("The printer did not come back after its restart. "
                                           "Check its connection and power, then try the update again.");
    alert.buttons = {QStringLiteral("Ok")};
    alert.subjectKey = key;  // the printer is away: the sheet names it as its update recorded it
    // It may come back later still in its update mode: the journal keeps the update for a resume.
    operation->fail(QStringLiteral("the printer did not come back after its restart"), true, alert.messageText,
                    alert.informativeText);
    MainQueue::async([alert] { AlertPresenter::current().beginSheet(alert, [](const AlertResult &) {}); });
}

// ---- resume ----

void PXUSBPrinterKVX::runResumeStep(const std::shared_ptr<KVXUpdateOperation> &operation)
{
    // The object was made for the printer that came back: its dictionary was restored from the
    // registry when it was made and its probe's queries are queued once the probe thread is done.
    // The probe's close is still queued too: it must not close the interface under the resume step,
    // and the answers must be stored before anything is compared (waitForQueuedExchanges).
    runStage(operation, [this, &operation] {
        waitForProbe(operation->bounds().exchange);
        waitForQueuedExchanges();
        if (!updateAbandoned())
            probeAtInit();
    });
}

void PXUSBPrinterKVX::probeAtInit()
{
    // Without recorded progress there is nothing to resume; every arriving printer is spared a second
    // status exchange.
    const QVariant progressValue = deviceInfoDict()->value(kDeviceFirmwareStatusKey);
    if (!progressValue.isValid())
        return;
    const std::shared_ptr<KVXUpdateOperation> operation = updateOperation();
    const unsigned statusAnswers = queryAnswers(KVXQuery::PrinterStatus);
    if (state() == PXUSBStateOpen || openInterface() == kIOReturnSuccess) {
        updatePrinterStatus();
        asyncOnCommandQueue([this] { closeInterface(); });
    }
    waitForQueuedExchanges();
    setInFirmwareUpdate(true);
    const int progress = progressValue.toInt();
    // What is decided below rests on the printer's own answers, never on a placeholder or on a value
    // restored from before the restart.
    if ((progress == KVXFirmwareStatusWaitingForUpdate || progress == KVXFirmwareStatusRebootingAfterUpdate)
        && !askUntilAnswered(KVXQuery::PrinterStatus, statusAnswers)) {
        stopUnanswered(QStringLiteral("its status"));
        return;
    }
    if (progress == KVXFirmwareStatusWaitingForUpdate) {
        logLine(LogLevel::Info, QStringLiteral("found a device waiting for firmware update"));
        if (printerStatus() == stringForQXStatusString(QStringLiteral("FU00001"))) {
            logLine(LogLevel::Info, QStringLiteral("device is in firmware update mode ... uploading firmware"));
            uploadFirmware();
        } else if (!updateAbandoned()) {
            // Unplugged before the update-mode command took effect: nothing was changed on the printer.
            endUpdateWithFailure(QStringLiteral("The printer is not in its firmware update mode. "
                                                "The update was not started; try it again."));
        }
    } else if (progress == KVXFirmwareStatusRebootingAfterUpdate) {
        logLine(LogLevel::Info, QStringLiteral("found a device rebooting after firmware update"));
        if (printerStatus() == stringForQXStatusString(QStringLiteral("FU00001"))) {
            // It left while the image was on its way and still waits in its update mode with the old
            // firmware: sending the image again is the only way it becomes usable.
            logLine(LogLevel::Info, QStringLiteral("device is still in firmware update mode ... uploading firmware again"));
            uploadFirmware();
            return;
        }
        if (operation)
            operation->setMessage(QStringLiteral("the printer is back; reading its new firmware version"));
        const unsigned versionAnswers = queryAnswers(KVXQuery::FirmwareVersion);
        getDeviceCustomInfo();
        waitForQueuedExchanges();
        if (updateAbandoned())
            return;
        if (!askUntilAnswered(KVXQuery::FirmwareVersion, versionAnswers)) {
            stopUnanswered(QStringLiteral("its firmware version"));
            return;
        }
        const QString previous = deviceInfoDict()->string(MOBREL_PXPrinterFirmwareVersionPrevious);
        const QString current = deviceInfoDict()->string(MOBREL_PXPrinterFirmwareVersion);
        if (!previous.isNull() && previous != current) {
            logLine(LogLevel::Info, QStringLiteral("firmware version changed from ") + previous + QStringLiteral(" to ")
                                        + orNull(current));
            finishFirmwareUpdate();
        } else {
            logLine(LogLevel::Info, QStringLiteral("firmware version unchanged at ") + orNull(current));
            // Nothing more comes of this update: the printer runs the firmware it had and is usable,
            // and a later arrival under the same key must not look at this progress again.
            setInFirmwareUpdate(false);
            clearUpdateProgress();
            if (operation)
                operation->fail(QStringLiteral("the printer still runs firmware ") + orNull(current)
                                + QStringLiteral(" after the image was sent; the color tables were not written"));
        }
    }
}

// ---- stage 2 ----

void PXUSBPrinterKVX::uploadFirmware()
{
    const std::shared_ptr<KVXUpdateOperation> operation = updateOperation();
    if (operation)
        operation->setStage(Stage::SendingImage, QStringLiteral("sending the firmware image"));
    if (!verifyFirmwareArchive()) {
        logLine(LogLevel::Info, QStringLiteral("failed to verify firmware archive"));
        // The printer waits in its update mode: the journal keeps the update for a good package.
        if (operation)
            operation->fail(QStringLiteral("there is no firmware package for this model"), true);
        return;
    }
    if (!openForUpdate()) {
        if (operation)
            operation->fail(QStringLiteral("the printer could not be opened; the image was not sent"), true);
        return;
    }
    setUpdateInProgress(true);
    MOBREL_Log::debug(QStringLiteral("Uploading firmware"));
    setStatus(QStringLiteral("Uploading firmware"));
    const QByteArray blob = firmwareBlob();
    if (!blob.isNull()) {
        if (operation)
            operation->setTransfer(0, blob.size());
        setFirmwareUpdateStatus(KVXFirmwareStatusRebootingAfterUpdate);
        const bool sent = sendUpdateCommand(KVXCommandFlashProgram, blob);
        if (operation) {
            if (sent)
                operation->setTransfer(blob.size(), blob.size());
            // A printer that lost the image comes back in its update mode and gets it again.
            operation->setStage(Stage::WaitingForRestart, sent ? QStringLiteral("waiting for the printer to write its flash and restart")
                                                                : QStringLiteral("the image did not reach the printer; waiting for it to come back"));
        }
    } else {
        // Nothing was sent: the printer stays in its update mode with progress 1, so a good package
        // can resume the update when the printer arrives again. The user is told now.
        setUpdateInProgress(false);
        showFileCorruptionSheet();
        if (operation)
            operation->fail(QStringLiteral("there is a problem with the firmware files"), true, U::kCorruptionMessage,
                            U::kCorruptionInformative);
    }
    closeInterface();
}

// ---- stage 3 ----

void PXUSBPrinterKVX::finishFirmwareUpdate()
{
    const std::shared_ptr<KVXUpdateOperation> operation = updateOperation();
    if (operation)
        operation->setStage(Stage::WritingColorTables, QStringLiteral("writing the color tables"));
    m_colorTableFailure.clear();
    const bool ok = updateColorTables();
    if (updateAbandoned())
        return;
    const std::shared_ptr<DeviceInfo> info = deviceInfoDict();
    const QString previous = orNull(info->string(MOBREL_PXPrinterFirmwareVersionPrevious));
    const QString current = orNull(info->string(MOBREL_PXPrinterFirmwareVersion));
    Alert alert;
    if (ok) {
        alert.messageText = U::kSuccessMessage;
        alert.informativeText = QStringLiteral("Firmware version updated from ") + previous + QStringLiteral(" to ") + current;
        alert.buttons = {QStringLiteral("Finish")};
    } else {
        alert.messageText = U::kFailureMessage;
        alert.informativeText =
            QStringLiteral("Previous firmware version: ") + previous + QStringLiteral(" current version: ") + current;
        alert.buttons = {QStringLiteral("Ok")};
    }
    setUpdateInProgress(false);
    setInFirmwareUpdate(false);
    setStatusString(QStringLiteral(""));
    // The update has ended either way: a later object under the same key must not run stage 3 again.
    clearUpdateProgress();
    if (operation) {
        if (ok)
            operation->succeed(alert.messageText, alert.informativeText);
        else
            // The printer runs its new firmware without the tables it needs: the journal keeps the
            // update, so that a resume writes them.
            operation->fail((m_colorTableFailure.isEmpty() ? QStringLiteral("The color tables could not be written.")
                                                           : m_colorTableFailure)
                                + QStringLiteral(" Resume the update to write the color tables again."),
                            true, alert.messageText, alert.informativeText);
    }
    showUpdateSheet(alert);
}

bool PXUSBPrinterKVX::updateColorTables()
{
    if (!verifyFirmwareArchive() || !firmwarePackageComplete()) {
        logLine(LogLevel::Info, QStringLiteral("failed to verify firmware archive"));
        m_colorTableFailure = QStringLiteral("The color tables of the package are missing.");
        return false;
    }
    if (!openForUpdate()) {
        m_colorTableFailure = QStringLiteral("The printer could not be opened for the color tables.");
        return false;
    }
    setUpdateInProgress(true);
    if (!waitForPrinterStatusCode(QStringLiteral("00000"))) {
        setUpdateInProgress(false);
        closeInterface();
        m_colorTableFailure = QStringLiteral("The printer did not become ready for the color tables.");
        return false;
    }
    MOBREL_Log::debug(QStringLiteral("Updating color tables"));
    setStatus(QStringLiteral("Updating color tables"));
    const std::shared_ptr<KVXUpdateOperation> operation = updateOperation();
    const QByteArray table300 = cwd300Blob();
    const QByteArray table600 = cwd600Blob();
    const qint64 total = table300.size() + table600.size();
    if (operation)
        operation->setTransfer(0, total);

    // Every write is checked: a table the printer did not get must not end in "successful".
    const auto sent = [this](int32_t code, const QByteArray &payload, const QString &what) {
        if (sendUpdateCommand(code, payload))
            return true;
        if (m_colorTableFailure.isEmpty())
            m_colorTableFailure = writeStatus() == kIOReturnNoDevice
                ? QStringLiteral("The printer was disconnected while ") + what + QStringLiteral(" was written.")
                : QStringLiteral("Writing ") + what + QStringLiteral(" failed (") + PXFormat::ioReturnName(writeStatus())
                    + QStringLiteral(").");
        return false;
    };
    bool ok = sent(KVXCommandTableClear, QByteArray(), QStringLiteral("the color table clear command"));
    if (ok) {
        MOBREL_Log::debug(QStringLiteral("Setting color table version 300"));
        ok = sent(KVXCommandTableWriteVersion, cwd300Version(), QStringLiteral("color table version 300"));
    }
    if (ok) {
        checksumForData(table300);
        MOBREL_Log::debug(QStringLiteral("Clearing"));
        logLine(LogLevel::Info, QStringLiteral("Uploading color table 300"));
        ok = sent(KVXCommandTableWriteUpdate, table300, QStringLiteral("color table 300"));
    }
    if (ok) {
        if (operation)
            operation->setTransfer(table300.size(), total);
        queueColorTableQueries();
        MOBREL_Log::debug(QStringLiteral("Setting color table version 600"));
        ok = sent(KVXCommandTableWriteVersion, cwd600Version(), QStringLiteral("color table version 600"));
    }
    if (ok) {
        MOBREL_Log::debug(QStringLiteral("Uploading color table 600"));
        ok = sent(KVXCommandTableWriteUpdate, table600, QStringLiteral("color table 600"));
    }
    if (ok) {
        if (operation) {
            operation->setTransfer(total, total);
            operation->setStage(Stage::Confirming, QStringLiteral("checking the color table version the printer reports"));
        }
        // What the printer reports after the last table is its answer, not an older stored value.
        storeDeviceInfoValue(MOBREL_PXPrinterColorTableVersion, QVariant(), "colorTableVersion");
        queueColorTableQueries();
        ok = confirmColorTableVersion(cwd600Version());
    }

    setUpdateInProgress(false);
    // After the queued queries, which need the interface open.
    asyncOnCommandQueue([this] { closeInterface(); });
    // A printer that left during the tables did not get them.
    if (ok && hasLeftBus()) {
        m_colorTableFailure = QStringLiteral("The printer was disconnected during the color tables.");
        ok = false;
    }
    return ok;
}

bool PXUSBPrinterKVX::confirmColorTableVersion(const QByteArray &writtenPayload)
{
    if (!waitForQueuedExchanges())
        return false;
    const QString reported = colorTableVersion();
    // A printer that does not tell its version is taken at its word.
    if (reported.isNull())
        return true;
    QByteArray written = writtenPayload;
    while (written.endsWith('\0'))
        written.chop(1);
    const QString expected = QString::fromLatin1(written);
    if (reported.trimmed() == expected)
        return true;
    m_colorTableFailure = QStringLiteral("The printer reports color table version ") + inertText(reported)
        + QStringLiteral(" instead of the written ") + expected + QLatin1Char('.');
    return false;
}

void PXUSBPrinterKVX::queueColorTableQueries()
{
    getPrinterColorTableVersion();
    logLine(LogLevel::Info, QStringLiteral("Printer replied color table version:") + orNull(colorTableVersion()));
    getPrinterColorTableChecksum();
    logLine(LogLevel::Info, QStringLiteral("Printer replied color table checksum:") + orNull(colorTableChecksum()));
}

// ---- waits and storage ----

bool PXUSBPrinterKVX::waitForPrinterStatusCode(const QString &code)
{
    const QString target = stringForQXStatusString(code);
    const std::shared_ptr<KVXUpdateOperation> operation = updateOperation();
    const U::Bounds bounds = operation ? operation->bounds() : U::Bounds();
    const auto deadline = std::chrono::steady_clock::now() + bounds.statusWait;
    // Idle is only an answer whose code reads 0 from real digits: a reply without digits ("BUSY")
    // also reads as "Idle" in the status text, and must not start anything.
    const bool idleWanted = isReadyStatusCode(code);
    for (;;) {
        updatePrinterStatus();
        waitForQueuedExchanges();
        if (updateAbandoned())
            return false;
        // A reply that never came stores the placeholder status, which reads as Idle: only an
        // answered poll counts.
        const bool answered = writeStatus() == kIOReturnSuccess && readStatus() == kIOReturnSuccess;
        if (answered && printerStatus() == target && (!idleWanted || isReadyStatusCode(lastStatusCode())))
            return true;
        if (hasLeftBus()) {
            logLine(LogLevel::Info, QStringLiteral("stopped waiting for status ") + target + QStringLiteral(": ")
                                        + descriptionUTF8() + QStringLiteral(" left the bus"));
            return false;
        }
        if (std::chrono::steady_clock::now() + bounds.pollInterval > deadline) {
            logLine(LogLevel::Info, QStringLiteral("gave up waiting for status ") + target + QStringLiteral(" on ")
                                        + descriptionUTF8() + QStringLiteral(", last status ")
                                        + orNull(printerStatus()));
            return false;
        }
        // Only an update waits: outside one, the one refresh above is the answer.
        if (!operation)
            return false;
        // The next refresh comes after the poll interval, or at once when the printer leaves or the
        // update is abandoned.
        operation->waitFor([this] { return hasLeftBus(); }, bounds.pollInterval);
    }
}

void PXUSBPrinterKVX::setFirmwareUpdateStatus(int32_t value)
{
    const std::shared_ptr<DeviceInfo> info = deviceInfoDict();
    info->setValue(kDeviceFirmwareStatusKey, value);
    logLine(LogLevel::Info, QStringLiteral("writing key:") + keyUSBdevice() + QStringLiteral(" for dict:")
                                + QString::number(value));
    setDeviceInfo(info, keyUSBdevice());
}

void PXUSBPrinterKVX::clearUpdateProgress()
{
    const std::shared_ptr<DeviceInfo> info = deviceInfoDict();
    info->remove(kDeviceFirmwareStatusKey);
    info->remove(MOBREL_PXPrinterFirmwareVersionPrevious);
    setDeviceInfo(info, keyUSBdevice());
}

void PXUSBPrinterKVX::endUpdateWithFailure(const QString &reason)
{
    // An abandoned update leaves everything as it is, for a later resume.
    if (updateAbandoned())
        return;
    logLine(LogLevel::Info, QStringLiteral("firmware update ended on ") + descriptionUTF8() + QStringLiteral(": ") + reason);
    setUpdateInProgress(false);
    setInFirmwareUpdate(false);
    setStatus(QStringLiteral(""));
    setStatusString(QStringLiteral(""));
    clearUpdateProgress();
    Alert alert;
    alert.messageText = U::kFailureMessage;
    alert.informativeText = reason;
    alert.buttons = {QStringLiteral("Ok")};
    if (const std::shared_ptr<KVXUpdateOperation> operation = updateOperation())
        operation->fail(reason, false, alert.messageText, alert.informativeText);
    showUpdateSheet(alert);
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
    const std::chrono::milliseconds bound = operation ? operation->bounds().exchange : U::Bounds().exchange;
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
    const std::chrono::milliseconds bound = operation ? operation->bounds().exchange : U::Bounds().exchange;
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
    const U::Bounds bounds = operation ? operation->bounds() : U::Bounds();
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

void PXUSBPrinterKVX::stopUnanswered(const QString &what)
{
    const std::shared_ptr<KVXUpdateOperation> operation = updateOperation();
    // A printer that left is waited for by the update, within its restart bound.
    if (updateAbandoned() || hasLeftBus())
        return;
    const QString reason = isOwnedValue() == -1
        ? QStringLiteral("Another application is using the printer, so its update cannot go on. Quit that "
                         "application, then resume the update.")
        : QStringLiteral("The printer did not tell ") + what
            + QStringLiteral(" after its restart. Check its connection, then resume the update.");
    logLine(LogLevel::Info, QStringLiteral("firmware update stopped on ") + descriptionUTF8() + QStringLiteral(": ") + reason);
    setUpdateInProgress(false);
    setInFirmwareUpdate(false);
    setStatusString(QStringLiteral(""));
    Alert alert;
    alert.messageText = U::kFailureMessage;
    alert.informativeText = reason;
    alert.buttons = {QStringLiteral("Ok")};
    // The progress stays where it is, in the device information and in the journal.
    if (operation)
        operation->fail(reason, true, alert.messageText, alert.informativeText);
    showUpdateSheet(alert);
}

bool PXUSBPrinterKVX::isUpdateRunning() const
{
    return m_updateThreads.load() > 0;
}
