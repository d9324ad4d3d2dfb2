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
#include "printers/device/UsbPrinter.h"
#include "printers/update/UpdateResultSheets.h"

namespace {

// How long the end of a session waits for printer objects to go: their work ends by itself within its
// USB time-outs.
constexpr int kTeardownWaitMs = 15000;

}  // namespace

std::unique_ptr<PrinterSession> PrinterSession::open(const UsbBackendOptions &options, QString *error)
{
    std::unique_ptr<UsbBackend> backend = createUsbBackend(options, error);
    if (!backend)
        return nullptr;
    // Recording begins before the registry looks at the bus, so the capture holds every arrival.
    if (!options.recordPath.isEmpty()
        && !backend->startCapture(options.recordPath, KvxModels::current().drivenModels, error))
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

void PrinterSession::closeRegistry()
{
    m_registryAlive.reset();
    m_updateResults.reset();
    if (m_registry)
        m_registry->shutdown();
    m_registry.reset();
}

PrinterSession::~PrinterSession()
{
    closeRegistry();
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
