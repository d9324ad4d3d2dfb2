// A printer setup's timeline (at=): what the emulated printer answers over time, and the print job that
// wants its interface, on a host that records it and on the simulated bus.

#include "EmulatorTestSupport.h"

#include "platform/usb/sim/SimulatedBus.h"
#include "support/TestDevices.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace emutest;
using std::chrono::steady_clock;

namespace {

// Stands between an emulated printer and the bus, as its host, so that the printer's first arrival
// (the start of its timeline) comes when the test says: the bus lists the device at once, and the test
// can hold its interface before any step of the timeline can fall due.
class HeldBackArrival : public SimDevice, private SimDeviceHost {
public:
    explicit HeldBackArrival(std::shared_ptr<EmulatedPrinter> printer) : m_printer(std::move(printer)) {}

    // The printer arrives: its timeline starts now.
    void arrive()
    {
        {
            std::lock_guard lock(m_mutex);
            m_arrived = true;
        }
        m_printer->attached();
    }

    SimDeviceDescription description() const override { return m_printer->description(); }
    IOReturn controlRequest(const SimSetupPacket &setup, QByteArray *data) override
    {
        return m_printer->controlRequest(setup, data);
    }
    IOReturn bulkOut(uint8_t endpoint, const QByteArray &data) override { return m_printer->bulkOut(endpoint, data); }
    IOReturn bulkIn(uint8_t endpoint, uint32_t maxLength, std::chrono::milliseconds timeout, QByteArray *data) override
    {
        return m_printer->bulkIn(endpoint, maxLength, timeout, data);
    }
    void setHost(SimDeviceHost *host) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_host = host;
        }
        m_printer->setHost(host ? static_cast<SimDeviceHost *>(this) : nullptr);
    }
    void detached() override { m_printer->detached(); }
    void attached() override
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_arrived)
                return;
        }
        m_printer->attached();
    }

private:
    SimDeviceHost *host() const
    {
        std::lock_guard lock(m_mutex);
        return m_host;
    }
    void deviceRequestsRestart(SimDevice *, std::chrono::milliseconds downTime) override
    {
        if (SimDeviceHost *bus = host())
            bus->deviceRequestsRestart(this, downTime);
    }
    bool deviceHeldByOtherClient(SimDevice *, bool held) override
    {
        SimDeviceHost *bus = host();
        return bus && bus->deviceHeldByOtherClient(this, held);
    }

    const std::shared_ptr<EmulatedPrinter> m_printer;
    mutable std::mutex m_mutex;
    SimDeviceHost *m_host = nullptr;
    bool m_arrived = false;
};

// A query through our interface user-client, as the program polls: one bulk OUT, then the reply.
QByteArray askThrough(UsbInterface &interface, const QString &command)
{
    const QByteArray frame = buildFrame(command, {});
    if (interface.writePipe(1, frame.constData(), static_cast<uint32_t>(frame.size()), 2000, 2000) != kIOReturnSuccess)
        return QByteArrayLiteral("<write failed>");
    char header[8];
    uint32_t size = sizeof header;
    if (interface.readPipe(2, header, &size, 2000, 2000) != kIOReturnSuccess || size != sizeof header)
        return QByteArrayLiteral("<no header>");
    QByteArray body(static_cast<qsizetype>(QByteArray(header, 8).trimmed().toUInt()), '\0');
    size = static_cast<uint32_t>(body.size());
    if (interface.readPipe(2, body.data(), &size, 2000, 2000) != kIOReturnSuccess || !body.endsWith('\r'))
        return QByteArrayLiteral("<no body>");
    return body.chopped(1);
}

// An emulated printer on a simulated bus whose arrival waits for arrive(), with our user-client and a
// watcher of its interface.
class TimelineOnBus : public ::testing::Test {
protected:
    void start(const QString &setupText)
    {
        printer = std::make_shared<EmulatedPrinter>(printerSetup(setupText));
        device = std::make_shared<HeldBackArrival>(printer);
        location = bus->attach(device, printer->setup().locationId);
        ASSERT_NE(location, 0u);
        const io_service_t service = bus->interfaceServices(location).front();
        ASSERT_EQ(bus->addInterestNotification(service, notices.callback(), &watch), kIOReturnSuccess);
        ours = interfaceFor(*bus, service);
        ASSERT_TRUE(ours);
    }

    std::vector<SimOtherClientWait> waits() const { return bus->otherClientWaits(location); }

    std::unique_ptr<SimulatedBus> bus = std::make_unique<SimulatedBus>();
    std::shared_ptr<EmulatedPrinter> printer;
    std::shared_ptr<HeldBackArrival> device;
    uint32_t location = 0;
    InterestRecorder notices;
    std::unique_ptr<UsbNotification> watch;
    std::shared_ptr<UsbInterface> ours;
};

}  // namespace

