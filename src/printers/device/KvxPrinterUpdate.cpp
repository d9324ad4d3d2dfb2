// The firmware and color-table update as the printer object takes part in it: the confirmation, and the
// verbs the update's state machine runs on the object it drives (check the package, poll the status,
// enter the update mode, send the image, write the tables, read what the printer reports). Where the
// update is and what comes next is not decided here: KvxUpdateOperation owns the position and runs
// UpdateStateMachine on its worker thread; the verbs report what happened and what the printer said.
//
// The verbs' commands go through the printer's command queue, so they never interleave with a query's
// command and reply. Every wait is bounded, is woken by the event it waits for, and ends early when
// the printer leaves the bus or the update is abandoned.

#include "printers/device/KvxPrinter.h"

#include "diagnostics/LogLine.h"
#include "diagnostics/Log.h"
#include "platform/app/AlertPresenter.h"
#include "platform/app/MainQueue.h"
#include "printers/protocol/DeviceInfoKey.h"
#include "printers/protocol/KvxCommands.h"
#include "printers/update/KvxFirmwareUpdate.h"
#include "printers/update/KvxUpdateOperations.h"
#include "printers/device/LogFormat.h"

#include <QCryptographicHash>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace U = KvxFirmwareUpdate;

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

void KvxPrinter::updateFirmware(QObject *sender, const QString &askedAgainBecause)
{
    Q_UNUSED(sender);
    // Only for the version text of the button; the stages check the package again.
    verifyFirmwareArchive();
    Alert alert;
    alert.messageText = U::shown(U::kWarningMessage);
    alert.informativeText = U::shown(U::kWarningInformative);
    if (!askedAgainBecause.isEmpty())
        alert.informativeText = askedAgainBecause + QStringLiteral("\n\n") + alert.informativeText;
    // With several printers attached the user must see which one is about to be updated.
    alert.subjectKey = keyUSBdevice();
    //: the button that leaves the firmware update's warning without updating
    alert.buttons = {tr("Cancel"),
                     //: the button that confirms the firmware update; %1 is the new firmware version
                     tr("Update Firmware to %1").arg(orNull(newFirmwareVersion()))};
    std::weak_ptr<UsbPrinter> weak = weak_from_this();
    AlertPresenter::current().beginSheet(alert, [weak](const AlertResult &result) {
        if (auto self = std::static_pointer_cast<KvxPrinter>(weak.lock()))
            self->onUpdateWarningAnswered(result.returnCode);
    });
}

void KvxPrinter::onUpdateWarningAnswered(int button)
{
    if (button == kAlertSecondButtonReturn)
        updateFirmwareAndColorTables();
}

// ---- stage 1: the update begins ----

void KvxPrinter::updateFirmwareAndColorTables()
{
    KvxUpdateOperations *operations = m_updateOperations.data();
    if (!operations) {
        logLine(LogLevel::Info, QStringLiteral("no firmware update can start on ") + descriptionUTF8()
                                    + QStringLiteral(": the printer is not listed"));
        return;
    }
    const std::shared_ptr<KvxUpdateOperation> operation =
        operations->begin(*this, KvxUpdateOperation::Origin::Confirmed);
    if (!operation) {
        logLine(LogLevel::Info, QStringLiteral("an update of ") + descriptionUTF8() + QStringLiteral(" is already running"));
        return;
    }
    // The update waits for the printer's answers, which are stored on the main thread: it runs on the
    // operation's worker and the sheet's handler returns at once.
    operation->start(std::static_pointer_cast<KvxPrinter>(shared_from_this()));
}

// ---- the package ----

std::optional<KvxFirmwareUpdate::Package> KvxPrinter::updatePackage()
{
    // The whole package is checked before anything is sent: a missing color table must never turn
    // into a table-clear followed by an empty table, and a broken image must not start an update.
    if (!verifyFirmwareArchive() || !firmwarePackageComplete()) {
        logLine(LogLevel::Info, QStringLiteral("failed to verify firmware archive"));
        return std::nullopt;
    }
    KvxFirmwareUpdate::Package package;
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
    return statusText == statusTextForCode(QStringLiteral("FU00001")) ? PrinterMode::UpdateMode
                                                                             : PrinterMode::Normal;
}

}  // namespace

