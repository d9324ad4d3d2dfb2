// Device descriptor, string indices and string descriptors over the control pipe.
#include "FakeUsbInterface.h"
#include "support/LogCapture.h"

#include "deviceid/DeviceID.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

TEST(DeviceDescriptor, RequestAndResults)
{
    FakeUsbInterface fake;
    fake.setDeviceDescriptor(1, 2, 3);
    // 18 bytes is the standard device descriptor size; offsets 14 and 16 hold the manufacturer and
    // serial-number string indices.
    uint8_t buffer[18] = {};
    EXPECT_EQ(usbInterfaceGetDeviceDescriptor(&fake, buffer, 18), kIOReturnSuccess);
    EXPECT_EQ(buffer[14], 1);
    EXPECT_EQ(buffer[16], 3);
    ASSERT_EQ(fake.requests.size(), 1u);
    const UsbDevRequest &r = fake.requests[0];
    // This is a standard device-to-host GET_DESCRIPTOR (request 6) for descriptor type 1, index 0,
    // with wLength equal to the buffer size.
    EXPECT_EQ(r.bmRequestType, 0x80);
    EXPECT_EQ(r.bRequest, 6);
    EXPECT_EQ(r.wValue, 0x0100);
    EXPECT_EQ(r.wIndex, 0);
    EXPECT_EQ(r.wLength, 18);
    EXPECT_EQ(r.noDataTimeout, 100u);
    EXPECT_EQ(r.completionTimeout, 100u);

    // Fewer bytes than asked for: underrun. A failed request passes its code through.
    uint8_t big[32] = {};
    // A 32-byte buffer asks for 32 bytes, but only 18 arrive, which gives an underrun.
    EXPECT_EQ(usbInterfaceGetDeviceDescriptor(&fake, big, sizeof big), kIOReturnUnderrun);
    // Dropping the stored descriptor makes the failing reply the one that answers.
    fake.clearReplies();
    fake.reply(0x80, 6, 0x0100, 0, FakeReply{kIOReturnNotResponding, {}, std::nullopt});
    EXPECT_EQ(usbInterfaceGetDeviceDescriptor(&fake, buffer, 18), kIOReturnNotResponding);
}

TEST(DeviceDescriptor, ArgumentErrorsAreLogged)
{
    FakeUsbInterface fake;
    uint8_t buffer[18];
    // The same line is logged once for each rejected call.
    const QString line = QStringLiteral(
        "ERROR: KVX Printer Utility: Passed a NULL pointer or zero length into usbInterfaceGetDeviceDescriptor.\n");
    LogCapture log(LogCapture::Quiet);
    EXPECT_EQ(usbInterfaceGetDeviceDescriptor(nullptr, buffer, 18), kIOReturnBadArgument);
    EXPECT_EQ(usbInterfaceGetDeviceDescriptor(&fake, nullptr, 18), kIOReturnBadArgument);
    EXPECT_EQ(usbInterfaceGetDeviceDescriptor(&fake, buffer, 0), kIOReturnBadArgument);
    EXPECT_EQ(log.lines(), (QStringList{line, line, line}));
    EXPECT_TRUE(fake.requests.empty());
}

TEST(DeviceDescriptor, BackendOverstatingTheBytesDoneIsBounded)
{
    FakeUsbInterface fake;
    // 4 bytes arrive but 5000 are reported done. With an 18-byte buffer the call must stay within
    // it, and it still reports success.
    fake.reply(0x80, 6, 0x0100, 0, FakeReply{kIOReturnSuccess, QByteArray(4, '\1'), 5000u});
    uint8_t buffer[18] = {};
    EXPECT_EQ(usbInterfaceGetDeviceDescriptor(&fake, buffer, 18), kIOReturnSuccess);
}

