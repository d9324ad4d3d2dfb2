// Bulk transfers on real libusb: the two-read reply, frames larger than one transfer, time-outs,
// misbehaving devices, and transfers cut short by an unplug or a close.

#include "LibusbFixture.h"

#include <QtEndian>

#include <atomic>
#include <thread>

class LibusbTransferTest : public LibusbTest {
protected:
    void SetUp() override
    {
        LibusbTest::SetUp();
        printer = plugIn(1, "1");
        startBus();
        ASSERT_EQ(m_events.matched().size(), 1u);
        interface = interfaceFor(m_events.matched().front());
        ASSERT_TRUE(interface);
        ASSERT_EQ(interface->openSeize(), kIOReturnSuccess);
    }

    IOReturn write(const QByteArray &frame)
    {
        return interface->writePipe(1, frame.constData(), uint32_t(frame.size()), 500, 500);
    }

    IOReturn read(QByteArray *data, uint32_t size, uint32_t noData, uint32_t completion)
    {
        data->fill('\0', int(size));
        uint32_t done = size;
        const IOReturn result = interface->readPipe(2, data->data(), &done, noData, completion);
        data->truncate(int(done));
        return result;
    }

    // A read on its own thread, for what must end it from outside.
    struct PendingRead {
        std::atomic<bool> finished{false};
        std::atomic<IOReturn> result{kIOReturnSuccess};
        std::thread thread;
        ~PendingRead()
        {
            if (thread.joinable())
                thread.join();
        }
    };
    void startRead(PendingRead &pending, uint32_t timeout)
    {
        pending.thread = std::thread([this, &pending, timeout] {
            char buffer[8];
            uint32_t size = sizeof buffer;
            pending.result = interface->readPipe(2, buffer, &size, timeout, timeout);
            pending.finished = true;
        });
    }

    TinyPrinter *printer = nullptr;
    std::shared_ptr<UsbInterface> interface;
};

TEST_F(LibusbTransferTest, FrameThenReplyInTwoReads)
{
    ASSERT_EQ(write("STATUS?"), kIOReturnSuccess);
    QByteArray header;
    ASSERT_EQ(read(&header, 8, 5000, 5000), kIOReturnSuccess);
    ASSERT_EQ(header.size(), 8);
    EXPECT_EQ(header.left(4), QByteArray("RPLY"));
    const uint32_t length = qFromBigEndian<uint32_t>(header.constData() + 4);
    QByteArray body;
    ASSERT_EQ(read(&body, length, 5000, 5000), kIOReturnSuccess);
    EXPECT_EQ(body, QByteArray("ECHO:STATUS?"));
    EXPECT_EQ(printer->transfersReceived(), QList<QByteArray>{"STATUS?"});
}

TEST_F(LibusbTransferTest, AFrameLargerThanOneTransferArrivesWhole)
{
    // Far beyond what one URB carried on older kernels (16 KiB): the device still sees one transfer.
    QByteArray frame(300000, '\0');
    for (int i = 0; i < frame.size(); ++i)
        frame[i] = char(i * 7);
    ASSERT_EQ(interface->writePipe(1, frame.constData(), uint32_t(frame.size()), 500, 5000), kIOReturnSuccess);
    EXPECT_EQ(printer->transfersReceived(), QList<QByteArray>{frame});
}

TEST_F(LibusbTransferTest, AReadWithNothingToReadTimesOutAndThePipeStaysUsable)
{
    printer->setSilent(true);
    ASSERT_EQ(write("ANYONE?"), kIOReturnSuccess);
    QByteArray data;
    EXPECT_EQ(read(&data, 8, 200, 300), kIOReturnTimeout);
    EXPECT_TRUE(data.isEmpty());
    EXPECT_TRUE(waitUntil([&] { return m_bridge->urbsInFlight() == 0; }));

    printer->setSilent(false);
    ASSERT_EQ(write("AGAIN"), kIOReturnSuccess);
    EXPECT_EQ(read(&data, 8, 2000, 2000), kIOReturnSuccess);
    EXPECT_EQ(data.left(4), QByteArray("RPLY"));
}

TEST_F(LibusbTransferTest, MoreDataThanAskedForIsAnOverrun)
{
    printer->setOversizedReplies(true);
    ASSERT_EQ(write("BIG"), kIOReturnSuccess);
    QByteArray data;
    EXPECT_EQ(read(&data, 8, 2000, 2000), kIOReturnOverrun);
}

TEST_F(LibusbTransferTest, AnUnplugEndsAWaitingRead)
{
    printer->setSilent(true);
    PendingRead pending;
    startRead(pending, 60000);
    ASSERT_TRUE(waitUntil([&] { return m_bridge->urbsInFlight() == 1; }));
    m_bridge->detach(printer);
    ASSERT_TRUE(waitUntil([&] { return pending.finished.load(); }));
    EXPECT_EQ(pending.result.load(), kIOReturnNoDevice);
    EXPECT_EQ(write("LATE"), kIOReturnNoDevice);
    EXPECT_EQ(interface->close(), kIOReturnNoDevice);
}

TEST_F(LibusbTransferTest, ClosingEndsAWaitingRead)
{
    printer->setSilent(true);
    PendingRead pending;
    startRead(pending, 60000);
    ASSERT_TRUE(waitUntil([&] { return m_bridge->urbsInFlight() == 1; }));
    EXPECT_EQ(interface->close(), kIOReturnSuccess);
    ASSERT_TRUE(pending.finished.load());  // close returns only after the read let go of the handle
    EXPECT_EQ(pending.result.load(), kIOReturnAborted);
    EXPECT_FALSE(m_bridge->isClaimed(printer, 0));
}
