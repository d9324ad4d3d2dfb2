// The firmware and color-table update: three stages across two restarts of the printer. The progress
// lives in the device information, which the class-wide registry carries to the object made for the
// printer when it comes back; the resume step on that object runs the next stage.
//
// Threads. Only the confirmation runs on the main thread; every stage runs on a thread of its own,
// because its waits need the status refreshes, which are stored on the main thread. The stages' commands
// go through the printer's command queue, so they never interleave with a query's command and reply.
// Every wait is bounded (KVXFirmwareUpdate::bounds) and ends early when the printer has left the bus.

#include "printers/PXUSBPrinterKVX.h"

#include "diagnostics/LogLine.h"
#include "diagnostics/MOBREL_Log.h"
#include "platform/app/AlertPresenter.h"
#include "platform/app/MainQueue.h"
#include "printers/DeviceInfoKeys.h"
#include "printers/KVXFirmwareUpdate.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace U = KVXFirmwareUpdate;

namespace {

std::atomic<int> g_updateThreads{0};

QString orNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("(null)") : text;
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

void PXUSBPrinterKVX::showUpdateSheet(const Alert &alert)
{
    std::weak_ptr<PXUSBPrinter> weak = weak_from_this();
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
    if (deviceInfoDict()->string(MOBREL_PXPrinterFirmwareVersion).isNull()) {
        reEnumerateUSBDevice();
        return;
    }
    if (!checkWholePackage()) {
        showFileCorruptionSheet();
        return;
    }
    // The wait for "Idle" needs the status refreshes stored on the main thread: it runs elsewhere and
    // the sheet's handler returns at once.
    auto self = std::static_pointer_cast<PXUSBPrinterKVX>(shared_from_this());
    ++m_updateThreads;
    ++g_updateThreads;
    detachNewThread([self] {
        self->runStage1();
        --self->m_updateThreads;
        --g_updateThreads;
    });
}

void PXUSBPrinterKVX::runStage1()
{
    if (!openForUpdate())
        return;
    setUpdateInProgress(true);
    if (!waitForPrinterStatusCode(QStringLiteral("00000"))) {
        closeInterface();
        endUpdateWithFailure(QStringLiteral("The printer did not become ready for the update."));
        return;
    }
    MOBREL_Log::debug(QStringLiteral("Updating firmware ..."));
    setStatus(QStringLiteral("Updating firmware ..."));
    const std::shared_ptr<DeviceInfo> info = deviceInfoDict();
    if (!manufacturer().isNull())
        info->setValue(MOBREL_PXPrinterManufacturer, manufacturer());
    if (!model().isNull())
        info->setValue(MOBREL_PXPrinterModel, model());
    info->setValue(MOBREL_PXPrinterFirmwareVersionPrevious, info->string(MOBREL_PXPrinterFirmwareVersion));
    setFirmwareUpdateStatus(KVXFirmwareStatusWaitingForUpdate);
    // Armed before the command: the printer may be back before the send returns.
    U::armRestartWatch(keyUSBdevice(), KVXFirmwareStatusWaitingForUpdate);
    sendUpdateCommand(KVXCommandFlashRewrite);
    closeInterface();
}

// ---- resume ----

void PXUSBPrinterKVX::scheduleProbeAtInit()
{
    // The resume step runs once for every new printer object, on a thread of its own, after the
    // probe: the object's dictionary was restored from the registry when it was made, the probe's
    // queries have been queued by the time the probe returns, and the resume step's own barrier
    // (waitForQueuedExchanges) makes sure their answers are stored before it compares anything.
    //
    // The printer is back the moment its object is made: the bound on its restart ends here, not when
    // the probe is done, which on a slow machine could otherwise outlast a short bound.
    U::disarmRestartWatch(keyUSBdevice());
    auto self = std::static_pointer_cast<PXUSBPrinterKVX>(shared_from_this());
    ++m_updateThreads;
    ++g_updateThreads;
    detachNewThread([self] {
        const auto deadline = std::chrono::steady_clock::now() + U::bounds().exchange;
        while (self->isProbing() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The probe's close is still queued: it must not close the interface under the resume step.
        self->waitForQueuedExchanges();
        self->probeAtInit();
        --self->m_updateThreads;
        --g_updateThreads;
    });
}

void PXUSBPrinterKVX::probeAtInit()
{
    // Without recorded progress there is nothing to resume; every arriving printer is spared a second
    // status exchange.
    const QVariant progressValue = deviceInfoDict()->value(kDeviceFirmwareStatusKey);
    if (!progressValue.isValid())
        return;
    if (state() == PXUSBStateOpen || openInterface() == kIOReturnSuccess) {
        updatePrinterStatus();
        asyncOnCommandQueue([this] { closeInterface(); });
    }
    waitForQueuedExchanges();
    setInFirmwareUpdate(true);
    const int progress = progressValue.toInt();
    if (progress == KVXFirmwareStatusWaitingForUpdate) {
        logLine(LogLevel::Info, QStringLiteral("found a device waiting for firmware update"));
        if (printerStatus() == stringForQXStatusString(QStringLiteral("FU00001"))) {
            logLine(LogLevel::Info, QStringLiteral("device is in firmware update mode ... uploading firmware"));
            uploadFirmware();
        } else {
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
        getDeviceCustomInfo();
        waitForQueuedExchanges();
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
        }
    }
}

// ---- stage 2 ----

void PXUSBPrinterKVX::uploadFirmware()
{
    if (!verifyFirmwareArchive()) {
        logLine(LogLevel::Info, QStringLiteral("failed to verify firmware archive"));
        return;
    }
    if (!openForUpdate())
        return;
    setUpdateInProgress(true);
    MOBREL_Log::debug(QStringLiteral("Uploading firmware"));
    setStatus(QStringLiteral("Uploading firmware"));
    const QByteArray blob = firmwareBlob();
    if (!blob.isNull()) {
        setFirmwareUpdateStatus(KVXFirmwareStatusRebootingAfterUpdate);
        U::armRestartWatch(keyUSBdevice(), KVXFirmwareStatusRebootingAfterUpdate);
        sendUpdateCommand(KVXCommandFlashProgram, blob);
    } else {
        // Nothing was sent: the printer stays in its update mode with progress 1, so a good package
        // can resume the update when the printer arrives again. The user is told now.
        setUpdateInProgress(false);
        showFileCorruptionSheet();
    }
    closeInterface();
}

// ---- stage 3 ----

void PXUSBPrinterKVX::finishFirmwareUpdate()
{
    const bool ok = updateColorTables();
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
    showUpdateSheet(alert);
}

bool PXUSBPrinterKVX::updateColorTables()
{
    if (!verifyFirmwareArchive() || !firmwarePackageComplete()) {
        logLine(LogLevel::Info, QStringLiteral("failed to verify firmware archive"));
        return false;
    }
    if (!openForUpdate())
        return false;
    setUpdateInProgress(true);
    if (!waitForPrinterStatusCode(QStringLiteral("00000"))) {
        setUpdateInProgress(false);
        closeInterface();
        return false;
    }
    MOBREL_Log::debug(QStringLiteral("Updating color tables"));
    setStatus(QStringLiteral("Updating color tables"));

    sendUpdateCommand(KVXCommandTableClear);
    MOBREL_Log::debug(QStringLiteral("Setting color table version 300"));
    sendUpdateCommand(KVXCommandTableWriteVersion, cwd300Version());
    checksumForData(cwd300Blob());
    MOBREL_Log::debug(QStringLiteral("Clearing"));
    logLine(LogLevel::Info, QStringLiteral("Uploading color table 300"));
    sendUpdateCommand(KVXCommandTableWriteUpdate, cwd300Blob());
    queueColorTableQueries();

    MOBREL_Log::debug(QStringLiteral("Setting color table version 600"));
    sendUpdateCommand(KVXCommandTableWriteVersion, cwd600Version());
    MOBREL_Log::debug(QStringLiteral("Uploading color table 600"));
    sendUpdateCommand(KVXCommandTableWriteUpdate, cwd600Blob());
    queueColorTableQueries();

    setUpdateInProgress(false);
    // After the queued queries, which need the interface open.
    asyncOnCommandQueue([this] { closeInterface(); });
    // A printer that left during the tables did not get them.
    return !hasLeftBus();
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
    const U::Bounds bounds = U::bounds();
    const auto deadline = std::chrono::steady_clock::now() + bounds.statusWait;
    for (;;) {
        updatePrinterStatus();
        waitForQueuedExchanges();
        // A reply that never came stores the placeholder status, which reads as Idle: only an
        // answered poll counts.
        const bool answered = writeStatus() == kIOReturnSuccess && readStatus() == kIOReturnSuccess;
        if (answered && printerStatus() == target)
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
        std::this_thread::sleep_for(bounds.pollInterval);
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
    showUpdateSheet(alert);
}

bool PXUSBPrinterKVX::hasLeftBus() const
{
    return readStatus() == kIOReturnNoDevice || writeStatus() == kIOReturnNoDevice;
}

void PXUSBPrinterKVX::sendUpdateCommand(int32_t code, const QByteArray &payload)
{
    auto done = std::make_shared<Signal>();
    asyncOnCommandQueue([this, code, payload, done] {
        sendPrinterCommand(code, payload);
        done->set();
    });
    if (!done->wait(U::bounds().exchange))
        logLine(LogLevel::Info, QStringLiteral("command ") + QString::number(code) + QStringLiteral(" still queued for ")
                                    + descriptionUTF8());
}

bool PXUSBPrinterKVX::waitForQueuedExchanges()
{
    // Everything queued so far runs first, and each query posts its store to the main thread before
    // this marker does: when the marker runs there, the answers are stored.
    auto done = std::make_shared<Signal>();
    asyncOnCommandQueue([done] { MainQueue::async([done] { done->set(); }); });
    return done->wait(U::bounds().exchange);
}

bool PXUSBPrinterKVX::openForUpdate()
{
    // A close queued by an earlier exchange runs first, so the interface stays open for the stage.
    waitForQueuedExchanges();
    return state() == PXUSBStateOpen || openInterface() == kIOReturnSuccess;
}

bool PXUSBPrinterKVX::isUpdateRunning() const
{
    return m_updateThreads.load() > 0;
}

int PXUSBPrinterKVX::updateThreadCount()
{
    return g_updateThreads.load();
}