TEST(DeviceIndices, FromTheDescriptorOrZero)
{
    FakeUsbInterface fake;
    fake.setDeviceDescriptor(1, 2, 3);
    // The indices start at 9 so that any zeroing is visible.
    uint8_t m = 9, p = 9, s = 9;
    EXPECT_EQ(usbInterfaceGetiDeviceIndices(&fake, &m, &p, &s), kIOReturnSuccess);
    EXPECT_EQ(std::tuple(m, p, s), std::tuple(uint8_t(1), uint8_t(2), uint8_t(3)));
    // Each output pointer is optional; only the non-null ones are filled.
    EXPECT_EQ(usbInterfaceGetiDeviceIndices(&fake, nullptr, &p, nullptr), kIOReturnSuccess);
    EXPECT_EQ(p, 2);

    // A short descriptor is a failed read: every index is 0.
    fake.clearReplies();
    // 16 bytes end before offset 16, where the serial index sits, so the read counts as failed.
    // The result is an underrun, and every index is zeroed, not only the missing one.
    fake.reply(0x80, 6, 0x0100, 0, FakeReply{kIOReturnSuccess, QByteArray(16, '\5'), std::nullopt});
    EXPECT_EQ(usbInterfaceGetiDeviceIndices(&fake, &m, &p, &s), kIOReturnUnderrun);
    EXPECT_EQ(std::tuple(m, p, s), std::tuple(uint8_t(0), uint8_t(0), uint8_t(0)));

    // A fake with no descriptor reply stalls the pipe, and the indices are still zeroed.
    FakeUsbInterface failing;
    m = p = s = 9;
    EXPECT_EQ(usbInterfaceGetiDeviceIndices(&failing, &m, &p, &s), kIOUSBPipeStalled);
    EXPECT_EQ(std::tuple(m, p, s), std::tuple(uint8_t(0), uint8_t(0), uint8_t(0)));
}

namespace {

struct LanguageCase {
    const char *name;
    std::optional<std::vector<uint16_t>> languages;  // none: the request fails
    uint16_t expected;
};

}  // namespace

TEST(StringDescriptor, ChoosesTheLanguage)
{
    // 0x0409 is taken as soon as it is seen. Otherwise the last ID whose low byte is 0x09 wins;
    // otherwise the first ID; an empty list or failed request gives 0. For {0x0809, 0x0409,
    // 0x0c09}, 0x0809 is kept first, then 0x0409 ends the walk, so 0x0c09 never replaces it.
    const LanguageCase cases[] = {
        {"US English wins", std::vector<uint16_t>{0x0407, 0x0409}, 0x0409},
        {"other English", std::vector<uint16_t>{0x0407, 0x0809}, 0x0809},
        {"first when no English", std::vector<uint16_t>{0x0411, 0x0407}, 0x0411},
        {"walk stops at US English", std::vector<uint16_t>{0x0409, 0x0809}, 0x0409},
        {"later English replaces", std::vector<uint16_t>{0x0809, 0x0c09}, 0x0c09},
        {"US English after UK", std::vector<uint16_t>{0x0809, 0x0409, 0x0c09}, 0x0409},
        {"empty list", std::vector<uint16_t>{}, 0},
        {"request fails", std::nullopt, 0},
    };
    for (const LanguageCase &c : cases) {
        SCOPED_TRACE(c.name);
        FakeUsbInterface fake;
        if (c.languages)
            fake.setLanguages(*c.languages);
        // The string exists only under the expected language, so reading "Text" back shows which
        // language was asked for.
        fake.setString(5, c.expected, QStringLiteral("Text"));
        QString text;
        EXPECT_EQ(usbInterfaceGetDescriptorStringCopy(&fake, 5, &text), kIOReturnSuccess);
        EXPECT_EQ(text, QStringLiteral("Text"));
        EXPECT_EQ(fake.languageAskedFor(5), c.expected);
    }
}

