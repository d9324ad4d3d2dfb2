/*
 * Fakes a USB printer interface for the device-ID tests. Identity getters return the public fields
 * unless their name is in failing. Control requests are answered from a map keyed by
 * (bmRequestType, bRequest, wValue, wIndex), where each key holds a queue of canned replies and
 * the last reply is reused. The set* helpers build descriptor bytes and replace earlier replies
 * for their key, while reply only appends. Every control request is recorded before it is
 * answered, so tests can inspect requests, identityCalls and languageAskedFor afterwards.
 */
#include "FakeUsbInterface.h"

#include "diagnostics/LogLine.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>

void FakeUsbInterface::reply(uint8_t bmRequestType, uint8_t bRequest, uint16_t wValue, uint16_t wIndex,
                             FakeReply answer)
{
    // Appends, so repeated calls for one key queue replies in call order.
    m_replies[Key{bmRequestType, bRequest, wValue, wIndex}].push_back(std::move(answer));
}

void FakeUsbInterface::setDeviceID(const QByteArray &text)
{
    // The big-endian length counts its own two bytes: a 10-byte text is sent as 0x00 0x0C followed
    // by the text.
    const auto length = static_cast<uint16_t>(text.size() + 2);
    QByteArray bytes;
    bytes.append(char(length >> 8)).append(char(length & 0xFF)).append(text);
    setDeviceIDReplies({FakeReply{kIOReturnSuccess, bytes, std::nullopt}});
}

void FakeUsbInterface::setDeviceIDReplies(std::vector<FakeReply> replies)
{
    // The key uses the fields as they are now, so set configuration, number and alternate first.
    // For example, configuration 1, interface 2 and alternate 1 give wValue 0 and wIndex 0x0201. A
    // configuration of 0 wraps to 0xFFFF.
    const uint16_t wValue = static_cast<uint16_t>(configuration - 1);
    const uint16_t wIndex = static_cast<uint16_t>((number << 8) | alternate);
    // Erased first, so a new set of replies replaces earlier ones instead of queuing behind them.
    m_replies.erase(Key{0xA1, 0, wValue, wIndex});
    for (FakeReply &answer : replies)
        reply(0xA1, 0, wValue, wIndex, std::move(answer));
}

void FakeUsbInterface::setDeviceDescriptor(uint8_t iManufacturer, uint8_t iProduct, uint8_t iSerialNumber)
{
    // An 18-byte device descriptor with every field zero except its length, its type (1) and the
    // three string indexes at bytes 14 to 16. It is answered to GET_DESCRIPTOR with wValue 0x0100.
    QByteArray descriptor(18, '\0');
    descriptor[0] = 18;
    descriptor[1] = 1;
    descriptor[14] = char(iManufacturer);
    descriptor[15] = char(iProduct);
    descriptor[16] = char(iSerialNumber);
    m_replies.erase(Key{0x80, 6, 0x0100, 0});
    reply(0x80, 6, 0x0100, 0, FakeReply{kIOReturnSuccess, descriptor, std::nullopt});
}

void FakeUsbInterface::setLanguages(const std::vector<uint16_t> &languages)
{
    QByteArray descriptor;
    // String descriptor 0: length 2 + 2n, type 3, then each language ID low byte first. For
    // example, {0x0409} gives 04 03 09 04.
    descriptor.append(char(2 + 2 * languages.size())).append(char(3));
    for (uint16_t language : languages)
        descriptor.append(char(language & 0xFF)).append(char(language >> 8));
    m_replies.erase(Key{0x80, 6, 0x0300, 0});
    reply(0x80, 6, 0x0300, 0, FakeReply{kIOReturnSuccess, descriptor, std::nullopt});
}

void FakeUsbInterface::setString(uint8_t index, uint16_t language, const QString &text)
{
    QByteArray descriptor;
    // Each QChar becomes two bytes, low byte first. For example, "Ab" gives 06 03 41 00 62 00.
    descriptor.append(char(2 + 2 * text.size())).append(char(3));
    for (QChar c : text)
        descriptor.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    setStringBytes(index, language, descriptor);
}

void FakeUsbInterface::setStringBytes(uint8_t index, uint16_t language, const QByteArray &descriptor)
{
    // String descriptors are keyed by 0x0300 | index in wValue and by the language ID in wIndex.
    m_replies.erase(Key{0x80, 6, uint16_t(0x0300 | index), language});
    reply(0x80, 6, uint16_t(0x0300 | index), language, FakeReply{kIOReturnSuccess, descriptor, std::nullopt});
}