TEST(Timeline, AStepIsAnsweredFromItsTimeOnAndNeverBefore)
{
    EmulatedPrinter printer(printerSetup(QStringLiteral("QX10:status=00000:lifetime=1001:at=0.2:status=01200:lifetime=1002")));
    // The timeline counts from the first arrival, not from the printer's making.
    EXPECT_EQ(ask(printer, QStringLiteral("STATUS")), QByteArray("00000"));
    EXPECT_EQ(printer.state().timelineStepsApplied, 0);

    const auto arriving = steady_clock::now();
    printer.attached();
    const auto arrived = steady_clock::now();
    // Each answer is judged by when it was asked: the old value only before the step could be due, the
    // new one only after it surely was.
    struct Answer {
        QByteArray status;
        QByteArray lifetime;
        steady_clock::time_point askedAt;
        steady_clock::time_point answeredAt;
    };
    std::vector<Answer> answers;
    ASSERT_TRUE(waitUntil(
        [&] {
            Answer answer;
            answer.askedAt = steady_clock::now();
            answer.status = ask(printer, QStringLiteral("STATUS"));
            answer.lifetime = ask(printer, QStringLiteral("MNT_RDCOUNTER_LIFE"));
            answer.answeredAt = steady_clock::now();
            answers.push_back(answer);
            return answer.status == "01200" && answer.lifetime == "CL00001002";
        },
        std::chrono::seconds(10)));
    for (const Answer &answer : answers) {
        if (answer.status == "00000")
            EXPECT_LT(answer.askedAt, arrived + std::chrono::milliseconds(200));
        else
            EXPECT_GE(answer.answeredAt, arriving + std::chrono::milliseconds(200));
        // Both change in the same instant: never the new status with the old counter.
        EXPECT_EQ(answer.lifetime, answer.status == "00000" ? QByteArray("CL00001001") : QByteArray("CL00001002"));
    }
    EXPECT_EQ(printer.state().timelineStepsApplied, 1);
}

TEST(Timeline, BusyStepsReachTheHostInOrderWithoutThePrintersLock)
{
    FakeHost host;
    EmulatedPrinter printer(printerSetup(QStringLiteral("QX10:at=0.1:busy=1:at=0.2:busy=0")));
    // The host may call the printer back from inside the change, as a bus may.
    std::atomic<int> statesRead{0};
    host.onHoldChange = [&](SimDevice *device) {
        static_cast<EmulatedPrinter *>(device)->state();
        ++statesRead;
    };
    printer.setHost(&host);
    const auto arriving = steady_clock::now();
    printer.attached();
    ASSERT_TRUE(waitUntil([&] { return host.holdChanges().size() == 2; }));
    const auto changes = host.holdChanges();
    EXPECT_EQ(changes[0].device, &printer);
    EXPECT_TRUE(changes[0].held);
    EXPECT_GE(changes[0].at, arriving + std::chrono::milliseconds(100));
    EXPECT_FALSE(changes[1].held);
    EXPECT_GE(changes[1].at, arriving + std::chrono::milliseconds(200));
    EXPECT_EQ(statesRead, 2);
}

TEST(Timeline, BusyStepsDueOffTheBusReachTheHostInOrderWhenThePrinterIsBack)
{
    FakeHost host;
    {
        EmulatedPrinter printer(printerSetup(QStringLiteral("QX10:at=0:busy=1:at=0.05:busy=0:at=0.1:busy=1")));
        printer.attached();  // arrives where nobody hosts it: the steps fall due with nobody to tell
        ASSERT_TRUE(waitUntil([&] { return printer.state().timelineStepsApplied == 3; }));
        printer.detached();
        printer.setHost(&host);  // a host, but the printer is off the bus
        const auto back = steady_clock::now();
        printer.attached();
        ASSERT_TRUE(waitUntil([&] { return host.holdChanges().size() == 3; }));
        for (const auto &change : host.holdChanges())
            EXPECT_GE(change.at, back);
    }
    // The printer is gone (its timeline thread joined): each change once, in the order of the steps.
    const auto changes = host.holdChanges();
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_TRUE(changes[0].held);
    EXPECT_FALSE(changes[1].held);
    EXPECT_TRUE(changes[2].held);
}

TEST(Timeline, ARestartNeitherRestartsNorStopsIt)
{
    FakeHost host;
    EmulatedPrinter printer(printerSetup(QStringLiteral("QX10:at=0.1:lifetime=5:at=0.3:status=01200")));
    printer.setHost(&host);
    printer.attached();
    ASSERT_TRUE(waitUntil([&] { return printer.state().timelineStepsApplied >= 1; }));
    completeRestart(printer);
    ASSERT_TRUE(waitUntil([&] { return printer.state().status == QStringLiteral("01200"); }));
    const EmulatedPrinterState state = printer.state();
    EXPECT_EQ(state.timelineStepsApplied, 2) << "a timeline begun again would have repeated its first step";
    EXPECT_EQ(state.lifetimeCounter, 5u);
    EXPECT_EQ(state.powerOns, 2);
}

