// The serial-number string and completing or making up a device ID.
#include "FakeUsbInterface.h"
#include "support/LogCapture.h"

#include "deviceid/DeviceID.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// A printer with manufacturer string 1, product string 2 and serial string 3 (each optional).
void describe(FakeUsbInterface &fake, std::optional<QString> manufacturer, std::optional<QString> product,
              std::optional<QString> serial)
{
    // Index 0 means the descriptor names no string, so a missing value keeps index 0 and gets no
    // string entry.
    fake.setDeviceDescriptor(manufacturer ? 1 : 0, product ? 2 : 0, serial ? 3 : 0);
    // US English, 0x0409, is the only language offered.
    fake.setLanguages({0x0409});
    if (manufacturer)
        fake.setString(1, 0x0409, *manufacturer);
    if (product)
        fake.setString(2, 0x0409, *product);
    if (serial)
        fake.setString(3, 0x0409, *serial);
}

// The pseudo serial the fake's default identity values produce. It has four upper-case hex digits
// each for vendor, product and release number, then ";*LOC:" and eight lower-case hex digits of
// the location ID.
const QString kPseudoSerial = QStringLiteral("123400050100;*LOC:14200000");

}  // namespace

TEST(SerialNumberString, UsbSerialOrPseudoSerial)
{
    FakeUsbInterface withSerial;
    describe(withSerial, std::nullopt, std::nullopt, QStringLiteral("A1B2C3"));
    QString serial;
    EXPECT_EQ(usbInterfaceCreateSerialNumberString(&withSerial, &serial), kIOReturnSuccess);
    EXPECT_EQ(serial, QStringLiteral("A1B2C3"));
    // A real serial string is used without reading any identity value.
    EXPECT_TRUE(withSerial.identityCalls.isEmpty());

    // Trailing NUL characters are not part of the serial number.
    FakeUsbInterface padded;
    // Four code units whose last two are NUL; they are stripped, leaving "S1".
    describe(padded, std::nullopt, std::nullopt, QString::fromUtf16(u"S1\0\0", 4));
    EXPECT_EQ(usbInterfaceCreateSerialNumberString(&padded, &serial), kIOReturnSuccess);
    EXPECT_EQ(serial, QStringLiteral("S1"));

    FakeUsbInterface withoutSerial;
    describe(withoutSerial, QStringLiteral("Maker"), std::nullopt, std::nullopt);
    EXPECT_EQ(usbInterfaceCreateSerialNumberString(&withoutSerial, &serial), kIOReturnSuccess);
    EXPECT_EQ(serial, kPseudoSerial);
    // Without a serial string, the pseudo serial reads vendor, product, location ID and release
    // number, in this order.
    EXPECT_EQ(withoutSerial.identityCalls,
              (QStringList{"deviceVendor", "deviceProduct", "locationID", "deviceReleaseNumber"}));

    // An empty serial descriptor is no serial number either.
    FakeUsbInterface emptySerial;
    // A descriptor holding only a NUL decodes to nothing, so it falls back like a missing one.
    describe(emptySerial, std::nullopt, std::nullopt, QString::fromUtf16(u"\0", 1));
    EXPECT_EQ(usbInterfaceCreateSerialNumberString(&emptySerial, &serial), kIOReturnSuccess);
    EXPECT_EQ(serial, kPseudoSerial);

    // Hexadecimal digits: at least four upper-case ones for the IDs, eight lower-case for the location.
    FakeUsbInterface small;
    // No descriptor reply is set, so the read fails and these values are formatted. Vendor 0xabc
    // becomes "0ABC", product 0x1 becomes "0001", release 0xFFFF stays "FFFF" and location 0xABCDE
    // becomes "000abcde".
    small.vendor = 0xabc;
    small.product = 0x1;
    small.release = 0xFFFF;
    small.location = 0xABCDE;
    EXPECT_EQ(usbInterfaceCreateSerialNumberString(&small, &serial), kIOReturnSuccess);
    EXPECT_EQ(serial, QStringLiteral("0ABC0001FFFF;*LOC:000abcde"));
}

