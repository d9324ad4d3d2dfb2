/*
 * Plays a USB printer interface whose answers all come from a ByteScript of fuzzer bytes. The
 * constructor reads one identity byte, and possibly more, that fix the identity values and whether
 * every identity call fails. Afterwards control requests and pipe reads and writes each take an
 * outcome byte and a length from the script through transfer. Bytes are consumed strictly in call
 * order, so one input replays the same way every time.
 */
#include "support/FakeUsbInterface.h"

#include <algorithm>
#include <cstring>

// Copies min(size, left()) bytes, advances the position by that many and returns the number
// copied, which is 0 once the script is used up.
size_t ByteScript::take(void *buffer, size_t size)
{
    const size_t n = std::min(size, left());
    if (n > 0)
        std::memcpy(buffer, m_data + m_position, n);
    m_position += n;
    return n;
}

FakeUsbInterface::FakeUsbInterface(ByteScript &script) : m_script(script)
{
    // The identity: a rare failure of every identity call, and the values the printer presents.
    const uint8_t identity = m_script.next();
    // 0xFF also has bits 0x01, 0x02 and 0x04 set, so a failing identity still reads all three
    // groups below.
    m_identityFails = identity == 0xFF;
    if (identity & 0x01)
        m_configuration = m_script.next();
    if (identity & 0x02) {
        m_interfaceNumber = m_script.next();
        m_alternateSetting = m_script.next();
    }
    if (identity & 0x04) {
        // next16 reads the high byte first, so these values are big-endian in the script.
        m_vendor = m_script.next16();
        m_product = m_script.next16();
        m_release = m_script.next16();
        m_location = (uint32_t(m_script.next16()) << 16) | m_script.next16();
    }
}

IOReturn FakeUsbInterface::pipeProperties(uint8_t pipeRef, UsbPipeProperties *out)
{
    if (!out || pipeRef < 1 || pipeRef > 2)
        return kIOReturnBadArgument;
    // Pipe 1 is bulk OUT and pipe 2 bulk IN, both with 512-byte packets; any other reference is an
    // argument error.
    out->direction = pipeRef == 1 ? kUsbOut : kUsbIn;
    out->number = pipeRef;
    out->transferType = kUsbBulk;
    out->maxPacketSize = 512;
    return kIOReturnSuccess;
}

IOReturn FakeUsbInterface::writePipe(uint8_t, const void *, uint32_t, uint32_t, uint32_t)
{
    uint32_t ignored = 0;
    // A write has no buffer, so it moves nothing, but it still uses up an outcome byte and its
    // length bytes.
    return transfer(nullptr, 0, &ignored);
}

IOReturn FakeUsbInterface::transfer(void *buffer, uint32_t size, uint32_t *reported)
{
    *reported = 0;
    if (m_script.atEnd())
        return kIOReturnTimeout;
    const uint8_t outcome = m_script.next();
    // Low nibble 0 to 3 ends the transfer with an error before any length is read; 4, 5 and 6 to
    // 15 go on to move bytes.
    switch (outcome & 0x0F) {
    case 0: return kIOReturnTimeout;
    case 1: return kIOUSBPipeStalled;
    case 2: return kIOReturnNoDevice;
    case 3: return kIOReturnAborted;
    default: break;
    }
    // The chunk: a short one (one length byte) or a long one (two), never past the buffer.
    const uint32_t wanted = (outcome & 0x80) ? m_script.next16() : m_script.next();
    // Example: bit 7 set with length bytes 01 00 asks for 256 bytes; a 64-byte buffer gets 64.
    const uint32_t moved = std::min(wanted, size);
    const size_t copied = buffer ? m_script.take(buffer, moved) : 0;
    // When the script runs out during the copy, the rest of the moved range is zero-filled so the
    // caller never sees stale bytes.
    if (buffer && copied < moved)
        std::memset(static_cast<char *>(buffer) + copied, 0, moved - copied);
    *reported = moved;
    // A backend that claims more than the buffer holds.
    if ((outcome & 0x0F) == 4)
        *reported = moved + m_script.next() + 1;
    // A transfer that delivered its bytes and then failed.
    if ((outcome & 0x0F) == 5)
        return kIOReturnUnderrun;
    return kIOReturnSuccess;
}

// The in-out *size is replaced by what transfer reports, which under outcome 4 can exceed the size
// passed in.
IOReturn FakeUsbInterface::readPipe(uint8_t, void *buf, uint32_t *size, uint32_t, uint32_t)
{
    if (!buf || !size)
        return kIOReturnBadArgument;
    uint32_t reported = 0;
    const IOReturn result = transfer(buf, *size, &reported);
    *size = reported;
    return result;
}

IOReturn FakeUsbInterface::controlRequest(uint8_t, UsbDevRequest &request)
{
    uint32_t reported = 0;
    // wLenDone takes the reported count, which may exceed wLength.
    const IOReturn result = transfer(request.pData, request.wLength, &reported);
    request.wLenDone = reported;
    return result;
}
