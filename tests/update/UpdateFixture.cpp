/*
 * Sets up the simulated world for the update tests. ObservedPrinter sits between the simulated bus
 * and an EmulatedPrinter and passes every call through; for each bulk OUT frame it records the
 * command text, the announced length, the number of transfers and the journal stage for its key at
 * that moment. It can also fail or cut off a chosen command's frame, and it can stretch the
 * restart that follows a chosen command. UpdateTest installs the driven models, the demo firmware
 * directory, a recording presenter, the bus and a registry with short update bounds, then attaches
 * printers at fresh locations. A mutex guards the wrapper's state because the tests read it while
 * update threads are sending.
 */
#include "UpdateFixture.h"

#include "emulator/SimSetup.h"
#include "platform/app/MainQueue.h"
#include "platform/app/Resources.h"
#include "printers/protocol/DeviceInfoKey.h"
#include "printers/update/KvxFirmwareUpdate.h"
#include "printers/device/KvxModels.h"
#include "printers/update/KvxUpdateJournal.h"
#include "support/Wait.h"

#include <QMutexLocker>

#include <atomic>

// This is the key whose journal entry each new frame looks up; attachPrinter sets it before
// attaching, so even the probe frames use it.
void ObservedPrinter::setKey(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    m_key = key;
}

QList<ObservedFrame> ObservedPrinter::frames() const
{
    QMutexLocker lock(&m_mutex);
    return m_frames;
}

// There is one text per frame, in the same order as frames(), so a start index taken from
// frames().size() lines up with this list.
QStringList ObservedPrinter::commandTexts() const
{
    QMutexLocker lock(&m_mutex);
    QStringList texts;
    for (const ObservedFrame &frame : std::as_const(m_frames))
        texts << frame.commandText;
    return texts;
}

// A frame's first transfer carries its header; later transfers of the same frame only use up
// m_frameRemaining. For example, a header announcing 1000 bytes sent as 512 + 488 records one
// frame with length 1000 and 488 remaining, and the second transfer brings it to 0 with transfers
// = 2.
IOReturn ObservedPrinter::bulkOut(uint8_t endpoint, const QByteArray &data)
{
    bool continues = false;
    {
        QMutexLocker lock(&m_mutex);
        // The lock is released in between because the new-frame branch reads the journal file,
        // which is done without holding the mutex.
        continues = m_frameRemaining > 0;
    }
    if (continues) {
        QMutexLocker lock(&m_mutex);
        // The count is clamped at 0, so a transfer longer than what is left ends the frame instead
        // of going negative.
        m_frameRemaining = std::max<qsizetype>(0, m_frameRemaining - data.size());
        ObservedFrame &frame = m_frames.last();
        ++frame.transfers;
        // frame.length - m_frameRemaining is the number of bytes of the frame so far, including
        // this transfer. With afterBytes 600 and a 1000-byte frame sent in 512-byte transfers, the
        // first transfer is forwarded; the second brings the total to 1000 > 600 and is refused.
        if (m_cuttingThisFrame && frame.length - m_frameRemaining > m_cutOffAfter) {
            m_cuttingThisFrame = false;
            m_frameRemaining = 0;
            m_cutOff = true;
            return kIOReturnNoDevice;
        }
    } else {
        ObservedFrame frame;
        // The command text is bytes 2 through 23 of the first transfer, read as Latin-1 and
        // trimmed.
        frame.commandText = QString::fromLatin1(data.mid(2, 22)).trimmed();
        // The length is the larger of this transfer and the header's declared length, so a header
        // with no readable length counts as this single transfer.
        frame.length = std::max(data.size(), declaredFrameLength(data).value_or(0));
        QString key;
        {
            QMutexLocker lock(&m_mutex);
            key = m_key;
        }
        // This records the stage as it stands when the frame begins; it stays empty when the key
        // has no entry.
        if (const std::optional<KvxUpdateJournalEntry> entry = KvxUpdateJournal().entryForKey(key))
            frame.journalStage = entry->stage;
        QMutexLocker lock(&m_mutex);
        m_frames << frame;
        m_lastCommand = frame.commandText;
        // This is zero for a frame that fits in one transfer, so the next transfer starts a new
        // frame.
        m_frameRemaining = frame.length - data.size();
        // The decrement happens after the comparison and only for matching frames, so `skip` of
        // them pass first. With skip 1, the first match compares 1 and leaves 0; the second
        // compares 0 and fails. The failed frame is recorded but never forwarded, and the failure
        // is one-shot.
        if (!m_failCommand.isEmpty() && frame.commandText == m_failCommand && m_failSkip-- == 0) {
            m_failCommand.clear();
            m_frameRemaining = 0;
            return m_failCode;
        }
        if (!m_cutOffCommand.isEmpty() && frame.commandText == m_cutOffCommand) {
            m_cutOffCommand.clear();
            // If this first transfer already stays within afterBytes, it is forwarded and the
            // later transfers are watched. Otherwise it is refused at once; with the default 0,
            // any non-empty first transfer is refused.
            m_cuttingThisFrame = data.size() <= m_cutOffAfter;
            if (!m_cuttingThisFrame) {
                m_frameRemaining = 0;
                m_cutOff = true;
                return kIOReturnNoDevice;
            }
        }
    }
    // Everything not refused reaches the emulated printer, including the first part of a frame
    // that will be cut later.
    return m_inner->bulkOut(endpoint, data);
}

