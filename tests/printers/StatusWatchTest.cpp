// The live status: the status watch asks idle printers for their status and lifetime counter, stores
// only what changed, leaves no trace on the printer's interface state, steps aside for a print job and
// for this program's own work, and pauses longer and longer for a printer that does not answer.

#include "PrinterTestSupport.h"

#include "emulator/EmulatedPrinter.h"
#include "emulator/SimSetup.h"
#include "printers/device/KvxPrinter.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/StatusWatch.h"
#include "support/Wait.h"

#include <QSignalSpy>

#include <atomic>
#include <chrono>

using namespace std::chrono_literals;

namespace {

class StatusWatchTest : public PrinterBusTest {
protected:
    void TearDown() override
    {
        watch.reset();
        PrinterBusTest::TearDown();
    }

    // One emulated printer of the setup at a fresh location, listed and probed, with a watch on the
    // registry asking at the interval.
    std::shared_ptr<KvxPrinter> settledPrinterWatched(const QString &setupText, std::chrono::milliseconds interval)
    {
        const SimSetup setup = SimSetup::parse(setupText);
        EXPECT_TRUE(setup.isValid()) << setup.errorString().toStdString();
        EmulatedPrinterSetup printerSetup = setup.printers().front();
        location = freshLocation();
        printerSetup.locationId = location;
        emulated = std::make_shared<EmulatedPrinter>(printerSetup);
        EXPECT_EQ(bus->attach(emulated, location), location);
        startRegistry();
        if (registry->printers().size() != 1)
            return nullptr;
        auto printer = registry->printers().first();
        EXPECT_TRUE(waitUntilSettled([&] { return !printer->hasPendingWork(); }));
        watch = std::make_unique<StatusWatch>(*registry);
        results = std::make_unique<QSignalSpy>(watch.get(), &StatusWatch::pollFinished);
        watch->setInterval(interval);
        return printer;
    }

    int statusFrames() const
    {
        int count = 0;
        for (const FrameTraceEntry &entry : emulated->trace())
            count += entry.commandText == QLatin1String("STATUS") ? 1 : 0;
        return count;
    }

    StatusPollResult lastResult() const { return results->last().at(1).value<StatusPollResult>(); }

    bool waitForPolls(int count, std::chrono::milliseconds timeout = 10s)
    {
        return waitUntil([&] { return results->size() >= count; }, timeout);
    }

    uint32_t location = 0;
    std::shared_ptr<EmulatedPrinter> emulated;
    std::unique_ptr<StatusWatch> watch;
    std::unique_ptr<QSignalSpy> results;
};

}  // namespace

TEST(StatusWatchSchedule, PhasesSpreadPrintersAndPausesDoubleUpToFiveMinutes)
{
    EXPECT_EQ(StatusWatch::phaseOf(0), 0.0);
    EXPECT_EQ(StatusWatch::phaseOf(1), 0.5);
    EXPECT_EQ(StatusWatch::phaseOf(2), 0.25);
    EXPECT_EQ(StatusWatch::phaseOf(3), 0.75);
    // Sixteen printers take sixteen different turns of the interval.
    QSet<double> phases;
    for (quint64 n = 0; n < 16; ++n) {
        phases.insert(StatusWatch::phaseOf(n));
        EXPECT_LT(StatusWatch::phaseOf(n), 1.0);
    }
    EXPECT_EQ(phases.size(), 16);

    struct Case {
        std::chrono::milliseconds interval;
        int misses;
        std::chrono::milliseconds pause;
    };
    const Case cases[] = {
        {10s, 0, 10s}, {10s, 1, 20s}, {10s, 2, 40s}, {10s, 5, 300s}, {10s, 60, 300s},
        {1s, 8, 256s},  {1s, 9, 300s},  // never beyond five minutes...
        {600s, 3, 600s},                // ...unless the interval itself is longer
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.misses);
        EXPECT_EQ(StatusWatch::pauseAfter(c.interval, c.misses), c.pause);
    }
}