void KvxPrinter::readUpdateFacts(UpdateFacts &facts) const
{
    facts.mode = modeOf(printerStatus());
    facts.idle = facts.mode == PrinterMode::Normal && isReadyStatusCode(statusCode());
    facts.firmwareVersion = firmwareVersion();
    facts.colorTableVersion = colorTableVersion();
}

bool KvxPrinter::probeAtInit(UpdateFacts &facts)
{
    // The object was made for the printer that came back: its dictionary was restored from the
    // registry when it was made and its probe's queries are queued once the probe thread is done.
    // The probe's close is still queued too: it must not close the interface under what follows, and
    // the answers must be stored before anything is read (waitForQueuedExchanges).
    const std::shared_ptr<KvxUpdateOperation> operation = updateOperation();
    const KvxFirmwareUpdate::Bounds bounds = operation ? operation->bounds() : KvxFirmwareUpdate::Bounds();
    waitForProbe(bounds.exchange);
    waitForQueuedExchanges();
    if (updateAbandoned() || hasLeftBus())
        return false;
    const unsigned statusAnswers = queryAnswers(KvxQuery::PrinterStatus);
    if (state() == UsbStateOpen || openInterface() == kIOReturnSuccess) {
        queryPrinterStatus();
        asyncOnCommandQueue([this] { closeInterface(); });
    }
    waitForQueuedExchanges();
    setInFirmwareUpdate(true);
    // What is decided rests on the printer's own answers, never on a placeholder or on a value
    // restored from before the restart.
    if (!askUntilAnswered(KvxQuery::PrinterStatus, statusAnswers)) {
        if (hasLeftBus() || updateAbandoned())
            return false;
        facts.mode = PrinterMode::Unknown;
        facts.unanswered = UnansweredQuery::Status;
        facts.heldElsewhere = isOwnedValue() == -1;
        return true;
    }
    facts.mode = modeOf(printerStatus());
    facts.idle = facts.mode == PrinterMode::Normal && isReadyStatusCode(statusCode());
    if (facts.mode == PrinterMode::Normal) {
        // Running firmware: which one is what counts. The probe runs again, so the version compared is
        // an answer given now, after everything the restart changed.
        if (operation)
            operation->setMessage(UserText::translated(
                "KvxPrinter", QT_TRANSLATE_NOOP("KvxPrinter", "the printer is back; reading its firmware version")));
        const unsigned versionAnswers = queryAnswers(KvxQuery::FirmwareVersion);
        probeDeviceInfo();
        waitForQueuedExchanges();
        if (updateAbandoned())
            return false;
        if (!askUntilAnswered(KvxQuery::FirmwareVersion, versionAnswers)) {
            if (hasLeftBus() || updateAbandoned())
                return false;
            facts.mode = PrinterMode::Unknown;
            facts.unanswered = UnansweredQuery::FirmwareVersion;
            facts.heldElsewhere = isOwnedValue() == -1;
            return true;
        }
        facts.firmwareVersion = firmwareVersion();
        facts.colorTableVersion = colorTableVersion();
    }
    return true;
}

UpdateEvent KvxPrinter::waitForPrinterStatusCode(const QString &code, UpdateFacts &facts)
{
    queryPrinterStatus();
    waitForQueuedExchanges();
    if (hasLeftBus())
        return UpdateEvent::PrinterLeft;
    // A reply that never came stores the placeholder status, which reads as Idle: only an answered
    // poll counts. Idle is only an answer whose code reads 0 from real digits: a reply without digits
    // ("BUSY") also reads as "Idle" in the status text, and must not start anything.
    const bool answered = writeStatus() == kIOReturnSuccess && readStatus() == kIOReturnSuccess;
    if (!answered)
        return UpdateEvent::StatusUnanswered;
    const QString target = statusTextForCode(code);
    facts.mode = modeOf(printerStatus());
    facts.idle = printerStatus() == target && (!isReadyStatusCode(code) || isReadyStatusCode(statusCode()));
    return UpdateEvent::StatusAnswered;
}

