// Identity, pipes, bulk transfers and control requests on the simulated bus.

#include "BusFixture.h"

#include "support/Wait.h"

#include <cstring>
#include <thread>

using namespace std::chrono_literals;

// Number and alternate start at 9, so a getter that returns success but leaves them unwritten
// fails the checks against 0.
TEST_F(BusTest, IdentityComesFromTheDeviceDescription)
{
    attachDevice();
    auto client = interface();
    ASSERT_TRUE(client);
    uint8_t cls = 0, subClass = 0, protocol = 0, config = 0, number = 9, alternate = 9;
    uint16_t vendor = 0, product = 0, release = 0;
    uint32_t locationId = 0;
    io_service_t deviceService = 0;
    ASSERT_EQ(client->interfaceClass(&cls), kIOReturnSuccess);
    ASSERT_EQ(client->interfaceSubClass(&subClass), kIOReturnSuccess);
    ASSERT_EQ(client->interfaceProtocol(&protocol), kIOReturnSuccess);
    ASSERT_EQ(client->deviceVendor(&vendor), kIOReturnSuccess);
    ASSERT_EQ(client->deviceProduct(&product), kIOReturnSuccess);
    ASSERT_EQ(client->deviceReleaseNumber(&release), kIOReturnSuccess);
    ASSERT_EQ(client->locationID(&locationId), kIOReturnSuccess);
    ASSERT_EQ(client->configurationValue(&config), kIOReturnSuccess);
    ASSERT_EQ(client->interfaceNumber(&number), kIOReturnSuccess);
    ASSERT_EQ(client->alternateSetting(&alternate), kIOReturnSuccess);
    ASSERT_EQ(client->device(&deviceService), kIOReturnSuccess);
    EXPECT_EQ(cls, 7);
    EXPECT_EQ(subClass, 1);
    EXPECT_EQ(protocol, 2);
    EXPECT_EQ(vendor, 0x1234);
    EXPECT_EQ(product, 0x0005);
    EXPECT_EQ(release, 0x0102);
    EXPECT_EQ(locationId, location);
    EXPECT_EQ(config, 1);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(alternate, 0);
    // The device service must be the one the bus lists at the device's location, and it must be of
    // a different class from the interface.
    EXPECT_EQ(deviceService, bus->deviceService(location));
    EXPECT_EQ(bus->className(interfaceService()), QStringLiteral("IOUSBInterface"));
    EXPECT_EQ(bus->className(deviceService), QStringLiteral("IOUSBDevice"));

    // The string indices 1, 2 and 3 come from EchoDevice::description through the device
    // user-client.
    auto usbDevice = deviceFor(*bus, deviceService);
    ASSERT_TRUE(usbDevice);
    uint8_t manufacturer = 0, productIndex = 0, serial = 0;
    ASSERT_EQ(usbDevice->manufacturerStringIndex(&manufacturer), kIOReturnSuccess);
    ASSERT_EQ(usbDevice->productStringIndex(&productIndex), kIOReturnSuccess);
    ASSERT_EQ(usbDevice->serialNumberStringIndex(&serial), kIOReturnSuccess);
    EXPECT_EQ(manufacturer, 1);
    EXPECT_EQ(productIndex, 2);
    EXPECT_EQ(serial, 3);
}

TEST_F(BusTest, PlugInsHandOutOnlyTheUserClientTheyWereMadeFor)
{
    attachDevice();
    std::unique_ptr<UsbPlugIn> plugIn;
    // A plug-in is refused when the requested user-client type does not match the kind of service,
    // and also for a service number the bus does not know.
    EXPECT_EQ(bus->createPlugInInterface(bus->deviceService(location), UsbUserClientType::Interface, &plugIn),
              kIOReturnBadArgument);
    EXPECT_EQ(bus->createPlugInInterface(interfaceService(), UsbUserClientType::Device, &plugIn),
              kIOReturnBadArgument);
    EXPECT_EQ(bus->createPlugInInterface(0xFFFFFFu, UsbUserClientType::Interface, &plugIn), kIOReturnBadArgument);

    ASSERT_EQ(bus->createPlugInInterface(interfaceService(), UsbUserClientType::Interface, &plugIn),
              kIOReturnSuccess);
    std::shared_ptr<UsbDevice> wrong;
    // An interface plug-in yields no device user-client. Repeated interface queries return the
    // same shared object.
    EXPECT_EQ(plugIn->queryDevice(&wrong), kIOReturnNotFound);
    std::shared_ptr<UsbInterface> first, again;
    ASSERT_EQ(plugIn->queryInterface(&first), kIOReturnSuccess);
    ASSERT_EQ(plugIn->queryInterface(&again), kIOReturnSuccess);
    EXPECT_EQ(first, again);
}

TEST_F(BusTest, AReadWithoutDataEndsAtTheSmallerTimeOut)
{
    attachDevice();
    auto client = interface();
    ASSERT_EQ(client->openSeize(), kIOReturnSuccess);
    struct Case {
        uint32_t noData, completion;
        std::chrono::milliseconds bound;
    };
    // Zero means no bound, so the read uses the smaller non-zero time-out. Both 30/5000 and
    // 5000/30 end after 30 ms, and both 0/40 and 40/0 end after 40 ms.
    for (const Case &c : {Case{30, 5000, 30ms}, Case{5000, 30, 30ms}, Case{0, 40, 40ms}, Case{40, 0, 40ms}}) {
        SCOPED_TRACE(testing::Message() << c.noData << "/" << c.completion);
        char buffer[8];
        uint32_t size = sizeof buffer;
        EXPECT_EQ(client->readPipe(2, buffer, &size, c.noData, c.completion), kIOReturnTimeout);
        // A timed-out read reports zero bytes even though size started at 8.
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(device->lastInTimeout(), c.bound);
    }
}

