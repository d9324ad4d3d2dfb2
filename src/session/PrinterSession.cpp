#include "session/PrinterSession.h"

#include "diagnostics/LogLine.h"
#include "platform/app/WaitForCondition.h"
#include "platform/app/MainQueue.h"
#include "platform/usb/capture/CaptureReplay.h"
#include "platform/usb/capture/ReplayMonitor.h"
#include "printers/device/KvxModels.h"
#include "printers/update/KvxUpdateJournal.h"
#include "printers/update/KvxUpdateOperations.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/StatusWatch.h"
#include "printers/device/UsbPrinter.h"
#include "printers/update/UpdateResultSheets.h"

#include <cmath>

namespace {

// How long the end of a session waits for printer objects to go: their work ends by itself within its
// USB time-outs.
constexpr int kTeardownWaitMs = 15000;

// The status watch's interval for the run. A replay asks as the recorded run did: its polls are
// exchanges of the capture like any other, and a poll the capture does not hold would stop it.
double pollSecondsForRun(const StatusPolling &polling, const CaptureReplay *replay)
{
    if (!replay)
        return polling.requestedSeconds.value_or(polling.defaultSeconds);
    const double recorded = replay->header().pollSeconds.value_or(0);
    if (!polling.requestedSeconds)
        return recorded;
    if (*polling.requestedSeconds != recorded) {
        logLine(LogLevel::Warn, QStringLiteral("the capture was recorded with --poll %1; asking every %2 s instead may ask "
                                               "the printers what the capture does not hold, which stops the replay "
                                               "(--poll %1 asks as the recorded run did)")
                                    .arg(recorded)
                                    .arg(*polling.requestedSeconds));
    }
    return *polling.requestedSeconds;
}

std::chrono::milliseconds toInterval(double seconds)
{
    return std::chrono::milliseconds(qint64(std::llround(seconds * 1000)));
}

}  // namespace

std::unique_ptr<PrinterSession> PrinterSession::open(const UsbBackendOptions &options, QString *error,
                                                     const StatusPolling &polling)
{
    std::unique_ptr<UsbBackend> backend = createUsbBackend(options, error);
    if (!backend)
        return nullptr;
    const double pollSeconds = pollSecondsForRun(polling, backend->replay());
    // Recording begins before the registry looks at the bus, so the capture holds every arrival.
    if (!options.recordPath.isEmpty()
        && !backend->startCapture(options.recordPath, KvxModels::current().drivenModels, pollSeconds, error))
        return nullptr;
    std::unique_ptr<PrinterSession> session(new PrinterSession);
    if (backend->replay()) {
        // The printers of a capture answer only as they did: the run should drive the models it drove.
        const QStringList recorded = backend->replay()->header().models;
        const QStringList driven = KvxModels::current().drivenModels;
        for (const QString &model : recorded) {
            if (!driven.contains(model, Qt::CaseInsensitive)) {
                logLine(LogLevel::Warn, QStringLiteral("the capture was made driving %1; this run drives %2 "
                                                       "(--models %3 drives the same)")
                                            .arg(recorded.join(QStringLiteral(", ")), driven.join(QStringLiteral(", ")),
                                                 recorded.join(QLatin1Char(','))));
                break;
            }
        }
        session->m_replayState = std::make_unique<QTemporaryDir>();
        KvxUpdateJournal::setPathForThisRun(session->m_replayState->filePath(QStringLiteral("update-journal.json")));
    }
    session->m_backend = std::move(backend);
    // The registry adds the printers already attached while it is made.
    session->m_registry = std::make_unique<PrinterRegistry>(session->m_backend->bus());
    session->m_updateResults = std::make_unique<UpdateResultSheets>(session->m_registry->updateOperations());
    session->m_statusWatch = std::make_unique<StatusWatch>(*session->m_registry);
    session->m_statusWatch->setInterval(toInterval(pollSeconds));
    if (CaptureReplay *replay = session->m_backend->replay()) {
        // Past the end of what its printer answered, a capture has nothing more to say.
        session->m_statusWatch->setPollGate(
            [replay](const KvxPrinter &printer) { return replay->hasExchangesLeft(printer.locationID()); });
    }
    if (CaptureReplay *replay = session->m_backend->replay()) {
        // A replay that stopped answers no more: an update waiting on its printer gives up at once,
        // as when a person stops it, rather than after its bounds.
        std::weak_ptr<bool> registryAlive = session->m_registryAlive;
        PrinterRegistry *registry = session->m_registry.get();
        replay->monitor()->addStopHandler([registryAlive, registry] {
            MainQueue::async([registryAlive, registry] {
                if (registryAlive.lock())
                    registry->updateOperations().abandonAll();
            });
        });
    }
    return session;
}

bool PrinterSession::startCapture(const QString &path, QString *error)
{
    return m_backend->startCapture(path, KvxModels::current().drivenModels,
                                   double(m_statusWatch->interval().count()) / 1000.0, error);
}

void PrinterSession::closeRegistry()
{
    m_registryAlive.reset();
    m_statusWatch.reset();
    m_updateResults.reset();
    if (m_registry)
        m_registry->shutdown();
    m_registry.reset();
}

PrinterSession::~PrinterSession()
{
    closeRegistry();
    // A realtime replay's printers take no more time: work still asking them (a probe cut short by
    // --timeout or a signal) ends now rather than after what the capture recorded.
    if (CaptureReplay *replay = m_backend ? m_backend->replay() : nullptr)
        replay->end();
    if (m_replayState)
        KvxUpdateJournal::setPathForThisRun(QString());
    // Printers still referenced by their own work go on the main thread once that work ends.
    const bool gone = waitForCondition([] { return UsbPrinter::liveObjectCount() == 0; },
                                       QDeadlineTimer(kTeardownWaitMs));
    if (!gone) {
        // A printer still uses the bus: leave the bus to the end of the process rather than pull it
        // from under the printer.
        logLine(LogLevel::Warn, QStringLiteral("printer work did not end in time; leaving the USB bus open"));
        (void)m_backend.release();
    }
}
