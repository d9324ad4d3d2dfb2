// Captures at the USB boundary, below kvxctl: a capture's lines read back as they were written, a
// recorded fault plays back as the same fault, and a printer's restart on a re-enumeration the
// program asked for is followed.

#include "support/Wait.h"

#include "session/UsbBackend.h"
#include "platform/usb/capture/CaptureFormat.h"
#include "platform/usb/capture/CaptureReplay.h"
#include "platform/usb/capture/ReplayMonitor.h"
#include "platform/usb/sim/SimulatedBus.h"
#include "platform/app/AlertPresenter.h"
#include "platform/app/Resources.h"
#include "printers/update/KvxFirmwareUpdate.h"
#include "printers/device/KvxModels.h"
#include "printers/update/KvxUpdateOperation.h"
#include "printers/update/KvxUpdateOperations.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/KvxPrinter.h"
#include "session/PrinterSession.h"
#include "session/PrinterJson.h"
#include "printers/device/StatusWatch.h"
#include "support/LogCapture.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>


namespace {

using namespace std::chrono_literals;

// Opens a session on the options and waits until every printer's probe asked all it asks.
// Whether every printer of the session has no work pending, waiting until it is so.
bool waitForPrinters(PrinterSession &session)
{
    return waitUntilSettled([&] {
        const auto printers = session.registry().printers();
        for (const auto &printer : printers) {
            if (printer->hasPendingWork())
                return false;
        }
        return !printers.isEmpty();
    }, 10s);
}

// Opens a session on the options and waits until every printer's probe asked all it asks.
std::unique_ptr<PrinterSession> openSettled(const UsbBackendOptions &options)
{
    QString error;
    std::unique_ptr<PrinterSession> session = PrinterSession::open(options, &error);
    EXPECT_TRUE(session) << error.toStdString();
    if (!session)
        return nullptr;
    EXPECT_TRUE(waitForPrinters(*session));
    return session;
}

// Asks every printer again, as Refresh does, and waits for the answers.
void refreshSettled(PrinterSession &session)
{
    for (const auto &printer : session.registry().printers())
        printer->updateInfo();
    EXPECT_TRUE(waitForPrinters(session));
}

UsbBackendOptions simulated(const QString &setup, const QString &record = QString())
{
    UsbBackendOptions options;
    options.simulate = true;
    options.simSetup = setup;
    options.recordPath = record;
    return options;
}

}  // namespace

TEST(CaptureFormat, EveryKindOfEventReadsBackAsWritten)
{
    CaptureHeader header;
    header.program = QStringLiteral("KVX Printer Utility");
    header.programVersion = QStringLiteral("9.9");
    header.models = {QStringLiteral("QX10"), QStringLiteral("QX30")};
    header.bus = QStringLiteral("libusb");
    header.pollSeconds = 0.5;

    CaptureEvent arrival;
    arrival.kind = CaptureEventKind::Arrival;
    arrival.device = 3;
    arrival.time = 0.25;
    arrival.arrival.location = 0x01100000;
    arrival.arrival.vendorId = 0x4b58;
    arrival.arrival.productId = 0x0010;
    arrival.arrival.serialNumberStringIndex = 3;
    arrival.arrival.interfaces = {CaptureInterface{0, 0, 7, 1, 2, {{0x01, 2, 512}, {0x82, 2, 64}}}};
    arrival.arrival.asRead = {{CaptureSetup{0x80, 6, 0x0300, 0, 255}, QByteArray("\x04\x03\x09\x04", 4)}};
    CaptureEvent control;
    control.kind = CaptureEventKind::Transfer;
    control.transferType = CaptureTransferType::Control;
    control.in = true;
    control.device = 3;
    control.setup = CaptureSetup{0xA1, 0, 0, 0, 65535};
    control.data = QByteArray("\x00\x10MFG:KVX;", 10);
    CaptureEvent timedOut;
    timedOut.kind = CaptureEventKind::Transfer;
    timedOut.device = 3;
    timedOut.in = true;
    timedOut.endpoint = 0x82;
    timedOut.length = 8;
    timedOut.result = kIOReturnTimeout;
    timedOut.durationMs = 5000;
    CaptureEvent reEnumerate;
    reEnumerate.kind = CaptureEventKind::Operation;
    reEnumerate.device = 3;
    reEnumerate.operation = QStringLiteral("reenumerate");
    CaptureEvent departure;
    departure.kind = CaptureEventKind::Departure;
    departure.device = 3;

    QByteArray text = captureLine(captureHeaderToJson(header)) + '\n';
    for (const CaptureEvent &event : {arrival, control, timedOut, reEnumerate, departure})
        text += captureLine(captureEventToJson(event)) + '\n';
    QString error;
    const std::optional<Capture> capture = parseCapture(text, &error);
    ASSERT_TRUE(capture) << error.toStdString();
    EXPECT_EQ(capture->header.models, header.models);
    EXPECT_EQ(capture->header.bus, QStringLiteral("libusb"));
    EXPECT_EQ(capture->header.pollSeconds, 0.5);
    ASSERT_EQ(capture->events.size(), 5u);
    const CaptureDevice &device = capture->events[0].arrival;
    EXPECT_EQ(device.location, 0x01100000u);
    EXPECT_EQ(device.interfaces.at(0).endpoints.at(1).address, 0x82);
    EXPECT_EQ(device.asRead.at(0).second, QByteArray("\x04\x03\x09\x04", 4));
    EXPECT_EQ(capture->events[1].setup.wLength, 65535);
    EXPECT_EQ(capture->events[1].data, control.data);
    EXPECT_TRUE(capture->events[1].isIdempotentRead());
    EXPECT_EQ(capture->events[2].result, kIOReturnTimeout);
    EXPECT_EQ(capture->events[2].line, 4);
    EXPECT_EQ(capture->events[3].operation, QStringLiteral("reenumerate"));
    EXPECT_EQ(capture->events[4].kind, CaptureEventKind::Departure);
}