void ObservedPrinter::detached()
{
    {
        QMutexLocker lock(&m_mutex);
        // A frame left half-sent by the detach must not take the first transfer after a reattach
        // as its continuation.
        m_frameRemaining = 0;
    }
    m_inner->detached();
}

void ObservedPrinter::cutOffNext(const QString &command, qsizetype afterBytes)
{
    QMutexLocker lock(&m_mutex);
    m_cutOffCommand = command;
    m_cutOffAfter = afterBytes;
    m_cuttingThisFrame = false;
    // The flag is cleared, so wasCutOff reports only on this arming.
    m_cutOff = false;
}

void ObservedPrinter::failWrite(const QString &command, IOReturn code, int skip)
{
    QMutexLocker lock(&m_mutex);
    m_failCommand = command;
    m_failCode = code;
    m_failSkip = skip;
}

bool ObservedPrinter::wasCutOff() const
{
    QMutexLocker lock(&m_mutex);
    return m_cutOff;
}

void ObservedPrinter::holdRestartAfter(const QString &command)
{
    QMutexLocker lock(&m_mutex);
    m_holdRestartCommand = command;
    m_restartHeld = false;
}

bool ObservedPrinter::restartHeld() const
{
    QMutexLocker lock(&m_mutex);
    return m_restartHeld;
}

void ObservedPrinter::setHost(SimDeviceHost *host)
{
    {
        QMutexLocker lock(&m_mutex);
        m_host = host;
    }
    // The inner printer gets this wrapper as its host, so its restart requests pass through
    // deviceRequestsRestart below.
    m_inner->setHost(host ? this : nullptr);
}

void ObservedPrinter::deviceRequestsRestart(SimDevice *, std::chrono::milliseconds downTime)
{
    SimDeviceHost *host;
    {
        QMutexLocker lock(&m_mutex);
        host = m_host;
        // m_lastCommand is the most recent frame's command, so the hold applies only when the
        // restart follows that frame directly; the hold is used once and then cleared.
        if (!m_holdRestartCommand.isEmpty() && m_lastCommand == m_holdRestartCommand) {
            // Away until the test unplugs it (which cancels the return) and plugs it in again.
            m_holdRestartCommand.clear();
            m_restartHeld = true;
            downTime = std::chrono::hours(1);
        }
    }
    // The host is called after the lock has been released.
    if (host)
        host->deviceRequestsRestart(this, downTime);
}

void UpdateTest::SetUp()
{
    QString error;
    // The registry is started last, once the models, package directory, presenter, bus and
    // notification port it uses are in place.
    ASSERT_TRUE(KvxModels::setDrivenModels({QStringLiteral("QX10"), QStringLiteral("QX30")}, &error));
    Resources::setFirmwareDirectory(QStringLiteral(KVX_SOURCE_DIR "/firmware/demo"));
    presenter = std::make_shared<RecordingAlertPresenter>();
    AlertPresenter::setCurrent(presenter);
    bus = std::make_unique<SimulatedBus>();
    PrinterRegistry::setSharedNotificationPort(bus.get());
    startRegistry();
}

