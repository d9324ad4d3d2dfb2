// Arrival, removal, identity and re-enumeration of printers on real libusb over an emulated usbdevfs.

#include "LibusbFixture.h"

#include <QSet>

namespace {

TinyPrinter::Setup printerClassOfSubclass(uint8_t subclass)
{
    TinyPrinter::Setup setup;
    setup.vendorId = 0x1234;
    setup.productId = 0x0005;
    setup.interfaceSubClass = subclass;
    return setup;
}

QString stringFromDescriptor(const QByteArray &descriptor)
{
    QString text;
    for (int i = 2; i + 1 < descriptor.size(); i += 2)
        text += QChar(uint16_t(uint8_t(descriptor[i]) | uint8_t(descriptor[i + 1]) << 8));
    return text;
}

}  // namespace

TEST_F(LibusbTest, FindsPrintersAttachedBeforeStartAndOneHotPluggedLater)
{
    plugIn(1, "1");
    plugIn(1, "2");
    plugIn(1, "3", printerClassOfSubclass(2));  // a printer by class but not by subclass
    startBus();
    EXPECT_TRUE(m_bus->unavailableReason().isEmpty());

    // Both printers are reported by the arming walk itself, before any event loop ran.
    ASSERT_EQ(m_events.matched().size(), 2u);
    QSet<uint32_t> locations;
    for (io_service_t service : m_events.matched()) {
        EXPECT_EQ(m_bus->className(service), QStringLiteral("IOUSBInterface"));
        auto interface = interfaceFor(service);
        ASSERT_TRUE(interface);
        uint32_t location = 0;
        EXPECT_EQ(interface->locationID(&location), kIOReturnSuccess);
        locations.insert(location);
        io_service_t device = 0;
        EXPECT_EQ(interface->device(&device), kIOReturnSuccess);
        EXPECT_EQ(m_bus->className(device), QStringLiteral("IOUSBDevice"));
    }
    EXPECT_EQ(locations, (QSet<uint32_t>{0x01100000, 0x01200000}));

    // The other subclass is there for whoever asks for it.
    std::shared_ptr<UsbIterator> subclassTwo;
    ASSERT_EQ(m_bus->addMatchingNotification(UsbNotificationKind::Matched, 7, 2, [](UsbIterator &) {}, &subclassTwo),
              kIOReturnSuccess);
    int seen = 0;
    while (subclassTwo->next())
        ++seen;
    EXPECT_EQ(seen, 1);

    // A third printer behind a hub arrives through hot-plug, on the main thread, with its full port path.
    ASSERT_TRUE(m_bridge->attachHub(2, "1"));
    plugIn(2, "1.4");
    ASSERT_TRUE(waitForMatched(3));
    EXPECT_NE(serviceAt(0x02140000), 0u);
}

TEST_F(LibusbTest, RemovalTerminatesTheServicesAfterTellingThem)
{
    TinyPrinter *first = plugIn(1, "1");
    plugIn(1, "2");
    startBus();
    const io_service_t gone = serviceAt(0x01100000);
    const io_service_t stays = serviceAt(0x01200000);
    ASSERT_NE(gone, 0u);
    listen(gone);
    auto heldBefore = interfaceFor(gone);
    ASSERT_TRUE(heldBefore);

    m_bridge->detach(first);
    ASSERT_TRUE(waitUntil([&] { return m_events.terminated().size() == 1; }));
    EXPECT_EQ(m_events.terminated().front(), gone);
    // The service hears of its end before the termination notification goes out.
    const auto &events = m_events.events;
    auto notice = std::find_if(events.begin(), events.end(), [&](const BusEvents::Event &e) {
        return e.kind == BusEvents::Event::Interest && e.message == kIOMessageServiceIsTerminated;
    });
    auto termination = std::find_if(events.begin(), events.end(),
                                    [](const BusEvents::Event &e) { return e.kind == BusEvents::Event::Terminated; });
    ASSERT_NE(notice, events.end());
    EXPECT_LT(notice - events.begin(), termination - events.begin());

    // What is left of it fails plainly; its class name is still known.
    EXPECT_EQ(m_bus->className(gone), QStringLiteral("IOUSBInterface"));
    std::unique_ptr<UsbPlugIn> plugInAfter;
    EXPECT_EQ(m_bus->createPlugInInterface(gone, UsbUserClientType::Interface, &plugInAfter), kIOReturnNoDevice);
    EXPECT_EQ(heldBefore->openSeize(), kIOReturnNoDevice);
    UsbDevRequest request;
    EXPECT_EQ(heldBefore->controlRequest(0, request), kIOReturnNoDevice);

    // The other printer is untouched.
    auto other = interfaceFor(stays);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->openSeize(), kIOReturnSuccess);
    EXPECT_EQ(other->close(), kIOReturnSuccess);
}

