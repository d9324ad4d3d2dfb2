// Failure and latency injection.

#include "BusFixture.h"

#include "support/Wait.h"

#include <functional>
#include <thread>

using namespace std::chrono_literals;

namespace {

// A bus with one echo device, its interface and device user-clients.
struct Rig {
    // Attaches first, because the services and both user-clients are looked up by the location
    // that attach returns.
    Rig()
    {
        location = bus.attach(device);
        interfaceService = bus.interfaceServices(location).front();
        deviceService = bus.deviceService(location);
        client = interfaceFor(bus, interfaceService);
        usbDevice = deviceFor(bus, deviceService);
    }

    SimulatedBus bus;
    std::shared_ptr<EchoDevice> device = std::make_shared<EchoDevice>();
    // Stays zero until the constructor attaches the device.
    uint32_t location = 0;
    io_service_t interfaceService = 0, deviceService = 0;
    std::shared_ptr<UsbInterface> client;
    std::shared_ptr<UsbDevice> usbDevice;
};

struct OperationCase {
    SimOperation op;
    // Each call starts by setting up what it needs, such as opening first. That setup uses other
    // operations, so it does not consume a failure armed for this one.
    std::function<IOReturn(Rig &)> call;  // sets up what the operation needs, then runs it once
};

// Wraps a getter that fills an out-parameter. The value goes to a value-initialized local and is
// discarded, because only the returned IOReturn is checked.
template <typename T, typename F>
std::function<IOReturn(Rig &)> getter(F f)
{
    return [f](Rig &r) {
        T value{};
        return f(r, &value);
    };
}

// Holds exactly one case per SimOperation. The test below checks that the count equals
// kSimOperationCount, so a new operation needs a case here.
std::vector<OperationCase> everyOperation()
{
    using Op = SimOperation;
    return {
        {Op::AddMatchingNotification,
         [](Rig &r) {
             std::shared_ptr<UsbIterator> iterator;
             // The iterator is dropped when the lambda returns, so nothing is ever walked through
             // it.
             return r.bus.addMatchingNotification(UsbNotificationKind::Matched, 7, 1, [](UsbIterator &) {}, &iterator);
         }},
        {Op::AddInterestNotification,
         [](Rig &r) {
             std::unique_ptr<UsbNotification> handle;
             return r.bus.addInterestNotification(r.interfaceService, [](io_service_t, IOMessage, void *) {}, &handle);
         }},
        {Op::CreatePlugIn,
         [](Rig &r) {
             std::unique_ptr<UsbPlugIn> plugIn;
             return r.bus.createPlugInInterface(r.interfaceService, UsbUserClientType::Interface, &plugIn);
         }},
        {Op::QueryInterface,
         [](Rig &r) {
             std::unique_ptr<UsbPlugIn> plugIn;
             std::shared_ptr<UsbInterface> interface;
             // Only QueryInterface is failed in this case, so creating the plug-in is expected to
             // succeed and its result is not checked before plugIn is dereferenced.
             r.bus.createPlugInInterface(r.interfaceService, UsbUserClientType::Interface, &plugIn);
             return plugIn->queryInterface(&interface);
         }},
        {Op::QueryDevice,
         [](Rig &r) {
             std::unique_ptr<UsbPlugIn> plugIn;
             std::shared_ptr<UsbDevice> device;
             r.bus.createPlugInInterface(r.deviceService, UsbUserClientType::Device, &plugIn);
             return plugIn->queryDevice(&device);
         }},
        {Op::InterfaceClass, getter<uint8_t>([](Rig &r, uint8_t *v) { return r.client->interfaceClass(v); })},
        {Op::InterfaceSubClass, getter<uint8_t>([](Rig &r, uint8_t *v) { return r.client->interfaceSubClass(v); })},
        {Op::InterfaceProtocol, getter<uint8_t>([](Rig &r, uint8_t *v) { return r.client->interfaceProtocol(v); })},
        {Op::DeviceVendor, getter<uint16_t>([](Rig &r, uint16_t *v) { return r.client->deviceVendor(v); })},
        {Op::DeviceProduct, getter<uint16_t>([](Rig &r, uint16_t *v) { return r.client->deviceProduct(v); })},
        {Op::DeviceReleaseNumber,
         getter<uint16_t>([](Rig &r, uint16_t *v) { return r.client->deviceReleaseNumber(v); })},
        {Op::LocationID, getter<uint32_t>([](Rig &r, uint32_t *v) { return r.client->locationID(v); })},
        {Op::ConfigurationValue, getter<uint8_t>([](Rig &r, uint8_t *v) { return r.client->configurationValue(v); })},
        {Op::InterfaceNumber, getter<uint8_t>([](Rig &r, uint8_t *v) { return r.client->interfaceNumber(v); })},
        {Op::AlternateSetting, getter<uint8_t>([](Rig &r, uint8_t *v) { return r.client->alternateSetting(v); })},
        {Op::GetDevice, getter<io_service_t>([](Rig &r, io_service_t *v) { return r.client->device(v); })},
        {Op::OpenSeize, [](Rig &r) { return r.client->openSeize(); }},
        {Op::Close,
         [](Rig &r) {
             // Close is only meaningful on an open interface, so each call opens first.
             r.client->openSeize();
             return r.client->close();
         }},
        {Op::NumEndpoints, getter<uint8_t>([](Rig &r, uint8_t *v) { return r.client->numEndpoints(v); })},
        {Op::PipeProperties,
         getter<UsbPipeProperties>([](Rig &r, UsbPipeProperties *v) { return r.client->pipeProperties(1, v); })},
        {Op::WritePipe,
         [](Rig &r) {
             r.client->openSeize();
             // Writing requires the interface to be seized.
             return r.client->writePipe(1, "abc", 3, 500, 500);
         }},
        {Op::ReadPipe,
         [](Rig &r) {
             r.client->openSeize();
             // The write before each read gives the echo device data to return, so an unfailed
             // read succeeds instead of timing out.
             r.client->writePipe(1, "abc", 3, 500, 500);
             char buffer[8];
             uint32_t size = sizeof buffer;
             return r.client->readPipe(2, buffer, &size, 500, 500);
         }},
        {Op::ControlRequest,
         [](Rig &r) {
             char buffer[2];
             UsbDevRequest request{0xA1, 0, 0, 0, 2, buffer};
             return r.client->controlRequest(0, request);
         }},
        {Op::DeviceOpen, [](Rig &r) { return r.usbDevice->open(); }},
        {Op::DeviceClose,
         [](Rig &r) {
             // Closing a device user-client needs an open one first.
             r.usbDevice->open();
             return r.usbDevice->close();
         }},
        {Op::ResetDevice,
         [](Rig &r) {
             // A reset is refused unless the device is open, as the restart tests show.
             r.usbDevice->open();
             return r.usbDevice->resetDevice();
         }},
        {Op::ReEnumerate,
         [](Rig &r) {
             r.usbDevice->open();
             // Only the third, successful call makes the device leave, and each case has its own
             // Rig, so no later case sees it gone.
             return r.usbDevice->reEnumerate(0);
         }},
        {Op::ManufacturerStringIndex,
         getter<uint8_t>([](Rig &r, uint8_t *v) { return r.usbDevice->manufacturerStringIndex(v); })},
        {Op::ProductStringIndex,
         getter<uint8_t>([](Rig &r, uint8_t *v) { return r.usbDevice->productStringIndex(v); })},
        {Op::SerialNumberStringIndex,
         getter<uint8_t>([](Rig &r, uint8_t *v) { return r.usbDevice->serialNumberStringIndex(v); })},
        {Op::DeviceRequest,
         [](Rig &r) {
             char buffer[4];
             UsbDevRequest request{0x80, 6, 0x0300, 0, 4, buffer};
             return r.usbDevice->deviceRequest(request);
         }},
    };
}

}  // namespace