TEST(SerialNumberString, FailedReadsAreLoggedAndFallBack)
{
    // The device descriptor cannot be read.
    {
        FakeUsbInterface fake;
        // 0x80/6 with wValue 0x0100 is the standard GET_DESCRIPTOR for the device descriptor. Its
        // failure is logged at DEBUG, yet the call still succeeds with the pseudo serial.
        fake.reply(0x80, 6, 0x0100, 0, FakeReply{kIOReturnNotResponding, {}, std::nullopt});
        LogCapture log(LogCapture::Quiet);
        QString serial;
        EXPECT_EQ(usbInterfaceCreateSerialNumberString(&fake, &serial), kIOReturnSuccess);
        EXPECT_EQ(serial, kPseudoSerial);
        EXPECT_EQ(log.lines(), QStringList{QStringLiteral("DEBUG: KVX Printer Utility: usbInterfaceGetiDeviceIndices "
                                                          "returned kIOReturnNotResponding [e00002ed]\n")});
    }
    // The serial string cannot be read.
    {
        FakeUsbInterface fake;
        fake.setDeviceDescriptor(0, 0, 3);
        fake.setLanguages({0x0409});
        // wValue 0x0303 asks for string descriptor 3 in language 0x0409. Its failure is logged as
        // ERROR, with the code as a signed decimal, and the pseudo serial is used.
        fake.reply(0x80, 6, 0x0303, 0x0409, FakeReply{kIOReturnTimeout, {}, std::nullopt});
        LogCapture log(LogCapture::Quiet);
        QString serial;
        EXPECT_EQ(usbInterfaceCreateSerialNumberString(&fake, &serial), kIOReturnSuccess);
        EXPECT_EQ(serial, kPseudoSerial);
        EXPECT_EQ(log.lines(),
                  QStringList{QStringLiteral("ERROR: usbInterfaceGetDescriptorStringCopy returned [%1]\n")
                                  .arg(int32_t(kIOReturnTimeout))});
    }
}

TEST(SerialNumberString, IdentityFailuresLeaveNoSerial)
{
    // Each identity call paired with the name its error line uses.
    const std::pair<const char *, const char *> calls[] = {
        {"deviceVendor", "GetDeviceVendor"},
        {"deviceProduct", "GetDeviceProduct"},
        {"locationID", "GetLocationID"},
        {"deviceReleaseNumber", "GetDeviceReleaseNumber"},
    };
    for (const auto &[call, name] : calls) {
        SCOPED_TRACE(call);
        FakeUsbInterface fake;
        // No strings exist, so the pseudo serial path runs and meets the failing call.
        describe(fake, std::nullopt, std::nullopt, std::nullopt);
        fake.failing[QLatin1String(call)] = kIOReturnNoDevice;
        LogCapture log(LogCapture::Quiet);
        QString serial = QStringLiteral("stale");
        // Unlike descriptor failures, an identity failure is returned and the serial is nulled.
        EXPECT_EQ(usbInterfaceCreateSerialNumberString(&fake, &serial), kIOReturnNoDevice);
        EXPECT_TRUE(serial.isNull());
        EXPECT_EQ(log.lines(), QStringList{QStringLiteral("ERROR: calling %1 returned kIOReturnNoDevice\n")
                                               .arg(QLatin1String(name))});
        // The failing call is the last one made, so building stops at the first failure.
        EXPECT_EQ(fake.identityCalls.last(), QLatin1String(call));
    }
    QString serial = QStringLiteral("stale");
    EXPECT_EQ(usbInterfaceCreateSerialNumberString(nullptr, &serial), kIOReturnBadArgument);
    EXPECT_TRUE(serial.isNull());
    FakeUsbInterface fake;
    EXPECT_EQ(usbInterfaceCreateSerialNumberString(&fake, nullptr), kIOReturnBadArgument);
}

namespace {

struct CompleteCase {
    const char *name;
    QString deviceID;
    std::optional<QString> manufacturer, product, serial;
    QString expected;
};

}  // namespace

TEST(CompleteDeviceID, GivesEveryDeviceIDASerialNumber)
{
    // Row strings are read as UTF-8.
    const auto s = [](const char *t) { return QString::fromUtf8(t); };
    const std::optional<QString> none;
    // A SERN field, starred or not, is kept only if it has at least two characters and ends in
    // ';'. Otherwise a missing final ';' is added and "*SERN:<serial>;" is appended. Only the
    // exact "(null)" counts as the placeholder. It gets *MFG and *MDL from the manufacturer and
    // product strings, "Unknown" when a string is missing. A pseudo serial already contains
    // ";*LOC:…" and is closed with one more ';'.
    const CompleteCase cases[] = {
        {"own serial kept", s("MFG:Acme;MDL:Photo 1;CMD:X;SERN:1234;"), s("M"), s("P"), s("S1"),
         s("MFG:Acme;MDL:Photo 1;CMD:X;SERN:1234;")},
        {"starred serial kept", s("MFG:A;*SERN:AB;"), none, none, s("S1"), s("MFG:A;*SERN:AB;")},
        {"no serial field", s("MFG:A;MDL:B;"), none, none, s("S1"), s("MFG:A;MDL:B;*SERN:S1;")},
        {"one-character serial", s("MFG:A;SERN:1;"), none, none, s("S1"), s("MFG:A;SERN:1;*SERN:S1;")},
        {"unterminated serial", s("MFG:A;SERN:1234"), none, none, s("S1"), s("MFG:A;SERN:1234;*SERN:S1;")},
        {"unterminated last field", s("MFG:A;MDL:B"), none, none, s("S1"), s("MFG:A;MDL:B;*SERN:S1;")},
        {"pseudo serial", s("MFG:A;MDL:B;"), none, none, none,
         s("MFG:A;MDL:B;*SERN:123400050100;*LOC:14200000;")},
        {"empty device ID", s(""), none, none, s("S1"), s("*SERN:S1;")},
        {"placeholder is case-sensitive", s("(NULL)"), s("Maker"), none, s("S1"), s("(NULL);*SERN:S1;")},
        {"made up", s("(null)"), s("Maker"), s("Photo Printer"), s("A1B2C3"),
         s("(null);*MFG:Maker;*MDL:Photo Printer;*SERN:A1B2C3;")},
        {"made up without product", s("(null)"), s("Maker"), none, s("S1"), s("(null);*MFG:Maker;*MDL:Unknown;*SERN:S1;")},
        {"made up with pseudo serial", s("(null)"), none, s("P"), none,
         s("(null);*MFG:Unknown;*MDL:P;*SERN:123400050100;*LOC:14200000;")},
    };
    for (const CompleteCase &c : cases) {
        SCOPED_TRACE(c.name);
        FakeUsbInterface fake;
        describe(fake, c.manufacturer, c.product, c.serial);
        QString id = c.deviceID;
        EXPECT_EQ(pseudoDeviceId(&fake, &id), kIOReturnSuccess);
        EXPECT_EQ(id, c.expected);
    }
}

