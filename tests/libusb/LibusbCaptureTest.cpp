// A capture made over real libusb (the emulated usbdevfs of the testbed) plays back on the simulated
// bus: the printers' list and a whole firmware update through both restarts come out the same.

#include "LibusbFixture.h"

#include "platform/app/AlertPresenter.h"
#include "platform/app/MainQueue.h"
#include "platform/app/Resources.h"
#include "session/UsbBackend.h"
#include "platform/usb/capture/CaptureReplay.h"
#include "platform/usb/capture/ReplayMonitor.h"
#include "printers/update/KvxFirmwareUpdate.h"
#include "printers/device/KvxModels.h"
#include "printers/update/KvxUpdateOperations.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/KvxPrinter.h"
#include "session/PrinterSession.h"
#include "session/PrinterJson.h"

#include <QTemporaryDir>

#include <atomic>

namespace {

using namespace std::chrono_literals;

// Records a firmware update of an emulated QX10 over real libusb and then replays the capture on
// the simulated bus. SetUp limits the driven models to QX10, points firmware lookup at the demo
// directory and installs a recording presenter that answers every alert, all process-wide settings
// that TearDown puts back. openSession opens a session on the given backend options, shortens the
// update's waits and blocks until the one printer is idle. update() starts the update, waits for
// its sheets and for no running operation, and returns the sheet texts followed by the printer
// list as JSON, so a recording and its replay compare as plain string lists.
class LibusbCapture : public LibusbTest {
protected:
    void SetUp() override
    {
        LibusbTest::SetUp();
        // The base SetUp asserts the umockdev environment; after a fatal failure there is nothing
        // to configure.
        if (HasFatalFailure())
            return;
        // Kept so TearDown can restore the global model list that the next line replaces.
        m_drivenModels = KvxModels::current().drivenModels;
        QString error;
        ASSERT_TRUE(KvxModels::setDrivenModels({KvxModels::kModelQX10}, &error)) << qPrintable(error);
        Resources::setFirmwareDirectory(QStringLiteral(KVX_SOURCE_DIR "/firmware/demo"));
        presenter = std::make_shared<RecordingAlertPresenter>();
        presenter->setAnswer({kAlertSecondButtonReturn, false});  // "Update Firmware"
        AlertPresenter::setCurrent(presenter);
    }

    void TearDown() override
    {
        // The session goes first, so nothing it still runs sees the models, firmware directory or
        // presenter being swapped back.
        session.reset();
        KvxModels::setDrivenModels(m_drivenModels, nullptr);
        Resources::setFirmwareDirectory(QString());
        AlertPresenter::setCurrent(std::make_shared<RecordingAlertPresenter>());
    }

    // A session on the options, once its printer's probe asked all it asks.
    void openSession(const UsbBackendOptions &options)
    {
        QString error;
        session = PrinterSession::open(options, &error);
        ASSERT_TRUE(session) << qPrintable(error);
        // Each stage of the update waits at most 10 s, polling every 100 ms.
        KvxFirmwareUpdate::Bounds bounds;
        bounds.statusWait = 10s;
        bounds.restart = 10s;
        bounds.pollInterval = 100ms;
        bounds.exchange = 10s;
        session->registry().updateOperations().setBounds(bounds);
        ASSERT_TRUE(settled());
    }

    bool settled()
    {
        // Each round waits for exactly one printer without pending work, then waits for a task
        // posted to the main queue to run, so work queued meanwhile is drained before the next
        // check.
        for (int round = 0; round < 3; ++round) {
            if (!waitUntilSettled([this] {
                    const auto printers = session->registry().printers();
                    for (const auto &printer : printers) {
                        if (printer->hasPendingWork())
                            return false;
                    }
                    return printers.size() == 1;
                }, 20s))
                return false;
            std::atomic<bool> flushed{false};
            MainQueue::async([&flushed] { flushed = true; });
            if (!waitUntil([&] { return flushed.load(); }))
                return false;
        }
        return true;
    }

    // Runs the update of the one printer; what the printer and the result sheet said.
    QStringList update()
    {
        presenter->clear();
        session->registry().printers().first()->updateFirmware();
        // Two sheets are expected before the update counts as finished; the result message is the
        // second.
        EXPECT_TRUE(waitUntil([this] { return sheets().size() >= 2; }, 60s));
        EXPECT_TRUE(waitUntil([this] { return session->registry().updateOperations().runningCount() == 0; }, 20s));
        EXPECT_TRUE(settled());
        QStringList result = sheets();
        result << QString::fromUtf8(printerListJson(session->registry()));
        return result;
    }

    QStringList sheets() const
    {
        QStringList texts;
        for (const auto &shown : presenter->shown()) {
            // Other alert kinds are ignored; each sheet becomes its message and informative text
            // joined by '|'.
            if (shown.kind == RecordingAlertPresenter::Shown::Sheet)
                texts << shown.alert.messageText + QLatin1Char('|') + shown.alert.informativeText;
        }
        return texts;
    }

    std::unique_ptr<PrinterSession> session;
    std::shared_ptr<RecordingAlertPresenter> presenter;
    // Holds the capture file and removes it when the fixture is destroyed.
    QTemporaryDir dir;

private:
    QStringList m_drivenModels;
};

}  // namespace

TEST_F(LibusbCapture, AnUpdateRecordedOverLibusbReplaysOnTheSimulatedBusToTheSameResult)
{
    ASSERT_TRUE(plugIn(1, "1", "QX10:fw=QX10_0100:status=00000:serial=SN-10:restart_ms=50"));
    const QString capture = dir.filePath(QStringLiteral("libusb.jsonl"));
    UsbBackendOptions real;
    // The real backend writes its exchanges to this file while the session runs.
    real.recordPath = capture;
    openSession(real);
    const QByteArray listedBefore = printerListJson(session->registry());
    const QStringList recorded = update();
    // Closes the recording session before the replay opens the same file.
    session.reset();
    // Two sheets plus the printer list JSON.
    ASSERT_EQ(recorded.size(), 3);
    EXPECT_TRUE(recorded.at(1).contains(QStringLiteral("Firmware version updated from QX10_0100 to QX10_0130")))
        << recorded.join(QLatin1Char('\n')).toStdString();

    UsbBackendOptions replay;
    replay.simulate = true;
    // The simulated bus plays back the recorded capture instead of emulating printers.
    replay.simSetup = QStringLiteral("replay:") + capture;
    openSession(replay);
    // The printer as libusb showed it (same key, location, strings and answers), and the same update.
    EXPECT_EQ(printerListJson(session->registry()), listedBefore);
    EXPECT_EQ(update(), recorded);
    // A stopped monitor means the replay diverged from the capture; its report explains where.
    EXPECT_FALSE(session->backend().replay()->monitor()->isStopped())
        << session->backend().replay()->monitor()->report().join(QLatin1Char('\n')).toStdString();
    // Every recorded exchange was consumed by the replayed update.
    EXPECT_EQ(session->backend().replay()->exchangesLeft(), 0u);
}
