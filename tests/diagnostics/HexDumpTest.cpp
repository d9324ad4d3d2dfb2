/*
 * Checks that Log::logData dumps bytes through stderr as DEBUG lines. Each 16-byte block becomes
 * one line with an eight-digit hex offset, the bytes in hex in two groups of eight, and the
 * block's characters between bars. dumpLines strips the "DEBUG: TestApp: " prefix and the trailing
 * newline, so each test compares only the messages.
 */
#include "LogFixture.h"

namespace {

// The messages of the DEBUG lines a dump wrote.
QStringList dumpLines(const QStringList &stderrLines)
{
    QStringList lines;
    for (QString line : stderrLines) {
        EXPECT_TRUE(line.startsWith(QStringLiteral("DEBUG: TestApp: "))) << line.toStdString();
        line.remove(0, int(qstrlen("DEBUG: TestApp: ")));
        line.chop(1);
        lines << line;
    }
    return lines;
}

}  // namespace

using HexDump = LogFixture;

TEST_F(HexDump, ShortBlockIsPaddedToTheFullWidth)
{
    Log::logData(QByteArrayLiteral("abc"));
    const QStringList lines = dumpLines(stderrLines());
    ASSERT_EQ(lines.size(), 1);
    const QString line = lines.first();
    // The offset and gap take 10 characters and "61 62 63" takes 8. The 42 spaces then bring the
    // bar to column 60, where a full line's bar also sits (10 + 24 + 1 + 24 + 1), and "|abc|"
    // brings the total to 65.
    EXPECT_EQ(line.size(), 65);
    EXPECT_EQ(line, QStringLiteral("00000000  61 62 63") + QString(42, QLatin1Char(' ')) + QStringLiteral("|abc|"));
}

TEST_F(HexDump, FullBlocksAndOffsets)
{
    QByteArray data;
    for (int i = 0; i < 18; ++i)
        data.append(char(0x30 + i));   // "0123456789:;<=>?@A"
    Log::logData(data);
    const QStringList lines = dumpLines(stderrLines());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0), QStringLiteral("00000000  30 31 32 33 34 35 36 37  38 39 3a 3b 3c 3d 3e 3f  |0123456789:;<=>?|"));
    EXPECT_EQ(lines.at(1), QStringLiteral("00000010  40 41") + QString(45, QLatin1Char(' ')) + QStringLiteral("|@A|"));
}

TEST_F(HexDump, UnprintableBytesAndPercent)
{
    Log::logData(QByteArray("%\n\x00\x7f~ \xff", 7));
    const QStringList lines = dumpLines(stderrLines());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("00000000  25 0a 00 7f 7e 20 ff ")));
    // '%' appears as "%%" in the character column, while newline, NUL, 0x7f and 0xff appear as
    // '.'.
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral(" |%%...~ .|")));
}

TEST_F(HexDump, EmptyDataWritesNothing)
{
    Log::logData(QByteArray());
    EXPECT_TRUE(stderrLines().isEmpty());
    // Empty data also adds nothing to the in-memory log.
    EXPECT_TRUE(Log::inMemoryLog().isEmpty());
}

TEST_F(HexDump, OffsetsKeepCountingPastSixteenBlocks)
{
    Log::logData(QByteArray(16 * 17 + 1, 'z'));
    const QStringList lines = dumpLines(stderrLines());
    ASSERT_EQ(lines.size(), 18);
    EXPECT_TRUE(lines.at(16).startsWith(QStringLiteral("00000100  ")));
    EXPECT_TRUE(lines.at(17).startsWith(QStringLiteral("00000110  7a ")));
}
