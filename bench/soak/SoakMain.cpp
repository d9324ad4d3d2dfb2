// The soak: one watch, the whole machinery of `kvxctl watch --textfile --json` (registry, printers,
// probes, the watch's output, the metrics file, the diagnostic log with its roll), run in this
// process on the simulated bus, while printers arrive and leave over and over and one printer goes
// through full firmware updates (after each, a printer on the old firmware takes its place). It reports the process's resident memory, open descriptors and
// threads after a warm-up and at the end, each taken with every printer attached and probed, and
// the time the run took. Months of a booth machine come down to these counts: whatever grows here
// grows there.
//
//   kvx_soak [--arrivals N] [--updates N] [--smoke] [-v]
//   kvx_soak --polls SECONDS [--poll-interval SECONDS]
//
// --polls runs the other soak: sixteen printers at a booth that the status watch asks every
// --poll-interval (default 1 s) for SECONDS, while now and then one of them prints (its lifetime
// counter moves) or runs out of ribbon and gets a new one, so that every poll, store, notice, watch
// line and metrics write of a long day goes through. Its figures are taken a tenth into the run and
// at its end. --smoke runs both soaks briefly.
//
// -v shows the log's INFO lines on stderr; the whole log is kept in the run's state directory as the
// service keeps it.
//
// Exit status 0 when every arrival was probed and every update succeeded (the figures say whether
// they stayed flat), 1 when the run itself failed.

#include "KvxctlCommands.h"
#include "KvxctlSession.h"
#include "TerminationSignals.h"

#include "diagnostics/DiagnosticLog.h"
#include "diagnostics/LogLine.h"
#include "platform/app/AlertPresenter.h"
#include "platform/app/WaitForCondition.h"
#include "session/UsbBackend.h"
#include "platform/usb/sim/SimulatedBus.h"
#include "printers/update/KvxFirmwareUpdate.h"
#include "printers/device/KvxModels.h"
#include "printers/update/KvxUpdateOperations.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/KvxPrinter.h"
#include "printers/package/PackageFileStore.h"
#include "printers/device/StatusWatch.h"

#include "emulator/EmulatedPrinter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <functional>
#include <memory>
#include <optional>

namespace {

// Where the printers sit: the first churns, the other two stay while churning ones come and go,
// and the QX10 takes the updates (a restart of 20 ms keeps an update under a second).
constexpr uint32_t kUpdatedLocation = 0x1a100000;
const char *const kSetup =
    "QX10:fw=QX10_0100:restart_ms=20:location=1a100000,"
    "QX30:location=1a200000,QX30:status=01200:location=1a300000,QX10:location=1a400000";
constexpr uint32_t kChurnLocations[] = {0x1a200000, 0x1a300000, 0x1a400000};
constexpr int kAttached = 4;
constexpr qint64 kStepTimeoutMs = 60000;

struct Figures {
    qint64 rssKb = 0;
    qint64 anonymousKb = 0;  // of it the heap and stacks; the rest is mapped files (code, data)
    int descriptors = 0;
    int threads = 0;
};

Figures measure()
{
    Figures figures;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                figures.rssKb = line.mid(6).trimmed().split(' ').value(0).toLongLong();
            else if (line.startsWith("RssAnon:"))
                figures.anonymousKb = line.mid(8).trimmed().split(' ').value(0).toLongLong();
            else if (line.startsWith("Threads:"))
                figures.threads = line.mid(8).trimmed().toInt();
        }
    }
    figures.descriptors = int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size());
    return figures;
}