TEST(StringDescriptor, LanguageListIsBoundedByLengthAndBytesReceived)
{
    // bLength claims more than arrived; the third ID lies past the bytes received.
    FakeUsbInterface fake;
    // bLength 0xFF claims far more, but only 4 bytes arrived, so the sole ID read is 0x0407 (bytes
    // 07 04, little-endian).
    fake.reply(0x80, 6, 0x0300, 0,
               FakeReply{kIOReturnSuccess, QByteArray::fromHex("FF030704"), std::nullopt});
    fake.setString(1, 0x0407, QStringLiteral("X"));
    QString text;
    EXPECT_EQ(usbInterfaceGetDescriptorStringCopy(&fake, 1, &text), kIOReturnSuccess);
    EXPECT_EQ(fake.languageAskedFor(1), 0x0407);

    // bLength ends the list before a later English ID; fewer than 4 bytes is no list at all.
    FakeUsbInterface shortList;
    shortList.reply(0x80, 6, 0x0300, 0,
                    FakeReply{kIOReturnSuccess, QByteArray::fromHex("04031104090400"), std::nullopt});
    shortList.setString(1, 0x0411, QStringLiteral("Y"));
    EXPECT_EQ(usbInterfaceGetDescriptorStringCopy(&shortList, 1, &text), kIOReturnSuccess);
    EXPECT_EQ(shortList.languageAskedFor(1), 0x0411);

    FakeUsbInterface tiny;
    // 3 bytes cannot hold even one ID, so the string is asked for in language 0.
    tiny.reply(0x80, 6, 0x0300, 0, FakeReply{kIOReturnSuccess, QByteArray::fromHex("040309"), std::nullopt});
    tiny.setString(1, 0, QStringLiteral("Z"));
    EXPECT_EQ(usbInterfaceGetDescriptorStringCopy(&tiny, 1, &text), kIOReturnSuccess);
    EXPECT_EQ(tiny.languageAskedFor(1), 0);
}

TEST(StringDescriptor, Requests)
{
    FakeUsbInterface fake;
    fake.setLanguages({0x0409});
    fake.setString(7, 0x0409, QStringLiteral("Maker"));
    QString text;
    ASSERT_EQ(usbInterfaceGetDescriptorStringCopy(&fake, 7, &text), kIOReturnSuccess);
    // First comes the language list (string 0, wIndex 0), then string 7 in 0x0409 (wValue 0x0307),
    // each asking for 256 bytes.
    ASSERT_EQ(fake.requests.size(), 2u);
    const UsbDevRequest &languages = fake.requests[0];
    EXPECT_EQ(std::tuple(languages.bmRequestType, languages.bRequest, languages.wValue, languages.wIndex),
              std::tuple(uint8_t(0x80), uint8_t(6), uint16_t(0x0300), uint16_t(0)));
    EXPECT_EQ(languages.wLength, 256);
    const UsbDevRequest &string = fake.requests[1];
    EXPECT_EQ(std::tuple(string.bmRequestType, string.bRequest, string.wValue, string.wIndex),
              std::tuple(uint8_t(0x80), uint8_t(6), uint16_t(0x0307), uint16_t(0x0409)));
    EXPECT_EQ(string.wLength, 256);
    for (const UsbDevRequest &r : fake.requests) {
        // These timeouts differ from the device-descriptor read's 100 and 100.
        EXPECT_EQ(r.noDataTimeout, 1u);
        EXPECT_EQ(r.completionTimeout, 0u);
    }
}

namespace {

struct StringCase {
    const char *name;
    QByteArray descriptor;  // as the device sends it (bLength first)
    std::optional<QString> expected;
};

// Copies count code units as raw bytes in the host's byte order, two bytes per unit.
QByteArray utf16(const char16_t *text, qsizetype count)
{
    return QByteArray(reinterpret_cast<const char *>(text), count * 2);
}

}  // namespace