TEST_F(StatusWatchTest, AChangeIsStoredOnceAndAnUnchangedAnswerLeavesNoTrace)
{
    auto printer = settledPrinterWatched(QStringLiteral("QX30:lifetime=500"), 200ms);
    ASSERT_TRUE(printer);
    EXPECT_EQ(printer->printerStatus(), QStringLiteral("Idle"));
    const int probeFrames = statusFrames();
    QSignalSpy changes(printer.get(), &UsbPrinter::changed);

    // Answers that change nothing: no notice at all, neither of values nor of the interface's state.
    ASSERT_TRUE(waitForPolls(3));
    EXPECT_EQ(lastResult(), StatusPollResult::Answered);
    EXPECT_GE(statusFrames(), probeFrames + 3);
    EXPECT_EQ(changes.size(), 0);
    EXPECT_EQ(printer->usbStatus(), QStringLiteral("Available"));
    EXPECT_EQ(printer->isOwnedValue(), 0);

    // The ribbon runs out and a print is counted: each value is stored and announced once.
    emulated->setStatus(QStringLiteral("01200"));
    ASSERT_TRUE(waitUntil([&] { return printer->printerStatus() == QLatin1String("Ribbon End"); }));
    const int pollsSoFar = results->size();
    ASSERT_TRUE(waitForPolls(pollsSoFar + 2));
    QList<PrinterField> fields;
    for (const QList<QVariant> &change : changes)
        fields << change.at(0).value<PrinterField>();
    EXPECT_EQ(fields, QList<PrinterField>{PrinterField::PrinterStatus});
    const KvxPrinterStatus status = printer->reportedStatus();
    EXPECT_EQ(status.codeText, QStringLiteral("01200"));
    EXPECT_EQ(status.tableCode(), 1200);
    EXPECT_TRUE(status.fromDigits);
    EXPECT_TRUE(logs.contains(QStringLiteral("printer status string: Ribbon End")));
}

TEST_F(StatusWatchTest, PollsOfAPrinterNeverOverlap)
{
    // Replies slower than the interval: a turn that comes while the poll is under way is skipped.
    auto printer = settledPrinterWatched(QStringLiteral("QX30"), 200ms);
    ASSERT_TRUE(printer);
    emulated->setReplyDelay(450ms);
    const int before = statusFrames();
    ASSERT_TRUE(waitForPolls(3));
    for (const QList<QVariant> &result : *results)
        EXPECT_EQ(result.at(1).value<StatusPollResult>(), StatusPollResult::Answered);
    // Every STATUS frame of the watch was followed by its counter query before the next one came.
    QStringList commands;
    for (const FrameTraceEntry &entry : emulated->trace())
        commands << entry.commandText;
    commands = commands.mid(commands.size() - 2 * (statusFrames() - before));
    for (qsizetype i = 0; i + 1 < commands.size(); i += 2) {
        EXPECT_EQ(commands.at(i), QStringLiteral("STATUS"));
        EXPECT_EQ(commands.at(i + 1), QStringLiteral("MNT_RDCOUNTER_LIFE"));
    }
}

TEST_F(StatusWatchTest, APrintJobHoldingTheInterfaceIsLeftAlone)
{
    auto printer = settledPrinterWatched(QStringLiteral("QX30"), 200ms);
    ASSERT_TRUE(printer);
    ASSERT_TRUE(waitForPolls(1));

    // Another application (the spooler's backend) takes the interface: the list shows Busy and no
    // frame reaches the printer however many turns pass.
    ASSERT_EQ(bus->holdByOtherClient(location, true), kIOReturnSuccess);
    ASSERT_TRUE(waitUntil([&] { return printer->usbStatus() == QLatin1String("Busy"); }));
    const int heldFrames = statusFrames();
    const int heldPolls = results->size();
    // The turns go on (the timer keeps its pace) but ask nothing: wait for turns to pass by watching
    // a second printer polled meanwhile.
    auto other = std::make_shared<EmulatedPrinter>(SimSetup::parse(QStringLiteral("QX30")).printers().front());
    const uint32_t otherLocation = freshLocation();
    ASSERT_EQ(bus->attach(other, otherLocation), otherLocation);
    ASSERT_TRUE(waitUntil([&] { return registry->printers().size() == 2; }));
    ASSERT_TRUE(waitForPolls(heldPolls + 3));
    EXPECT_EQ(statusFrames(), heldFrames);
    EXPECT_EQ(printer->usbStatus(), QStringLiteral("Busy"));

    // The job ends: the printer is asked again, and its interface is free for the next job afterwards.
    ASSERT_EQ(bus->holdByOtherClient(location, false), kIOReturnSuccess);
    ASSERT_TRUE(waitUntil([&] { return statusFrames() > heldFrames; }));
    ASSERT_TRUE(waitUntil([&] { return printer->usbStatus() == QLatin1String("Available"); }));
    ASSERT_TRUE(waitUntilSettled([&] { return !printer->hasPendingWork(); }));
    watch->setInterval(0ms);
    ASSERT_TRUE(waitUntilSettled([&] { return !printer->hasPendingWork(); }));
    EXPECT_EQ(bus->holdByOtherClient(location, true), kIOReturnSuccess);
}

