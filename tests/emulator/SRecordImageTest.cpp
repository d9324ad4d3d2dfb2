/*
 * Checks `checkSRecordImage`, which decides whether a firmware image given as S-record text lines
 * is accepted. It reports the version taken from the S0 header, the number of data records and
 * data bytes, and an error text that names the reason for a refusal. Images are built from
 * `makeSRecord` records joined by `lines` and then padded with zero bytes by `padded`, because the
 * check wants a length that is a multiple of 4.
 */
#include "emulator/SRecordImage.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

QByteArray lines(const QList<QByteArray> &records, const QByteArray &lineEnd = "\r\n")
{
    QByteArray text;
    for (const QByteArray &record : records)
        text += record + lineEnd;
    return text;
}

// Pads with zero bytes to the next multiple of 4: 13 bytes become 16, and 16 bytes stay unchanged.
QByteArray padded(QByteArray bytes)
{
    while (bytes.size() % 4 != 0)
        bytes.append('\0');
    return bytes;
}

// The header carries the version; the two S3 data records are 32 and 7 bytes at consecutive
// addresses (0x10000 + 32 = 0x10020); the S5 record counts those 2 records; and S7 ends the image.
const QByteArray kHeader = makeSRecord(0, 0, "QX10_0200");
const QByteArray kData1 = makeSRecord(3, 0x10000, QByteArray(32, '\x5A'));
const QByteArray kData2 = makeSRecord(3, 0x10020, QByteArray(7, '\x01'));
const QByteArray kCount = makeSRecord(5, 2, {});
const QByteArray kEnd = makeSRecord(7, 0x10000, {});

} // namespace

TEST(SRecordImage, RecordsAreBuiltAsTheFormatDemands)
{
    // Worked example: count 06 = 2 address bytes + 3 data bytes + 1 checksum byte, and the bytes
    // sum to 0x06 + 0x48 + 0x44 + 0x52 = 0xE4, whose ones' complement is 0x1B. For S9, the count
    // 03 sums to 0x03, giving FC.
    EXPECT_EQ(makeSRecord(0, 0, "HDR"), QByteArray("S00600004844521B"));
    EXPECT_EQ(makeSRecord(9, 0, {}), QByteArray("S9030000FC"));
}

