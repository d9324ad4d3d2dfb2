// Bulk transfers on real libusb with an emulated printer: a query and its two-read reply, frames
// larger than one URB, time-outs, replies larger than asked for, and a read cut short by a close.
// What both buses promise about transfers is in BusContractTest.cpp.

#include "LibusbFixture.h"

#include <atomic>
#include <thread>

class LibusbTransferTest : public LibusbTest {
protected:
    void SetUp() override
    {
        LibusbTest::SetUp();
        printer = plugIn(1, "1", "QX30:status=01200");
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

    // The reply as the printer code reads it: an 8-digit length header, then the body.
    QByteArray readReply()
    {
        QByteArray header;
        if (read(&header, 8, 5000, 5000) != kIOReturnSuccess || header.size() != 8)
            return QByteArray();
        QByteArray body;
        if (read(&body, header.toUInt(), 5000, 5000) != kIOReturnSuccess)
            return QByteArray();
        return body;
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

    EmulatedPrinter *printer = nullptr;
    std::shared_ptr<UsbInterface> interface;
};

TEST_F(LibusbTransferTest, AQueryAndItsReplyInTwoReads)
{
    ASSERT_EQ(write(commandFrame("STATUS")), kIOReturnSuccess);
    EXPECT_EQ(readReply(), QByteArray("01200\r"));
    ASSERT_EQ(write(commandFrame("INFO  FVER")), kIOReturnSuccess);
    EXPECT_EQ(readReply(), QByteArray("QX30_0100\r"));
    EXPECT_TRUE(printer->violations().empty());
    EXPECT_EQ(printer->state().framesReceived, 2u);
}

TEST_F(LibusbTransferTest, AFrameLargerThanOneUrbArrivesAsOneFrame)
{
    // Far beyond what one URB carried on older kernels (16 KiB): the printer still gets one frame.
    QByteArray plane(300000, '\0');
    for (int i = 0; i < plane.size(); ++i)
        plane[i] = char(i * 7);
    const QByteArray frame = commandFrame("IMAGE YPLANE", plane);
    ASSERT_EQ(interface->writePipe(1, frame.constData(), uint32_t(frame.size()), 500, 5000), kIOReturnSuccess);
    EXPECT_TRUE(printer->violations().empty());
    const std::vector<FrameTraceEntry> trace = printer->trace();
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace.front().commandText, QStringLiteral("IMAGE YPLANE"));
    EXPECT_EQ(trace.front().payloadLength, plane.size());
    EXPECT_TRUE(trace.front().valid);
}

TEST_F(LibusbTransferTest, AQueryThatIsNeverAnsweredTimesOutAndThePipeStaysUsable)
{
    printer->injectReplyFault(ReplyFault::NoReply);
    ASSERT_EQ(write(commandFrame("STATUS")), kIOReturnSuccess);
    QByteArray data;
    EXPECT_EQ(read(&data, 8, 200, 300), kIOReturnTimeout);
    EXPECT_TRUE(data.isEmpty());
    EXPECT_TRUE(waitUntil([&] { return m_bridge->urbsInFlight() == 0; }));

    ASSERT_EQ(write(commandFrame("STATUS")), kIOReturnSuccess);
    EXPECT_EQ(readReply(), QByteArray("01200\r"));
}

TEST_F(LibusbTransferTest, MoreDataThanAskedForIsAnOverrun)
{
    printer->setNextReplyParts({QByteArray(40, '7')});
    ASSERT_EQ(write(commandFrame("STATUS")), kIOReturnSuccess);
    QByteArray data;
    EXPECT_EQ(read(&data, 8, 2000, 2000), kIOReturnOverrun);
}

TEST_F(LibusbTransferTest, ClosingEndsAWaitingRead)
{
    PendingRead pending;
    startRead(pending, 60000);
    ASSERT_TRUE(waitUntil([&] { return m_bridge->urbsInFlight() == 1; }));
    EXPECT_EQ(interface->close(), kIOReturnSuccess);
    // Close returns only after the read let go of the handle: its transfer is back. The read then
    // returns to its caller on its own thread, a moment later.
    EXPECT_EQ(m_bridge->urbsInFlight(), 0);
    ASSERT_TRUE(waitUntil([&] { return pending.finished.load(); }));
    EXPECT_EQ(pending.result.load(), kIOReturnAborted);
    EXPECT_FALSE(m_bridge->isClaimed(printer, 0));
}
