/*
 * Builds and sends the byte frames of the printer's commands. A table maps each command code to
 * its text, and two switches set the payload field's length: the payload's own size for some
 * codes, a fixed 8 or 4 bytes for others, none for the rest. buildCommandFrame lays out header and
 * field in one allocation and records problems in the frame instead of stopping. sendCommandFrame
 * then logs every frame it could allocate, refuses those with an internal error, and writes the
 * rest through the sink, reporting a failed write.
 */
#include "printers/protocol/KvxCommands.h"

#include "diagnostics/LogLine.h"
#include "diagnostics/Log.h"
#include "printers/protocol/KvxProtocolError.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

struct CommandText {
    int32_t code;
    const char *text;
};

// Command word (6 characters, some ending in spaces) and parameter word, joined without separator.
constexpr CommandText kCommandTexts[] = {
    {KvxCommandStatus, "STATUS"},
    {KvxCommandFirmwareVersion, "INFO  FVER"},
    {KvxCommandSerialNumber, "INFO  SERIAL_NUMBER"},
    {KvxCommandMedia, "INFO  MEDIA"},
    {KvxCommandFreeBuffer, "INFO  FREE_PBUFFER"},
    {KvxCommandMediaQuantity, "INFO  MQTY"},
    {KvxCommandMultiCut, "IMAGE MULTICUT"},
    {KvxCommandOvercoat, "CNTRL OVERCOAT"},
    {KvxCommandYellowPlane, "IMAGE YPLANE"},
    {KvxCommandMagentaPlane, "IMAGE MPLANE"},
    {KvxCommandCyanPlane, "IMAGE CPLANE"},
    {KvxCommandCutter, "CNTRL CUTTER"},
    {KvxCommandStart, "CNTRL START"},
    {KvxCommandTableClear, "TBL_CL"},
    {KvxCommandTableWriteUpdate, "TBL_WTCTRLD_UPDATE_CW"},
    {KvxCommandTableReadVersion, "TBL_RDVersion"},
    {KvxCommandTableWriteVersion, "TBL_WTVersion"},
    {KvxCommandReadTableChecksum, "MNT_RDCTRLD_CHKSUM"},
    {KvxCommandReadLifetimeCounter, "MNT_RDCOUNTER_LIFE"},
    {KvxCommandReadCounterA, "MNT_RDCOUNTER_A"},
    {KvxCommandReadCounterB, "MNT_RDCOUNTER_B"},
    {KvxCommandClearCounter, "MNT_WTCOUNTER_CLR"},
    {KvxCommandReadCounterP, "MNT_RDCOUNTER_P"},
    {KvxCommandSetCounterP, "MNT_WTCOUNTERP_SET"},
    {KvxCommandReadMatteCounter, "MNT_RDCOUNTER_MATTE"},
    {KvxCommandReadCounterM, "MNT_RDCOUNTER_M"},
    {KvxCommandFlashRewrite, "FW_UPDFLASH_REWRITE"},
    {KvxCommandFlashProgram, "FW_UPDFLASH_PROGRAM"},
    {KvxCommandSetUSBISerial, "MNT_WTUSB_ISERI_SET"},
    {KvxCommandReadUSBISerial, "MNT_RDUSB_ISERI_SET"},
};

// A linear search of the table. A code with no entry, such as 3, gives null, which
// buildCommandFrame turns into error 414 and stringForCommandCode into a null QString.
const char *commandTextFor(int32_t code)
{
    for (const CommandText &entry : kCommandTexts) {
        if (entry.code == code)
            return entry.text;
    }
    return nullptr;
}

// These codes take a field exactly as long as the payload they are given, whatever that length is.
bool hasVariableField(int32_t code)
{
    switch (code) {
    case KvxCommandYellowPlane:
    case KvxCommandMagentaPlane:
    case KvxCommandCyanPlane:
    case KvxCommandTableWriteUpdate:
    case KvxCommandTableWriteVersion:
    case KvxCommandFlashProgram:
        return true;
    default:
        return false;
    }
}

// A code in neither switch has no payload field, so any payload passed with it is dropped and the
// length field stays blank.
qsizetype fixedFieldLength(int32_t code)
{
    switch (code) {
    case KvxCommandMultiCut:
    case KvxCommandOvercoat:
    case KvxCommandCutter:
    case KvxCommandSetCounterP:
        return 8;
    case KvxCommandClearCounter:
    case KvxCommandSetUSBISerial:
        return 4;
    default:
        return 0;
    }
}

}  // namespace

qsizetype KvxFrame::pieceLength(qsizetype frameLength)
{
    // Sixty-four pieces, each rounded up to whole packets, then clamped. For a 10,485,760-byte
    // frame: 163,840 bytes per piece is exactly 320 packets, clamped down to 65,536. A
    // 100,000-byte frame gives 1,562, rounded up to 4 packets (2,048) and raised to 4,096. A frame
    // under 64 bytes gives 0 and also gets 4,096.
    const qsizetype packets = (frameLength / 64 + kPacketLength - 1) / kPacketLength;
    return std::clamp(packets * kPacketLength, kMinimumPieceLength, kMaximumPieceLength);
}