TEST(StringDescriptor, DecodesTheText)
{
    // The text comes after the 2-byte header and is bounded by the smaller of bLength and the
    // bytes received, rounded down to whole units. With "FF03410042", 3 text bytes leave one unit,
    // "A". Trailing U+0000 units are dropped, and an empty result is null. Unpaired surrogates
    // become U+FFFD. The type byte is not checked. The longest case uses 0xFE = 254 = 2 + 126 × 2
    // bytes.
    const StringCase cases[] = {
        {"plain", QByteArray::fromHex("06034100 4200"), QStringLiteral("AB")},
        {"no characters", QByteArray::fromHex("0203"), std::nullopt},
        {"only the length byte", QByteArray::fromHex("02"), std::nullopt},
        {"bLength 0", QByteArray::fromHex("000341004200"), std::nullopt},
        {"trailing NUL characters", QByteArray::fromHex("0A03410042000000 0000"), QStringLiteral("AB")},
        {"only NUL characters", QByteArray::fromHex("060300000000"), std::nullopt},
        {"NUL with a high byte is text", QByteArray::fromHex("060341000001"), QString::fromUtf16(u"A\u0100", 2)},
        {"NUL inside", QByteArray::fromHex("0803410000004200"), QString::fromUtf16(u"A\0B", 3)},
        {"odd bLength", QByteArray::fromHex("07034100420043"), QStringLiteral("AB")},
        {"bLength past the bytes", QByteArray::fromHex("FF0341004200"), QStringLiteral("AB")},
        {"bLength before the bytes end", QByteArray::fromHex("040341004200"), QStringLiteral("A")},
        {"odd byte count received", QByteArray::fromHex("FF03410042"), QStringLiteral("A")},
        {"non-ASCII", QByteArray::fromHex("0603C400AC20"), QString::fromUtf16(u"\u00C4\u20AC", 2)},
        {"surrogate pair", QByteArray::fromHex("06033DD800DE"), QString::fromUtf16(u"\U0001F600", 2)},
        {"lone high surrogate", QByteArray::fromHex("060300D84100"), QString::fromUtf16(u"\uFFFDA", 2)},
        {"lone low surrogate last", QByteArray::fromHex("0603410000DC"), QString::fromUtf16(u"A\uFFFD", 2)},
        {"reversed surrogate pair", QByteArray::fromHex("060300DE3DD8"), QString::fromUtf16(u"\uFFFD\uFFFD", 2)},
        {"leading U+FEFF is text", QByteArray::fromHex("0603FFFE4100"), QString(QChar(0xFEFF)) + QLatin1Char('A')},
        {"descriptor type ignored", QByteArray::fromHex("04994100"), QStringLiteral("A")},
        {"longest", QByteArray::fromHex("FE03") + utf16(std::u16string(126, u'x').c_str(), 126),
         QString(126, QLatin1Char('x'))},
    };
    for (const StringCase &c : cases) {
        SCOPED_TRACE(c.name);
        FakeUsbInterface fake;
        fake.setLanguages({0x0409});
        fake.setStringBytes(3, 0x0409, c.descriptor);
        QString text = QStringLiteral("stale");
        EXPECT_EQ(usbInterfaceGetDescriptorStringCopy(&fake, 3, &text), kIOReturnSuccess);
        // Mapping null to nullopt keeps an empty text and a missing one apart.
        EXPECT_EQ(text.isNull() ? std::nullopt : std::optional<QString>(text), c.expected);
    }
}

TEST(StringDescriptor, FailuresAndArguments)
{
    FakeUsbInterface fake;
    fake.setLanguages({0x0409});
    fake.reply(0x80, 6, 0x0303, 0x0409, FakeReply{kIOReturnTimeout, {}, std::nullopt});
    QString text = QStringLiteral("stale");
    EXPECT_EQ(usbInterfaceGetDescriptorStringCopy(&fake, 3, &text), kIOReturnTimeout);
    // A failed string request returns its code and nulls the text.
    EXPECT_TRUE(text.isNull());

    // A backend overstating the bytes done never makes the text run past the buffer.
    FakeUsbInterface overstating;
    overstating.setLanguages({0x0409});
    // 4 bytes are sent but 100000 are reported done; the text is still bounded by what arrived,
    // just "A".
    overstating.reply(0x80, 6, 0x0303, 0x0409, FakeReply{kIOReturnSuccess, QByteArray::fromHex("FF034100"), 100000u});
    EXPECT_EQ(usbInterfaceGetDescriptorStringCopy(&overstating, 3, &text), kIOReturnSuccess);
    EXPECT_EQ(text, QStringLiteral("A"));

    // The same line is logged for index 0, a null output and a null interface.
    const QString line = QStringLiteral(
        "ERROR: KVX Printer Utility: Passed a NULL pointer or zero index into usbInterfaceGetDescriptorStringCopy.\n");
    {
        LogCapture log(LogCapture::Quiet);
        EXPECT_EQ(usbInterfaceGetDescriptorStringCopy(&fake, 0, &text), kIOReturnBadArgument);
        EXPECT_EQ(usbInterfaceGetDescriptorStringCopy(&fake, 3, nullptr), kIOReturnBadArgument);
        EXPECT_EQ(usbInterfaceGetDescriptorStringCopy(nullptr, 3, &text), kIOReturnBadArgument);
        EXPECT_EQ(log.lines(), (QStringList{line, line, line}));
    }
}