TEST(Timeline, APrinterGoesAwayWithoutWaitingForItsTimeline)
{
    // Neither a step a day away nor a busy change waiting for a host keeps the printer from going.
    auto distant = std::make_unique<EmulatedPrinter>(printerSetup(QStringLiteral("QX10:at=86400:status=01200")));
    distant->attached();
    auto unhosted = std::make_unique<EmulatedPrinter>(printerSetup(QStringLiteral("QX10:at=0:busy=1")));
    unhosted->attached();
    ASSERT_TRUE(waitUntil([&] { return unhosted->state().timelineStepsApplied == 1; }));
    distant.reset();
    unhosted.reset();
}

TEST_F(TimelineOnBus, APrintJobWaitsForOurCloseAndCountsTheTransfersInBetween)
{
    ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("QX10:at=0.1:busy=1")));
    ASSERT_EQ(ours->openSeize(), kIOReturnSuccess);
    device->arrive();

    // The print job tries, is refused, and waits; our polls go on meanwhile.
    ASSERT_TRUE(waitUntil([&] { return !waits().empty(); }));
    ASSERT_TRUE(waits().front().waiting());
    constexpr int kPolls = 3;
    for (int i = 0; i < kPolls; ++i)
        EXPECT_EQ(askThrough(*ours, QStringLiteral("STATUS")), QByteArray("00000"));
    EXPECT_EQ(waits().front().bulkOutTransfers, uint64_t(kPolls));

    const auto closing = steady_clock::now();
    ASSERT_EQ(ours->close(), kIOReturnSuccess);
    const std::vector<SimOtherClientWait> after = waits();
    ASSERT_EQ(after.size(), 1u);
    ASSERT_TRUE(after.front().grantedAt.has_value()) << "granted in our close";
    EXPECT_GE(*after.front().grantedAt, closing);
    EXPECT_FALSE(after.front().gaveUp);
    EXPECT_EQ(after.front().bulkOutTransfers, uint64_t(kPolls));

    // Our open, the job's refused attempt, our close, the job's attempt that got it.
    ASSERT_TRUE(waitUntil([&] { return notices.count() == 4; }));
    drainEvents();
    EXPECT_EQ(notices.messages(), (std::vector{kIOMessageServiceIsAttemptingOpen, kIOMessageServiceIsAttemptingOpen,
                                               kIOMessageServiceWasClosed, kIOMessageServiceIsAttemptingOpen}));
    EXPECT_EQ(ours->openSeize(), kIOReturnExclusiveAccess);
}

TEST_F(TimelineOnBus, APrintJobTakesAFreeInterfaceAndIsHeardLettingGo)
{
    ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("QX10:at=0.1:busy=1:at=0.2:busy=0")));
    const auto arriving = steady_clock::now();
    device->arrive();
    ASSERT_TRUE(waitUntil([&] { return notices.count() == 2; }));
    drainEvents();
    EXPECT_EQ(notices.messages(), (std::vector{kIOMessageServiceIsAttemptingOpen, kIOMessageServiceWasClosed}));
    const std::vector<SimOtherClientWait> record = waits();
    ASSERT_EQ(record.size(), 1u);
    ASSERT_TRUE(record.front().grantedAt.has_value());
    EXPECT_EQ(*record.front().grantedAt, record.front().askedAt) << "the interface was free";
    EXPECT_GE(record.front().askedAt, arriving + std::chrono::milliseconds(100));
    EXPECT_EQ(ours->openSeize(), kIOReturnSuccess);
}

TEST_F(TimelineOnBus, APrintJobThatGivesUpWaitingNeverTakesTheInterface)
{
    ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("QX10:at=0.1:busy=1:at=0.2:busy=0")));
    ASSERT_EQ(ours->openSeize(), kIOReturnSuccess);
    device->arrive();
    ASSERT_TRUE(waitUntil([&] { return !waits().empty() && waits().front().gaveUp; }));
    EXPECT_FALSE(waits().front().grantedAt.has_value());
    ASSERT_EQ(ours->close(), kIOReturnSuccess);
    EXPECT_EQ(ours->openSeize(), kIOReturnSuccess) << "nobody took it at our close";
    // Our open, the job's refused attempt, our close, our open again: the job's giving up is silent.
    ASSERT_TRUE(waitUntil([&] { return notices.count() == 4; }));
    drainEvents();
    EXPECT_EQ(notices.messages(), (std::vector{kIOMessageServiceIsAttemptingOpen, kIOMessageServiceIsAttemptingOpen,
                                               kIOMessageServiceWasClosed, kIOMessageServiceIsAttemptingOpen}));
}
