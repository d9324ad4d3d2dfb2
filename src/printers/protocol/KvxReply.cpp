#include "printers/protocol/KvxReply.h"

#include "platform/usb/IOReturnNames.h"
#include "diagnostics/LogLine.h"
#include "printers/protocol/KvxProtocolError.h"

#include <algorithm>
#include <cstring>

namespace {

bool isCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void logRead(uint32_t bytes, const QString &description)
{
    logLine(LogLevel::Info, QStringLiteral("reading backchannel for ") + QString::number(bytes)
                                + QStringLiteral(" bytes on ") + description);
}

void logBadRead(IOReturn status, const QString &description)
{
    logLine(LogLevel::Info, QStringLiteral("bad read (") + QString::fromLatin1(strForIOReturn(status))
                                + QStringLiteral(") on backchannel of ") + description);
}

// One read into the buffer's start; returns the bytes received, clamped to what was asked for.
IOReturn readInto(const KvxReplySource &source, QByteArray &buffer, uint32_t wanted, uint32_t *received)
{
    uint32_t size = wanted;
    const IOReturn status = source.read ? source.read(buffer.data(), &size) : kIOReturnNotResponding;
    if (source.setReadStatus)
        source.setReadStatus(status);
    *received = std::min(size, wanted);
    return status;
}

}  // namespace

int64_t parseReplyHeader(const char *bytes, qsizetype length)
{
    qsizetype i = 0;
    while (i < length && isCSpace(bytes[i]))
        ++i;
    bool negative = false;
    if (i < length && (bytes[i] == '+' || bytes[i] == '-')) {
        negative = bytes[i] == '-';
        ++i;
    }
    int64_t value = 0;
    // At most 8 header bytes are parsed, so the value cannot overflow.
    for (; i < length && bytes[i] >= '0' && bytes[i] <= '9'; ++i)
        value = value * 10 + (bytes[i] - '0');
    return negative ? -value : value;
}

QByteArray readPrinterReply(const KvxReplySource &source)
{
    using namespace KvxReplyFormat;
    QByteArray buffer(kInitialBufferLength, '\0');

    uint32_t received = 0;
    IOReturn status = readInto(source, buffer, kHeaderLength, &received);
    if (source.logReads)
        logRead(received, source.description);
    if (status != kIOReturnSuccess) {
        if (source.logReads)
            logBadRead(status, source.description);
        return QByteArray();
    }

    // Fewer than 8 header bytes leave zeros behind them, where parsing stops.
    buffer[kHeaderLength] = '\0';
    // A negative header turns into a huge unsigned length and is refused with the oversized ones.
    const uint32_t length = static_cast<uint32_t>(parseReplyHeader(buffer.constData(), kHeaderLength));
    if (length > kMaxBodyLength) {
        if (source.reportError)
            source.reportError(internalErrorMessage(kErrorHeaderTooLarge), 0);
        return QByteArray();
    }
    if (buffer.size() < static_cast<qsizetype>(length) + 1)
        buffer.resize(static_cast<qsizetype>(length) + 1, '\0');

    status = readInto(source, buffer, length, &received);
    if (status != kIOReturnSuccess) {
        if (source.logReads)
            logBadRead(status, source.description);
        return QByteArray();
    }

    buffer[received] = '\0';
    const char *body = buffer.constData();
    const void *carriageReturn = std::memchr(body, '\r', received);
    if (!carriageReturn && received < length) {
        // The text was cut off on its way: what arrived is not the printer's value and must not
        // replace what is known.
        if (source.logReads) {
            logLine(LogLevel::Info, QStringLiteral("short reply (") + QString::number(received) + QStringLiteral(" of ")
                                        + QString::number(length) + QStringLiteral(" bytes) on backchannel of ")
                                        + source.description);
        }
        return QByteArray();
    }
    if (carriageReturn) {
        const qsizetype at = static_cast<const char *>(carriageReturn) - body;
        buffer.truncate(at + 1);
        buffer[at] = '\0';
    }
    return buffer;
}
