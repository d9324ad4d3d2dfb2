/*
 * Checks the USB identity an emulated printer presents: its device, configuration and string
 * descriptors, the printer class's device-ID and soft-reset requests, and the iSerial setting and
 * counter clears driven by printer commands. Each test builds its own EmulatedPrinter from a setup
 * string, so no state carries between tests. The helpers below send raw setup packets through
 * controlRequest and turn any failed request into the marker "<failed>", so a stall shows up as a
 * mismatch rather than as empty data. A test that must check the stall itself reads the status
 * through the optional out-parameter.
 */
#include "EmulatorTestSupport.h"

#include <gtest/gtest.h>

using namespace emutest;

namespace {

// bmRequestType values from the USB layout: 0x80 is standard device-to-host, 0xA1 class to
// interface IN, 0x21 class to interface OUT, 0x23 class to "other" recipient OUT.
constexpr uint8_t kStandardIn = 0x80;
constexpr uint8_t kClassInterfaceIn = 0xA1;
constexpr uint8_t kClassInterfaceOut = 0x21;
constexpr uint8_t kClassOtherOut = 0x23;

QByteArray control(EmulatedPrinter &printer, SimSetupPacket setup, IOReturn *result = nullptr)
{
    QByteArray data;
    const IOReturn status = printer.controlRequest(setup, &data);
    if (result)
        *result = status;
    // Data from a failed request is replaced by the marker, so callers compare against expected
    // bytes without checking the status separately.
    return status == kIOReturnSuccess ? data : QByteArray("<failed>");
}

QByteArray deviceDescriptor(EmulatedPrinter &printer)
{
    // GET_DESCRIPTOR (request 6) with wValue 0x0100 asks for the device descriptor (type 1, index
    // 0), whose full size is 18 bytes.
    return control(printer, SimSetupPacket{kStandardIn, 6, 0x0100, 0, 18});
}

QString stringDescriptor(EmulatedPrinter &printer, uint8_t index, uint16_t language = 0x0409)
{
    // wValue 0x03xx selects a string descriptor of the given index, and wIndex carries the
    // language ID. 0x0409 is US English.
    const QByteArray bytes = control(printer, SimSetupPacket{kStandardIn, 6, static_cast<uint16_t>(0x0300 | index), language, 255});
    // Byte 1 is bDescriptorType, which must be 3 for a string. The UTF-16 text starts after the
    // two header bytes, so a 10-byte reply holds (10 - 2) / 2 = 4 characters.
    if (bytes == "<failed>" || bytes.size() < 2 || bytes.at(1) != 3)
        return QStringLiteral("<failed>");
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
}

uint8_t serialIndex(EmulatedPrinter &printer)
{
    // Offset 16 of the device descriptor is iSerialNumber. A 0 there means no serial string is
    // offered.
    return static_cast<uint8_t>(deviceDescriptor(printer).at(16));
}

} // namespace

