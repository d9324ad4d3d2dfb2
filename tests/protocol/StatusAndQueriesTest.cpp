/*
 * Tests how printer replies turn into stored and shown values. Status codes map to English texts,
 * which are translated only for display. leadingInteger reads numbers the way strtol does, clamped
 * to 32 bits. replyText decodes a NUL-ended reply as strict UTF-8. The rule for each KvxQuery
 * turns a reply, or a failed read, into the value to store and logs it. The probe table fixes the
 * query order, the codes, the storage keys and the stored-value log lines.
 */
#include "support/LogCapture.h"

#include "printers/device/UsbPrinter.h"
#include "printers/protocol/KvxStatus.h"
#include "support/MarkingTranslator.h"

#include <gtest/gtest.h>

namespace {

// A reply as the reader hands it out: the text and a NUL.
QByteArray reply(const QByteArray &text)
{
    // Matches the reader's output, where the text is followed by a NUL. Without the NUL, replyText
    // refuses the bytes.
    QByteArray bytes = text;
    bytes.append('\0');
    return bytes;
}

}  // namespace

TEST(StatusTable, CodeTexts)
{
    // Codes are matched by their leading integer, so " 1000 trailing" reads 1000. Text without
    // leading digits, such as "NULL" or "FU00002", reads 0 and gives Idle. "FU00001" gives
    // firmware update mode. A null string gives "<NULL>", and unlisted codes such as 2 or -1 give
    // Unknown Status.
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("00000"), QStringLiteral("Idle")},
        {QStringLiteral("00001"), QStringLiteral("Printing")},
        {QStringLiteral("00500"), QStringLiteral("Head cool down cycle")},
        {QStringLiteral("00510"), QStringLiteral("Motor cool down cycle")},
        {QStringLiteral("01000"), QStringLiteral("Cover Open")},
        {QStringLiteral("01010"), QStringLiteral("Scrap Box Missing")},
        {QStringLiteral("01100"), QStringLiteral("Paper End")},
        {QStringLiteral("01200"), QStringLiteral("Ribbon End")},
        {QStringLiteral("01300"), QStringLiteral("Paper Jam")},
        {QStringLiteral("01400"), QStringLiteral("Ribbon Error")},
        {QStringLiteral("01500"), QStringLiteral("Wrong Paper")},
        {QStringLiteral("01600"), QStringLiteral("Bad Data")},
        {QStringLiteral("02000"), QStringLiteral("Head Voltage Error")},
        {QStringLiteral("02100"), QStringLiteral("Head Position Error")},
        {QStringLiteral("02200"), QStringLiteral("Power supply Error")},
        {QStringLiteral("02300"), QStringLiteral("Cutter Error")},
        {QStringLiteral("02400"), QStringLiteral("Pinch Roller Error")},
        {QStringLiteral("02500"), QStringLiteral("Head Temp High Error")},
        {QStringLiteral("02600"), QStringLiteral("Media Temp Error")},
        {QStringLiteral("02610"), QStringLiteral("Motor Temp Error")},
        {QStringLiteral("02700"), QStringLiteral("Ribbon Tension Error")},
        {QStringLiteral("02800"), QStringLiteral("RFID Module Error")},
        {QStringLiteral("03000"), QStringLiteral("System Fail Error")},
        {QStringLiteral("00002"), QStringLiteral("Unknown Status")},
        {QStringLiteral("-1"), QStringLiteral("Unknown Status")},
        {QStringLiteral("FU00001"), QStringLiteral("Firmware Update Mode")},
        {QStringLiteral("FU00002"), QStringLiteral("Idle")},  // no leading digits
        {QStringLiteral("NULL"), QStringLiteral("Idle")},
        {QStringLiteral(" 1000 trailing"), QStringLiteral("Cover Open")},
        {QString(), QStringLiteral("<NULL>")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(statusTextForCode(c.first), c.second) << c.first.toStdString();
}

// What is stored stays English (JSON, metrics, the log and the code compare it); people see the
// translation of the texts this program knows, and a printer's own words as they are.
TEST(StatusTable, ShownTranslatedWhileStoredInEnglish)
{
    // The translator marks each text it translates with guillemets, so the expected values show
    // which texts were translated. statusTextForCode still returns English.
    const MarkingTranslator translator({QStringLiteral("KvxStatus"), QStringLiteral("UsbPrinter")});
    EXPECT_EQ(statusTextForCode(QStringLiteral("01200")), QStringLiteral("Ribbon End"));
    struct Case {
        const char *stored;
        const char *shown;
    };
    // Only the texts this program knows are translated. "<NULL>", a text with a placeholder and
    // the empty text pass through unchanged.
    const Case printerStatus[] = {
        {"Idle", "«Idle»"},
        {"Ribbon End", "«Ribbon End»"},
        {"Firmware Update Mode", "«Firmware Update Mode»"},
        {"Unknown Status", "«Unknown Status»"},
        {"<NULL>", "<NULL>"},
        {"Ribbon End %1", "Ribbon End %1"},
        {"", ""},
    };
    for (const Case &c : printerStatus)
        EXPECT_EQ(displayStatusText(QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown)) << c.stored;
    const Case usbStatus[] = {
        {"Open", "«Open»"},
        {"Waiting for USB", "«Waiting for USB»"},
        {"Uploading firmware", "«Uploading firmware»"},
        {"kIOMessageServiceIsSuspended", "kIOMessageServiceIsSuspended"},
        {"-", "-"},
    };
    for (const Case &c : usbStatus)
        EXPECT_EQ(UsbPrinter::displayUsbStatus(QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown)) << c.stored;
}