TEST_F(BusTest, DestroyingTheBusEndsPendingReadsAndLeavesClientsSafe)
{
    attachDevice();
    auto client = interface();
    ASSERT_EQ(client->openSeize(), kIOReturnSuccess);
    InterestRecorder notices;
    std::unique_ptr<UsbNotification> handle;
    ASSERT_EQ(bus->addInterestNotification(interfaceService(), notices.callback(), &handle), kIOReturnSuccess);
    IOReturn result = kIOReturnSuccess;
    std::thread reader([&] {
        char buffer[16];
        uint32_t size = sizeof buffer;
        result = client->readPipe(2, buffer, &size, 60000, 60000);
    });
    // Waiting until the reader is blocked inside bulkIn makes the bus reset hit a read that is in
    // progress, not one that has not started yet.
    ASSERT_TRUE(waitUntil([&] { return device->waitingReaders == 1; }));
    // Destroying the bus must detach the device and clear its host once each, which wakes the
    // blocked read with kIOReturnNoDevice.
    bus.reset();
    reader.join();
    EXPECT_EQ(result, kIOReturnNoDevice);
    EXPECT_EQ(device->detachedCount, 1);
    EXPECT_EQ(device->hostClearedCount, 1);

    // The user-client and the handle outlive the bus harmlessly.
    uint16_t vendor = 0;
    EXPECT_EQ(client->deviceVendor(&vendor), kIOReturnNoDevice);
    EXPECT_EQ(client->close(), kIOReturnNoDevice);
    handle.reset();
    client.reset();
    // Queued main-thread events are run first, so any notice posted during teardown would already
    // be counted.
    drainEvents();
    EXPECT_EQ(notices.count(), 0u);
}

TEST_F(BusTest, ControlRequestsHonourWLengthAndReportBytesDone)
{
    attachDevice();
    auto client = interface();  // not opened: control requests need no open
    const QByteArray id = EchoDevice::deviceIdReply();

    // The first 2-byte request gets only the length prefix, though the device answers more.
    char buffer[256];
    // The 0x5A filler shows any byte written past wLength.
    std::memset(buffer, 0x5A, sizeof buffer);
    UsbDevRequest request;
    request.bmRequestType = 0xA1;
    request.bRequest = 0;
    request.wLength = 2;
    request.pData = buffer;
    // The preset 99 proves the call overwrote wLenDone.
    request.wLenDone = 99;
    ASSERT_EQ(client->controlRequest(0, request), kIOReturnSuccess);
    EXPECT_EQ(request.wLenDone, 2u);
    EXPECT_EQ(QByteArray(buffer, 2), id.left(2));
    EXPECT_EQ(buffer[2], 0x5A) << "nothing beyond wLength is written";

    // With room for 256 bytes, the whole 43-byte reply arrives, because the device's answer is the
    // shorter of the two.
    request.wLength = sizeof buffer;
    ASSERT_EQ(client->controlRequest(0, request), kIOReturnSuccess);
    EXPECT_EQ(request.wLenDone, static_cast<uint32_t>(id.size()));
    EXPECT_EQ(QByteArray(buffer, id.size()), id);

    // An OUT request hands its bytes to the device; an unknown one stalls with nothing done.
    char payload[] = {1, 2, 3};
    // The fields are, in order, type, request, value, index, length and data. Type 0x41 reaches
    // the EchoDevice branch that stores the payload.
    UsbDevRequest out{0x41, 9, 0, 0, 3, payload};
    ASSERT_EQ(client->controlRequest(0, out), kIOReturnSuccess);
    EXPECT_EQ(out.wLenDone, 3u);
    EXPECT_EQ(device->lastControlOut(), QByteArray(payload, 3));
    // Type 0xC0 with request 42 matches no EchoDevice branch, so the request stalls.
    UsbDevRequest unknown{0xC0, 42, 0, 0, 8, buffer};
    EXPECT_EQ(client->controlRequest(0, unknown), kIOUSBPipeStalled);
    EXPECT_EQ(unknown.wLenDone, 0u);

    // Bad arguments never reach the device.
    const int before = device->controlCount;
    UsbDevRequest noBuffer{0xA1, 0, 0, 0, 16, nullptr};
    EXPECT_EQ(client->controlRequest(0, noBuffer), kIOReturnBadArgument);
    // Pipe 1 is refused for control requests, and neither refused call raises controlCount.
    EXPECT_EQ(client->controlRequest(1, request), kIOReturnBadArgument);
    EXPECT_EQ(device->controlCount, before);

    // The device user-client's requests go the same way: a string descriptor cut at wLength.
    auto usbDevice = deviceFor(*bus, bus->deviceService(location));
    // Index 2 gives an 18-byte "String 2" descriptor. The cut at wLength 4 keeps the length byte,
    // the type byte and 'S' as two bytes.
    UsbDevRequest string{0x80, 6, 0x0302, 0x0409, 4, buffer};
    ASSERT_EQ(usbDevice->deviceRequest(string), kIOReturnSuccess);
    EXPECT_EQ(string.wLenDone, 4u);
    EXPECT_EQ(QByteArray(buffer + 2, 2), QByteArray("S\0", 2));
}