TEST(UsbIdentity, EachModelPresentsTheFamilysIdentity)
{
    struct Case {
        const char *model;
        uint16_t vendor;
        uint16_t product;
        const char *manufacturer;
        const char *productString;
    };
    const Case cases[] = {
        {"QX10", 0x4B58, 0x0010, "KVX", "QX10"},
        {"QX20", 0x4B58, 0x0020, "KVX", "QX20"},
        {"QX-TM1", 0x4B58, 0x0031, "KVX", "QX-TM1"},
        {"QX30", 0x4B58, 0x0030, "KVX", "QX30"},
        {"OTHER", 0x1234, 0x0005, "Acme", "Photo 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        EmulatedPrinter printer(printerSetup(QLatin1String(c.model)));
        const SimDeviceDescription device = printer.description();
        EXPECT_EQ(device.vendorId, c.vendor);
        EXPECT_EQ(device.productId, c.product);
        ASSERT_EQ(device.interfaces.size(), 1u);
        const SimInterface &interface = device.interfaces.front();
        // Interface class 7 is the USB printer class, subclass 1 printers, protocol 2
        // bidirectional. Transfer type 2 on both endpoints is bulk, one OUT (0x01) and one IN
        // (0x81).
        EXPECT_EQ(interface.interfaceClass, 7);
        EXPECT_EQ(interface.interfaceSubClass, 1);
        EXPECT_EQ(interface.interfaceProtocol, 2);
        ASSERT_EQ(interface.endpoints.size(), 2u);
        EXPECT_EQ(interface.endpoints.at(0).address, 0x01);
        EXPECT_EQ(interface.endpoints.at(0).transferType, 2);
        EXPECT_EQ(interface.endpoints.at(1).address, 0x81);
        EXPECT_EQ(interface.endpoints.at(1).transferType, 2);

        const QByteArray descriptor = deviceDescriptor(printer);
        ASSERT_EQ(descriptor.size(), 18);
        EXPECT_EQ(descriptor.at(0), 18);
        EXPECT_EQ(descriptor.at(1), 1);
        // idVendor and idProduct are little-endian 16-bit fields at offsets 8–9 and 10–11.
        EXPECT_EQ(static_cast<uint8_t>(descriptor.at(8)) | static_cast<uint8_t>(descriptor.at(9)) << 8, c.vendor);
        EXPECT_EQ(static_cast<uint8_t>(descriptor.at(10)) | static_cast<uint8_t>(descriptor.at(11)) << 8, c.product);
        // iManufacturer and iProduct point at string indexes 1 and 2, which are read back just
        // below.
        EXPECT_EQ(descriptor.at(14), 1);
        EXPECT_EQ(descriptor.at(15), 2);
        EXPECT_EQ(descriptor.at(16), 0);  // iSerial setting off by default
        EXPECT_EQ(stringDescriptor(printer, 1), QLatin1String(c.manufacturer));
        EXPECT_EQ(stringDescriptor(printer, 2), QLatin1String(c.productString));

        // The configuration descriptor carries the printer interface and its two bulk endpoints.
        const QByteArray configuration = control(printer, SimSetupPacket{kStandardIn, 6, 0x0200, 0, 255});
        // One configuration, one interface and two endpoint descriptors: 9 + 9 + 7 + 7 = 32 bytes.
        // Byte 2 is the low byte of wTotalLength, and offset 5 of the interface descriptor (at 9)
        // is its class.
        ASSERT_EQ(configuration.size(), 9 + 9 + 7 + 7);
        EXPECT_EQ(configuration.at(2), 32);
        EXPECT_EQ(configuration.at(9 + 5), 7);
    }
}

TEST(UsbIdentity, StringDescriptorsAndTheirLanguage)
{
    EmulatedPrinter printer(printerSetup(QStringLiteral("QX10:iserial=1:usbserial=Ü-42")));
    // String index 0 is the language list: length 4, type 3, then 0x0409 in little-endian order.
    EXPECT_EQ(control(printer, SimSetupPacket{kStandardIn, 6, 0x0300, 0, 255}), QByteArray("\x04\x03\x09\x04", 4));
    EXPECT_EQ(serialIndex(printer), 3);
    EXPECT_EQ(stringDescriptor(printer, 3), QStringLiteral("Ü-42"));
    // wLength is honoured; only the listed language has strings; unknown strings stall.
    EXPECT_EQ(control(printer, SimSetupPacket{kStandardIn, 6, 0x0302, 0x0409, 2}), QByteArray("\x0a\x03", 2));
    IOReturn result = kIOReturnSuccess;
    control(printer, SimSetupPacket{kStandardIn, 6, 0x0301, 0x0407, 255}, &result);
    EXPECT_EQ(result, kIOUSBPipeStalled);
    control(printer, SimSetupPacket{kStandardIn, 6, 0x0309, 0x0409, 255}, &result);
    EXPECT_EQ(result, kIOUSBPipeStalled);
}

TEST(UsbIdentity, DeviceIdHonoursWLengthIncludingTheTwoByteFirstRequest)
{
    EmulatedPrinter printer(printerSetup(QStringLiteral("QX30")));
    const QByteArray text("MFG:KVX;MDL:QX30;CMD:KVX;CLS:PRINTER;DES:KVX QX30;");
    // The device ID is prefixed by a big-endian length that counts its own two bytes. Here the
    // text is 50 bytes, so total is 52.
    const int total = static_cast<int>(text.size()) + 2;

    // GET_DEVICE_ID is class request 0. A host first asks for 2 bytes to learn the length, then
    // asks again for the whole ID.
    const QByteArray first = control(printer, SimSetupPacket{kClassInterfaceIn, 0, 0, 0, 2});
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ((static_cast<uint8_t>(first.at(0)) << 8) | static_cast<uint8_t>(first.at(1)), total);

    const QByteArray full = control(printer, SimSetupPacket{kClassInterfaceIn, 0, 0, 0, static_cast<uint16_t>(total)});
    EXPECT_EQ(full.mid(2), text);
    // A wLength above the ID's size returns the ID unpadded. A smaller one cuts it off, even
    // inside the length prefix, and 0 returns nothing.
    EXPECT_EQ(control(printer, SimSetupPacket{kClassInterfaceIn, 0, 0, 0, 65535}), full);
    EXPECT_EQ(control(printer, SimSetupPacket{kClassInterfaceIn, 0, 0, 0, 10}), full.left(10));
    EXPECT_EQ(control(printer, SimSetupPacket{kClassInterfaceIn, 0, 0, 0, 0}), QByteArray());
}

TEST(UsbIdentity, DeviceIdCanFailOrBeEmpty)
{
    IOReturn result = kIOReturnSuccess;
    EmulatedPrinter failing(printerSetup(QStringLiteral("QX30:deviceid=none")));
    control(failing, SimSetupPacket{kClassInterfaceIn, 0, 0, 0, 2}, &result);
    EXPECT_EQ(result, kIOUSBPipeStalled);

    EmulatedPrinter empty(printerSetup(QStringLiteral("QX30:deviceid=")));
    // An empty ID still answers with its two-byte length prefix, which then reads 2.
    EXPECT_EQ(control(empty, SimSetupPacket{kClassInterfaceIn, 0, 0, 0, 2}), QByteArray("\x00\x02", 2));

    // Asked for another interface or configuration: stalled, and recorded.
    EmulatedPrinter printer(printerSetup(QStringLiteral("QX30")));
    // wIndex 0x0100 names an interface other than the device's single interface 0, so the request
    // is refused and logged as a violation.
    control(printer, SimSetupPacket{kClassInterfaceIn, 0, 0, 0x0100, 2}, &result);
    EXPECT_EQ(result, kIOUSBPipeStalled);
    EXPECT_EQ(violationKinds(printer), std::vector<ViolationKind>{ViolationKind::BadControlRequest});
    // Removing the ID at run time makes the same well-formed request stall too.
    printer.setDeviceId(std::nullopt);
    control(printer, SimSetupPacket{kClassInterfaceIn, 0, 0, 0, 2}, &result);
    EXPECT_EQ(result, kIOUSBPipeStalled);
}

TEST(UsbIdentity, SoftResetIsAcceptedAndDropsAWaitingReply)
{
    EmulatedPrinter printer(printerSetup(QStringLiteral("QX30")));
    // STATUS is sent without reading its reply, so a reply is left waiting when the resets arrive.
    send(printer, QStringLiteral("STATUS"));
    IOReturn result = kIOReturnError;
    // SOFT_RESET is class request 2. It is accepted both addressed to the interface and to
    // "other", and each one counts.
    control(printer, SimSetupPacket{kClassInterfaceOut, 2, 0, 0, 0}, &result);
    EXPECT_EQ(result, kIOReturnSuccess);
    control(printer, SimSetupPacket{kClassOtherOut, 2, 0, 0, 0}, &result);
    EXPECT_EQ(result, kIOReturnSuccess);
    const EmulatedPrinterState state = printer.state();
    EXPECT_EQ(state.softResets, 2);
    EXPECT_EQ(state.pendingReplyParts, 0);
    // The next command finds no stale reply.
    EXPECT_EQ(ask(printer, QStringLiteral("INFO  FVER")), QByteArray("QX30_0100"));
    EXPECT_TRUE(printer.violations().empty());
}

TEST(UsbIdentity, TheUsbISerialSettingTakesEffectOnlyAfterAPowerCycle)
{
    EmulatedPrinter printer(printerSetup(QStringLiteral("QX30:usbserial=SER1")));
    FakeHost host;
    printer.setHost(&host);
    ASSERT_EQ(serialIndex(printer), 0);
    // The setup string gives a USB serial but no iserial option, so the setting starts at "00" and
    // the descriptor offers no serial index.
    EXPECT_EQ(ask(printer, QStringLiteral("MNT_RDUSB_ISERI_SET")), QByteArray("00"));

    // The payload is the two-digit flag followed by CR and a NUL, which is why it is built with an
    // explicit length of 4.
    send(printer, QStringLiteral("MNT_WTUSB_ISERI_SET"), QByteArray("01\r\0", 4));
    // Reported at once, but the descriptors stay as they were until the printer starts up again.
    EXPECT_EQ(ask(printer, QStringLiteral("MNT_RDUSB_ISERI_SET")), QByteArray("01"));
    EXPECT_EQ(serialIndex(printer), 0);
    EXPECT_EQ(printer.description().serialNumberStringIndex, 0);
    EXPECT_EQ(stringDescriptor(printer, 3), QStringLiteral("<failed>"));
    EXPECT_TRUE(printer.state().usbISerialSetting);
    EXPECT_FALSE(printer.state().usbISerialPresented);

    // A power cycle goes through the host: exactly one request for this printer with a 250 ms down
    // time, then completeRestart brings the printer back with the new descriptors.
    printer.requestPowerCycle();
    ASSERT_EQ(host.requests().size(), 1u);
    EXPECT_EQ(host.requests().front().device, &printer);
    EXPECT_EQ(host.requests().front().downTime, std::chrono::milliseconds(250));
    completeRestart(printer);
    EXPECT_EQ(serialIndex(printer), 3);
    EXPECT_EQ(printer.description().serialNumberStringIndex, 3);
    EXPECT_EQ(stringDescriptor(printer, 3), QStringLiteral("SER1"));

    // Switching off works the same way round.
    send(printer, QStringLiteral("MNT_WTUSB_ISERI_SET"), QByteArray("00\r\0", 4));
    EXPECT_EQ(ask(printer, QStringLiteral("MNT_RDUSB_ISERI_SET")), QByteArray("00"));
    // Like switching on, switching off leaves the index at 3 until the next restart.
    EXPECT_EQ(serialIndex(printer), 3);
    completeRestart(printer);
    EXPECT_EQ(serialIndex(printer), 0);
    EXPECT_TRUE(printer.violations().empty());
}

TEST(UsbIdentity, CounterClearsResetOnlyTheirCounter)
{
    EmulatedPrinter printer(printerSetup(QStringLiteral("QX10:lifetime=500")));
    // Each clear names one counter by its two-letter code. Counter B keeps its value until its own
    // clear further down.
    send(printer, QStringLiteral("MNT_WTCOUNTER_CLR"), QByteArray("CA\r\0", 4));
    EXPECT_EQ(ask(printer, QStringLiteral("MNT_RDCOUNTER_A")), QByteArray("CA00000000"));
    EXPECT_EQ(ask(printer, QStringLiteral("MNT_RDCOUNTER_B")), QByteArray("CB00000045"));
    send(printer, QStringLiteral("MNT_WTCOUNTER_CLR"), QByteArray("CM\r\0", 4));
    send(printer, QStringLiteral("MNT_WTCOUNTER_CLR"), QByteArray("CB\r\0", 4));
    const EmulatedPrinterState state = printer.state();
    EXPECT_EQ(state.counterA, 0u);
    EXPECT_EQ(state.counterB, 0u);
    EXPECT_EQ(state.counterM, 0u);
    EXPECT_EQ(state.lifetimeCounter, 500u);  // the lifetime counter cannot be cleared
    EXPECT_TRUE(printer.violations().empty());
}