TEST(SimulatedBusFaults, EveryOperationFailsAsOftenAsAskedThenWorksAgain)
{
    const auto cases = everyOperation();
    ASSERT_EQ(cases.size(), static_cast<size_t>(kSimOperationCount)) << "one case per operation";
    for (const OperationCase &c : cases) {
        SCOPED_TRACE(simOperationName(c.op));
        // A fresh Rig per case keeps armed faults, open state and any re-enumeration from carrying
        // over between operations.
        Rig rig;
        ASSERT_TRUE(rig.client && rig.usbDevice);
        // Arms two failures, so the first two calls return the injected code and the third reaches
        // the simulated device.
        rig.bus.failNext(c.op, kIOReturnNotResponding, 2);
        EXPECT_EQ(c.call(rig), kIOReturnNotResponding);
        EXPECT_EQ(c.call(rig), kIOReturnNotResponding);
        EXPECT_EQ(c.call(rig), kIOReturnSuccess);
    }
}

TEST(SimulatedBusFaults, AFailureForOneLocationLeavesTheOthersAlone)
{
    Rig rig;
    auto other = std::make_shared<EchoDevice>();
    const uint32_t otherLocation = rig.bus.attach(other);
    auto otherClient = interfaceFor(rig.bus, rig.bus.interfaceServices(otherLocation).front());
    // Restricting the fault to otherLocation means the open at the first location neither fails
    // nor uses up the single failure.
    rig.bus.failNext(SimOperation::OpenSeize, kIOReturnExclusiveAccess, 1, otherLocation);
    EXPECT_EQ(rig.client->openSeize(), kIOReturnSuccess);
    EXPECT_EQ(otherClient->openSeize(), kIOReturnExclusiveAccess);
    EXPECT_EQ(otherClient->openSeize(), kIOReturnSuccess);
}