// The figures' table: after the warm-up, at the end, the growth and the goal (flat).
void printFigures(const Figures &warm, const Figures &end)
{
    const qint64 growthKb = end.rssKb - warm.rssKb;
    const int fdGrowth = end.descriptors - warm.descriptors;
    const int threadGrowth = end.threads - warm.threads;
    std::printf("| figure           | after warm-up | at the end  | growth      | goal        |         |\n");
    std::printf("|------------------|---------------|-------------|-------------|-------------|---------|\n");
    std::printf("| resident memory  | %9lld KiB | %7lld KiB | %+7lld KiB | < +1024 KiB | %-7s |\n",
                static_cast<long long>(warm.rssKb), static_cast<long long>(end.rssKb),
                static_cast<long long>(growthKb), growthKb < 1024 ? "met" : "NOT MET");
    const qint64 anonymousGrowthKb = end.anonymousKb - warm.anonymousKb;
    std::printf("|  of it anonymous | %9lld KiB | %7lld KiB | %+7lld KiB | < +1024 KiB | %-7s |\n",
                static_cast<long long>(warm.anonymousKb), static_cast<long long>(end.anonymousKb),
                static_cast<long long>(anonymousGrowthKb), anonymousGrowthKb < 1024 ? "met" : "NOT MET");
    std::printf("| open descriptors | %13d | %11d | %+11d | +0          | %-7s |\n", warm.descriptors, end.descriptors,
                fdGrowth, fdGrowth <= 0 ? "met" : "NOT MET");
    std::printf("| threads          | %13d | %11d | %+11d | +0          | %-7s |\n", warm.threads, end.threads,
                threadGrowth, threadGrowth <= 0 ? "met" : "NOT MET");
}

// Confirms the update's warning at once, as `kvxctl update-firmware --yes` does.
class ConfirmingPresenter : public AlertPresenter {
public:
    AlertResult runModal(const Alert &) override { return {}; }
    void beginSheet(const Alert &alert, EndHandler endHandler) override
    {
        AlertResult result;
        if (alert.messageText == KvxFirmwareUpdate::kWarningMessage)
            result.returnCode = kAlertSecondButtonReturn;
        if (endHandler)
            endHandler(result);
    }
    void showNotice(const Alert &) override {}
};

class Soak {
public:
    Soak(KvxctlSession &session, int arrivals, int updates)
        : m_session(session)
        , m_bus(*session.backend().simulatedBus())
        , m_arrivals(arrivals)
        , m_updates(updates)
    {
    }

    // Runs on the watch's event loop; every wait turns it, so the watch sees and writes everything.
    bool run()
    {
        QElapsedTimer clock;
        clock.start();
        if (!settled())
            return fail("the printers at the start were not probed");
        // A tenth of the work warms up what a long run keeps (allocator arenas, thread stacks, the
        // log's roll, Qt's caches) before the first figures.
        const int warmArrivals = std::max(1, m_arrivals / 10);
        const int warmUpdates = m_updates == 0 ? 0 : std::max(1, m_updates / 10);
        if (!work(warmArrivals, warmUpdates))
            return false;
        m_warm = measure();
        const double warmSeconds = clock.elapsed() / 1000.0;
        if (!work(m_arrivals - warmArrivals, m_updates - warmUpdates))
            return false;
        m_end = measure();
        m_heldFiles = PackageFileStore::heldFileCount();
        m_seconds = clock.elapsed() / 1000.0;
        m_warmSeconds = warmSeconds;
        return true;
    }

    void report() const
    {
        std::printf("soak: %d arrivals and departures, %d full firmware updates, one watch on the simulated bus\n",
                    m_arrivalsDone, m_updatesDone);
        printFigures(m_warm, m_end);
        std::printf("time: %.1f s (warm-up %.1f s); package files in memory at the end: %d (one copy each)\n",
                    m_seconds, m_warmSeconds, m_heldFiles);
    }

private:
    bool fail(const QString &why)
    {
        std::fprintf(stderr, "kvx_soak: %s\n", why.toLocal8Bit().constData());
        return false;
    }

    std::shared_ptr<KvxPrinter> printerAt(uint32_t location) const
    {
        for (const auto &printer : m_session.registry().printers()) {
            if (printer->locationID() == location)
                return printer;
        }
        return nullptr;
    }

    // Every printer attached, probed, and no object of a departed one left.
    bool settled()
    {
        const QDeadlineTimer deadline(kStepTimeoutMs);
        return waitForCondition([this] { return m_session.registry().printers().size() == kAttached; }, deadline)
            && m_session.waitUntilProbed(deadline)
            && waitForCondition([] { return UsbPrinter::liveObjectCount() == kAttached; }, deadline);
    }

    bool work(int arrivals, int updates)
    {
        // The updates spread evenly over the arrivals.
        for (int done = 0, updated = 0; done < arrivals || updated < updates;) {
            if (done < arrivals) {
                if (!churn(kChurnLocations[done % std::size(kChurnLocations)]))
                    return false;
                ++done;
            }
            if (updated < updates && (done >= arrivals || qint64(updated) * arrivals < qint64(done) * updates)) {
                if (!update())
                    return false;
                ++updated;
            }
        }
        return settled();
    }

