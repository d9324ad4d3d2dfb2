/*
 * Tests checkSRecData and verifySRecData, which judge a Motorola S-record image: the fault found,
 * the line number of a bad record and a reason text. Also tests the file, path and URL wrappers.
 * record() builds well-formed lines. plainCheck is a slow reference that decodes the whole text
 * and splits it into lines, and the last test checks that the one-pass check agrees with it on
 * every one-byte change of a sound image. The checks run in a fixed order: empty, UTF-8, records,
 * data present, termination and trailing bytes.
 */
#include "printers/package/SRecord.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cctype>

#include <gtest/gtest.h>

namespace {

// A record with a correct count and checksum for the given type digit, address and data bytes.
QByteArray record(char type, const QByteArray &addressAndData)
{
    // The count covers the address and data bytes plus the checksum byte.
    const int count = addressAndData.size() + 1;
    int sum = count;
    for (char byte : addressAndData)
        sum += static_cast<unsigned char>(byte);
    QByteArray line = QByteArray("S") + type + QByteArray::number(count, 16).rightJustified(2, '0').toUpper();
    line += addressAndData.toHex().toUpper();
    // The checksum is the one's complement of the low byte of the sum. For record('9', two zero
    // bytes), the count is 3, the sum is 3 and ~3 & 0xFF is 0xFC, which gives "S9030000FC".
    line += QByteArray::number((~sum) & 0xFF, 16).rightJustified(2, '0').toUpper();
    return line;
}

}  // namespace

// Each line of the table is checked inside an otherwise sound image (a data record before it, a
// termination record after it), so a case fails for the line itself and not for a missing record.
TEST(SRecord, RecordCases)
{
    struct SRecCase {
        const char *name;
        QByteArray lines;
        bool passes;
    };
    const QByteArray header("S00600004844521B");
    // "checksum only" passes with count 1: sum 1 gives checksum FE. "one extra character" passes
    // because the count is compared with half the remaining characters, rounded down, while two
    // extra characters change that half.
    const QList<SRecCase> cases = {
        {"header record", header, true},
        {"header record, bad checksum", "S00600004844521C", false},
        {"checksum only", "S101FE", true},
        {"count zero", "S000", false},
        {"lower-case s", "s00600004844521B", false},
        {"type letter", "SX0600004844521B", false},
        {"too short", "S1", false},
        {"count too large for the line", "S00700004844521B", false},
        {"records ending in CR LF", header + "\r\n" + record('1', QByteArray("\x00\x10\x01\x02", 4)) + "\r\n", true},
        {"LF and CR endings", header + "\n" + header + "\r" + header, true},
        {"blank lines skipped", "\n\n" + header + "\n\n\n", true},
        {"one extra character", header + "Z", true},
        {"two extra characters", header + "ZZ", false},
        {"invalid UTF-8", header + "\n\xff", false},
        {"second record bad", header + "\nS101FF\n", false},
        {"unicode line separator", header + "\xe2\x80\xa8" + header, true},
        {"next line", header + "\xc2\x85" + header, true},
        {"any type digit", record('5', QByteArray("\x00\x03", 2)), true},
    };
    // A data record comes first and a termination record comes last, so only the line under test
    // can fail.
    const QByteArray data = record('1', QByteArray("\x00\x00\x01", 3)) + "\n";
    const QByteArray end = "\n" + record('9', QByteArray("\x00\x00", 2)) + "\n";
    for (const SRecCase &c : cases)
        EXPECT_EQ(verifySRecData(data + c.lines + end), c.passes) << c.name;
}

