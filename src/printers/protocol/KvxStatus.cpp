/*
 * Turns printer replies into the texts and values the program keeps. A status code arrives as
 * text: leadingInteger reads its number by strtol-like rules, statusTextForCode picks the English
 * text from kStatusTable, and displayStatusText translates only texts that came from that table.
 * replyText cuts the reply bytes at their first NUL and accepts them only as valid UTF-8.
 * queryValueForReply then applies each query's own rule to that text, and queryInfo and
 * queryStoredLogLine read each query's command, key and log prefix from kQueries. Nothing here
 * holds state beyond the constant tables.
 */
#include "printers/protocol/KvxStatus.h"

#include "diagnostics/LogLine.h"
#include "printers/protocol/Utf8Validation.h"

#include <QCoreApplication>

#include <cstring>
#include <limits>

namespace {

// One row of the status table: a printer code and its English text, the same pointer that is later
// handed to translate.
struct StatusEntry {
    int32_t code;
    const char *text;
};

// The texts are stored, logged and written to JSON and metrics in English; people see them through
// displayStatusText, which translates them in the context "KvxStatus".
constexpr StatusEntry kStatusTable[] = {
    {0, QT_TRANSLATE_NOOP("KvxStatus", "Idle")},
    {1, QT_TRANSLATE_NOOP("KvxStatus", "Printing")},
    {500, QT_TRANSLATE_NOOP("KvxStatus", "Head cool down cycle")},
    {510, QT_TRANSLATE_NOOP("KvxStatus", "Motor cool down cycle")},
    {1000, QT_TRANSLATE_NOOP("KvxStatus", "Cover Open")},
    {1010, QT_TRANSLATE_NOOP("KvxStatus", "Scrap Box Missing")},
    {1100, QT_TRANSLATE_NOOP("KvxStatus", "Paper End")},
    {1200, QT_TRANSLATE_NOOP("KvxStatus", "Ribbon End")},
    {1300, QT_TRANSLATE_NOOP("KvxStatus", "Paper Jam")},
    {1400, QT_TRANSLATE_NOOP("KvxStatus", "Ribbon Error")},
    {1500, QT_TRANSLATE_NOOP("KvxStatus", "Wrong Paper")},
    {1600, QT_TRANSLATE_NOOP("KvxStatus", "Bad Data")},
    {2000, QT_TRANSLATE_NOOP("KvxStatus", "Head Voltage Error")},
    {2100, QT_TRANSLATE_NOOP("KvxStatus", "Head Position Error")},
    {2200, QT_TRANSLATE_NOOP("KvxStatus", "Power supply Error")},
    {2300, QT_TRANSLATE_NOOP("KvxStatus", "Cutter Error")},
    {2400, QT_TRANSLATE_NOOP("KvxStatus", "Pinch Roller Error")},
    {2500, QT_TRANSLATE_NOOP("KvxStatus", "Head Temp High Error")},
    {2600, QT_TRANSLATE_NOOP("KvxStatus", "Media Temp Error")},
    {2610, QT_TRANSLATE_NOOP("KvxStatus", "Motor Temp Error")},
    {2700, QT_TRANSLATE_NOOP("KvxStatus", "Ribbon Tension Error")},
    {2800, QT_TRANSLATE_NOOP("KvxStatus", "RFID Module Error")},
    {3000, QT_TRANSLATE_NOOP("KvxStatus", "System Fail Error")},
};

constexpr const char *kFirmwareUpdateModeText = QT_TRANSLATE_NOOP("KvxStatus", "Firmware Update Mode");
constexpr const char *kUnknownStatusText = QT_TRANSLATE_NOOP("KvxStatus", "Unknown Status");

// queryInfo looks rows up by their query field, so the rows need not follow the enum or the probe
// order; each of the seven enum values has a row. The serial number's empty prefix makes
// queryStoredLogLine return a null QString for it.
constexpr KvxQueryInfo kQueries[] = {
    {KvxQuery::PrinterStatus, "updatePrinterStatus", KvxCommandStatus, "printerStatus", "printer status string: "},
    {KvxQuery::FirmwareVersion, "getPrinterFirmwareVersion", KvxCommandFirmwareVersion, "firmwareVersion",
     "printer firmware version: "},
    {KvxQuery::SerialNumber, "updatePrinterSerialNumber", KvxCommandSerialNumber, "printerSerialNumber", ""},
    {KvxQuery::ColorTableVersion, "getPrinterColorTableVersion", KvxCommandTableReadVersion,
     "PXPrinterColorTableVersion", "printer color table version: "},
    {KvxQuery::ColorTableChecksum, "getPrinterColorTableChecksum", KvxCommandReadTableChecksum,
     "PXPrinterColorTableChecksum", "printer color table checksum: "},
    {KvxQuery::LifetimeCounter, "getPrinterLifetimeCounter", KvxCommandReadLifetimeCounter, "PXPrinterLifetimeCounter",
     "lifetime counter value: "},
    {KvxQuery::USBISerial, "getUSB_ISerial", KvxCommandReadUSBISerial, "MOBREL_KVX_USB_ISerialisSet",
     "usbISerial value: "},
};

}  // namespace

