/*
 * Checks one bulk OUT transfer against the fixed 32-byte header layout, in a fixed order that
 * stops at the first departure. The order is ESC and 'P', a printable command field naming an
 * entry of the command table, then a length field of eight digits or eight spaces. The payload
 * size must match that field and the command's payload rule. A refused frame keeps the readable
 * command text and payload for traces but has no command. declaredFrameLength serves the assembler
 * with the same header checks, and buildFrame writes frames that these checks accept.
 */
#include "emulator/FrameParser.h"

#include <array>

namespace {

constexpr int kHeaderSize = 32;
constexpr int kCommandOffset = 2;
// The command field spans offsets 2 through 23, just before the length field at 24.
constexpr int kCommandFieldSize = 22;
constexpr int kLengthOffset = 24;
constexpr int kLengthFieldSize = 8;

// findCommand hands out pointers into this table, which has static storage, so they stay valid for
// the program's life. The boolean marks commands the printer answers with a reply.
constexpr std::array<CommandInfo, 30> kCommands{{
    {"STATUS", PayloadRule::None, true},
    {"INFO  FVER", PayloadRule::None, true},
    {"INFO  SERIAL_NUMBER", PayloadRule::None, true},
    {"INFO  MEDIA", PayloadRule::None, true},
    {"INFO  FREE_PBUFFER", PayloadRule::None, true},
    {"INFO  MQTY", PayloadRule::None, true},
    {"IMAGE MULTICUT", PayloadRule::Fixed8, false},
    {"CNTRL OVERCOAT", PayloadRule::Fixed8, false},
    {"IMAGE YPLANE", PayloadRule::Variable, false},
    {"IMAGE MPLANE", PayloadRule::Variable, false},
    {"IMAGE CPLANE", PayloadRule::Variable, false},
    {"CNTRL CUTTER", PayloadRule::Fixed8, false},
    {"CNTRL START", PayloadRule::None, false},
    {"TBL_CL", PayloadRule::None, false},
    {"TBL_WTCTRLD_UPDATE_CW", PayloadRule::Variable, false},
    {"TBL_RDVersion", PayloadRule::None, true},
    {"TBL_WTVersion", PayloadRule::Variable, false},
    {"MNT_RDCTRLD_CHKSUM", PayloadRule::None, true},
    {"MNT_RDCOUNTER_LIFE", PayloadRule::None, true},
    {"MNT_RDCOUNTER_A", PayloadRule::None, true},
    {"MNT_RDCOUNTER_B", PayloadRule::None, true},
    {"MNT_WTCOUNTER_CLR", PayloadRule::Fixed4, false},
    {"MNT_RDCOUNTER_P", PayloadRule::None, true},
    {"MNT_WTCOUNTERP_SET", PayloadRule::Fixed8, false},
    {"MNT_RDCOUNTER_MATTE", PayloadRule::None, true},
    {"MNT_RDCOUNTER_M", PayloadRule::None, true},
    {"FW_UPDFLASH_REWRITE", PayloadRule::None, false},
    {"FW_UPDFLASH_PROGRAM", PayloadRule::Variable, false},
    {"MNT_WTUSB_ISERI_SET", PayloadRule::Fixed4, false},
    {"MNT_RDUSB_ISERI_SET", PayloadRule::None, true},
}};

ParsedFrame violation(ParsedFrame frame, ViolationKind kind, const QString &detail)
{
    frame.violation = kind;
    frame.detail = detail;
    // A refused frame never carries a command, even if one was found before the failing check.
    frame.command = nullptr;
    return frame;
}

// The command field as text for traces: trailing spaces dropped, anything unprintable shown as '?'.
QString readableCommand(const QByteArray &field)
{
    QString text;
    for (char c : field) {
        const auto byte = static_cast<unsigned char>(c);
        // Keeps the trace text one character per byte and printable whatever the transfer holds.
        text += (byte >= 0x20 && byte <= 0x7E) ? QChar(byte) : QChar(u'?');
    }
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

QString hexByte(unsigned char byte)
{
    // Two hex digits, zero-filled and lowercase: byte 10 gives "0x0a".
    return QStringLiteral("0x%1").arg(byte, 2, 16, QLatin1Char('0'));
}

} // namespace

const CommandInfo *findCommand(const QString &text)
{
    // Linear search for an exact, case-sensitive match, with inner spaces significant.
    for (const auto &command : kCommands) {
        if (text == QLatin1String(command.text))
            return &command;
    }
    return nullptr;
}

const char *violationKindName(ViolationKind kind)
{
    switch (kind) {
    case ViolationKind::EmptyTransfer: return "empty-transfer";
    case ViolationKind::ShortFrame: return "short-frame";
    case ViolationKind::BadEscape: return "bad-escape";
    case ViolationKind::BadPrefix: return "bad-prefix";
    case ViolationKind::BadCommandField: return "bad-command-field";
    case ViolationKind::UnknownCommand: return "unknown-command";
    case ViolationKind::BadLengthField: return "bad-length-field";
    case ViolationKind::ZeroLengthDigits: return "zero-length-digits";
    case ViolationKind::TruncatedPayload: return "truncated-payload";
    case ViolationKind::TrailingBytes: return "trailing-bytes";
    case ViolationKind::UnexpectedPayload: return "unexpected-payload";
    case ViolationKind::WrongPayloadSize: return "wrong-payload-size";
    case ViolationKind::BadPayload: return "bad-payload";
    case ViolationKind::UnreadReply: return "unread-reply";
    case ViolationKind::NotInThisMode: return "not-in-this-mode";
    case ViolationKind::NotIdle: return "not-idle";
    case ViolationKind::BadFirmwareImage: return "bad-firmware-image";
    case ViolationKind::WhileRestarting: return "while-restarting";
    case ViolationKind::ForeignDevice: return "foreign-device";
    case ViolationKind::BadControlRequest: return "bad-control-request";
    case ViolationKind::ReplyOverrun: return "reply-overrun";
    }
    // Reached only for a value outside the enumerators, since every enumerator returns above.
    return "unknown";
}

ParsedFrame parseFrame(const QByteArray &transfer)
{
    ParsedFrame frame;
    if (transfer.isEmpty())
        return violation(frame, ViolationKind::EmptyTransfer, QStringLiteral("a bulk OUT transfer of 0 bytes"));
    // The command text and payload are filled in before any check, so even a refused frame is
    // traced with whatever could be read.
    if (transfer.size() > kCommandOffset)
        frame.commandText = readableCommand(transfer.mid(kCommandOffset, kCommandFieldSize));
    if (transfer.size() > kHeaderSize)
        frame.payload = transfer.mid(kHeaderSize);
    // A header shorter than 32 bytes is refused before any field is read at a fixed offset. From
    // here on the command field always has its full 22 bytes.
    if (transfer.size() < kHeaderSize) {
        return violation(frame, ViolationKind::ShortFrame,
                         QStringLiteral("%1 bytes, fewer than the %2 of a frame header").arg(transfer.size()).arg(kHeaderSize));
    }
    const auto escape = static_cast<unsigned char>(transfer.at(0));
    if (escape != 0x1B)
        return violation(frame, ViolationKind::BadEscape, QStringLiteral("byte 0 is %1, not ESC").arg(hexByte(escape)));
    const auto prefix = static_cast<unsigned char>(transfer.at(1));
    if (prefix != 'P')
        return violation(frame, ViolationKind::BadPrefix, QStringLiteral("byte 1 is %1, not 'P'").arg(hexByte(prefix)));

    const QByteArray commandField = transfer.mid(kCommandOffset, kCommandFieldSize);
    for (int i = 0; i < commandField.size(); ++i) {
        const auto byte = static_cast<unsigned char>(commandField.at(i));
        // Any byte outside printable ASCII is refused, including a NUL used as padding.
        if (byte < 0x20 || byte > 0x7E) {
            return violation(frame, ViolationKind::BadCommandField,
                             QStringLiteral("byte %1 of the command field is %2").arg(kCommandOffset + i).arg(hexByte(byte)));
        }
    }
    // The text is what stands before the padding; "INFO  FVER" keeps its inner spaces.
    QByteArray commandText = commandField;
    // Only trailing spaces are padding; a field of 22 spaces leaves nothing and is refused below.
    while (commandText.endsWith(' '))
        commandText.chop(1);
    if (commandText.isEmpty())
        return violation(frame, ViolationKind::BadCommandField, QStringLiteral("the command field holds only spaces"));
    const CommandInfo *command = findCommand(QString::fromLatin1(commandText));
    if (!command) {
        // Once every byte is printable, frame.commandText equals the trimmed field, so the message
        // shows exactly the looked-up text.
        return violation(frame, ViolationKind::UnknownCommand,
                         QStringLiteral("unknown command \"%1\"").arg(frame.commandText));
    }

    const QByteArray lengthField = transfer.mid(kLengthOffset, kLengthFieldSize);
    qsizetype length = 0;
    // Eight spaces mean no payload and leave length at 0. Anything else must be all digits, so a
    // right-aligned "     100" is refused.
    if (lengthField != QByteArray(kLengthFieldSize, ' ')) {
        for (char c : lengthField) {
            if (c < '0' || c > '9') {
                return violation(frame, ViolationKind::BadLengthField,
                                 QStringLiteral("length field \"%1\" is neither eight digits nor eight spaces")
                                     .arg(readableCommand(lengthField)));
            }
        }
        // Eight digits give at most 99999999, well within qsizetype.
        length = lengthField.toLongLong();
        // A zero payload must be written as spaces; "00000000" is its own violation.
        if (length == 0)
            return violation(frame, ViolationKind::ZeroLengthDigits, QStringLiteral("no payload, but the length field reads 00000000"));
    }
    const qsizetype actual = transfer.size() - kHeaderSize;
    // Too few and too many payload bytes are told apart because the assembler lets extra bytes
    // ride with the frame.
    if (actual < length) {
        return violation(frame, ViolationKind::TruncatedPayload,
                         QStringLiteral("%1 payload bytes announced, %2 received").arg(length).arg(actual));
    }
    if (actual > length) {
        return violation(frame, ViolationKind::TrailingBytes,
                         QStringLiteral("%1 payload bytes announced, %2 received").arg(length).arg(actual));
    }

    // A Variable command accepts any announced length, including none written as spaces.
    switch (command->payload) {
    case PayloadRule::None:
        if (length != 0) {
            return violation(frame, ViolationKind::UnexpectedPayload,
                             QStringLiteral("%1 takes no payload, %2 bytes sent").arg(frame.commandText).arg(length));
        }
        break;
    case PayloadRule::Fixed4:
    case PayloadRule::Fixed8: {
        const int expected = command->payload == PayloadRule::Fixed4 ? 4 : 8;
        if (length != expected) {
            return violation(frame, ViolationKind::WrongPayloadSize,
                             QStringLiteral("%1 takes %2 payload bytes, %3 sent").arg(frame.commandText).arg(expected).arg(length));
        }
        break;
    }
    case PayloadRule::Variable:
        break;
    }
    // The command is set only here, after every check has passed.
    frame.command = command;
    return frame;
}

std::optional<qsizetype> declaredFrameLength(const QByteArray &transfer)
{
    // These are the same ESC 'P' and minimum-size checks as parseFrame, done without judging the
    // command.
    if (transfer.size() < kHeaderSize || static_cast<unsigned char>(transfer.at(0)) != 0x1B || transfer.at(1) != 'P')
        return std::nullopt;
    qsizetype length = 0;
    // Any non-digit, including the spaces of a payload-free frame, ends with nullopt.
    for (char c : transfer.mid(kLengthOffset, kLengthFieldSize)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        length = length * 10 + (c - '0');
    }
    // For example, "00000100" gives 32 + 100 = 132 bytes.
    return kHeaderSize + length;
}

QByteArray buildFrame(const QString &commandText, const QByteArray &payload)
{
    // Starting from spaces leaves both the command padding and an empty length field in place.
    QByteArray frame(kHeaderSize, ' ');
    frame[0] = 0x1B;
    frame[1] = 'P';
    // Text longer than 22 Latin-1 bytes is cut to fit the field.
    const QByteArray text = commandText.toLatin1().left(kCommandFieldSize);
    frame.replace(kCommandOffset, text.size(), text);
    if (!payload.isEmpty()) {
        // rightJustified pads but does not cut, so right() keeps the last eight digits. A
        // 1024-byte payload is written as "00001024".
        const QByteArray length = QByteArray::number(payload.size()).rightJustified(kLengthFieldSize, '0');
        frame.replace(kLengthOffset, kLengthFieldSize, length.right(kLengthFieldSize));
        frame.append(payload);
    }
    return frame;
}
