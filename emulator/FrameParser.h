#pragma once

// Strict reading of one bulk OUT transfer as one command frame of the family's protocol:
//   offset 0: ESC (0x1B), 1: 'P', 2..23: the command text left-aligned and padded with spaces,
//   24..31: the payload length as eight decimal digits, or eight spaces for no payload,
//   32..: exactly that many payload bytes.
// Every departure is reported as a violation; a frame is only acted upon when it has none.

#include <QByteArray>
#include <QString>

#include <optional>

enum class PayloadRule {
    None,       // no payload field: the length field holds spaces
    Fixed4,     // exactly 4 bytes
    Fixed8,     // exactly 8 bytes
    Variable,   // as long as the data given, possibly none
};

struct CommandInfo {
    const char *text;   // the command word and its parameter, e.g. "INFO  FVER"
    PayloadRule payload;
    bool query;         // the printer answers with a reply
};

// The command with this exact text, or nullptr.
const CommandInfo *findCommand(const QString &text);

enum class ViolationKind {
    EmptyTransfer,        // a bulk OUT transfer without bytes
    ShortFrame,           // fewer than the 32 bytes of a frame header
    BadEscape,            // byte 0 is not ESC
    BadPrefix,            // byte 1 is not 'P'
    BadCommandField,      // the command field holds bytes other than printable ASCII, or no text
    UnknownCommand,       // the command text is not one of the family's
    BadLengthField,       // the length field is neither eight digits nor eight spaces
    ZeroLengthDigits,     // a zero length written as "00000000" instead of spaces
    TruncatedPayload,     // fewer payload bytes than the length field announces
    TrailingBytes,        // more bytes than the length field announces
    UnexpectedPayload,    // a payload on a command that takes none
    WrongPayloadSize,     // a fixed-size payload of another size
    BadPayload,           // payload content the command does not accept
    UnreadReply,          // a command arrived while the reply to the previous query was still unread
    NotInThisMode,        // the command is not accepted in the current mode (normal / firmware update)
    NotIdle,              // an update command while the printer does not report idle
    BadFirmwareImage,     // the firmware image failed its check; the firmware stays as it was
    WhileRestarting,      // a frame arrived after the printer began to restart
    ForeignDevice,        // a frame sent to a printer of another vendor
    BadControlRequest,    // a printer-class control request with wrong addressing
    ReplyOverrun,         // a bulk IN read shorter than the reply part waiting to be sent
};

// A short stable name, e.g. "short-frame", for traces and messages.
const char *violationKindName(ViolationKind kind);

struct ParsedFrame {
    const CommandInfo *command = nullptr;  // set when the frame is valid
    QString commandText;                   // as far as it could be read (for traces), bounded
    QByteArray payload;                    // the bytes after the header
    std::optional<ViolationKind> violation;
    QString detail;                        // what exactly was wrong, for the violation list
};

ParsedFrame parseFrame(const QByteArray &transfer);

// The length of the whole frame (header and payload) that a transfer's header announces, when the
// transfer holds a header with ESC 'P' and an eight-digit length field; nullopt otherwise.
std::optional<qsizetype> declaredFrameLength(const QByteArray &transfer);

// Builds a well-formed frame; used by tests and tools that talk to an emulated printer.
QByteArray buildFrame(const QString &commandText, const QByteArray &payload = {});