// Reads an optional sign and digits after leading white space and stops at the first non-digit, as
// strtol does, but on UTF-16. Capping the running value at 2^31 keeps value * 10 inside int64 and
// leaves room for the most negative int32: "-99999999999" gives -2147483648, "99999999999" gives
// 2147483647, " +42x" gives 42, "NULL" gives 0.
int32_t leadingInteger(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    int64_t value = 0;
    constexpr int64_t limit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + (c - u'0');
        if (value > limit)
            value = limit;  // saturate; the remaining digits cannot bring it back
    }
    if (negative)
        return static_cast<int32_t>(-value);  // -2^31 at most
    return value > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                       : static_cast<int32_t>(value);
}

QString statusTextForCode(const QString &codeText)
{
    // Checked first because the leading integer of this text reads 0, which would otherwise map to
    // "Idle".
    if (codeText == QLatin1String("FU00001"))
        return QString::fromLatin1(kFirmwareUpdateModeText);
    // A null text would also read 0; it gets "<NULL>" of its own so that an answer that was no
    // text is told apart from "Idle". An empty but non-null text still reads 0 and gives "Idle".
    if (codeText.isNull())
        return QStringLiteral("<NULL>");
    const int32_t code = leadingInteger(codeText);
    // For example "01200" reads 1200 and gives "Ribbon End"; "01234" is in no row and gives
    // "Unknown Status".
    for (const StatusEntry &entry : kStatusTable) {
        if (entry.code == code)
            return QString::fromLatin1(entry.text);
    }
    return QString::fromLatin1(kUnknownStatusText);
}

QString displayStatusText(const QString &statusText)
{
    // The match goes by the English text, so only texts that statusTextForCode can produce are
    // translated; "<NULL>" and a printer's own words fall through unchanged.
    for (const char *text : {kFirmwareUpdateModeText, kUnknownStatusText}) {
        if (statusText == QLatin1String(text))
            return QCoreApplication::translate("KvxStatus", text);
    }
    for (const StatusEntry &entry : kStatusTable) {
        if (statusText == QLatin1String(entry.text))
            return QCoreApplication::translate("KvxStatus", entry.text);
    }
    return statusText;
}

bool hasReply(const QByteArray &reply)
{
    return !reply.isEmpty();
}

std::optional<QString> replyText(const QByteArray &reply)
{
    if (!hasReply(reply))
        return std::nullopt;
    // Stops at the first NUL, the one the reader puts after the body, and never passes
    // reply.size(); bytes after that NUL are neither checked nor kept, so "Idle\0" gives "Idle".
    const qsizetype length = qstrnlen(reply.constData(), reply.size());
    if (!isValidUtf8(reply.constData(), length))
        return std::nullopt;
    return QString::fromUtf8(reply.constData(), length);
}

const KvxQueryInfo &queryInfo(KvxQuery query)
{
    for (const KvxQueryInfo &info : kQueries) {
        if (info.query == query)
            return info;
    }
    // The row used for a value that is in no row.
    return kQueries[0];
}

bool hasLeadingDigits(const QString &codeText)
{
    qsizetype at = 0;
    while (at < codeText.size() && codeText.at(at).isSpace())
        ++at;
    if (at < codeText.size() && (codeText.at(at) == QLatin1Char('+') || codeText.at(at) == QLatin1Char('-')))
        ++at;
    // Only the first digit is tested; what follows it is not: " -7abc" passes, while "+" and
    // "BUSY" do not.
    return at < codeText.size() && codeText.at(at) >= QLatin1Char('0') && codeText.at(at) <= QLatin1Char('9');
}

