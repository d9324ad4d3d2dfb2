#pragma once

// The family's command vocabulary and the frames that carry it on the bulk OUT pipe.
//
// A frame is 32 header bytes and a payload field: ESC 'P', the command text left-aligned in a
// 22-byte space-filled field, then an 8-byte length field (the payload field's length as 8 decimal
// digits, or 8 spaces when there is no payload field), then the payload field itself. Building a
// frame is kept apart from writing it so the exact bytes can be checked without a printer.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

enum KvxCommandCode : int32_t {
    KvxCommandStatus = 0,
    KvxCommandFirmwareVersion = 1,
    KvxCommandSerialNumber = 2,
    KvxCommandMedia = 4,
    KvxCommandFreeBuffer = 7,
    KvxCommandMediaQuantity = 8,
    KvxCommandMultiCut = 11,
    KvxCommandOvercoat = 12,
    KvxCommandYellowPlane = 13,
    KvxCommandMagentaPlane = 14,
    KvxCommandCyanPlane = 15,
    KvxCommandCutter = 16,
    KvxCommandStart = 17,
    KvxCommandTableClear = 19,
    KvxCommandTableWriteUpdate = 20,
    KvxCommandTableReadVersion = 21,
    KvxCommandTableWriteVersion = 22,
    KvxCommandReadTableChecksum = 23,
    KvxCommandReadLifetimeCounter = 24,
    KvxCommandReadCounterA = 25,
    KvxCommandReadCounterB = 26,
    KvxCommandClearCounter = 27,
    KvxCommandReadCounterP = 28,
    KvxCommandSetCounterP = 29,
    KvxCommandReadMatteCounter = 30,
    KvxCommandReadCounterM = 31,
    KvxCommandFlashRewrite = 32,
    KvxCommandFlashProgram = 33,
    KvxCommandSetUSBISerial = 34,
    KvxCommandReadUSBISerial = 35,
};

namespace KvxFrame {
inline constexpr qsizetype kHeaderLength = 32;
inline constexpr qsizetype kCommandOffset = 2;
inline constexpr qsizetype kCommandFieldLength = 22;
inline constexpr qsizetype kLengthOffset = 24;
inline constexpr qsizetype kLengthFieldLength = 8;
// The length field holds 8 decimal digits; a longer payload field cannot be described.
inline constexpr qsizetype kMaxPayloadFieldLength = 99999999;
// The log's hex dump shows at most this many bytes of a frame.
inline constexpr qsizetype kLoggedFrameBytes = 40;
// A long frame goes to the printer in pieces, so its progress can be told: about 64 of them, each a
// whole number of 512-byte bulk packets (a short packet would end the transfer early for a printer
// that takes it as the end of the frame), between 4 KiB and 64 KiB.
inline constexpr qsizetype kPacketLength = 512;
inline constexpr qsizetype kMinimumPieceLength = 4 * 1024;
inline constexpr qsizetype kMaximumPieceLength = 64 * 1024;
qsizetype pieceLength(qsizetype frameLength);

// "Internal error L%d" numbers.
inline constexpr int kErrorNoCommandText = 414;
inline constexpr int kErrorLengthField = 422;
}  // namespace KvxFrame

// The command text of a code ("STATUS", "INFO  FVER", …), or a null QString for a code without one.
QString stringForCommandCode(int32_t code);

// The length of the payload field a frame of this code carries: the payload's own length for the
// image, table and flash codes, a fixed 8 or 4 bytes for the fixed-width codes, 0 for the others.
qsizetype payloadFieldLength(int32_t code, const QByteArray &payload);

struct KvxCommandFrame {
    QByteArray bytes;               // the whole frame; null when it could not be allocated
    QString commandText;            // null for a code without command text
    qsizetype payloadFieldLength = 0;
    std::optional<int> internalError;  // 414 or 422: the frame must not go to the printer
    bool payloadLengthMismatch = false;  // a fixed-width field got a payload of another length
};

// Builds the frame in one allocation. A fixed-width field given a payload of another length takes
// the payload's first bytes and zeros for the rest, so no byte is read past the payload and none
// of the field is left unset.
KvxCommandFrame buildCommandFrame(int32_t code, const QByteArray &payload);

// "sending printer command %@ with payload size %u" and the hex dump of the frame's first 40 bytes.
void logCommandFrame(const KvxCommandFrame &frame);

// Where a frame goes: the bulk OUT write (true on success) and the error report (errorWithString).
struct KvxCommandSink {
    std::function<bool(const QByteArray &frame)> write;
    std::function<void(const QString &message, int code)> reportError;
};

// sendPrinterCommand: builds, logs and writes one frame with one write. A frame without command
// text or with an unwritable length field is reported ("Internal error L414"/"L422") and not
// written; a failed write is reported as "Communication error". Nothing is returned: callers of a
// query go on to read the reply either way.
void sendCommandFrame(int32_t code, const QByteArray &payload, const KvxCommandSink &sink);
