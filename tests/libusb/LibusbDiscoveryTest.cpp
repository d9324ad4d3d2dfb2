// Arrival, removal, identity and re-enumeration of the family's emulated printers on real libusb,
// over an emulated usbdevfs.

#include "LibusbFixture.h"

#include "emulator/EmulatedModels.h"

#include <QSet>

namespace {

QString stringFromDescriptor(const QByteArray &descriptor)
{
    QString text;
    for (int i = 2; i + 1 < descriptor.size(); i += 2)
        text += QChar(uint16_t(uint8_t(descriptor[i]) | uint8_t(descriptor[i + 1]) << 8));
    return text;
}

struct Identity {
    uint16_t vendor = 0;
    uint16_t product = 0;
    uint32_t location = 0;
    bool operator==(const Identity &other) const = default;
};

Identity identityOf(UsbInterface &interface)
{
    Identity identity;
    interface.deviceVendor(&identity.vendor);
    interface.deviceProduct(&identity.product);
    interface.locationID(&identity.location);
    return identity;
}

}  // namespace

TEST_F(LibusbTest, FindsPrintersAttachedBeforeStartAndOneHotPluggedLater)
{
    plugIn(1, "1", "QX30");
    plugIn(1, "2", "QX10");
    plugIn(1, "3", "OTHER");             // printer class of another vendor: the registry's to pass over
    plugIn(1, "4", "QX30:subclass=2");   // a printer by class but not by subclass
    startBus();
    EXPECT_TRUE(m_bus->unavailableReason().isEmpty());

    // The arming walk itself reports what is attached, before any event loop ran.
    ASSERT_EQ(m_events.matched().size(), 3u);
    QList<Identity> found;
    for (io_service_t service : m_events.matched()) {
        EXPECT_EQ(m_bus->className(service), QStringLiteral("IOUSBInterface"));
        auto interface = interfaceFor(service);
        ASSERT_TRUE(interface);
        found << identityOf(*interface);
        io_service_t device = 0;
        EXPECT_EQ(interface->device(&device), kIOReturnSuccess);
        EXPECT_EQ(m_bus->className(device), QStringLiteral("IOUSBDevice"));
    }
    for (const Identity &expected : {Identity{0x4B58, 0x0030, 0x01100000}, Identity{0x4B58, 0x0010, 0x01200000},
                                     Identity{0x1234, 0x0005, 0x01300000}})
        EXPECT_TRUE(found.contains(expected)) << std::hex << expected.product;

    // The other subclass is there for whoever asks for it.
    std::shared_ptr<UsbIterator> subclassTwo;
    ASSERT_EQ(m_bus->addMatchingNotification(UsbNotificationKind::Matched, 7, 2, [](UsbIterator &) {}, &subclassTwo),
              kIOReturnSuccess);
    int seen = 0;
    while (subclassTwo->next())
        ++seen;
    EXPECT_EQ(seen, 1);

    // A printer behind a hub arrives through hot-plug, on the main thread, with its full port path.
    ASSERT_TRUE(m_bridge->attachHub(2, "1"));
    plugIn(2, "1.4", "QX-TM1");
    ASSERT_TRUE(waitForMatched(4));
    const io_service_t third = serviceAt(0x02140000);
    ASSERT_NE(third, 0u);
    EXPECT_EQ(identityOf(*interfaceFor(third)), (Identity{0x4B58, 0x0031, 0x02140000}));
}