TEST(CaptureReplay, APolledRunReplaysAtTheIntervalItWasRecordedWith)
{
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("polled.jsonl"));
    StatusPolling polling;
    polling.requestedSeconds = 0.2;
    {
        // A printer that runs out of ribbon a moment after it arrived, seen only by the status watch.
        QString error;
        std::unique_ptr<PrinterSession> session =
            PrinterSession::open(simulated(QStringLiteral("QX30:at=0.3:status=01200"), path), &error, polling);
        ASSERT_TRUE(session) << error.toStdString();
        ASSERT_TRUE(waitForPrinters(*session));
        QSignalSpy polls(&session->statusWatch(), &StatusWatch::pollFinished);
        ASSERT_TRUE(waitUntil([&] {
            return polls.size() >= 3
                   && session->registry().printers().first()->printerStatus() == QLatin1String("Ribbon End");
        }));
    }

    // Replayed without --poll: the capture's interval, the same answers, and no poll beyond them.
    UsbBackendOptions replay = simulated(QStringLiteral("replay:") + path);
    QString error;
    std::unique_ptr<PrinterSession> session = PrinterSession::open(replay, &error);
    ASSERT_TRUE(session) << error.toStdString();
    EXPECT_EQ(session->statusWatch().interval(), 200ms);
    ASSERT_TRUE(waitUntil([&] {
        const auto printers = session->registry().printers();
        return !printers.isEmpty() && printers.first()->printerStatus() == QLatin1String("Ribbon End")
               && session->backend().replay()->exchangesLeft() == 0;
    }));
    // Turns keep coming and ask nothing: the capture has no more to say.
    ASSERT_TRUE(waitUntil([&] { return !session->registry().printers().first()->hasPendingWork(); }));
    EXPECT_FALSE(session->backend().replay()->monitor()->isStopped());
    session.reset();

    // Asked to poll at another interval, the replay says what the capture was recorded with.
    LogCapture logs;
    polling.requestedSeconds = 0;
    session = PrinterSession::open(replay, &error, polling);
    ASSERT_TRUE(session) << error.toStdString();
    EXPECT_EQ(session->statusWatch().interval(), 0ms);
    EXPECT_TRUE(logs.contains(QStringLiteral("the capture was recorded with --poll 0.2;")));
}

TEST(CaptureReplay, ARecordedTimeOutPlaysBackAsTheSameTimeOut)
{
    QTemporaryDir dir;
    const QString capture = dir.filePath(QStringLiteral("fault.jsonl"));
    QByteArray recorded;
    {
        // One reply to a refresh never comes: the printer keeps the value it had. The probe at arrival
        // runs while the session opens, so the refresh is where a fault can be put deterministically.
        const auto session = openSettled(simulated(QStringLiteral("QX30:serial=S-7"), capture));
        ASSERT_TRUE(session);
        session->backend().simulatedBus()->failNext(SimOperation::ReadPipe, kIOReturnTimeout, 1);
        refreshSettled(*session);
        recorded = printerListJson(session->registry());
    }
    QFile file(capture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count("\"resultName\":\"kIOReturnTimeout\""), 1);
    const auto replayed = openSettled(simulated(QStringLiteral("replay:") + capture));
    ASSERT_TRUE(replayed);
    refreshSettled(*replayed);
    EXPECT_EQ(printerListJson(replayed->registry()), recorded);
    EXPECT_EQ(replayed->backend().replay()->exchangesLeft(), 0u);
}

