// The printer's USB transfers against a scripted device: languages, string descriptors, pipes, bulk
// transfers, the device ID, resets and re-enumeration.

#include "PrinterTestSupport.h"

#include "printers/device/UsbPrinter.h"
#include "support/Wait.h"

namespace {

// Builds a UsbPrinter straight from one scripted device's interface, with no registry, so each
// transfer can be checked against the device's own log.
class PrinterTransportTest : public PrinterBusTest {
protected:
    // Each call attaches a new device at a fresh location. The optional outputs give back the
    // device, for reading its requests and queuing data, and the location, for bus-level checks.
    std::shared_ptr<UsbPrinter> printerFor(ScriptedDevice::Script script, std::shared_ptr<ScriptedDevice> *deviceOut = nullptr,
                                             uint32_t *locationOut = nullptr)
    {
        auto device = std::make_shared<ScriptedDevice>(std::move(script));
        const uint32_t location = attach(device);
        if (deviceOut)
            *deviceOut = device;
        if (locationOut)
            *locationOut = location;
        auto printer = UsbPrinter::create(interfaceAt(location));
        return printer;
    }
};

}  // namespace

TEST_F(PrinterTransportTest, LanguageChoicePrefersEnglishWithTheSmallerSubLanguage)
{
    // Each case gives the raw language descriptor, the ids the printer should read from it, and
    // the id it should choose. The low byte is the primary language: 0x0409 and 0x0809 share it,
    // and the smaller full id wins wherever it stands in the list. When only one id is offered,
    // that id is used.
    struct Case {
        QByteArray descriptor;
        QSet<uint16_t> ids;
        uint16_t chosen;
    };
    const Case cases[] = {
        {languageDescriptor({0x0407, 0x0409}), {0x0407, 0x0409}, 0x0409},
        {languageDescriptor({0x0809, 0x0409}), {0x0809, 0x0409}, 0x0409},
        {languageDescriptor({0x0409, 0x0809}), {0x0409, 0x0809}, 0x0409},
        {languageDescriptor({0x0407}), {0x0407}, 0x0407},
        {languageDescriptor({0x0411, 0x0809}), {0x0411, 0x0809}, 0x0809},
        // The length byte bounds the list: the second id is outside the descriptor.
        {QByteArray::fromHex("0403070409 04"), {0x0407}, 0x0407},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.descriptor.toHex().toStdString());
        ScriptedDevice::Script script;
        script.languages = c.descriptor;
        auto printer = printerFor(script);
        // langIds holds no value only when the language request failed; every descriptor here is
        // readable, so it must hold a set.
        const auto ids = printer->langIds();
        ASSERT_TRUE(ids.has_value());
        EXPECT_EQ(*ids, c.ids);
        EXPECT_EQ(printer->langId(), c.chosen);
        // setLangId accepts only ids from the offered set, so the earlier choice remains.
        printer->setLangId(0x0C0C);  // not offered: ignored
        EXPECT_EQ(printer->langId(), c.chosen);
    }
}

TEST_F(PrinterTransportTest, AFailedLanguageRequestIsAskedAgainAndStringsGoOutWithLanguageZero)
{
    ScriptedDevice::Script script;
    // With an empty language descriptor the device stalls every request for string index 0.
    script.languages.clear();  // stalls
    script.strings = {{4, stringDescriptor(QStringLiteral("X"))}};
    std::shared_ptr<ScriptedDevice> device;
    auto printer = printerFor(script, &device);
    EXPECT_FALSE(printer->langIds().has_value());
    EXPECT_EQ(printer->langId(), 0);
    // The string request still goes out without a language, with language id 0 in wIndex.
    EXPECT_EQ(printer->descriptorStringAtIndex(4), QStringLiteral("X"));
    int languageRequests = 0;
    // wValue 0x0300 asks for the language list (type 3, index 0), and 0x0304 asks for string 4.
    for (const SimSetupPacket &setup : device->controlRequests()) {
        if (setup.wValue == 0x0300)
            ++languageRequests;
        if (setup.wValue == 0x0304) {
            EXPECT_EQ(setup.wIndex, 0);
        }
    }
    // The failure is not remembered, so the later calls ask again; three or more language requests
    // show this.
    EXPECT_GE(languageRequests, 3);
}