void FakeUsbInterface::failEverything(IOReturn code)
{
    // Only these seven identity names fail. interfaceClass, interfaceSubClass, interfaceProtocol
    // and device still succeed.
    for (const char *name : {"configurationValue", "interfaceNumber", "alternateSetting", "deviceVendor",
                             "deviceProduct", "deviceReleaseNumber", "locationID"})
        failing[QLatin1String(name)] = code;
    m_failAllRequests = code;
}

std::optional<uint16_t> FakeUsbInterface::languageAskedFor(uint8_t index) const
{
    // Searches from the newest request, so the most recent string request for the index decides
    // the result. Its wIndex carries the language.
    for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
        if (it->bmRequestType == 0x80 && it->bRequest == 6 && it->wValue == (0x0300 | index))
            return it->wIndex;
    }
    return std::nullopt;
}

template <typename T>
IOReturn FakeUsbInterface::identity(const char *name, T value, T *out)
{
    // The name is recorded before the failure check, so failed calls appear in identityCalls too.
    identityCalls << QLatin1String(name);
    const auto failure = failing.find(QLatin1String(name));
    if (failure != failing.end())
        return failure->second;
    *out = value;
    return kIOReturnSuccess;
}

// Reports class 7, subclass 1 and protocol 2, the USB printer class with the bidirectional
// protocol.
IOReturn FakeUsbInterface::interfaceClass(uint8_t *out) { return identity<uint8_t>("interfaceClass", 7, out); }
IOReturn FakeUsbInterface::interfaceSubClass(uint8_t *out) { return identity<uint8_t>("interfaceSubClass", 1, out); }
IOReturn FakeUsbInterface::interfaceProtocol(uint8_t *out) { return identity<uint8_t>("interfaceProtocol", 2, out); }
IOReturn FakeUsbInterface::deviceVendor(uint16_t *out) { return identity("deviceVendor", vendor, out); }
IOReturn FakeUsbInterface::deviceProduct(uint16_t *out) { return identity("deviceProduct", product, out); }
IOReturn FakeUsbInterface::deviceReleaseNumber(uint16_t *out) { return identity("deviceReleaseNumber", release, out); }
IOReturn FakeUsbInterface::locationID(uint32_t *out) { return identity("locationID", location, out); }
IOReturn FakeUsbInterface::configurationValue(uint8_t *out) { return identity("configurationValue", configuration, out); }
IOReturn FakeUsbInterface::interfaceNumber(uint8_t *out) { return identity("interfaceNumber", number, out); }
IOReturn FakeUsbInterface::alternateSetting(uint8_t *out) { return identity("alternateSetting", alternate, out); }
// The device handle is always 1 unless "device" is added to failing.
IOReturn FakeUsbInterface::device(io_service_t *out) { return identity<io_service_t>("device", 1, out); }

IOReturn FakeUsbInterface::numEndpoints(uint8_t *out)
{
    *out = 0;
    return kIOReturnSuccess;
}

IOReturn FakeUsbInterface::pipeProperties(uint8_t, UsbPipeProperties *)
{
    return kIOReturnNotFound;
}

IOReturn FakeUsbInterface::controlRequest(uint8_t pipeRef, UsbDevRequest &request)
{
    // The request is recorded before any check, so rejected and failed requests are still in
    // requests.
    requests.push_back(request);
    // Cleared first, so every error return reports zero bytes transferred.
    request.wLenDone = 0;
    if (pipeRef != 0)
        return kIOReturnBadArgument;
    // The fail-all code takes precedence over any canned reply.
    if (m_failAllRequests)
        return *m_failAllRequests;
    auto found = m_replies.find(Key{request.bmRequestType, request.bRequest, request.wValue, request.wIndex});
    if (found == m_replies.end() || found->second.empty())
        return kIOUSBPipeStalled;
    // The reply is copied by value, because pop_front could otherwise invalidate it. A reply is
    // popped only while others follow it, so the last one answers every later request.
    const FakeReply answer = found->second.front();
    if (found->second.size() > 1)
        found->second.pop_front();
    if (answer.result != kIOReturnSuccess)
        return answer.result;
    // The copy is capped at wLength. For example, a 30-byte reply to wLength 8 copies 8 bytes, and
    // wLenDone is 8 unless reportedDone claims another count.
    const auto copied = std::min<qsizetype>(answer.bytes.size(), request.wLength);
    if (copied > 0)
        std::memcpy(request.pData, answer.bytes.constData(), size_t(copied));
    request.wLenDone = answer.reportedDone.value_or(uint32_t(copied));
    return kIOReturnSuccess;
}
