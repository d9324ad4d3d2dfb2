/*
 * Sets up the printer session that kvxctl's commands run on and answers what they ask of it. open
 * copies the simulation and recording options into backend options and picks the status-poll
 * default by command. waitUntilProbed blocks until no printer has pending work. selectPrinter
 * resolves a --printer selector against the registry's order, and reportProbeOutcome turns the
 * wait's result into messages and an exit status.
 */
#include "KvxctlSession.h"

#include "platform/app/WaitForCondition.h"
#include "session/UsbBackend.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/KvxPrinter.h"

namespace {

// watch and metrics follow the printers (the service runs watch): they ask for the printers' status
// this often unless --poll says otherwise. The other commands are done before it would matter.
constexpr double kFollowingPollSeconds = 15;

}  // namespace

std::unique_ptr<KvxctlSession> KvxctlSession::open(const KvxctlOptions &options, QString *error)
{
    UsbBackendOptions backendOptions;
    backendOptions.simulate = options.simulate;
    backendOptions.simSetup = options.simSetup;
    backendOptions.simTracePath = options.simTracePath;
    backendOptions.recordPath = options.recordPath;
    StatusPolling polling;
    // Only watch and metrics get a default, while requestedSeconds carries --poll for any command.
    if (options.command == QLatin1String("watch") || options.command == QLatin1String("metrics"))
        polling.defaultSeconds = kFollowingPollSeconds;
    polling.requestedSeconds = options.pollSeconds;
    std::unique_ptr<PrinterSession> printers = PrinterSession::open(backendOptions, error, polling);
    if (!printers)
        return nullptr;
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<KvxctlSession> session(new KvxctlSession);
    session->m_printers = std::move(printers);
    return session;
}

// The printer session tears down in order: the registry, every printer object, then the bus.
KvxctlSession::~KvxctlSession() = default;

bool KvxctlSession::waitUntilProbed(const QDeadlineTimer &deadline)
{
    // With a stop that never fires, only the deadline can end the wait early.
    return waitUntilProbed(deadline, [] { return false; });
}

bool KvxctlSession::waitUntilProbed(const QDeadlineTimer &deadline, const std::function<bool()> &stop)
{
    const auto settled = [this] {
        for (const auto &printer : registry().printers()) {
            if (printer->hasPendingWork())
                return false;
        }
        return true;
    };
    // stop is part of the waited condition, so the wait ends as soon as it fires, and the trailing
    // !stop() turns that early end into false. With no printers the condition holds at once.
    return waitForSettledCondition([&] { return stop() || settled(); }, deadline) && !stop();
}

std::shared_ptr<KvxPrinter> KvxctlSession::selectPrinter(const QString &selector) const
{
    const auto printers = registry().printers();
    const QString wanted = selector.trimmed();
    if (wanted.isEmpty())
        return printers.isEmpty() ? nullptr : printers.first();
    bool isIndex = false;
    const int index = wanted.toInt(&isIndex, 10);
    // A number under 16 characters is always taken as an index: with one printer, "1" gives null
    // rather than falling through to a key or serial match.
    if (isIndex && wanted.size() < 16)
        return index >= 0 && index < printers.size() ? printers.at(index) : nullptr;
    for (const auto &printer : printers) {
        // Keys match without regard to case; serial numbers must match exactly.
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
                       const QString &timedOut)
{
    // Backend and access problems are reported whatever the wait did, but only a timed-out wait
    // makes the status KvxctlExitFailed.
    const QString unavailable = session.backend().unavailableReason();
    if (!unavailable.isEmpty())
        context.error(unavailable);
    for (const QString &problem : session.backend().accessProblems())
        context.error(problem);
    if (!probed) {
        context.error(timedOut.arg(seconds));
        return KvxctlExitFailed;
    }
    return KvxctlExitOk;
}
