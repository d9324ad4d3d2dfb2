// The standard USB descriptors and the printer-class GET_DEVICE_ID reply, read over an interface
// whose every control request is answered from the input: lengths that disagree with what came,
// odd sizes, short reads, failures in between. Whatever the device says, the texts handed back stay
// within what one descriptor or one reply can carry.
//
// Input: one byte choosing the string index and descriptor size, then the interface's answers.

#include "deviceid/DeviceID.h"
#include "support/FakeUsbInterface.h"
#include "support/FuzzEnvironment.h"

#include <QString>

#include <cstdint>
#include <cstring>

namespace {

// A string descriptor holds at most 126 UTF-16 units after its 2-byte header.
constexpr qsizetype kMaxDescriptorCharacters = 127;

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
    const uint8_t choice = data[0];
    ByteScript script(data + 1, size - 1);
    FakeUsbInterface interface(script);

    QString deviceID;
    const IOReturn read = readDeviceId(interface, &deviceID);
    // A second reply of fewer than two bytes is a success without a text; the caller then takes
    // the printer for one without a device ID, as it does on a failure.
    if (read != kIOReturnSuccess)
        FUZZ_EXPECT(deviceID.isNull(), "a failed GET_DEVICE_ID gives no text");
    if (!deviceID.isNull()) {
        FUZZ_EXPECT(deviceID.size() <= 0xFFFF, "a device ID never runs past what one reply can carry");
        FUZZ_EXPECT(!deviceID.contains(QChar(0)), "a device ID ends at its first NUL");
    } else {
        deviceID = QString::fromLatin1(kNullDeviceIDText);
    }
    {
        pseudoDeviceId(interface, &deviceID);
        QString uri;
        decodeDeviceIDCreate(deviceID, &uri, nullptr, nullptr, nullptr);
    }

    QString text;
    const uint8_t index = choice | 1;  // index 0 is the language list, not a string
    const IOReturn stringRead = usbInterfaceGetDescriptorStringCopy(interface, index, &text);
    FUZZ_EXPECT(text.size() <= kMaxDescriptorCharacters, "a string never runs past its descriptor");
    if (stringRead != kIOReturnSuccess)
        FUZZ_EXPECT(text.isNull(), "a failed string read gives no string");
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        FUZZ_EXPECT(!text[i].isSurrogate(), "a string holds no unpaired surrogate");
    }

    QString serial;
    usbInterfaceCreateSerialNumberString(interface, &serial);
    FUZZ_EXPECT(serial.isNull() || serial.size() <= kMaxDescriptorCharacters + 32,
                "a serial number is one descriptor or a pseudo serial number");

    uint8_t descriptor[64];
    std::memset(descriptor, 0xAA, sizeof descriptor);
    const uint16_t descriptorSize = static_cast<uint16_t>(1 + (choice >> 2) % 40);
    usbInterfaceGetDeviceDescriptor(interface, descriptor, descriptorSize);
    for (size_t i = descriptorSize; i < sizeof descriptor; ++i)
        FUZZ_EXPECT(descriptor[i] == 0xAA, "a descriptor read never writes past its buffer");

    uint8_t iManufacturer = 0;
    uint8_t iProduct = 0;
    uint8_t iSerialNumber = 0;
    usbInterfaceGetiDeviceIndices(interface, &iManufacturer, &iProduct, &iSerialNumber);
    return 0;
}
