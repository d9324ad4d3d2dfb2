#pragma once

// What a printer's replies mean: the status table, and the rule of each information query that
// turns a reply into the value kept in the printer's device information. The rules are pure
// functions of the reply bytes; the printer object runs the queries and stores the values.

#include "printers/protocol/KvxCommands.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// The status text for a status code text: "FU00001" is "Firmware Update Mode", a null code text is
// "<NULL>", otherwise the code's leading integer selects the text ("Unknown Status" when unknown).
QString statusTextForCode(const QString &codeText);

// A status text as people see it: the translation of a text of the status table, any other text
// (a printer's own words, "<NULL>") as it is. What is stored, logged and written to JSON and metrics
// stays the English text.
QString displayStatusText(const QString &statusText);

// Whether a status code text says the printer is ready (Idle) for the update's commands: leading
// white space, an optional sign, then at least one decimal digit, and the number reads 0 ("00000").
// A text without digits ("BUSY", "NULL", the empty text) is not ready, although its status text
// reads "Idle".
bool isReadyStatusCode(const QString &codeText);

// The leading integer of a text as a 32-bit signed number: leading white space, an optional sign,
// then decimal digits; no digits give 0; values beyond the range saturate.
int32_t leadingInteger(const QString &text);

// Whether a code text carries a number of its own: leading white space, an optional sign, then at
// least one decimal digit. "NULL" (the placeholder of an unanswered query) and "BUSY" do not.
bool hasLeadingDigits(const QString &codeText);

// What a printer last told of its state, kept once as the code it sent and the English text of the
// status table, so that whoever classifies a status reads the code instead of turning the text back
// into one. A status never asked is the default value (null code text and text).
struct KvxPrinterStatus {
    QString codeText;         // as the printer sent it ("01200", "FU00001"); "NULL" when it did not
                              // answer; null when the answer was no text or nothing was asked yet
    int32_t code = 0;         // the code's leading integer (0 for a text without digits)
    bool fromDigits = false;  // the code text carried a number of its own (hasLeadingDigits)
    QString text;             // statusTextForCode(codeText): what is stored, logged and shown

    // The status for a code text as the status query received it (a null text: bytes that are no text).
    static KvxPrinterStatus forCodeText(const QString &codeText);

    bool wasRead() const { return !text.isNull(); }
    bool isUpdateMode() const;
    // The number of the status table the status stands for: none in firmware-update mode, for a code
    // the table does not hold, and before anything was read. The placeholder "NULL" stands for 0, as
    // its text ("Idle") says.
    std::optional<int32_t> tableCode() const;

    bool operator==(const KvxPrinterStatus &other) const = default;
};

// The reply read as NUL-terminated UTF-8 text. No value for a failed read (null or empty reply)
// and for bytes that are not valid UTF-8.
std::optional<QString> replyText(const QByteArray &reply);
// Whether the reader returned a reply at all (a null or empty reply is no reply).
bool hasReply(const QByteArray &reply);

enum class KvxQuery {
    PrinterStatus,         // queryPrinterStatus
    FirmwareVersion,       // queryFirmwareVersion
    SerialNumber,          // queryPrinterSerialNumber
    ColorTableVersion,     // queryColorTableVersion
    ColorTableChecksum,    // queryColorTableChecksum
    LifetimeCounter,       // queryLifetimeCounter
    USBISerial,            // queryUsbISerial
};

struct KvxQueryInfo {
    KvxQuery query;
    const char *operation;    // the printer object's operation name
    KvxCommandCode code;      // the command sent, without payload
    const char *key;          // device-information key of the value
    const char *logPrefix;    // the INFO line written after the store ("" for none)
};

const KvxQueryInfo &queryInfo(KvxQuery query);

// The seven queries in the order the probe sends them.
inline constexpr KvxQuery kProbeQueries[] = {
    KvxQuery::PrinterStatus,      KvxQuery::FirmwareVersion,    KvxQuery::LifetimeCounter,
    KvxQuery::ColorTableVersion,  KvxQuery::ColorTableChecksum, KvxQuery::SerialNumber,
    KvxQuery::USBISerial,
};

// The value a query stores for its reply (a null QByteArray when the read failed), or no value when
// the dictionary must keep what it has. Writes the lines the query writes on the command queue
// ("printer status code: %@", "printerSerialNumber: %@").
std::optional<QString> queryValueForReply(KvxQuery query, const QByteArray &reply);

// The INFO line written on the main thread after the value is stored, or a null QString for none.
QString queryStoredLogLine(KvxQuery query, const QString &value);

// usbISerial read from the stored flag text: true when it is a decimal number other than 0.
bool usbISerialFromFlagText(const QString &flagText);