TEST(CompleteDeviceID, DecodesAfterCompletion)
{
    FakeUsbInterface fake;
    describe(fake, std::nullopt, std::nullopt, std::nullopt);
    // The ID lacks a final ';'. Completion adds it plus the pseudo serial, and the decoder then
    // finds the model and takes the URI's location from the LOC field, with spaces as %20.
    QString id = QStringLiteral("MFG:Acme;MDL:Photo 1");
    ASSERT_EQ(pseudoDeviceId(&fake, &id), kIOReturnSuccess);
    QString uri, manufacturer, model;
    ASSERT_EQ(decodeDeviceIDCreate(id, &uri, nullptr, &manufacturer, &model), kIOReturnSuccess);
    EXPECT_EQ(model, QStringLiteral("Photo 1"));
    EXPECT_EQ(uri, QStringLiteral("KVX%20Printer%20Utility://Acme/Photo%201?location=14200000"));
}

TEST(CompleteDeviceID, ArgumentsAndFailures)
{
    FakeUsbInterface fake;
    QString id = QStringLiteral("MFG:A;");
    QString nullID;
    EXPECT_EQ(pseudoDeviceId(nullptr, &id), kIOReturnBadArgument);
    EXPECT_EQ(pseudoDeviceId(&fake, nullptr), kIOReturnBadArgument);
    // A null QString, unlike an empty one, is rejected and stays null; none of these argument
    // errors sends a request.
    EXPECT_EQ(pseudoDeviceId(&fake, &nullID), kIOReturnBadArgument);
    EXPECT_TRUE(nullID.isNull());
    EXPECT_TRUE(fake.requests.empty());

    // No serial of any kind: the device ID stays as it was and the failure is returned.
    FakeUsbInterface broken;
    // Every identity call and request now fails, so no serial of any kind can be made.
    broken.failEverything(kIOReturnNoDevice);
    EXPECT_EQ(pseudoDeviceId(&broken, &id), kIOReturnNoDevice);
    EXPECT_EQ(id, QStringLiteral("MFG:A;"));
}

// A printer that fails every request still gets a device ID, as the registry builds it on arrival.
TEST(CompleteDeviceID, DeviceFailingEveryRequestIsMadeUp)
{
    struct Case {
        const char *name;
        bool identityWorks;
        QString expected;
    };
    const Case cases[] = {
        {"identity readable", true,
         QStringLiteral("(null);*MFG:Unknown;*MDL:Unknown;*SERN:123400050100;*LOC:14200000;")},
        {"nothing readable", false, QStringLiteral("(null);*MFG:Unknown;*MDL:Unknown;*SERN:Unknown;")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeUsbInterface fake;
        // failEverything also makes the control requests fail. Clearing the failing map lets the
        // identity calls answer again, so only the pseudo serial can still be built.
        fake.failEverything(kIOReturnNotResponding);
        if (c.identityWorks)
            fake.failing.clear();
        LogCapture log(LogCapture::Quiet);
        QString raw;
        EXPECT_NE(readDeviceId(&fake, &raw), kIOReturnSuccess);
        EXPECT_TRUE(raw.isNull());
        // The "(null)" placeholder stands in for the failed read, which makes pseudoDeviceId
        // invent the MFG and MDL fields.
        QString id = QStringLiteral("(null)");
        // The return code is left unchecked because a made-up ID is expected even when no serial
        // can be read. In that case SERN becomes "Unknown".
        pseudoDeviceId(&fake, &id);
        EXPECT_TRUE(id.startsWith(QLatin1String("(null);*MFG:")));
        EXPECT_EQ(id, c.expected);
        QString manufacturer, model;
        // The decoder reads the starred fields, so both come out as "Unknown".
        EXPECT_EQ(decodeDeviceIDCreate(id, nullptr, nullptr, &manufacturer, &model), kIOReturnSuccess);
        EXPECT_EQ(manufacturer, QStringLiteral("Unknown"));
        EXPECT_EQ(model, QStringLiteral("Unknown"));
    }
}