TEST(StatusTable, LeadingInteger)
{
    EXPECT_EQ(leadingInteger(QStringLiteral("  +42x")), 42);
    EXPECT_EQ(leadingInteger(QStringLiteral("-17")), -17);
    EXPECT_EQ(leadingInteger(QStringLiteral("x1")), 0);
    EXPECT_EQ(leadingInteger(QString()), 0);
    // Out-of-range values clamp to the int32 limits instead of wrapping.
    EXPECT_EQ(leadingInteger(QStringLiteral("99999999999999999999")), INT32_MAX);
    EXPECT_EQ(leadingInteger(QStringLiteral("-99999999999999999999")), INT32_MIN);
}

TEST(ReplyText, ValidUtf8UpToTheNul)
{
    // A null array, or one with no NUL, gives no text. reply("") gives an empty string.
    EXPECT_FALSE(replyText(QByteArray()).has_value());
    EXPECT_FALSE(replyText(QByteArray("")).has_value());
    EXPECT_EQ(replyText(reply("")), QString());
    EXPECT_EQ(*replyText(reply("caf\xc3\xa9")), QStringLiteral("caf\u00e9"));
    // Decoding stops at the first NUL, so the invalid byte after it does not matter.
    EXPECT_EQ(*replyText(QByteArray("ab\0\xff", 4)), QStringLiteral("ab"));
    EXPECT_FALSE(replyText(reply("ab\xff")).has_value());
    EXPECT_FALSE(replyText(reply("\xc0\xaf")).has_value());  // overlong
    EXPECT_FALSE(replyText(reply("\xed\xa0\x80")).has_value());  // surrogate
}

// Each query's rule: the reply (null = the read failed) and the value stored, or nothing.
TEST(QueryRules, ValueForEachReply)
{
    // A missing value means nothing is stored for that reply.
    const std::optional<QString> nothing;
    struct RuleCase {
        KvxQuery query;
        QByteArray reply;
        std::optional<QString> stored;
    };
    const QByteArray failed;
    const QByteArray notUtf8 = reply("\xff\xfe");
    // A failed status read is taken as the code "NULL", which reads 0 and gives Idle. A status
    // reply that is not UTF-8 gives "<NULL>". Version and color table replies are trimmed, and the
    // serial number is kept untrimmed. A failed serial read stores "NULL". The lifetime counter
    // drops a leading "CL" and keeps the leading integer. USBISerial normalizes through the
    // leading integer, except that empty text stays empty.
    const QList<RuleCase> cases = {
        {KvxQuery::PrinterStatus, reply("00000"), QStringLiteral("Idle")},
        {KvxQuery::PrinterStatus, reply("01200"), QStringLiteral("Ribbon End")},
        {KvxQuery::PrinterStatus, failed, QStringLiteral("Idle")},  // the code reads "NULL"
        {KvxQuery::PrinterStatus, notUtf8, QStringLiteral("<NULL>")},
        {KvxQuery::FirmwareVersion, reply("  1.10"), QStringLiteral("1.10")},
        {KvxQuery::FirmwareVersion, reply(" \t1.10 \n"), QStringLiteral("1.10")},
        {KvxQuery::FirmwareVersion, failed, nothing},
        {KvxQuery::FirmwareVersion, notUtf8, nothing},
        {KvxQuery::SerialNumber, reply("  SN 42  "), QStringLiteral("  SN 42  ")},
        {KvxQuery::SerialNumber, failed, QStringLiteral("NULL")},
        {KvxQuery::SerialNumber, notUtf8, nothing},
        {KvxQuery::ColorTableVersion, reply(" QX30_300_0100.CWD "), QStringLiteral("QX30_300_0100.CWD")},
        {KvxQuery::ColorTableVersion, failed, nothing},
        {KvxQuery::ColorTableChecksum, reply("1A2B\n"), QStringLiteral("1A2B")},
        {KvxQuery::ColorTableChecksum, notUtf8, nothing},
        {KvxQuery::LifetimeCounter, reply("CL00012345"), QStringLiteral("12345")},
        {KvxQuery::LifetimeCounter, reply("12345"), QStringLiteral("12345")},
        {KvxQuery::LifetimeCounter, reply("CL"), QStringLiteral("0")},
        {KvxQuery::LifetimeCounter, reply("CL-7"), QStringLiteral("-7")},
        {KvxQuery::LifetimeCounter, failed, nothing},
        {KvxQuery::USBISerial, reply("1"), QStringLiteral("1")},
        {KvxQuery::USBISerial, reply("01"), QStringLiteral("1")},
        {KvxQuery::USBISerial, reply("0"), QStringLiteral("0")},
        {KvxQuery::USBISerial, reply(""), QString("")},
        {KvxQuery::USBISerial, reply("x"), QStringLiteral("0")},
        {KvxQuery::USBISerial, failed, nothing},
        {KvxQuery::USBISerial, notUtf8, nothing},
    };
    for (const RuleCase &c : cases) {
        SCOPED_TRACE(std::string(queryInfo(c.query).operation) + " " + c.reply.toHex().toStdString());
        EXPECT_EQ(queryValueForReply(c.query, c.reply), c.stored);
    }
}