TEST(CaptureReplay, AnUnplugWhileTheUpdateWaitsForIdlePlaysBackAsTheSameFailure)
{
    QTemporaryDir dir;
    const QString capture = dir.filePath(QStringLiteral("unplug.jsonl"));
    const QStringList drivenModels = KvxModels::current().drivenModels;
    ASSERT_TRUE(KvxModels::setDrivenModels({KvxModels::kModelQX10}, nullptr));
    Resources::setFirmwareDirectory(QStringLiteral(KVX_SOURCE_DIR "/firmware/demo"));
    auto presenter = std::make_shared<RecordingAlertPresenter>();
    presenter->setAnswer({kAlertSecondButtonReturn, false});  // "Update Firmware"
    AlertPresenter::setCurrent(presenter);

    // The update of a printer that keeps printing, as far as it goes: the sheets it shows.
    const auto runUpdate = [&](PrinterSession &session, const std::function<void()> &whileWaiting) {
        presenter->clear();
        KvxFirmwareUpdate::Bounds bounds;
        bounds.pollInterval = 20ms;
        session.registry().updateOperations().setBounds(bounds);
        const auto printer = session.registry().printers().first();
        const QString key = printer->keyUSBdevice();
        printer->updateFirmware();
        EXPECT_TRUE(waitUntil([&] {
            const auto operation = session.registry().updateOperations().operationForKey(key);
            return operation && operation->stage() == KvxUpdateStage::WaitingForIdle;
        }, 10s));
        if (whileWaiting)
            whileWaiting();
        EXPECT_TRUE(waitUntil([&] { return session.registry().updateOperations().runningCount() == 0; }, 10s));
        EXPECT_TRUE(waitUntil([&] { return session.registry().printers().isEmpty(); }, 10s));
        QStringList sheets;
        for (const auto &shown : presenter->shown())
            sheets << shown.alert.messageText + QLatin1Char('|') + shown.alert.informativeText;
        return sheets;
    };

    QStringList recorded;
    {
        const auto session = openSettled(simulated(QStringLiteral("QX10:status=00001"), capture));
        ASSERT_TRUE(session);
        recorded = runUpdate(*session, [&] {
            // Some status polls go by, then the printer is unplugged.
            EXPECT_TRUE(waitUntil([&] {
                QFile file(capture);
                return file.open(QIODevice::ReadOnly) && file.readAll().count("\"1b50535441545553") >= 4;
            }, 10s));
            const uint32_t location = session->backend().simulatedBus()->attachedLocations().front();
            session->backend().simulatedBus()->detach(location);
        });
    }
    ASSERT_GE(recorded.size(), 2) << recorded.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(recorded.last().contains(QStringLiteral("The printer was disconnected before the update started")))
        << recorded.join(QLatin1Char('\n')).toStdString();

    const auto replayed = openSettled(simulated(QStringLiteral("replay:") + capture));
    ASSERT_TRUE(replayed);
    // Nobody unplugs it this time: the replay's printer leaves where the recorded one did.
    EXPECT_EQ(runUpdate(*replayed, {}), recorded);
    EXPECT_FALSE(replayed->backend().replay()->monitor()->isStopped())
        << replayed->backend().replay()->monitor()->report().join(QLatin1Char('\n')).toStdString();

    Resources::setFirmwareDirectory(QString());
    KvxModels::setDrivenModels(drivenModels, nullptr);
    AlertPresenter::setCurrent(std::make_shared<RecordingAlertPresenter>());
}

// A capture begun during a replay (the window's Help menu) never takes the place of the capture being
// replayed, named directly or through a link; another file records as ever.
TEST(CaptureReplay, ACaptureBegunDuringAReplayIsNeverTheOneReplayed)
{
    QTemporaryDir dir;
    const QString capture = dir.filePath(QStringLiteral("list.jsonl"));
    openSettled(simulated(QStringLiteral("QX30:serial=S-1"), capture)).reset();
    QFile file(capture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray recorded = file.readAll();
    file.close();
    const QString link = dir.filePath(QStringLiteral("link.jsonl"));
    ASSERT_TRUE(QFile::link(capture, link));

    const auto session = openSettled(simulated(QStringLiteral("replay:") + capture));
    ASSERT_TRUE(session);
    for (const QString &path : {capture, link}) {
        QString error;
        EXPECT_FALSE(session->startCapture(path, &error));
        EXPECT_EQ(error, QStringLiteral("cannot write the capture %1: it is the capture being replayed").arg(path));
        EXPECT_TRUE(session->backend().capturePath().isEmpty());
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), recorded);
    EXPECT_TRUE(QFileInfo(link).isSymLink());

    QString error;
    EXPECT_TRUE(session->startCapture(dir.filePath(QStringLiteral("another.jsonl")), &error)) << error.toStdString();
    session->backend().stopCapture();
}