// An image passes only when it carries data, ends with a termination record and has nothing but
// zero bytes after its text; each failure names its reason.
TEST(SRecord, ImageCases)
{
    struct ImageCase {
        const char *name;
        QByteArray data;
        SRecordFault fault;
        // A 1-based line number that counts blank lines. It is checked only for BadRecord cases.
        qsizetype line = 0;
    };
    const QByteArray header = "S00600004844521B\r\n";
    const QByteArray s1 = record('1', QByteArray("\x00\x00\x01", 3)) + "\r\n";
    const QByteArray s9 = record('9', QByteArray("\x00\x00", 2)) + "\r\n";
    const QByteArray s3 = record('3', QByteArray("\x00\x00\x00\x10\x5a", 5)) + "\n";
    const QByteArray s7 = record('7', QByteArray(4, '\0'));
    // Every byte gets a value from 1 to 251, never zero, so the text after a leading NUL is
    // non-zero garbage.
    QByteArray random(20 * 1024, '\0');
    for (qsizetype i = 0; i < random.size(); ++i)
        random[i] = static_cast<char>((i * 7919 + 13) % 251 + 1);
    // A leading NUL leaves an empty text, which has no data record. NoDataRecord is found before
    // the bytes after the NUL are looked at. With data after its termination record, the last
    // record is type 1, so the image counts as not terminated.
    const QList<ImageCase> cases = {
        {"header, data, end", header + s1 + s9, SRecordFault::None},
        {"S3 data ended by S7 without a final line break", s3 + s7, SRecordFault::None},
        {"S2 data ended by S8", record('2', QByteArray(4, '\1')) + "\n" + record('8', QByteArray(3, '\0')), SRecordFault::None},
        {"zero bytes after the text", header + s1 + s9 + QByteArray(3, '\0'), SRecordFault::None},
        {"empty", QByteArray(), SRecordFault::Empty},
        {"invalid UTF-8", header + "\xff" + s1 + s9, SRecordFault::NotUtf8},
        {"bad record, counted in lines", header + s1 + "S101FF\r\n" + s9, SRecordFault::BadRecord, 3},
        {"bad record after LF lines", "\n\nS000\n", SRecordFault::BadRecord, 3},
        {"line breaks only", "\r\n\r\n", SRecordFault::NoDataRecord},
        {"header and end, no data", header + s9, SRecordFault::NoDataRecord},
        {"starts with NUL, then zeros", QByteArray(20 * 1024, '\0'), SRecordFault::NoDataRecord},
        {"starts with NUL, then random bytes", '\0' + random, SRecordFault::NoDataRecord},
        {"starts with NUL, then a whole image", '\0' + header + s1 + s9, SRecordFault::NoDataRecord},
        {"cut at a record boundary", header + s1, SRecordFault::NotTerminated},
        {"data after the termination record", header + s9 + s1, SRecordFault::NotTerminated},
        {"header record only", header, SRecordFault::NoDataRecord},
        {"garbage after a NUL", header + s1 + s9 + '\0' + "S101FE", SRecordFault::BytesAfterText},
    };
    for (const ImageCase &c : cases) {
        const SRecordCheck check = checkSRecData(c.data);
        EXPECT_EQ(check.fault, c.fault) << c.name;
        EXPECT_EQ(verifySRecData(c.data), c.fault == SRecordFault::None) << c.name;
        EXPECT_EQ(check.reason().isEmpty(), c.fault == SRecordFault::None) << c.name;
        if (c.fault == SRecordFault::BadRecord) {
            EXPECT_EQ(check.line, c.line) << c.name;
        }
    }
    // Three lines are expected here because the header line and the S1 line come before the bad
    // record.
    EXPECT_EQ(checkSRecData(header + s1 + "S101FF\r\n").reason(), QStringLiteral("line 3 is not a well-formed S-record"));
}

// Pairs are read the way a base-16 string conversion reads a two-character string.
TEST(SRecord, PairsReadLikeStrtol)
{
    // The same termination record as record('9', two zero bytes) produces.
    const QByteArray end = "\nS9030000FC\n";
    // Count " 1" reads 1; the checksum "FE" follows.
    EXPECT_TRUE(verifySRecData("S0 1FE\nS101FE" + end));
    // A pair without a leading digit reads as 0: sum 2 + 0 → checksum FD.
    EXPECT_TRUE(verifySRecData("S102zzFD" + end));
    // "+1" reads 1 as the count.
    EXPECT_TRUE(verifySRecData("S1+1FE" + end));
    // "-1" reads as minus one: not a count.
    EXPECT_FALSE(verifySRecData("S1-1FE" + end));
}

TEST(SRecord, LargeImage)
{
    QByteArray image = "S00600004844521B\r\n";
    const QByteArray data(32, '\x5a');
    // Each record holds a 4-byte big-endian address and 32 data bytes, and records are added until
    // the image reaches 4 MiB.
    for (int address = 0; image.size() < 4 * 1024 * 1024; address += 32) {
        QByteArray addressAndData;
        addressAndData.append(char(address >> 24)).append(char(address >> 16)).append(char(address >> 8)).append(char(address));
        image += record('3', addressAndData + data) + "\r\n";
    }
    image += record('7', QByteArray(4, '\0')) + "\r\n";
    EXPECT_TRUE(verifySRecData(image));
    // Putting a non-hex byte into the middle of the image must fail the check, even deep in a
    // large image.
    image[image.size() / 2] = 'G';
    EXPECT_FALSE(verifySRecData(image));
}

TEST(SRecord, FileSources)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("image.fw"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("S00600004844521B\nS101FE\nS9030000FC\n");
    file.close();
    EXPECT_TRUE(verifyMotorolaSFilePath(path));
    EXPECT_TRUE(verifyMotorolaSFile(QUrl::fromLocalFile(path)));
    // The byte-array form skips the file, but must still find a termination record.
    EXPECT_TRUE(verifyMotorolaSFile(QByteArray("S101FE\nS9030000FC")));
    EXPECT_FALSE(verifyMotorolaSFile(QByteArray("S101FE")));
    EXPECT_FALSE(verifyMotorolaSFilePath(dir.filePath(QStringLiteral("missing.fw"))));
    // A URL that is not a local file does not verify.
    EXPECT_FALSE(verifyMotorolaSFile(QUrl(QStringLiteral("https://example.invalid/image.fw"))));
}