TEST(SRecordImage, WellFormedImagesAreAcceptedWithTheirVersion)
{
    struct Case {
        const char *name;
        QByteArray image;
    };
    const Case cases[] = {
        {"S3 data, CR LF", padded(lines({kHeader, kData1, kData2, kCount, kEnd}))},
        {"LF line ends, no count record", padded(lines({kHeader, kData1, kData2, kEnd}, "\n"))},
        {"S1 data with S9", padded(lines({kHeader, makeSRecord(1, 0x100, "abc"), makeSRecord(9, 0x100, {})}))},
        {"S2 data with S8", padded(lines({kHeader, makeSRecord(2, 0x10000, "abc"), makeSRecord(8, 0x10000, {})}))},
        {"lower-case hex digits", padded(lines({kHeader, kData1.toLower().replace('s', 'S'), kEnd}))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SRecordImageCheck check = checkSRecordImage(c.image, QStringLiteral("QX10"));
        EXPECT_TRUE(check.accepted) << check.error.toStdString();
        EXPECT_EQ(check.version, QStringLiteral("QX10_0200"));
        EXPECT_GE(check.dataRecords, 1);
    }
    // With an empty model the counts are still reported: 2 data records holding 32 + 7 = 39 bytes.
    const SRecordImageCheck counted = checkSRecordImage(cases[0].image, QString());
    EXPECT_EQ(counted.dataRecords, 2);
    EXPECT_EQ(counted.dataBytes, 39);
}

TEST(SRecordImage, BadImagesAreRefusedWithAReason)
{
    QByteArray badChecksum = kData1;
    // Flipping the last hex digit between '0' and '1' always changes it, so the checksum no longer
    // matches.
    badChecksum[badChecksum.size() - 1] = badChecksum.back() == '0' ? '1' : '0';
    struct Case {
        const char *name;
        QByteArray image;
        const char *reason;
    };
    // Reasons are matched as substrings. "One character too many" breaks the hex pairing, while
    // "two too many" adds a whole byte that the record's count does not cover. In "S3030000FC" the
    // count of 3 leaves no room for the 4-byte address an S3 record needs. Padding longer than
    // needed, as in the four-zero case, is refused.
    const Case cases[] = {
        {"empty", QByteArray(), "empty"},
        {"not padded to 4 bytes", lines({kHeader, kData1, kEnd}) + "x", "not a multiple of 4"},
        {"four zero bytes of padding", padded(lines({kHeader, kData1, kEnd})) + QByteArray(4, '\0'), "byte 0x00"},
        {"zero byte inside", padded(lines({kHeader, kData1}) + QByteArray(1, '\0') + lines({kEnd})), "byte 0x00"},
        {"lone CR line ends", padded(lines({kHeader, kData1, kEnd}, "\r")), "byte 0x0d"},
        {"non-ASCII byte", padded(lines({kHeader, kData1 + "\xC3\xA9", kEnd})), "byte 0xc3"},
        {"no line end after the last record", padded(lines({kHeader, kData1}) + kEnd), "no line end"},
        {"empty line", padded(lines({kHeader, QByteArray(), kData1, kEnd})), "record 2: empty line"},
        {"bad checksum", padded(lines({kHeader, badChecksum, kEnd})), "record 2: bad checksum"},
        {"one character too many", padded(lines({kHeader, kData1 + "0", kEnd})), "odd number"},
        {"two characters too many", padded(lines({kHeader, kData1 + "00", kEnd})), "count"},
        {"not a hex digit", padded(lines({kHeader, QByteArray(kData1).replace(10, 1, "G"), kEnd})), "not a hexadecimal digit"},
        {"lower-case s", padded(lines({kHeader, "s" + kData1.mid(1), kEnd})), "not an S-record"},
        {"S4 record", padded(lines({kHeader, makeSRecord(4, 0, "x"), kEnd})), "S4 is not accepted"},
        {"count too small for the type", padded(lines({kHeader, "S3030000FC", kEnd})), "too small"},
        {"no header", padded(lines({kData1, kEnd})), "does not start with an S0"},
        {"two headers", padded(lines({kHeader, kHeader, kData1, kEnd})), "second S0"},
        {"empty version", padded(lines({makeSRecord(0, 0, {}), kData1, kEnd})), "no version"},
        {"unprintable version", padded(lines({makeSRecord(0, 0, "QX10_\x01"), kData1, kEnd})), "not printable"},
        {"no data", padded(lines({kHeader, kEnd})), "before any data"},
        {"no termination", padded(lines({kHeader, kData1})), "no termination"},
        {"data after the end", padded(lines({kHeader, kData1, kEnd, kData2})), "after the termination"},
        {"wrong count", padded(lines({kHeader, kData1, makeSRecord(5, 5, {}), kEnd})), "count record says 5"},
        {"data after the count", padded(lines({kHeader, kData1, makeSRecord(5, 1, {}), kData2, kEnd})), "after the count"},
        {"mixed data types", padded(lines({kHeader, kData1, makeSRecord(1, 0, "x"), kEnd})), "mixed"},
        {"termination of another type", padded(lines({kHeader, kData1, makeSRecord(9, 0, {})})), "must end with an S7"},
        {"image for another model", padded(lines({makeSRecord(0, 0, "QX20_0200"), kData1, kEnd})), "not for a QX10"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SRecordImageCheck check = checkSRecordImage(c.image, QStringLiteral("QX10"));
        EXPECT_FALSE(check.accepted);
        // A check on the substring only lets the full message carry more detail, such as the
        // record number.
        EXPECT_TRUE(check.error.contains(QLatin1String(c.reason))) << check.error.toStdString();
    }
}