TEST(SimulatedBusFaults, InjectedFailuresDoNotReachTheDeviceButOpenAttemptsAreStillAnnounced)
{
    Rig rig;
    InterestRecorder notices;
    std::unique_ptr<UsbNotification> handle;
    ASSERT_EQ(rig.bus.addInterestNotification(rig.interfaceService, notices.callback(), &handle), kIOReturnSuccess);
    // No count is given, and the later open succeeds, so this arms one failure.
    rig.bus.failNext(SimOperation::OpenSeize, kIOReturnNotResponding);
    EXPECT_EQ(rig.client->openSeize(), kIOReturnNotResponding);
    // The notice is posted, so the test waits for it. A refused open is still announced as an
    // attempt.
    ASSERT_TRUE(waitUntil([&] { return notices.count() == 1; }));
    EXPECT_EQ(notices.messages(), std::vector{kIOMessageServiceIsAttemptingOpen});

    ASSERT_EQ(rig.client->openSeize(), kIOReturnSuccess);
    rig.bus.failNext(SimOperation::WritePipe, kIOUSBPipeStalled);
    EXPECT_EQ(rig.client->writePipe(1, "abc", 3, 500, 500), kIOUSBPipeStalled);
    // A zero bulk-out count shows that the injected failure stopped the write before the device.
    EXPECT_EQ(rig.device->bulkOutCount, 0);
    rig.bus.failNext(SimOperation::ControlRequest, kIOUSBPipeStalled);
    char buffer[2] = {};
    // wLenDone starts at 7, so reading 0 afterwards shows the failed request reset it.
    UsbDevRequest request{0xA1, 0, 0, 0, 2, buffer, 7};
    EXPECT_EQ(rig.client->controlRequest(0, request), kIOUSBPipeStalled);
    EXPECT_EQ(request.wLenDone, 0u);
    EXPECT_EQ(rig.device->controlCount, 0);

    rig.bus.failNext(SimOperation::ReadPipe, kIOReturnAborted);
    // Clearing removes the armed read failure. The read then reaches the device, which has nothing
    // queued because the stalled write never arrived, so it times out after 10 ms.
    rig.bus.clearFaults();
    uint32_t size = sizeof buffer;
    EXPECT_EQ(rig.client->readPipe(2, buffer, &size, 10, 10), kIOReturnTimeout) << "cleared: the device answers";
}

TEST(SimulatedBusFaults, LatencyCountsAgainstATransfersTimeOut)
{
    Rig rig;
    ASSERT_EQ(rig.client->openSeize(), kIOReturnSuccess);

    // Slower than the caller waits: a time-out, and the device never sees the transfer.
    rig.bus.setLatency(SimOperation::WritePipe, 60ms);
    // 60 ms of latency exceeds the 20 ms the caller allows.
    EXPECT_EQ(rig.client->writePipe(1, "abc", 3, 0, 20), kIOReturnTimeout);
    EXPECT_EQ(rig.device->bulkOutCount, 0);
    rig.bus.setLatency(SimOperation::WritePipe, 0ms);
    ASSERT_EQ(rig.client->writePipe(1, "abc", 3, 500, 500), kIOReturnSuccess);

    rig.bus.setLatency(SimOperation::ReadPipe, 60ms);
    char buffer[8];
    uint32_t size = sizeof buffer;
    EXPECT_EQ(rig.client->readPipe(2, buffer, &size, 20, 5000), kIOReturnTimeout);
    // -1 ms is what the device reports when it has received no IN request.
    EXPECT_EQ(rig.device->lastInTimeout(), std::chrono::milliseconds(-1)) << "the device was not asked";

    // Within the bound: the device gets what is left of it, and the data arrives.
    rig.bus.setLatency(SimOperation::ReadPipe, 10ms);
    size = sizeof buffer;
    ASSERT_EQ(rig.client->readPipe(2, buffer, &size, 5000, 5000), kIOReturnSuccess);
    EXPECT_EQ(QByteArray(buffer, size), "abc");
    // The device gets the remaining time: 5000 ms minus the 10 ms of latency is 4990 ms.
    EXPECT_EQ(rig.device->lastInTimeout(), 4990ms);

    rig.bus.setLatency(SimOperation::ControlRequest, 60ms);
    char id[2];
    // The control request carries its own time-outs of 20 ms, which the 60 ms latency exceeds.
    UsbDevRequest request{0xA1, 0, 0, 0, 2, id, 0, 20, 20};
    EXPECT_EQ(rig.client->controlRequest(0, request), kIOReturnTimeout);
}

TEST(SimulatedBusFaults, LatencyEndsEarlyWhenTheDeviceLeaves)
{
    Rig rig;
    ASSERT_EQ(rig.client->openSeize(), kIOReturnSuccess);
    // Ten minutes of latency means only the unplug can end this read within the test.
    rig.bus.setLatency(SimOperation::ReadPipe, std::chrono::minutes(10));
    IOReturn result = kIOReturnSuccess;
    std::thread reader([&] {
        char buffer[8];
        uint32_t size = sizeof buffer;
        result = rig.client->readPipe(2, buffer, &size, 0, 0);
    });
    // The reader is asleep in its latency (or about to be); the unplug wakes it either way.
    rig.bus.detach(rig.location);
    // Joining first makes the reader's plain write to result visible here.
    reader.join();
    EXPECT_EQ(result, kIOReturnNoDevice);
}