TEST_F(LibusbTest, IdentityDescriptorsStringsAndDeviceId)
{
    TinyPrinter::Setup setup;
    setup.serial = QStringLiteral("SN123");
    setup.languages = {0x0407, 0x0409};
    plugIn(1, "1", setup);
    startBus();
    ASSERT_EQ(m_events.matched().size(), 1u);
    auto interface = interfaceFor(m_events.matched().front());
    ASSERT_TRUE(interface);

    uint8_t byte = 0;
    uint16_t word = 0;
    EXPECT_EQ(interface->interfaceClass(&byte), kIOReturnSuccess);
    EXPECT_EQ(byte, 7);
    interface->interfaceSubClass(&byte);
    EXPECT_EQ(byte, 1);
    interface->interfaceProtocol(&byte);
    EXPECT_EQ(byte, 2);
    interface->deviceVendor(&word);
    EXPECT_EQ(word, 0x4B58);
    interface->deviceProduct(&word);
    EXPECT_EQ(word, 0x0030);
    interface->deviceReleaseNumber(&word);
    EXPECT_EQ(word, 0x0102);
    interface->configurationValue(&byte);
    EXPECT_EQ(byte, 1);
    interface->interfaceNumber(&byte);
    EXPECT_EQ(byte, 0);
    interface->alternateSetting(&byte);
    EXPECT_EQ(byte, 0);

    interface->numEndpoints(&byte);
    ASSERT_EQ(byte, 2);
    UsbPipeProperties pipe;
    ASSERT_EQ(interface->pipeProperties(1, &pipe), kIOReturnSuccess);
    EXPECT_EQ(pipe.direction, kUsbOut);
    EXPECT_EQ(pipe.number, 1);
    EXPECT_EQ(pipe.transferType, kUsbBulk);
    EXPECT_EQ(pipe.maxPacketSize, 512);
    ASSERT_EQ(interface->pipeProperties(2, &pipe), kIOReturnSuccess);
    EXPECT_EQ(pipe.direction, kUsbIn);
    EXPECT_EQ(pipe.number, 2);
    EXPECT_EQ(interface->pipeProperties(3, &pipe), kIOReturnBadArgument);

    auto device = deviceFor(interface);
    ASSERT_TRUE(device);
    uint8_t manufacturer = 0, product = 0, serial = 0;
    EXPECT_EQ(device->manufacturerStringIndex(&manufacturer), kIOReturnSuccess);
    device->productStringIndex(&product);
    device->serialNumberStringIndex(&serial);
    EXPECT_EQ(manufacturer, 1);
    EXPECT_EQ(product, 2);
    EXPECT_EQ(serial, 3);

    // Language IDs and strings go over the interface's control pipe without opening it.
    QByteArray buffer(256, '\0');
    UsbDevRequest languages{0x80, 6, 0x0300, 0, 256, buffer.data(), 0, 500, 2000};
    ASSERT_EQ(interface->controlRequest(0, languages), kIOReturnSuccess);
    EXPECT_EQ(buffer.left(int(languages.wLenDone)), QByteArray::fromHex("0603070409 04").replace(' ', ""));
    UsbDevRequest serialString{0x80, 6, uint16_t(0x0300 | serial), 0x0409, 256, buffer.data(), 0, 500, 1000};
    ASSERT_EQ(interface->controlRequest(0, serialString), kIOReturnSuccess);
    EXPECT_EQ(stringFromDescriptor(buffer.left(int(serialString.wLenDone))), QStringLiteral("SN123"));
    // The same through the device client.
    UsbDevRequest productString{0x80, 6, uint16_t(0x0300 | product), 0x0409, 256, buffer.data(), 0, 500, 1000};
    ASSERT_EQ(device->deviceRequest(productString), kIOReturnSuccess);
    EXPECT_EQ(stringFromDescriptor(buffer.left(int(productString.wLenDone))), QStringLiteral("QX30"));

    // GET_DEVICE_ID: length big-endian, counting itself, then the ID.
    QByteArray id(65535, '\0');
    UsbDevRequest getDeviceId{0xA1, 0, 0, 0, 65535, id.data(), 0, 100, 100};
    ASSERT_EQ(interface->controlRequest(0, getDeviceId), kIOReturnSuccess);
    const QByteArray expected = "MFG:KVX;MDL:QX30;CMD:KVX;CLS:PRINTER;";
    ASSERT_EQ(getDeviceId.wLenDone, uint32_t(expected.size() + 2));
    EXPECT_EQ((uint8_t(id[0]) << 8) | uint8_t(id[1]), expected.size() + 2);
    EXPECT_EQ(id.mid(2, expected.size()), expected);

    // A request the device stalls is reported as a stall, and the pipe keeps working.
    QByteArray small(8, '\0');
    UsbDevRequest vendor{0xC0, 0x42, 0, 0, 8, small.data(), 0, 100, 100};
    EXPECT_EQ(interface->controlRequest(0, vendor), kIOUSBPipeStalled);
    EXPECT_EQ(interface->controlRequest(0, languages), kIOReturnSuccess);
    UsbDevRequest otherPipe;
    EXPECT_EQ(interface->controlRequest(1, otherPipe), kIOReturnBadArgument);

    // SOFT_RESET, a class request to the interface, reaches the device.
    UsbDevRequest softReset{0x21, 2, 0, 0, 0, nullptr, 0, 100, 100};
    EXPECT_EQ(interface->controlRequest(0, softReset), kIOReturnSuccess);
    EXPECT_EQ(m_printers.front()->softResets(), 1);
}

