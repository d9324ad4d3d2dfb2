#include "printers/SRecord.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A record with a correct count and checksum for the given type digit, address and data bytes.
QByteArray record(char type, const QByteArray &addressAndData)
{
    const int count = addressAndData.size() + 1;
    int sum = count;
    for (char byte : addressAndData)
        sum += static_cast<unsigned char>(byte);
    QByteArray line = QByteArray("S") + type + QByteArray::number(count, 16).rightJustified(2, '0').toUpper();
    line += addressAndData.toHex().toUpper();
    line += QByteArray::number((~sum) & 0xFF, 16).rightJustified(2, '0').toUpper();
    return line;
}

}  // namespace

TEST(SRecord, Cases)
{
    struct SRecCase {
        const char *name;
        QByteArray data;
        bool passes;
    };
    const QByteArray header("S00600004844521B");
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
        {"line breaks only", "\r\n\n\r", true},
        {"invalid UTF-8", header + "\n\xff", false},
        {"leading zero byte", QByteArray("\0S0", 3), true},
        {"text ends at a NUL", header + QByteArray("\0garbage", 8), true},
        {"second record bad", header + "\nS101FF\n", false},
        {"unicode line separator", header + "\xe2\x80\xa8" + header, true},
        {"next line", header + "\xc2\x85" + header, true},
        {"S9 end record", record('9', QByteArray("\x00\x00", 2)), true},
        {"empty", QByteArray(), false},
        {"any type digit", record('5', QByteArray("\x00\x03", 2)), true},
    };
    for (const SRecCase &c : cases)
        EXPECT_EQ(verifySRecData(c.data), c.passes) << c.name;
}

// Pairs are read the way a base-16 string conversion reads a two-character string.
TEST(SRecord, PairsReadLikeStrtol)
{
    // Count " 1" reads 1; the checksum "FE" follows.
    EXPECT_TRUE(verifySRecData("S0 1FE"));
    // A pair without a leading digit reads as 0: sum 2 + 0 → checksum FD.
    EXPECT_TRUE(verifySRecData("S102zzFD"));
    // "+1" reads 1 as the count.
    EXPECT_TRUE(verifySRecData("S1+1FE"));
}

TEST(SRecord, LargeImage)
{
    QByteArray image = "S00600004844521B\r\n";
    const QByteArray data(32, '\x5a');
    for (int address = 0; image.size() < 4 * 1024 * 1024; address += 32) {
        QByteArray addressAndData;
        addressAndData.append(char(address >> 24)).append(char(address >> 16)).append(char(address >> 8)).append(char(address));
        image += record('3', addressAndData + data) + "\r\n";
    }
    image += record('7', QByteArray(4, '\0')) + "\r\n";
    EXPECT_TRUE(verifySRecData(image));
    image[image.size() / 2] = 'G';
    EXPECT_FALSE(verifySRecData(image));
}

TEST(SRecord, FileSources)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("image.fw"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("S00600004844521B\n");
    file.close();
    EXPECT_TRUE(verifyMotorolaSFilePath(path));
    EXPECT_TRUE(verifyMotorolaSFile(QUrl::fromLocalFile(path)));
    EXPECT_TRUE(verifyMotorolaSFile(QByteArray("S101FE")));
    EXPECT_FALSE(verifyMotorolaSFilePath(dir.filePath(QStringLiteral("missing.fw"))));
    EXPECT_FALSE(verifyMotorolaSFile(QUrl(QStringLiteral("https://example.invalid/image.fw"))));
}