QString stringForCommandCode(int32_t code)
{
    const char *text = commandTextFor(code);
    return text ? QString::fromLatin1(text) : QString();
}

qsizetype payloadFieldLength(int32_t code, const QByteArray &payload)
{
    if (hasVariableField(code))
        return payload.size();
    return fixedFieldLength(code);
}

KvxCommandFrame buildCommandFrame(int32_t code, const QByteArray &payload)
{
    using namespace KvxFrame;
    KvxCommandFrame frame;
    // The field length is known before allocating, so the header and the field share one buffer.
    frame.payloadFieldLength = payloadFieldLength(code, payload);
    frame.commandText = stringForCommandCode(code);

    try {
        // Only the header is filled here; the payload field is written once below.
        frame.bytes = QByteArray(kHeaderLength + frame.payloadFieldLength, Qt::Uninitialized);
    } catch (const std::bad_alloc &) {
        // A null frame tells sendCommandFrame to send nothing; that case is neither logged nor
        // reported.
        frame.bytes = QByteArray();
        return frame;
    }
    char *bytes = frame.bytes.data();
    // Spaces make the padding of the command text and, when there is no field, the blank 8-byte
    // length field.
    std::memset(bytes, ' ', static_cast<size_t>(kHeaderLength));
    bytes[0] = 0x1B;
    bytes[1] = 0x50;

    // The text is copied without its NUL. The longest text in the table has 21 characters, so each
    // one fits the 22-byte field.
    if (const char *text = commandTextFor(code)) {
        std::memcpy(bytes + kCommandOffset, text, std::strlen(text));
    } else {
        // The frame is still finished, so that sendCommandFrame can log it before refusing it.
        frame.internalError = kErrorNoCommandText;
    }

    const qsizetype fieldLength = frame.payloadFieldLength;
    if (fieldLength != 0) {
        // For example, a field of 8 bytes gives "00000008". rightJustified pads but does not cut,
        // so a count of nine digits or more comes out longer than 8.
        const QByteArray digits = QByteArray::number(fieldLength).rightJustified(kLengthFieldLength, '0');
        if (digits.size() != kLengthFieldLength || fieldLength > kMaxPayloadFieldLength) {
            // Eight digits cannot describe this field; a truncated count would desynchronise the printer.
            frame.internalError = kErrorLengthField;
        } else {
            std::memcpy(bytes + kLengthOffset, digits.constData(), kLengthFieldLength);
        }
        char *field = bytes + kHeaderLength;
        // For the variable-length codes this copies the whole payload. A fixed-width field takes
        // at most its own width.
        const qsizetype copied = std::min(fieldLength, payload.size());
        // Through a view, the compiler sees that a non-empty payload never points at Qt's shared
        // empty buffer (its bounds check otherwise warns about a copy that cannot happen).
        const QByteArrayView source(payload);
        if (copied > 0 && source.data())
            std::memcpy(field, source.data(), static_cast<size_t>(copied));
        if (copied < fieldLength)
            std::memset(field + copied, 0, static_cast<size_t>(fieldLength - copied));
        // Only a fixed-width code can mismatch, because a variable field always equals the
        // payload's size.
        frame.payloadLengthMismatch = payload.size() != fieldLength;
    }
    return frame;
}

void logCommandFrame(const KvxCommandFrame &frame)
{
    logLine(LogLevel::Info, QStringLiteral("sending printer command ") + orNull(frame.commandText) + QStringLiteral(" with payload size ")
                                + QString::number(frame.payloadFieldLength));
    const qsizetype shown = std::min(frame.bytes.size(), KvxFrame::kLoggedFrameBytes);
    // The dump reads the frame in place; it is not copied for the log.
    Log::logData(QByteArray::fromRawData(frame.bytes.constData(), shown));
}

void sendCommandFrame(int32_t code, const QByteArray &payload, const KvxCommandSink &sink)
{
    KvxCommandFrame frame = buildCommandFrame(code, payload);
    if (frame.bytes.isNull())
        return;
    // The warning is only logged. The zero-filled frame is still sent.
    if (frame.payloadLengthMismatch) {
        logLine(LogLevel::Warn, QStringLiteral("payload of ") + QString::number(payload.size())
                                    + QStringLiteral(" bytes for the ") + QString::number(frame.payloadFieldLength)
                                    + QStringLiteral("-byte field of command ") + QString::number(code)
                                    + QStringLiteral("; the field is sent zero-filled"));
    }
    logCommandFrame(frame);
    // Logging comes before this check, so a refused frame still shows in the log.
    if (frame.internalError) {
        if (sink.reportError)
            sink.reportError(internalErrorMessage(*frame.internalError), 0);
        return;
    }
    // A sink without a write function counts as a failed write.
    const bool written = sink.write && sink.write(frame.bytes);
    frame.bytes = QByteArray();  // the frame lives only for the send
    // Every error is reported with code 0.
    if (!written && sink.reportError)
        sink.reportError(communicationErrorMessage(), 0);
}