TEST(QueryRules, CommandQueueLogLines)
{
    LogCapture log;
    // Status queries log the raw code, and serial queries log the text, with NULL standing for a
    // failed read.
    queryValueForReply(KvxQuery::PrinterStatus, reply("01000"));
    queryValueForReply(KvxQuery::PrinterStatus, QByteArray());
    queryValueForReply(KvxQuery::SerialNumber, QByteArray());
    queryValueForReply(KvxQuery::SerialNumber, reply("A1"));
    EXPECT_EQ(log.lines(), (QStringList{infoLine(QStringLiteral("printer status code: 01000")),
                                        infoLine(QStringLiteral("printer status code: NULL")),
                                        infoLine(QStringLiteral("printerSerialNumber: NULL")),
                                        infoLine(QStringLiteral("printerSerialNumber: A1"))}));
}

TEST(QueryRules, TableAndStoredLines)
{
    const QList<KvxQuery> probeOrder(std::begin(kProbeQueries), std::end(kProbeQueries));
    QList<int32_t> codes;
    for (KvxQuery q : probeOrder)
        codes << queryInfo(q).code;
    // The probe order is given by the code of each query, not by the order of the enum.
    EXPECT_EQ(codes, (QList<int32_t>{0, 1, 24, 21, 23, 2, 35}));

    EXPECT_STREQ(queryInfo(KvxQuery::ColorTableVersion).key, "PXPrinterColorTableVersion");
    EXPECT_STREQ(queryInfo(KvxQuery::USBISerial).key, "MOBREL_KVX_USB_ISerialisSet");
    EXPECT_STREQ(queryInfo(KvxQuery::LifetimeCounter).key, "PXPrinterLifetimeCounter");

    EXPECT_EQ(queryStoredLogLine(KvxQuery::PrinterStatus, QStringLiteral("Idle")), QStringLiteral("printer status string: Idle"));
    EXPECT_EQ(queryStoredLogLine(KvxQuery::FirmwareVersion, QStringLiteral("1.10")), QStringLiteral("printer firmware version: 1.10"));
    EXPECT_EQ(queryStoredLogLine(KvxQuery::ColorTableChecksum, QStringLiteral("x")), QStringLiteral("printer color table checksum: x"));
    EXPECT_EQ(queryStoredLogLine(KvxQuery::ColorTableVersion, QStringLiteral("x")), QStringLiteral("printer color table version: x"));
    EXPECT_EQ(queryStoredLogLine(KvxQuery::LifetimeCounter, QStringLiteral("5")), QStringLiteral("lifetime counter value: 5"));
    EXPECT_EQ(queryStoredLogLine(KvxQuery::USBISerial, QStringLiteral("1")), QStringLiteral("usbISerial value: 1"));
    // A null log line means the serial number has no stored-value line.
    EXPECT_TRUE(queryStoredLogLine(KvxQuery::SerialNumber, QStringLiteral("A1")).isNull());
}

TEST(QueryRules, UsbISerialFlag)
{
    // Any non-zero leading integer counts as set. Empty and null text count as not set.
    EXPECT_TRUE(usbISerialFromFlagText(QStringLiteral("1")));
    EXPECT_TRUE(usbISerialFromFlagText(QStringLiteral("7")));
    EXPECT_FALSE(usbISerialFromFlagText(QStringLiteral("0")));
    EXPECT_FALSE(usbISerialFromFlagText(QString("")));
    EXPECT_FALSE(usbISerialFromFlagText(QString()));
}