TEST_F(LibusbTest, RestartAtTheSamePortKeepsTheLocation)
{
    TinyPrinter *printer = plugIn(1, "3");
    startBus();
    ASSERT_EQ(m_events.matched().size(), 1u);
    const io_service_t before = m_events.matched().front();

    printer->restart(std::chrono::milliseconds(100));
    ASSERT_TRUE(waitForMatched(2));
    EXPECT_EQ(m_events.terminated(), std::vector<io_service_t>{before});
    const io_service_t after = m_events.matched().back();
    EXPECT_NE(after, before);  // a new service, never a reused id
    uint32_t location = 0;
    interfaceFor(after)->locationID(&location);
    EXPECT_EQ(location, 0x01300000u);
    EXPECT_EQ(printer->attachCount(), 2);
}

TEST_F(LibusbTest, ReEnumerationReturnsAsNewServicesAtTheSameLocation)
{
    TinyPrinter *printer = plugIn(1, "5");
    startBus();
    const io_service_t before = m_events.matched().front();
    auto interface = interfaceFor(before);
    listen(before);
    auto device = deviceFor(interface);
    ASSERT_TRUE(device);

    EXPECT_EQ(device->reEnumerate(0), kIOReturnError);  // the device must be opened first
    ASSERT_EQ(device->open(), kIOReturnSuccess);
    EXPECT_EQ(device->reEnumerate(0), kIOReturnSuccess);
    EXPECT_EQ(m_bridge->resetCount(printer), 1);
    ASSERT_TRUE(waitForMatched(2));
    EXPECT_TRUE(m_events.has(before, kIOMessageServiceIsTerminated));
    EXPECT_EQ(m_events.terminated(), std::vector<io_service_t>{before});
    uint32_t location = 0;
    interfaceFor(m_events.matched().back())->locationID(&location);
    EXPECT_EQ(location, 0x01500000u);
    // The old device client belongs to the services that went away.
    EXPECT_EQ(device->close(), kIOReturnSuccess);
    EXPECT_EQ(device->open(), kIOReturnNoDevice);
}

TEST_F(LibusbTest, AnEmptyBusStillWorksAndReportsArrivals)
{
    startBus();
    EXPECT_TRUE(m_events.matched().empty());
    plugIn(1, "1");
    EXPECT_TRUE(waitForMatched(1));
    EXPECT_TRUE(m_bus->unavailableReason().isEmpty());
}