// ---- the verbs that send ----

void KvxPrinter::prepareUpdateMode()
{
    Log::debug(QStringLiteral("Updating firmware ..."));
    setUsbStatus(QStringLiteral("Updating firmware ..."));
    // The object made after the restart gets the identity back, whatever its loader tells.
    const std::shared_ptr<DeviceInfo> info = deviceInfoDict();
    if (!manufacturer().isNull())
        info->setValue(DeviceInfoKey::Manufacturer, manufacturer());
    if (!model().isNull())
        info->setValue(DeviceInfoKey::Model, model());
    setDeviceInfo(info, keyUSBdevice());
}

UpdateEvent KvxPrinter::enterUpdateMode(UpdateFacts &facts)
{
    setFirmwareUpdateStatus(KvxFirmwareStatusWaitingForUpdate);
    facts.writeFailed = !sendUpdateCommand(KvxCommandFlashRewrite);
    closeInterface();
    return UpdateEvent::Sent;
}

UpdateEvent KvxPrinter::uploadFirmware(const KvxFirmwareUpdate::Package &package, UpdateFacts &facts)
{
    if (!openForUpdate()) {
        if (hasLeftBus())
            return UpdateEvent::PrinterLeft;
        facts.failure = UserText::translated(
            "KvxPrinter", QT_TRANSLATE_NOOP("KvxPrinter", "The printer could not be opened; the image was not sent."));
        return UpdateEvent::Unreachable;
    }
    setUpdateInProgress(true);
    Log::debug(QStringLiteral("Uploading firmware"));
    setUsbStatus(QStringLiteral("Uploading firmware"));
    const std::shared_ptr<KvxUpdateOperation> operation = updateOperation();
    const qint64 imageSize = package.image.size();
    if (operation)
        operation->setTransfer(0, imageSize);
    setFirmwareUpdateStatus(KvxFirmwareStatusRebootingAfterUpdate);
    // One frame, written in pieces: the image's bytes are told as they go, the header's are not.
    const auto written = [operation, imageSize](qint64 frameBytes) {
        if (operation)
            operation->setTransfer(std::clamp<qint64>(frameBytes - KvxFrame::kHeaderLength, 0, imageSize), imageSize);
    };
    const bool sent = sendUpdateCommand(KvxCommandFlashProgram, package.image, written);
    facts.writeFailed = !sent;
    closeInterface();
    return UpdateEvent::Sent;
}

