#include "KvxctlSession.h"

#include "diagnostics/LogLine.h"
#include "platform/app/MainQueue.h"
#include "platform/usb/UsbBackend.h"
#include "printers/PXPrinters.h"
#include "printers/PXUSBPrinterKVX.h"

#include <QEventLoop>
#include <QTimer>

namespace {

// How often a wait looks at its condition while the event loop runs.
constexpr int kPollIntervalMs = 10;
// How long the end of a session waits for printer objects to go (their work ends by itself within
// its USB time-outs).
constexpr int kTeardownWaitMs = 15000;

}  // namespace

bool waitForCondition(const std::function<bool()> &condition, const QDeadlineTimer &deadline)
{
    if (condition())
        return true;
    // The answer is what the poll saw: a condition that held can stop holding a moment later (a
    // printer's resume step queues a marker right after its probe), and asking it again here would
    // report a time-out that never happened.
    bool met = false;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(kPollIntervalMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        met = condition();
        if (met || deadline.hasExpired())
            loop.quit();
    });
    poll.start();
    loop.exec();
    return met;
}

std::unique_ptr<KvxctlSession> KvxctlSession::open(const KvxctlOptions &options, QString *error)
{
    UsbBackendOptions backendOptions;
    backendOptions.simulate = options.simulate;
    backendOptions.simSetup = options.simSetup;
    backendOptions.simTracePath = options.simTracePath;
    std::unique_ptr<UsbBackend> backend = createUsbBackend(backendOptions, error);
    if (!backend)
        return nullptr;
    std::unique_ptr<KvxctlSession> session(new KvxctlSession);
    session->m_backend = std::move(backend);
    session->m_registry = std::make_unique<PXPrinters>(session->m_backend->bus());
    return session;
}

KvxctlSession::~KvxctlSession()
{
    if (m_registry)
        m_registry->shutdown();
    m_registry.reset();
    // Printers still referenced by their own work go on the main thread once that work ends.
    const bool gone = waitForCondition([] { return PXUSBPrinter::liveObjectCount() == 0; },
                                       QDeadlineTimer(kTeardownWaitMs));
    if (!gone) {
        // A printer still uses the bus: leave the bus to the end of the process rather than pull it
        // from under the printer.
        logLine(LogLevel::Warn, QStringLiteral("printer work did not end in time; leaving the USB bus open"));
        (void)m_backend.release();
    }
}

bool KvxctlSession::waitUntilProbed(const QDeadlineTimer &deadline)
{
    const auto settled = [this] {
        for (const auto &printer : m_registry->printers()) {
            if (printer->isProbing() || !printer->printerCommandQueue().waitUntilDrained(std::chrono::milliseconds(0)))
                return false;
        }
        return true;
    };
    for (;;) {
        if (!waitForCondition(settled, deadline))
            return false;
        // What the probes queued on the main thread (stores, interest notices) runs before this marker.
        auto flushed = std::make_shared<std::atomic<bool>>(false);
        MainQueue::async([flushed] { flushed->store(true); });
        if (!waitForCondition([flushed] { return flushed->load(); }, deadline))
            return false;
        if (settled())
            return true;
    }
}

std::shared_ptr<PXUSBPrinterKVX> KvxctlSession::selectPrinter(const QString &selector) const
{
    const auto printers = m_registry->printers();
    const QString wanted = selector.trimmed();
    if (wanted.isEmpty())
        return printers.isEmpty() ? nullptr : printers.first();
    bool isIndex = false;
    const int index = wanted.toInt(&isIndex, 10);
    if (isIndex && wanted.size() < 16)
        return index >= 0 && index < printers.size() ? printers.at(index) : nullptr;
    for (const auto &printer : printers) {
        if (printer->keyUSBdevice().compare(wanted, Qt::CaseInsensitive) == 0)
            return printer;
    }
    for (const auto &printer : printers) {
        if (!printer->serialNumberUSB().isEmpty() && printer->serialNumberUSB() == wanted)
            return printer;
    }
    return nullptr;
}

int reportProbeOutcome(const KvxctlContext &context, const KvxctlSession &session, bool probed, double seconds,
                       const QString &shown)
{
    const QString unavailable = session.backend().unavailableReason();
    if (!unavailable.isEmpty())
        context.error(unavailable);
    for (const QString &problem : session.backend().accessProblems())
        context.error(problem);
    if (!probed) {
        context.error(QStringLiteral("timed out after %1 s waiting for the printers to answer; "
                                     "%2 what was known by then").arg(seconds).arg(shown));
        return KvxctlExitFailed;
    }
    return KvxctlExitOk;
}