void UpdateTest::startRegistry()
{
    // The old sheets object was built on the old registry's operations, so it goes before the
    // registry is replaced.
    resultSheets.reset();
    registry = std::make_unique<PrinterRegistry>(*bus);
    resultSheets = std::make_unique<UpdateResultSheets>(registry->updateOperations());
    // Short bounds: 5 s to wait for idle and for a restart, 100 ms between polls, 10 s per
    // exchange.
    KvxFirmwareUpdate::Bounds bounds;
    bounds.statusWait = std::chrono::seconds(5);
    bounds.restart = std::chrono::seconds(5);
    bounds.pollInterval = std::chrono::milliseconds(100);
    bounds.exchange = std::chrono::seconds(10);
    registry->updateOperations().setBounds(bounds);
}

void UpdateTest::TearDown()
{
    // The order matters: threads end first, the sheets go before the registry whose operations
    // they hold, and every UsbPrinter object is gone before the notification port and the bus are
    // destroyed.
    EXPECT_TRUE(waitForUpdateThreads());
    resultSheets.reset();
    registry.reset();
    EXPECT_TRUE(waitUntil([] { return UsbPrinter::liveObjectCount() == 0; }));
    PrinterRegistry::destroySharedNotificationPort();
    bus.reset();
    Resources::setFirmwareDirectory(QString());
    }

std::shared_ptr<ObservedPrinter> UpdateTest::attachPrinter(const QString &setupText)
{
    // The counter is static, so each attach in the test run gets a new location: 0x50000000, then
    // 0x50010000, and so on.
    static std::atomic<uint32_t> next{0x50000000};
    const SimSetup setup = SimSetup::parse(setupText);
    EXPECT_TRUE(setup.isValid()) << setup.errorString().toStdString();
    EmulatedPrinterSetup printerSetup = setup.printers().front();
    location = next.fetch_add(0x00010000);
    printerSetup.locationId = location;
    auto observed = std::make_shared<ObservedPrinter>(std::make_shared<EmulatedPrinter>(printerSetup));
    const SimDeviceDescription description = observed->description();
    // The key is the vendor id and product id as four hex digits each, then the location as eight,
    // in upper case. For example, vendor 0x1234, product 0x0005 at 0x50010000 gives
    // "1234000550010000".
    observed->setKey(QStringLiteral("%1%2%3")
                         .arg(description.vendorId, 4, 16, QLatin1Char('0'))
                         .arg(description.productId, 4, 16, QLatin1Char('0'))
                         .arg(location, 8, 16, QLatin1Char('0'))
                         .toUpper());
    EXPECT_EQ(bus->attach(observed, location), location);
    // Settled means the printer is listed, has no pending work, has a firmware version read and
    // has no update running.
    EXPECT_TRUE(waitUntilSettled([this] {
        const auto listed = printer();
        return listed && !listed->hasPendingWork() && !listed->firmwareVersion().isNull() && !listed->isUpdateRunning();
    }));
    return observed;
}

std::shared_ptr<KvxPrinter> UpdateTest::printerAt(uint32_t at) const
{
    // This is a linear search over the listed printers; it returns null when none is at the
    // location.
    for (const auto &listed : registry->printers())
        if (listed->locationID() == at)
            return listed;
    return nullptr;
}

QList<RecordingAlertPresenter::Shown> UpdateTest::sheets() const
{
    QList<RecordingAlertPresenter::Shown> list;
    // Only entries of kind Sheet are kept.
    for (const auto &shown : presenter->shown())
        if (shown.kind == RecordingAlertPresenter::Shown::Sheet)
            list << shown;
    return list;
}

bool UpdateTest::waitForSheets(int count)
{
    return waitUntil([this, count] { return sheets().size() >= count; }, std::chrono::seconds(20));
}

QString UpdateTest::key() const
{
    const auto listed = printer();
    return listed ? listed->keyUSBdevice() : QString();
}

bool UpdateTest::waitForUpdateThreads()
{
    // The wait is bounded at 20 s; runningCount counts every operation of the registry.
    return waitUntil([this] { return registry->updateOperations().runningCount() == 0; }, std::chrono::seconds(20));
}