    bool churn(uint32_t location)
    {
        const QDeadlineTimer deadline(kStepTimeoutMs);
        const std::shared_ptr<SimDevice> device = m_bus.deviceAt(location);
        if (!device || !m_bus.detach(location))
            return fail(QStringLiteral("no printer to unplug at %1").arg(location, 8, 16, QLatin1Char('0')));
        if (!waitForCondition([&] { return !printerAt(location); }, deadline))
            return fail(QStringLiteral("a departure was not seen"));
        m_bus.attach(device, location);
        if (!waitForCondition([&] { return printerAt(location) != nullptr; }, deadline) || !m_session.waitUntilProbed(deadline))
            return fail(QStringLiteral("an arrival was not probed"));
        // The emulator's record of the frames it received is the test instrument's, not the watch's.
        if (const auto emulated = std::dynamic_pointer_cast<EmulatedPrinter>(device))
            emulated->clearRecords();
        ++m_arrivalsDone;
        return true;
    }

    bool update()
    {
        const QDeadlineTimer deadline(kStepTimeoutMs);
        std::shared_ptr<KvxPrinter> printer = printerAt(kUpdatedLocation);
        if (!printer)
            return fail(QStringLiteral("the printer to update is not there"));
        printer->updateFirmware();
        const std::shared_ptr<KvxUpdateOperation> operation =
            m_session.registry().updateOperations().operationFor(*printer);
        printer.reset();  // the object goes at the first restart
        if (!operation)
            return fail(QStringLiteral("the update did not start"));
        if (!waitForCondition([&] { return operation->isFinished() && !operation->isRunning(); }, deadline))
            return fail(QStringLiteral("the update did not end"));
        if (!operation->succeeded())
            return fail(QStringLiteral("the update failed: ") + operation->failureReason());
        if (!settled())
            return fail(QStringLiteral("the printers did not settle after an update"));
        ++m_updatesDone;
        return replaceUpdatedPrinter();
    }

    // The next update needs a printer on the old firmware (the same image again ends the update
    // as one the printer did not take): a printer of the same setup takes the updated one's place.
    bool replaceUpdatedPrinter()
    {
        const auto updated = std::dynamic_pointer_cast<EmulatedPrinter>(m_bus.deviceAt(kUpdatedLocation));
        if (!updated || !m_bus.detach(kUpdatedLocation))
            return fail(QStringLiteral("the updated printer cannot be unplugged"));
        const QDeadlineTimer deadline(kStepTimeoutMs);
        if (!waitForCondition([&] { return !printerAt(kUpdatedLocation); }, deadline))
            return fail(QStringLiteral("the updated printer's departure was not seen"));
        m_bus.attach(std::make_shared<EmulatedPrinter>(updated->setup()), kUpdatedLocation);
        return settled() || fail(QStringLiteral("the replaced printer was not probed"));
    }

    KvxctlSession &m_session;
    SimulatedBus &m_bus;
    const int m_arrivals;
    const int m_updates;
    int m_arrivalsDone = 0;
    int m_updatesDone = 0;
    Figures m_warm;
    Figures m_end;
    double m_seconds = 0;
    double m_warmSeconds = 0;
    int m_heldFiles = 0;
};


// The booth of the poll soak: sixteen printers, the first two of another model, all at locations of
// their own.
QString pollSoakSetup()
{
    QStringList printers;
    for (int i = 0; i < 16; ++i)
        printers << QStringLiteral("%1:location=%2").arg(i < 2 ? QStringLiteral("QX10") : QStringLiteral("QX30"))
                        .arg(0x1b100000u + uint32_t(i) * 0x00100000u, 8, 16, QLatin1Char('0'));
    return printers.join(QLatin1Char(','));
}

class PollSoak {
public:
    static constexpr int kPrinters = 16;

    PollSoak(KvxctlSession &session, double seconds)
        : m_session(session)
        , m_seconds(seconds)
        , m_interval(double(session.statusWatch().interval().count()) / 1000.0)
    {
        QObject::connect(&session.statusWatch(), &StatusWatch::pollFinished, &m_context,
                         [this](KvxPrinter *, StatusPollResult result) {
                             ++(result == StatusPollResult::Answered ? m_answered : m_other);
                         });
    }