namespace {

// The check written the plain way, byte by byte over the whole text, as a reference for the
// one-pass check and its shortcut for plain records.
int plainReadPair(const QByteArray &pair)
{
    // Mimics a base-16 strtol on exactly two characters: optional white space, one sign, then hex
    // digits up to the first other character. " 1" reads 1, "zz" reads 0 and "-1" reads -1.
    bool negative = false;
    int i = 0;
    while (i < 2 && std::isspace(static_cast<unsigned char>(pair[i])))
        ++i;
    if (i < 2 && (pair[i] == '+' || pair[i] == '-'))
        negative = pair[i++] == '-';
    int value = 0;
    for (; i < 2 && std::isxdigit(static_cast<unsigned char>(pair[i])); ++i)
        value = value * 16 + QByteArray(1, pair[i]).toInt(nullptr, 16);
    return negative ? -value : value;
}

SRecordFault plainCheck(const QByteArray &data)
{
    if (data.isEmpty())
        return SRecordFault::Empty;
    const qsizetype nul = data.indexOf('\0');
    // The text ends at the first NUL. Bytes after it are checked only at the end.
    const QByteArray text = nul < 0 ? data : data.left(nul);
    const QString decoded = QString::fromUtf8(text);
    // A decode and re-encode that changes the bytes means the text is not valid UTF-8, for example
    // an invalid or overlong sequence.
    if (decoded.toUtf8() != text)
        return SRecordFault::NotUtf8;
    bool sawData = false;
    char lastType = 0;
    // Lines break at LF, VT, FF, CR, NEL, LS and PS, and blank pieces are skipped below.
    static const QRegularExpression breaks(QStringLiteral("[\\x{000A}-\\x{000D}\\x{0085}\\x{2028}\\x{2029}]"));
    for (const QString &lineText : decoded.split(breaks)) {
        const QByteArray line = lineText.toUtf8();
        const qsizetype n = line.size();
        if (n == 0)
            continue;
        if (n < 4 || line[0] != 'S' || line[1] < '0' || line[1] > '9')
            return SRecordFault::BadRecord;
        const int count = plainReadPair(line.mid(2, 2));
        // For "S101FE", n is 6, so (6 - 4) / 2 is 1 and matches the count of 1. A count of zero or
        // below is refused.
        if (count <= 0 || count != (n - 4) / 2)
            return SRecordFault::BadRecord;
        int sum = count;
        // Adds the address and data pairs, which are all pairs but the last. The last pair must
        // equal the checksum.
        for (int k = 0; k < count - 1; ++k)
            sum += plainReadPair(line.mid(4 + 2 * k, 2));
        if (plainReadPair(line.mid(4 + 2 * (count - 1), 2)) != ((~sum) & 0xFF))
            return SRecordFault::BadRecord;
        lastType = line[1];
        // Types 1 to 3 are data records, and lastType keeps the type of the last non-blank line.
        sawData = sawData || (lastType >= '1' && lastType <= '3');
    }
    if (!sawData)
        return SRecordFault::NoDataRecord;
    if (lastType < '7' || lastType > '9')
        return SRecordFault::NotTerminated;
    // Anything after the first NUL must be zero bytes.
    for (qsizetype i = text.size(); i < data.size(); ++i) {
        if (data[i] != '\0')
            return SRecordFault::BytesAfterText;
    }
    return SRecordFault::None;
}

}  // namespace

// Images changed one byte at a time (replaced, inserted or removed, with the bytes that matter to
// the check) give the same verdict as the plain reading.
TEST(SRecord, AgreesWithThePlainReading)
{
    // The image mixes CR LF, LF and CR line endings, and S1, S3 and S9 records, so mutations hit
    // each kind.
    QByteArray image = "S00600004844521B\r\n";
    image += record('1', QByteArray("\x00\x10\x01\x02", 4)) + "\n";
    image += record('3', QByteArray("\x00\x00\x00\x20\xc3\xa9\x5a", 7)) + "\r";
    image += record('9', QByteArray("\x00\x00", 2)) + "\r\n";
    ASSERT_EQ(plainCheck(image), SRecordFault::None);
    const QList<QByteArray> replacements = {
        "0", "9", "A", "F", "a", "f", "G", " ", "+", "-", "\t", "\n", "\r", "\v", "\f", QByteArray(1, '\0'),
        "S", "s", "\x7f", "\x80", "\xc2", "\xc2\x85", "\xe2\x80\xa8", "\xe2\x80\xa9", "\xc3\xa9", "\xff"};
    // Runs to image.size() inclusive so that an insertion at the very end is covered too.
    for (qsizetype at = 0; at <= image.size(); ++at) {
        for (const QByteArray &bytes : replacements) {
            // An insertion at every position, plus a replacement and a deletion wherever a byte
            // exists.
            QList<QByteArray> variants = {image.left(at) + bytes + image.mid(at)};
            if (at < image.size()) {
                variants << image.left(at) + bytes + image.mid(at + 1);
                variants << image.left(at) + image.mid(at + 1);
            }
            for (const QByteArray &variant : variants) {
                EXPECT_EQ(checkSRecData(variant).fault, plainCheck(variant))
                    << "at " << at << ": " << variant.toHex().toStdString();
            }
        }
    }
}