TEST_F(StatusWatchTest, APrintJobArrivingDuringAPollWaitsForThatPollOnly)
{
    auto printer = settledPrinterWatched(QStringLiteral("QX30"), 200ms);
    ASSERT_TRUE(printer);
    // The spooler's backend asks for the interface the moment a poll's status query reaches the
    // printer, and takes it as soon as it is free.
    std::atomic<bool> asked{false};
    emulated->setFrameObserver([&](const QString &command) {
        if (command == QLatin1String("STATUS") && !asked.exchange(true))
            bus->holdByOtherClientWhenFree(location);
    });
    ASSERT_TRUE(waitUntil([&] {
        const auto waits = bus->otherClientWaits(location);
        return !waits.empty() && waits.back().grantedAt.has_value();
    }));
    const SimOtherClientWait wait = bus->otherClientWaits(location).back();
    // It waited for that poll's two frames at most, and got the interface when the poll closed it.
    EXPECT_LE(wait.bulkOutTransfers, 2u);
    ASSERT_TRUE(waitUntil([&] { return printer->usbStatus() == QLatin1String("Busy"); }));
    // From then on the printer is left alone: no frame reached it after the job got the interface.
    const auto grantedSinceStart = *wait.grantedAt - emulated->traceStart();
    ASSERT_TRUE(waitForPolls(1));
    auto other = std::make_shared<EmulatedPrinter>(SimSetup::parse(QStringLiteral("QX30")).printers().front());
    const uint32_t otherLocation = freshLocation();
    ASSERT_EQ(bus->attach(other, otherLocation), otherLocation);
    const int polls = int(results->size());
    ASSERT_TRUE(waitForPolls(polls + 3));
    for (const FrameTraceEntry &entry : emulated->trace())
        EXPECT_LT(entry.time, grantedSinceStart) << entry.commandText.toStdString();
    emulated->setFrameObserver({});
}

TEST_F(StatusWatchTest, AHeldInterfaceFoundByThePollShowsBusyAndIsNotWaitedFor)
{
    auto printer = settledPrinterWatched(QStringLiteral("QX30"), 200ms);
    ASSERT_TRUE(printer);
    // The other application's claim is not heard (as with libusb, where another process's claim
    // makes no notice): the poll's own open finds it.
    bus->failNext(SimOperation::OpenSeize, kIOReturnExclusiveAccess, 1000, location);
    ASSERT_TRUE(waitUntil([&] { return results->size() >= 1 && lastResult() == StatusPollResult::HeldElsewhere; }));
    ASSERT_TRUE(waitUntil([&] { return printer->usbStatus() == QLatin1String("Busy"); }));
    // Nothing waits for the interface: no open of ours is pending, and the printer is not ours.
    EXPECT_FALSE(printer->willOpenInterface());
    EXPECT_EQ(printer->isOwnedValue(), 0);
    bus->clearFaults();
}

TEST_F(StatusWatchTest, ThisProgramsOwnWorkComesFirst)
{
    auto printer = settledPrinterWatched(QStringLiteral("QX30"), 0ms);
    ASSERT_TRUE(printer);
    EXPECT_FALSE(printer->isInUse());

    // A probe of our own (Refresh) or commands on the queue: the printer is in use.
    printer->updateInfo();
    EXPECT_TRUE(printer->isInUse());
    ASSERT_TRUE(waitUntilSettled([&] { return !printer->hasPendingWork(); }));
    EXPECT_FALSE(printer->isInUse());

    // The user holds the interface open: in use, and a quiet look is refused without a call.
    printer->setIsOwned(1);
    ASSERT_TRUE(printer->isInterfaceOpen());
    EXPECT_TRUE(printer->isInUse());
    EXPECT_EQ(printer->openInterfaceQuietly(), kIOReturnStillOpen);
    printer->setIsOwned(1);  // the toggle: lets go
    ASSERT_FALSE(printer->isInterfaceOpen());
    drainEvents();

    // A quiet look that an open of ours takes over stays open for its new owner.
    ASSERT_EQ(printer->openInterfaceQuietly(), kIOReturnSuccess);
    EXPECT_EQ(printer->openInterfaceQuietly(), kIOReturnStillOpen);
    ASSERT_EQ(printer->openInterface(), kIOReturnSuccess);
    printer->closeInterfaceQuietly();
    EXPECT_TRUE(printer->isInterfaceOpen());
    // The bus agrees: another application cannot take it.
    EXPECT_EQ(bus->holdByOtherClient(location, true), kIOReturnExclusiveAccess);
    printer->closeInterface();
    drainEvents();
    EXPECT_EQ(printer->usbStatus(), QStringLiteral("Available"));
    EXPECT_EQ(bus->holdByOtherClient(location, true), kIOReturnSuccess);
    EXPECT_EQ(bus->holdByOtherClient(location, false), kIOReturnSuccess);
}