TEST_F(LibusbTest, IdentityDescriptorsStringsAndDeviceId)
{
    EmulatedPrinter *printer = plugIn(1, "1", "QX30:iserial=1:usbserial=SN123");
    plugIn(1, "2", "QX10:deviceid=none");
    startBus();
    auto interface = interfaceFor(serviceAt(0x01100000));
    ASSERT_TRUE(interface);

    uint8_t byte = 0;
    uint16_t word = 0;
    EXPECT_EQ(interface->interfaceClass(&byte), kIOReturnSuccess);
    EXPECT_EQ(byte, 7);
    interface->interfaceSubClass(&byte);
    EXPECT_EQ(byte, 1);
    interface->deviceReleaseNumber(&word);
    EXPECT_EQ(word, 0x0100);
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
    EXPECT_EQ(pipe.number, 1);
    EXPECT_EQ(pipe.transferType, kUsbBulk);
    EXPECT_EQ(interface->pipeProperties(3, &pipe), kIOReturnBadArgument);

    auto device = deviceFor(interface);
    ASSERT_TRUE(device);
    uint8_t manufacturer = 0, product = 0, serial = 0;
    EXPECT_EQ(device->manufacturerStringIndex(&manufacturer), kIOReturnSuccess);
    device->productStringIndex(&product);
    device->serialNumberStringIndex(&serial);
    EXPECT_NE(manufacturer, 0);
    EXPECT_NE(product, 0);
    EXPECT_NE(serial, 0);

    // Language IDs and strings go over the interface's control pipe, without opening it.
    QByteArray buffer(256, '\0');
    UsbDevRequest languages{0x80, 6, 0x0300, 0, 256, buffer.data(), 0, 500, 2000};
    ASSERT_EQ(interface->controlRequest(0, languages), kIOReturnSuccess);
    EXPECT_EQ(buffer.left(int(languages.wLenDone)), QByteArray::fromHex("04030904"));
    const auto stringAt = [&](uint8_t index) {
        UsbDevRequest request{0x80, 6, uint16_t(0x0300 | index), 0x0409, 256, buffer.data(), 0, 500, 1000};
        return interface->controlRequest(0, request) == kIOReturnSuccess
                   ? stringFromDescriptor(buffer.left(int(request.wLenDone)))
                   : QString();
    };
    EXPECT_EQ(stringAt(manufacturer), QStringLiteral("KVX"));
    EXPECT_EQ(stringAt(product), QStringLiteral("QX30"));
    EXPECT_EQ(stringAt(serial), QStringLiteral("SN123"));
    // The same through the device client; a language the device does not list stalls.
    UsbDevRequest german{0x80, 6, uint16_t(0x0300 | product), 0x0407, 256, buffer.data(), 0, 500, 1000};
    EXPECT_EQ(device->deviceRequest(german), kIOUSBPipeStalled);
    UsbDevRequest english{0x80, 6, uint16_t(0x0300 | product), 0x0409, 256, buffer.data(), 0, 500, 1000};
    ASSERT_EQ(device->deviceRequest(english), kIOReturnSuccess);
    EXPECT_EQ(stringFromDescriptor(buffer.left(int(english.wLenDone))), QStringLiteral("QX30"));

    // GET_DEVICE_ID as the printer code sends it (65535 asked): length big-endian, counting itself.
    QByteArray id(65535, '\0');
    UsbDevRequest getDeviceId{0xA1, 0, 0, 0, 65535, id.data(), 0, 100, 100};
    ASSERT_EQ(interface->controlRequest(0, getDeviceId), kIOReturnSuccess);
    const QByteArray expected = printer->setup().deviceId.value();
    ASSERT_EQ(getDeviceId.wLenDone, uint32_t(expected.size() + 2));
    EXPECT_EQ((uint8_t(id[0]) << 8) | uint8_t(id[1]), expected.size() + 2);
    EXPECT_EQ(id.mid(2, expected.size()), expected);

    // A printer without a device ID stalls the request; its pipe goes on working.
    auto withoutId = interfaceFor(serviceAt(0x01200000));
    ASSERT_TRUE(withoutId);
    EXPECT_EQ(withoutId->controlRequest(0, getDeviceId), kIOUSBPipeStalled);
    EXPECT_EQ(withoutId->controlRequest(0, languages), kIOReturnSuccess);
    UsbDevRequest otherPipe;
    EXPECT_EQ(interface->controlRequest(1, otherPipe), kIOReturnBadArgument);

    // SOFT_RESET, a class request to the interface, reaches the printer.
    UsbDevRequest softReset{0x21, 2, 0, 0, 0, nullptr, 0, 100, 100};
    EXPECT_EQ(interface->controlRequest(0, softReset), kIOReturnSuccess);
    EXPECT_EQ(printer->state().softResets, 1);
    EXPECT_TRUE(printer->violations().empty());
}

TEST_F(LibusbTest, APowerCycleAtTheSamePortKeepsTheLocation)
{
    EmulatedPrinter *printer = plugIn(1, "3", "QX30:restart_ms=100");
    m_bridge->setKernelDriver(printer, 0, QStringLiteral("usblp"));
    startBus();
    ASSERT_EQ(m_events.matched().size(), 1u);
    const io_service_t before = m_events.matched().front();
    const Identity identity = identityOf(*interfaceFor(before));

    printer->requestPowerCycle();
    ASSERT_TRUE(waitForMatched(2));
    EXPECT_EQ(m_events.terminated(), std::vector<io_service_t>{before});
    const io_service_t after = m_events.matched().back();
    EXPECT_NE(after, before);  // new services, never a reused id
    // Vendor, product and location: the same keyUSBdevice as before the restart.
    EXPECT_EQ(identityOf(*interfaceFor(after)), identity);
    EXPECT_EQ(identity.location, 0x01300000u);
    EXPECT_EQ(printer->state().powerOns, 2);
    // The kernel binds its printer driver to the returning device again.
    EXPECT_EQ(m_bridge->kernelDriver(printer, 0), QStringLiteral("usblp"));
}

TEST_F(LibusbTest, ReEnumerationResetsTheDeviceThroughUsbfs)
{
    EmulatedPrinter *printer = plugIn(1, "5");
    startBus();
    auto device = deviceFor(interfaceFor(m_events.matched().front()));
    ASSERT_TRUE(device);
    ASSERT_EQ(device->open(), kIOReturnSuccess);
    EXPECT_EQ(device->reEnumerate(0), kIOReturnSuccess);
    EXPECT_EQ(m_bridge->resetCount(printer), 1);
    ASSERT_TRUE(waitForMatched(2));
    // The old device client belongs to the services that went away; closing it only lets go.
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