    bool run()
    {
        QElapsedTimer clock;
        clock.start();
        const QDeadlineTimer start(kStepTimeoutMs);
        if (!waitForCondition([this] { return m_session.registry().printers().size() == kPrinters; }, start)
            || !m_session.waitUntilProbed(start)) {
            std::fprintf(stderr, "kvx_soak: the printers at the start were not probed\n");
            return false;
        }
        // A print here and there, a ribbon running out and replaced: the booth's day, one change a second.
        QTimer booth;
        int tick = 0;
        QObject::connect(&booth, &QTimer::timeout, &m_context, [this, &tick] {
            const auto emulated = m_session.backend().emulatedPrinters();
            // The emulators' records of the frames they received are the test instrument's, not the
            // watch's: kept, they would fill up over the first half hour and read as the watch's growth.
            for (const auto &printer : emulated)
                printer->clearRecords();
            const auto &printer = emulated.at(size_t(tick) % emulated.size());
            printer->setLifetimeCounter(printer->state().lifetimeCounter + 1);
            if (tick % 7 == 0)
                printer->setStatus(printer->state().status == QLatin1String("01200") ? QStringLiteral("00000")
                                                                                       : QStringLiteral("01200"));
            ++tick;
        });
        booth.start(1000);
        runFor(m_seconds / 10);
        m_warm = measure();
        runFor(m_seconds - m_seconds / 10);
        m_end = measure();
        m_elapsed = clock.elapsed() / 1000.0;
        return true;
    }

    void report() const
    {
        std::printf("poll soak: %d printers asked every %.1f s for %.0f s: %lld polls answered, %lld not "
                    "(skipped turns are not counted)\n",
                    kPrinters, m_interval, m_seconds, static_cast<long long>(m_answered), static_cast<long long>(m_other));
        printFigures(m_warm, m_end);
        std::printf("time: %.1f s\n", m_elapsed);
    }

private:
    static void runFor(double seconds)
    {
        waitForCondition([] { return false; }, QDeadlineTimer(qint64(seconds * 1000)));
    }

    KvxctlSession &m_session;
    const double m_seconds;
    const double m_interval;  // read at the start: the report comes after the session ended
    QObject m_context;
    qint64 m_answered = 0;
    qint64 m_other = 0;
    Figures m_warm;
    Figures m_end;
    double m_elapsed = 0;
};