TEST_F(StatusWatchTest, EchoesThatArriveLateAreTakenInTheOrderOfTheCalls)
{
    // A busy main thread hears the bus's echoes long after the calls: an open and close of ours, then
    // a quiet look, all before the first echo is delivered. Each echo must be told as what it is: the
    // quiet look's are silent, ours never read as another application, and a real one still does.
    auto printer = settledPrinterWatched(QStringLiteral("QX30"), 0ms);
    ASSERT_TRUE(printer);
    drainEvents();
    QStringList shown;
    QObject::connect(printer.get(), &UsbPrinter::changed, [&](PrinterField field) {
        if (field == PrinterField::UsbStatus)
            shown << printer->usbStatus();
    });

    ASSERT_EQ(printer->openInterface(), kIOReturnSuccess);
    printer->closeInterface();
    ASSERT_EQ(printer->openInterfaceQuietly(), kIOReturnSuccess);
    printer->closeInterfaceQuietly();
    ASSERT_EQ(printer->openInterfaceQuietly(), kIOReturnSuccess);  // the echoes of this one come later still
    drainEvents();
    EXPECT_FALSE(shown.contains(QStringLiteral("Busy"))) << shown.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Open"))) << shown.join(QLatin1Char(' ')).toStdString();
    printer->closeInterfaceQuietly();
    drainEvents();
    EXPECT_EQ(printer->usbStatus(), QStringLiteral("Available"));

    // Opened again before the echo of our close arrives: the interface is open, and says so.
    shown.clear();
    ASSERT_EQ(printer->openInterface(), kIOReturnSuccess);
    printer->closeInterface();
    ASSERT_EQ(printer->openInterface(), kIOReturnSuccess);
    drainEvents();
    EXPECT_EQ(printer->usbStatus(), QStringLiteral("Open")) << shown.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Available"))) << shown.join(QLatin1Char(' ')).toStdString();
    printer->closeInterface();
    drainEvents();
    EXPECT_EQ(printer->usbStatus(), QStringLiteral("Available"));

    // Another application's attempt, with nothing of ours to come: Busy, and Available when it lets go.
    shown.clear();
    ASSERT_EQ(bus->holdByOtherClient(location, true), kIOReturnSuccess);
    ASSERT_TRUE(waitUntil([&] { return printer->usbStatus() == QLatin1String("Busy"); }));
    ASSERT_EQ(bus->holdByOtherClient(location, false), kIOReturnSuccess);
    ASSERT_TRUE(waitUntil([&] { return printer->usbStatus() == QLatin1String("Available"); }));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Busy"), QStringLiteral("Available")}));
}

TEST_F(StatusWatchTest, APrinterThatDoesNotAnswerIsAskedAfterLongerAndLongerPauses)
{
    auto printer = settledPrinterWatched(QStringLiteral("QX30:status=01200"), 200ms);
    ASSERT_TRUE(printer);
    ASSERT_EQ(printer->printerStatus(), QStringLiteral("Ribbon End"));
    // Every open fails as with a printer that stopped answering on its USB link.
    bus->failNext(SimOperation::OpenSeize, kIOReturnNotResponding, 1000, location);
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> ends;
    QObject::connect(watch.get(), &StatusWatch::pollFinished, [&] { ends.push_back(Clock::now()); });
    ASSERT_TRUE(waitForPolls(3, 20s));
    for (const QList<QVariant> &result : *results)
        EXPECT_EQ(result.at(1).value<StatusPollResult>(), StatusPollResult::Unanswered);
    ASSERT_EQ(ends.size(), 3u);
    // The pauses after the first and the second miss: two and four intervals (a turn may be taken a
    // moment before its time, never an interval early).
    EXPECT_GE(ends[1] - ends[0], 390ms);
    EXPECT_GE(ends[2] - ends[1], 790ms);
    EXPECT_TRUE(logs.contains(QStringLiteral("did not answer its status query")));

    // One answer ends the pauses.
    bus->clearFaults();
    const int before = results->size();
    ASSERT_TRUE(waitForPolls(before + 1, 20s));
    EXPECT_EQ(lastResult(), StatusPollResult::Answered);
    EXPECT_TRUE(logs.contains(QStringLiteral("answers its status queries again")));
}

TEST_F(StatusWatchTest, APrinterThatLeavesEndsItsTurnsAndOffSendsNothing)
{
    auto printer = settledPrinterWatched(QStringLiteral("QX30"), 200ms);
    ASSERT_TRUE(printer);
    ASSERT_TRUE(waitForPolls(1));
    // Leaving while a poll is under way is fine too.
    emulated->setReplyDelay(300ms);
    ASSERT_TRUE(waitUntil([&] { return printer->hasPendingWork(); }));
    printer.reset();
    ASSERT_TRUE(bus->detach(location));
    ASSERT_TRUE(waitUntil([&] { return registry->printers().isEmpty(); }));
    EXPECT_FALSE(watch->isAsking());

    // With the interval at 0 nothing is scheduled at all.
    watch->setInterval(0ms);
    EXPECT_FALSE(watch->isAsking());
}
