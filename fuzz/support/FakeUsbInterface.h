#pragma once

// A printer interface whose every answer comes from the fuzzer's bytes: control requests and bulk
// IN reads each take their outcome (success, time-out, stall, the device gone) and their length from
// the script, so replies arrive short, long, odd-sized, split into chunks or not at all. Like a real
// backend it never writes past the caller's buffer, but it may report more bytes done than were
// asked for, as a misbehaving backend could. Once the script is used up every request times out.

#include "platform/usb/UsbBus.h"

#include <cstddef>
#include <cstdint>

class ByteScript {
public:
    ByteScript(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    bool atEnd() const { return m_position >= m_size; }
    uint8_t next() { return atEnd() ? 0 : m_data[m_position++]; }
    uint16_t next16()
    {
        const uint16_t high = next();
        return static_cast<uint16_t>((high << 8) | next());
    }
    // Copies up to size bytes into buffer; returns how many were left to copy.
    size_t take(void *buffer, size_t size);
    size_t left() const { return atEnd() ? 0 : m_size - m_position; }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_position = 0;
};

class FakeUsbInterface : public UsbInterface {
public:
    explicit FakeUsbInterface(ByteScript &script);

    IOReturn interfaceClass(uint8_t *out) override { return answer(out, uint8_t(7)); }
    IOReturn interfaceSubClass(uint8_t *out) override { return answer(out, uint8_t(1)); }
    IOReturn interfaceProtocol(uint8_t *out) override { return answer(out, uint8_t(2)); }
    IOReturn deviceVendor(uint16_t *out) override { return answer(out, m_vendor); }
    IOReturn deviceProduct(uint16_t *out) override { return answer(out, m_product); }
    IOReturn deviceReleaseNumber(uint16_t *out) override { return answer(out, m_release); }
    IOReturn locationID(uint32_t *out) override { return answer(out, m_location); }
    IOReturn configurationValue(uint8_t *out) override { return answer(out, m_configuration); }
    IOReturn interfaceNumber(uint8_t *out) override { return answer(out, m_interfaceNumber); }
    IOReturn alternateSetting(uint8_t *out) override { return answer(out, m_alternateSetting); }
    IOReturn device(io_service_t *out) override { return answer(out, io_service_t(1)); }
    IOReturn openSeize() override { return kIOReturnSuccess; }
    IOReturn close() override { return kIOReturnSuccess; }
    IOReturn numEndpoints(uint8_t *out) override { return answer(out, uint8_t(2)); }
    IOReturn pipeProperties(uint8_t pipeRef, UsbPipeProperties *out) override;
    IOReturn writePipe(uint8_t pipeRef, const void *buf, uint32_t size, uint32_t noDataTimeout,
                       uint32_t completionTimeout) override;
    IOReturn readPipe(uint8_t pipeRef, void *buf, uint32_t *size, uint32_t noDataTimeout,
                      uint32_t completionTimeout) override;
    IOReturn controlRequest(uint8_t pipeRef, UsbDevRequest &request) override;

private:
    template <typename T>
    IOReturn answer(T *out, T value)
    {
        if (!out)
            return kIOReturnBadArgument;
        *out = value;
        return m_identityFails ? kIOReturnNoDevice : kIOReturnSuccess;
    }
    // The outcome of one transfer, and how many bytes it moves into a buffer of the given size;
    // *reported is what the transfer claims to have moved.
    IOReturn transfer(void *buffer, uint32_t size, uint32_t *reported);

    ByteScript &m_script;
    bool m_identityFails = false;
    uint16_t m_vendor = 0x4B58;
    uint16_t m_product = 0x0010;
    uint16_t m_release = 0x0100;
    uint32_t m_location = 0x14100000;
    uint8_t m_configuration = 1;
    uint8_t m_interfaceNumber = 0;
    uint8_t m_alternateSetting = 0;
};