// The watch of one soak: a session on the setup, `kvxctl watch --textfile --json` on it until the
// soak's work, run from the watch's loop, raises SIGTERM as systemd would.
int runWatchedSoak(const QString &workPath, const QString &setup, std::optional<double> pollSeconds,
                   const std::function<bool(KvxctlSession &)> &work, const std::function<void()> &report)
{
    KvxctlOptions options;
    options.simulate = true;
    options.simSetup = setup;
    options.textfileDirectory = workPath + QStringLiteral("/textfile");
    options.json = true;
    options.pollSeconds = pollSeconds;
    QString error;
    if (!KvxModels::setDrivenModels({QStringLiteral("QX10"), QStringLiteral("QX30")}, &error)) {
        std::fprintf(stderr, "kvx_soak: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    std::unique_ptr<KvxctlSession> session = KvxctlSession::open(options, &error);
    if (!session) {
        std::fprintf(stderr, "kvx_soak: %s\n", error.toLocal8Bit().constData());
        return 1;
    }

    // The watch's lines are counted, not kept: a real watch writes them to a pipe or the journal.
    qint64 watchLines = 0;
    KvxctlIO io;
    io.out = [&watchLines](const QString &text) { watchLines += text.count(QLatin1Char('\n')); };
    io.err = [](const QString &text) { std::fputs(text.toLocal8Bit().constData(), stderr); };
    const KvxctlContext context{options, io};

    bool ran = false;
    // Starts once the watch's loop turns, and ends the watch as systemd would: with SIGTERM.
    QTimer::singleShot(0, [&] {
        ran = work(*session);
        std::raise(SIGTERM);
    });
    const int watchStatus = runWatch(context, session.get());
    session.reset();
    if (!ran || watchStatus != KvxctlExitOk) {
        std::fprintf(stderr, "kvx_soak: the soak did not complete (watch exit status %d)\n", watchStatus);
        return 1;
    }
    report();
    std::printf("watch output: %lld lines\n", static_cast<long long>(watchLines));
    return 0;
}

int runArrivalsSoak(const QString &workPath, int arrivals, int updates)
{
    std::unique_ptr<Soak> soak;
    return runWatchedSoak(
        workPath, QLatin1String(kSetup), std::nullopt,
        [&](KvxctlSession &session) {
            soak = std::make_unique<Soak>(session, arrivals, updates);
            return soak->run();
        },
        [&] { soak->report(); });
}

int runPollSoak(const QString &workPath, double seconds, double interval)
{
    std::unique_ptr<PollSoak> soak;
    return runWatchedSoak(
        workPath, pollSoakSetup(), interval,
        [&](KvxctlSession &session) {
            soak = std::make_unique<PollSoak>(session, seconds);
            return soak->run();
        },
        [&] { soak->report(); });
}

}  // namespace

int main(int argc, char *argv[])
{
    // As kvxctl's main(): before any thread starts, so that only the watch's main thread takes SIGTERM.
    TerminationSignals::blockInEveryThread();
    // The watch's state (journal, log) and its metrics file stay in a directory of this run.
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/kvx-soak-XXXXXX"));
    if (!work.isValid()) {
        std::fprintf(stderr, "kvx_soak: cannot make a work directory\n");
        return 1;
    }
    for (const char *name : {"config", "data", "state", "textfile"})
        QDir(work.path()).mkpath(QLatin1String(name));
    qputenv("XDG_CONFIG_HOME", (work.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (work.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_STATE_HOME", (work.path() + QStringLiteral("/state")).toLocal8Bit());
    qunsetenv("NOTIFY_SOCKET");

    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("KVX Printer Utility"));
    QCoreApplication::setOrganizationName(QStringLiteral("KVX"));

    int arrivals = 10000;
    int updates = 200;
    double pollSeconds = 0;       // --polls: the poll soak's length (0: the arrivals soak)
    double pollInterval = 1;
    bool smoke = false;
    bool verbose = false;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        bool ok = true;
        if (argument == QLatin1String("--smoke")) {
            arrivals = 30;
            updates = 3;
            smoke = true;
        } else if (argument == QLatin1String("--polls") && i + 1 < arguments.size()) {
            pollSeconds = arguments.at(++i).toDouble(&ok);
            ok = ok && pollSeconds > 0;
        } else if (argument == QLatin1String("--poll-interval") && i + 1 < arguments.size()) {
            pollInterval = arguments.at(++i).toDouble(&ok);
            ok = ok && pollInterval >= kShortestPollSeconds;
        } else if (argument == QLatin1String("-v")) {
            verbose = true;
        } else if (argument == QLatin1String("--arrivals") && i + 1 < arguments.size()) {
            arrivals = arguments.at(++i).toInt(&ok);
        } else if (argument == QLatin1String("--updates") && i + 1 < arguments.size()) {
            updates = arguments.at(++i).toInt(&ok);
        } else {
            ok = false;
        }
        if (!ok || arrivals < 1 || updates < 0) {
            std::fprintf(stderr, "usage: kvx_soak [--arrivals N] [--updates N] [--smoke] [-v]\n"
                                 "       kvx_soak --polls SECONDS [--poll-interval SECONDS] [-v]\n");
            return 2;
        }
    }

    // As the service runs it: warnings and errors on stderr (-v: INFO too), the whole log in its file.
    setStderrVerbosity(verbose ? StderrVerbosity::Info : StderrVerbosity::WarningsAndErrors);
    DiagnosticLog::start(work.path() + QStringLiteral("/state/kvx-printer-utility.log"));
    AlertPresenter::setCurrent(std::make_shared<ConfirmingPresenter>());

    int status = 0;
    if (pollSeconds == 0 || smoke)
        status = runArrivalsSoak(work.path(), arrivals, updates);
    if (status == 0 && (pollSeconds > 0 || smoke))
        status = runPollSoak(work.path(), smoke ? 2 : pollSeconds, smoke ? kShortestPollSeconds : pollInterval);
    return status;
}