bool isReadyStatusCode(const QString &codeText)
{
    if (codeText == QLatin1String("FU00001"))
        return false;
    // Both tests are needed because leadingInteger alone gives 0 for "NULL" and the empty text,
    // which must not count as ready. "00000" and "-0" are ready, "01000" is not.
    return hasLeadingDigits(codeText) && leadingInteger(codeText) == 0;
}

KvxPrinterStatus KvxPrinterStatus::forCodeText(const QString &codeText)
{
    KvxPrinterStatus status;
    status.codeText = codeText;
    // code and fromDigits come from the same text as text, so a reader classifies by code and
    // never has to map the English text back to a number.
    status.code = leadingInteger(codeText);
    status.fromDigits = hasLeadingDigits(codeText);
    status.text = statusTextForCode(codeText);
    return status;
}

bool KvxPrinterStatus::isUpdateMode() const
{
    return codeText == QLatin1String("FU00001");
}

std::optional<int32_t> KvxPrinterStatus::tableCode() const
{
    if (!wasRead() || codeText.isNull() || isUpdateMode())
        return std::nullopt;
    // The placeholder "NULL" reads 0, matches the Idle row and gives 0; "01234" matches no row and
    // gives no value.
    for (const StatusEntry &entry : kStatusTable) {
        if (entry.code == code)
            return code;
    }
    return std::nullopt;
}

std::optional<QString> queryValueForReply(KvxQuery query, const QByteArray &reply)
{
    const std::optional<QString> text = replyText(reply);
    switch (query) {
    case KvxQuery::PrinterStatus: {
        // Without a reply the code reads "NULL"; a reply that is no text has no code at all.
        std::optional<QString> code = hasReply(reply) ? text : std::optional<QString>(QStringLiteral("NULL"));
        logLine(LogLevel::Info, QStringLiteral("printer status code: ") + orNull(code));
        // A reply that is not valid UTF-8 passes a null QString here, which statusTextForCode
        // turns into "<NULL>"; no reply passes "NULL", which reads 0 and gives "Idle".
        return statusTextForCode(code ? *code : QString());
    }
    case KvxQuery::SerialNumber: {
        // Bytes that are not text keep the stored serial number as it is; a failed read stores and
        // logs "NULL"; a good reply is stored as sent, without trimming.
        if (hasReply(reply) && !text)
            return std::nullopt;
        const QString value = text ? *text : QStringLiteral("NULL");
        logLine(LogLevel::Info, QLatin1String(queryInfo(query).key) + QStringLiteral(": ") + value);
        return value;
    }
    case KvxQuery::FirmwareVersion:
    case KvxQuery::ColorTableVersion:
    case KvxQuery::ColorTableChecksum:
        if (!text)
            return std::nullopt;
        // White space around the reply is dropped before the value is stored.
        return text->trimmed();
    case KvxQuery::LifetimeCounter:
        if (!text)
            return std::nullopt;
        // "CL0001234" gives "1234", and "CL" alone gives "0"; a text without the prefix is stored
        // exactly as sent.
        if (text->startsWith(QLatin1String("CL")))
            return QString::number(leadingInteger(text->mid(2)));
        return *text;
    case KvxQuery::USBISerial:
        if (!text)
            return std::nullopt;
        // A reply whose first byte is NUL reads as the empty text and is stored as such; any other
        // text is reduced to its leading integer, so "1" gives "1" and "yes" gives "0".
        if (text->isEmpty())
            return *text;
        return QString::number(leadingInteger(*text));
    }
    return std::nullopt;
}

QString queryStoredLogLine(KvxQuery query, const QString &value)
{
    const char *prefix = queryInfo(query).logPrefix;
    // Covers a null prefix as well as an empty one; the serial number has an empty prefix.
    if (!prefix || !*prefix)
        return QString();
    return QLatin1String(prefix) + value;
}

bool usbISerialFromFlagText(const QString &flagText)
{
    // Any nonzero leading integer counts, a negative one included: "-1" gives true, while "0" and
    // "NULL" give false.
    return leadingInteger(flagText) != 0;
}