UpdateEvent KvxPrinter::updateColorTables(const KvxFirmwareUpdate::Package &package, UpdateFacts &facts)
{
    if (!openForUpdate()) {
        if (hasLeftBus())
            return UpdateEvent::PrinterLeft;
        facts.failure = UserText::translated(
            "KvxPrinter", QT_TRANSLATE_NOOP("KvxPrinter", "The printer could not be opened for the color tables."));
        return UpdateEvent::Unreachable;
    }
    setUpdateInProgress(true);
    Log::debug(QStringLiteral("Updating color tables"));
    setUsbStatus(QStringLiteral("Updating color tables"));
    const std::shared_ptr<KvxUpdateOperation> operation = updateOperation();
    const qint64 total = package.table300.size() + package.table600.size();
    if (operation)
        operation->setTransfer(0, total);

    // Every write is checked: a table the printer did not get must not end in "successful".
    // Why a write failed, one whole sentence for each write (%1: the kIOReturn name, which stays as it is).
    struct WriteFailure {
        const char *disconnected;
        const char *failed;
    };
    const WriteFailure clearCommand = {
        QT_TRANSLATE_NOOP("KvxPrinter", "The printer was disconnected while the color table clear command was written."),
        QT_TRANSLATE_NOOP("KvxPrinter", "Writing the color table clear command failed (%1).")};
    const WriteFailure version300 = {
        QT_TRANSLATE_NOOP("KvxPrinter", "The printer was disconnected while color table version 300 was written."),
        QT_TRANSLATE_NOOP("KvxPrinter", "Writing color table version 300 failed (%1).")};
    const WriteFailure table300 = {
        QT_TRANSLATE_NOOP("KvxPrinter", "The printer was disconnected while color table 300 was written."),
        QT_TRANSLATE_NOOP("KvxPrinter", "Writing color table 300 failed (%1).")};
    const WriteFailure version600 = {
        QT_TRANSLATE_NOOP("KvxPrinter", "The printer was disconnected while color table version 600 was written."),
        QT_TRANSLATE_NOOP("KvxPrinter", "Writing color table version 600 failed (%1).")};
    const WriteFailure table600 = {
        QT_TRANSLATE_NOOP("KvxPrinter", "The printer was disconnected while color table 600 was written."),
        QT_TRANSLATE_NOOP("KvxPrinter", "Writing color table 600 failed (%1).")};
    const auto sent = [&](int32_t code, const QByteArray &payload, const WriteFailure &what) {
        if (sendUpdateCommand(code, payload))
            return true;
        facts.writeFailed = true;
        facts.failure = writeStatus() == kIOReturnNoDevice
            ? UserText::translated("KvxPrinter", what.disconnected)
            : UserText::translated("KvxPrinter", what.failed).arg(LogFormat::ioReturnName(writeStatus()));
        return false;
    };
    bool ok = sent(KvxCommandTableClear, QByteArray(), clearCommand);
    if (ok) {
        Log::debug(QStringLiteral("Setting color table version 300"));
        ok = sent(KvxCommandTableWriteVersion, package.version300, version300);
    }
    if (ok) {
        checksumForData(package.table300);
        Log::debug(QStringLiteral("Clearing"));
        logLine(LogLevel::Info, QStringLiteral("Uploading color table 300"));
        ok = sent(KvxCommandTableWriteUpdate, package.table300, table300);
    }
    if (ok) {
        if (operation)
            operation->setTransfer(package.table300.size(), total);
        queueColorTableQueries();
        Log::debug(QStringLiteral("Setting color table version 600"));
        ok = sent(KvxCommandTableWriteVersion, package.version600, version600);
    }
    if (ok) {
        Log::debug(QStringLiteral("Uploading color table 600"));
        ok = sent(KvxCommandTableWriteUpdate, package.table600, table600);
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

UpdateEvent KvxPrinter::readColorTableVersion(UpdateFacts &facts)
{
    // What the printer reports after the last table is its answer, not an older stored value: the
    // stored version is cleared before the queries go, and what is stored once they ran is the
    // printer's answer, or nothing when it did not give one.
    storeDeviceInfoValue(DeviceInfoKey::ColorTableVersion, QVariant(), PrinterField::ColorTableVersion);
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

void KvxPrinter::queueColorTableQueries()
{
    queryColorTableVersion();
    logLine(LogLevel::Info, QStringLiteral("Printer replied color table version:") + orNull(colorTableVersion()));
    queryColorTableChecksum();
    logLine(LogLevel::Info, QStringLiteral("Printer replied color table checksum:") + orNull(colorTableChecksum()));
}

// ---- the end ----

void KvxPrinter::finishFirmwareUpdate()
{
    setUpdateInProgress(false);
    setInFirmwareUpdate(false);
    // The update's last stage text goes: the row and the details show the interface as it is again
    // (the close below then tells "Available" as any close does).
    const bool open = state() == UsbStateOpen;
    setUsbStatus(open ? QStringLiteral("Open") : QStringLiteral("Available"));
    setStatusNote(QStringLiteral(""));
    if (open)
        asyncOnCommandQueue([this] { closeInterface(); });
}

void KvxPrinter::setFirmwareUpdateStatus(int32_t value)
{
    // The update's position is its operation's stage, which its journal mirrors before this command
    // goes out; the line still says which command follows.
    logLine(LogLevel::Info, QStringLiteral("writing key:") + keyUSBdevice() + QStringLiteral(" for dict:")
                                + QString::number(value));
}

// ---- binding and waits ----

void KvxPrinter::bindUpdateOperation(const std::shared_ptr<KvxUpdateOperation> &operation)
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

std::shared_ptr<KvxUpdateOperation> KvxPrinter::updateOperation() const
{
    QMutexLocker lock(&m_operationMutex);
    return m_operation;
}

void KvxPrinter::setUpdateOperations(KvxUpdateOperations *operations)
{
    m_updateOperations = operations;
}

bool KvxPrinter::updateAbandoned() const
{
    const std::shared_ptr<KvxUpdateOperation> operation = updateOperation();
    return operation && operation->wasAbandoned();
}

bool KvxPrinter::hasLeftBus() const
{
    return readStatus() == kIOReturnNoDevice || writeStatus() == kIOReturnNoDevice;
}

bool KvxPrinter::sendUpdateCommand(int32_t code, const QByteArray &payload,
                                        std::function<void(qint64 written)> written)
{
    const std::shared_ptr<KvxUpdateOperation> operation = updateOperation();
    if (operation && operation->wasAbandoned())
        return false;
    auto done = std::make_shared<Signal>();
    auto succeeded = std::make_shared<std::atomic<bool>>(false);
    asyncOnCommandQueue([this, code, payload, done, succeeded, operation, written = std::move(written)] {
        // Nothing more goes to the printer once the update was abandoned.
        if (!operation || !operation->wasAbandoned()) {
            sendPrinterCommand(code, payload, written);
            succeeded->store(writeStatus() == kIOReturnSuccess);
        }
        done->set();
        if (operation)
            operation->notify();
    });
    const std::chrono::milliseconds bound = operation ? operation->bounds().exchange : KvxFirmwareUpdate::Bounds().exchange;
    const bool ran = operation ? operation->waitFor([&] { return done->isSet(); }, bound) : done->wait(bound);
    if (!ran && !updateAbandoned())
        logLine(LogLevel::Info, QStringLiteral("command ") + QString::number(code) + QStringLiteral(" still queued for ")
                                    + descriptionUTF8());
    return ran && succeeded->load();
}

bool KvxPrinter::waitForQueuedExchanges()
{
    // Everything queued so far runs first, and each query posts its store to the main thread before
    // this marker does: when the marker runs there, the answers are stored.
    const std::shared_ptr<KvxUpdateOperation> operation = updateOperation();
    auto done = std::make_shared<Signal>();
    asyncOnCommandQueue([done, operation] {
        MainQueue::async([done, operation] {
            done->set();
            if (operation)
                operation->notify();
        });
    });
    const std::chrono::milliseconds bound = operation ? operation->bounds().exchange : KvxFirmwareUpdate::Bounds().exchange;
    return operation ? operation->waitFor([&] { return done->isSet(); }, bound) : done->wait(bound);
}

bool KvxPrinter::openForUpdate()
{
    // A close queued by an earlier exchange runs first, so the interface stays open for the stage.
    if (!waitForQueuedExchanges() && updateAbandoned())
        return false;
    return state() == UsbStateOpen || openInterface() == kIOReturnSuccess;
}

bool KvxPrinter::askUntilAnswered(KvxQuery query, unsigned answersBefore)
{
    constexpr int kAttempts = 3;
    const std::shared_ptr<KvxUpdateOperation> operation = updateOperation();
    const KvxFirmwareUpdate::Bounds bounds = operation ? operation->bounds() : KvxFirmwareUpdate::Bounds();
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

bool KvxPrinter::isUpdateRunning() const
{
    return m_updateThreads.load() > 0;
}
