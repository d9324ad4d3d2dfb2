#pragma once

// A USB printer interface answering control requests from canned bytes, for the device
// identification tests. Identity calls and requests fail on demand; every control request is recorded.

#include "platform/usb/UsbBus.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

struct FakeReply {
    IOReturn result = kIOReturnSuccess;
    QByteArray bytes;                     // what the device sends (cut to wLength)
    std::optional<uint32_t> reportedDone; // a backend claiming another byte count than it copied
};

class FakeUsbInterface : public UsbInterface {
public:
    // Identity of the interface and its device.
    uint8_t configuration = 1;
    uint8_t number = 0;
    uint8_t alternate = 0;
    uint16_t vendor = 0x1234;
    uint16_t product = 0x0005;
    uint16_t release = 0x0100;
    uint32_t location = 0x14200000;

    // Identity calls that fail, by name ("configurationValue", "interfaceNumber", "alternateSetting",
    // "deviceVendor", "deviceProduct", "deviceReleaseNumber", "locationID").
    std::map<QString, IOReturn> failing;
    // Identity calls made, in order.
    QStringList identityCalls;

    // Every control request made, as it was sent.
    std::vector<UsbDevRequest> requests;

    // Replies per request (bmRequestType, bRequest, wValue, wIndex). Replies are used in order; the
    // last one stays. A request without a reply stalls.
    void reply(uint8_t bmRequestType, uint8_t bRequest, uint16_t wValue, uint16_t wIndex, FakeReply answer);
    void clearReplies() { m_replies.clear(); }

    // Shorthands for the printer's descriptors.
    void setDeviceID(const QByteArray &text);  // GET_DEVICE_ID reply: big-endian length + text
    void setDeviceIDReplies(std::vector<FakeReply> replies);
    void setDeviceDescriptor(uint8_t iManufacturer, uint8_t iProduct, uint8_t iSerialNumber);
    void setLanguages(const std::vector<uint16_t> &languages);
    void setString(uint8_t index, uint16_t language, const QString &text);
    void setStringBytes(uint8_t index, uint16_t language, const QByteArray &descriptor);

    // A device where every identity call and every control request fails with the code.
    void failEverything(IOReturn code);

    // The language of the last string request for this index (none when not asked).
    std::optional<uint16_t> languageAskedFor(uint8_t index) const;

    IOReturn interfaceClass(uint8_t *out) override;
    IOReturn interfaceSubClass(uint8_t *out) override;
    IOReturn interfaceProtocol(uint8_t *out) override;
    IOReturn deviceVendor(uint16_t *out) override;
    IOReturn deviceProduct(uint16_t *out) override;
    IOReturn deviceReleaseNumber(uint16_t *out) override;
    IOReturn locationID(uint32_t *out) override;
    IOReturn configurationValue(uint8_t *out) override;
    IOReturn interfaceNumber(uint8_t *out) override;
    IOReturn alternateSetting(uint8_t *out) override;
    IOReturn device(io_service_t *out) override;
    IOReturn openSeize() override { return kIOReturnError; }
    IOReturn close() override { return kIOReturnError; }
    IOReturn numEndpoints(uint8_t *out) override;
    IOReturn pipeProperties(uint8_t pipeRef, UsbPipeProperties *out) override;
    IOReturn writePipe(uint8_t, const void *, uint32_t, uint32_t, uint32_t) override { return kIOReturnError; }
    IOReturn readPipe(uint8_t, void *, uint32_t *, uint32_t, uint32_t) override { return kIOReturnError; }
    IOReturn controlRequest(uint8_t pipeRef, UsbDevRequest &request) override;

private:
    template <typename T>
    IOReturn identity(const char *name, T value, T *out);

    using Key = std::tuple<uint8_t, uint8_t, uint16_t, uint16_t>;
    std::map<Key, std::deque<FakeReply>> m_replies;
    std::optional<IOReturn> m_failAllRequests;
};