TEST_F(PrinterTransportTest, StringDescriptorsDecodeAsUtf16)
{
    // A length of 7 leaves five text bytes after the header: two whole UTF-16 units and half of a
    // third, which is dropped, so "ABC" reads as "AB".
    QByteArray odd = stringDescriptor(QStringLiteral("ABC"));
    odd[0] = char(7);  // an odd length loses its last byte
    QByteArray trailingNuls = stringDescriptor(QStringLiteral("AB"));
    // Two NUL bytes are appended and counted in the length, then dropped from the decoded text.
    trailingNuls.append(QByteArray(2, '\0'));
    trailingNuls[0] = char(trailingNuls.size());
    QByteArray claimsMore = stringDescriptor(QStringLiteral("Hi"));
    // A length of 200 claims more than the 6 bytes the device sends, so decoding uses only the
    // bytes that arrive.
    claimsMore[0] = char(200);  // longer than what arrives
    // A character with a nonzero high byte checks that both bytes of each unit are used.
    const QString withHighByte = QString(QChar(0x0100)) + QStringLiteral("Z");

    struct Case {
        uint8_t index;
        QByteArray descriptor;
        QString expected;  // null: no string
    };
    // Index 2 is a header with no text and index 8 a lone length byte; both give a null string,
    // not an empty one. Index 7 checks characters outside ASCII.
    const Case cases[] = {
        {1, stringDescriptor(QStringLiteral("Maker")), QStringLiteral("Maker")},
        {2, QByteArray::fromHex("0203"), QString()},
        {3, trailingNuls, QStringLiteral("AB")},
        {4, odd, QStringLiteral("AB")},
        {5, claimsMore, QStringLiteral("Hi")},
        {6, stringDescriptor(withHighByte), withHighByte},
        {7, stringDescriptor(QStringLiteral("ü€")), QStringLiteral("ü€")},
        {8, QByteArray::fromHex("04"), QString()},
    };
    ScriptedDevice::Script script;
    for (const Case &c : cases)
        script.strings.insert(c.index, c.descriptor);
    std::shared_ptr<ScriptedDevice> device;
    auto printer = printerFor(script, &device);
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.index));
        const QString text = printer->descriptorStringAtIndex(c.index);
        // isNull is compared on its own because QString equality treats null and empty strings as
        // equal.
        EXPECT_EQ(text.isNull(), c.expected.isNull());
        EXPECT_EQ(text, c.expected);
    }
    // Index 9 is not in the script, so the device stalls and the result is null.
    EXPECT_TRUE(printer->descriptorStringAtIndex(9).isNull());  // stalls

    // Index 0 is the language list, not a string: it gives null, and the count, which ignores
    // index 0, must not grow.
    const int requests = device->stringRequestCount();
    EXPECT_TRUE(printer->descriptorStringAtIndex(0).isNull());
    EXPECT_EQ(device->stringRequestCount(), requests);
}

TEST_F(PrinterTransportTest, MissingStringIndicesLeaveTheStringsNull)
{
    // The default script leaves all three string indices at 0, so no string is fetched and each
    // stays null.
    ScriptedDevice::Script script;  // no string indices
    auto printer = printerFor(script);
    EXPECT_TRUE(printer->vendorUSB().isNull());
    EXPECT_TRUE(printer->productUSB().isNull());
    EXPECT_TRUE(printer->serialNumberUSB().isNull());
    // A null vendor is logged as "(null)".
    EXPECT_TRUE(logs.contains(QStringLiteral("INFO: KVX Printer Utility: got USB vendor:(null)\n")));
}

TEST_F(PrinterTransportTest, PipesTakeTheLastBulkEndpointOfEachDirection)
{
    ScriptedDevice::Script script;
    // Bulk OUT and bulk IN endpoints mixed with an interrupt IN endpoint (attribute 3). The
    // printer takes the last bulk endpoint of each direction, 0x02 and 0x83, reported by their
    // 1-based places in the list: 3 and 4.
    script.endpoints = {{0x01, 2, 512}, {0x82, 3, 64}, {0x02, 2, 512}, {0x83, 2, 512}};
    std::shared_ptr<ScriptedDevice> device;
    auto printer = printerFor(script, &device);
    ASSERT_EQ(printer->openInterface(), kIOReturnSuccess);
    EXPECT_EQ(printer->bulkOUT(), 3);
    EXPECT_EQ(printer->bulkIN(), 4);

    EXPECT_TRUE(printer->writeToInterfaceWithData(QByteArrayLiteral("hello")));
    EXPECT_EQ(printer->writeStatus(), kIOReturnSuccess);
    EXPECT_EQ(device->bulkOutData(), QList<QByteArray>{QByteArrayLiteral("hello")});
    EXPECT_TRUE(logs.contains(QStringLiteral("INFO: KVX Printer Utility: writing to (null) (null) (null) interface with 5 byte payload\n")));

    // Queued before the read, so bulkIn returns at once instead of waiting.
    device->queueBulkIn(QByteArrayLiteral("abc"));
    const QByteArray read = printer->interfaceReadDataOfSize(8);
    // The result keeps the requested size of 8: the 3 bytes received, then zeros.
    EXPECT_EQ(read, QByteArray("abc\0\0\0\0\0", 8));
    EXPECT_EQ(printer->readStatus(), kIOReturnSuccess);

    // Once the interface is closed, reads return null and writes fail, and both status values
    // record an error.
    printer->closeInterface();
    EXPECT_TRUE(printer->interfaceReadDataOfSize(8).isNull());
    EXPECT_NE(printer->readStatus(), kIOReturnSuccess);
    EXPECT_FALSE(printer->writeToInterfaceWithData(QByteArrayLiteral("x")));
    EXPECT_NE(printer->writeStatus(), kIOReturnSuccess);
}

