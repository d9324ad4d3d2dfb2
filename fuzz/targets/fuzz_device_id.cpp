// Every device-ID helper fed the input as a device ID: the field reader with prefixes and
// terminators of the family's device IDs (and ones taken from the input), the decoder of its items,
// and the serial-number completion over a printer interface that answers from the rest of the input.
//
// Input: one selector byte, then the device ID text (UTF-8, as the printer's reply is decoded)
// up to a NUL byte, then the interface's answers.

#include "deviceid/DeviceID.h"
#include "support/FakeUsbInterface.h"
#include "support/FuzzEnvironment.h"

#include <QString>

#include <cstdint>
#include <cstring>

namespace {

const char *const kFields[] = {"MFG:", "MDL:", "CMD:", "CLS:", "DES:", "SERN:", "*LOC:", "MANUFACTURER:",
                               "MODEL:", "DESCRIPTION:", ";", ":", "", nullptr};
constexpr size_t kFieldCount = sizeof(kFields) / sizeof(kFields[0]);

QString field(uint8_t selector)
{
    const char *text = kFields[selector % kFieldCount];
    return text ? QString::fromLatin1(text) : QString();
}

// The decoded URI is percent-escaped: printable ASCII only, no spaces.
bool isEscapedUri(const QString &uri)
{
    for (QChar c : uri) {
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7F)
            return false;
    }
    return true;
}

void checkSubstring(const QString &text, const QString &prefix, const QString &terminator,
                    Qt::CaseSensitivity sensitivity, bool includeDelimiters)
{
    const QString part = substringFromPrefixWithOptions(text, prefix, terminator,
                                                                                    sensitivity, includeDelimiters);
    if (part.isNull())
        return;
    FUZZ_EXPECT(part.size() <= text.size(), "a field is never longer than its device ID");
    FUZZ_EXPECT(part.isEmpty() || text.contains(part), "a field is a piece of its device ID");
    if (includeDelimiters && !prefix.isEmpty())
        FUZZ_EXPECT(part.startsWith(prefix, sensitivity), "with delimiters the field starts with its prefix");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setUpFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t selector = data[0];
    const auto *textStart = reinterpret_cast<const char *>(data + 1);
    const size_t textBytes = size - 1;
    const void *nul = std::memchr(textStart, '\0', textBytes);
    const size_t textLength = nul ? static_cast<const char *>(nul) - textStart : textBytes;
    const QString deviceID = QString::fromUtf8(textStart, static_cast<qsizetype>(textLength));

    // The field reader, with delimiters of the family's device IDs and with pieces of the text itself.
    const QString prefix = field(selector);
    const QString terminator = field(selector >> 4);
    for (const auto sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        checkSubstring(deviceID, prefix, terminator, sensitivity, false);
        checkSubstring(deviceID, prefix, terminator, sensitivity, true);
    }
    const qsizetype cut = deviceID.isEmpty() ? 0 : selector % (deviceID.size() + 1);
    checkSubstring(deviceID, deviceID.mid(cut, 3), deviceID.mid(cut + 3, 1), Qt::CaseInsensitive, selector & 1);
    checkSubstring(deviceID, deviceID.mid(cut, 3), QStringLiteral(";"), Qt::CaseSensitive, selector & 2);
    const QString value = substringFromPrefix(deviceID, prefix, QStringLiteral(";"));
    FUZZ_EXPECT(!value.contains(QLatin1Char(';')), "a field's value ends before its terminator");

    // The decoder of the items, with every output and with each alone.
    QString uri;
    QString description;
    QString manufacturer;
    QString model;
    FUZZ_EXPECT(decodeDeviceIDCreate(deviceID, &uri, &description, &manufacturer, &model) == kIOReturnSuccess,
                "a device ID text always decodes");
    FUZZ_EXPECT(!uri.isNull() && !description.isNull() && !manufacturer.isNull() && !model.isNull(),
                "every item of a decoded device ID is a text");
    FUZZ_EXPECT(isEscapedUri(uri), "the device URI is escaped");
    QString alone;
    decodeDeviceIDCreate(deviceID, nullptr, nullptr, nullptr, &alone);
    FUZZ_EXPECT(alone == model, "an item decodes alike with and without the others");
    FUZZ_EXPECT(decodeDeviceIDCreate(QString(), &alone, nullptr, nullptr, nullptr) == kIOReturnBadArgument,
                "a null device ID is an argument error");

    // Serial-number completion over an interface that answers from the rest of the input.
    const size_t used = nul ? textLength + 2 : size;
    ByteScript script(data + used, size - used);
    FakeUsbInterface interface(script);
    QString completed = (selector & 0x80) ? QString::fromLatin1(kNullDeviceIDText) : deviceID;
    const QString before = completed;
    pseudoDeviceId(interface, &completed);
    FUZZ_EXPECT(!completed.isNull(), "a completed device ID stays a text");
    if (before != QLatin1String(kNullDeviceIDText))
        FUZZ_EXPECT(completed.startsWith(before), "completing a device ID keeps what the printer sent");
    decodeDeviceIDCreate(completed, &uri, &description, &manufacturer, &model);
    FUZZ_EXPECT(isEscapedUri(uri), "the completed device ID's URI is escaped");
    return 0;
}