TEST_F(PrinterTransportTest, DeviceIdIsReadAgainOverTheInterface)
{
    struct Case {
        const char *name;
        std::optional<QByteArray> reply;
        bool stored;
        QString expected;
    };
    // Each case gives the raw GET_DEVICE_ID reply, whether update1284DeviceID stores it, and the
    // stored text. A zero length stores the "(null)" placeholder, text stops at a NUL, a length
    // past the data uses what arrived, and percent signs stay plain text. Invalid UTF-8 and a
    // stall store nothing.
    const Case cases[] = {
        {"plain", ScriptedDevice::deviceIdReplyFor("MFG:Acme;MDL:Photo 1;"), true, QStringLiteral("MFG:Acme;MDL:Photo 1;")},
        {"zero length", QByteArray::fromHex("0000"), true, QStringLiteral("(null)")},
        {"NUL inside", ScriptedDevice::deviceIdReplyFor(QByteArray("MFG:A;\0junk", 11)), true, QStringLiteral("MFG:A;")},
        {"length past the data", QByteArray::fromHex("7fff") + "MFG:B;", true, QStringLiteral("MFG:B;")},
        {"percent signs", ScriptedDevice::deviceIdReplyFor("MFG:%s%n;"), true, QStringLiteral("MFG:%s%n;")},
        {"invalid UTF-8", ScriptedDevice::deviceIdReplyFor("MFG:\xff\xfe;"), false, QString()},
        {"stall", std::nullopt, false, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDevice::Script script;
        script.deviceIdReply = c.reply;
        // Each case attaches a new device at a fresh location.
        auto printer = printerFor(script);
        EXPECT_EQ(printer->update1284DeviceID(), c.stored);
        EXPECT_EQ(printer->raw1284DeviceID(), c.expected);
    }
    // The zero-length case logs a 0 character device ID.
    EXPECT_TRUE(logs.contains(QStringLiteral("DEBUG2: KVX Printer Utility: Found a 0 character device ID ... \n")));
}

TEST_F(PrinterTransportTest, SoftResetAndDeviceResets)
{
    std::shared_ptr<ScriptedDevice> device;
    uint32_t location = 0;
    auto printer = printerFor(ScriptedDevice::Script(), &device, &location);
    // A plain and a forced reset; the device log then holds one class request 2 for each, 0x21
    // first and 0x23 second, both with wIndex and wLength 0.
    EXPECT_EQ(printer->resetUSBPrinter(), kIOReturnSuccess);
    EXPECT_EQ(printer->resetUSBPrinter(true), kIOReturnSuccess);
    QList<uint8_t> types;
    for (const SimSetupPacket &setup : device->controlRequests()) {
        if (setup.bRequest == 2 && (setup.bmRequestType == 0x21 || setup.bmRequestType == 0x23)) {
            types << setup.bmRequestType;
            EXPECT_EQ(setup.wIndex, 0);
            EXPECT_EQ(setup.wLength, 0);
        }
    }
    EXPECT_EQ(types, (QList<uint8_t>{0x21, 0x23}));
    EXPECT_TRUE(logs.contains(QStringLiteral("attempting soft reset of USB device with interface [0x")));

    EXPECT_EQ(printer->resetUSBDevice(), kIOReturnSuccess);

    // Re-enumeration brings the device back at the same location, so success shows as a new device
    // service there.
    const io_service_t before = bus->deviceService(location);
    EXPECT_EQ(printer->reEnumerateUSBDevice(), kIOReturnSuccess);
    EXPECT_TRUE(logs.contains(QStringLiteral("INFO: KVX Printer Utility: Successfully reenumerated (null) (null) (null)\n")));
    ASSERT_TRUE(waitUntil([&] { return bus->isAttached(location) && bus->deviceService(location) != before; }));

    // A printer made without an interface has no device to reset or re-enumerate, so both calls
    // return kIOReturnError.
    auto detachedPrinter = UsbPrinter::create(nullptr);
    EXPECT_EQ(detachedPrinter->resetUSBDevice(), kIOReturnError);
    EXPECT_EQ(detachedPrinter->reEnumerateUSBDevice(), kIOReturnError);
}

TEST_F(PrinterTransportTest, AFailingReEnumerationIsReported)
{
    auto printer = printerFor(ScriptedDevice::Script());
    // Only the next re-enumeration fails, with this code; the printer returns it and logs it by
    // name.
    bus->failNext(SimOperation::ReEnumerate, kIOReturnNotResponding);
    EXPECT_EQ(printer->reEnumerateUSBDevice(), kIOReturnNotResponding);
    EXPECT_TRUE(logs.contains(QStringLiteral("INFO: KVX Printer Utility: Failed to reenumerate (null) (null) (null) (kIOReturnNotResponding)\n")));
}
