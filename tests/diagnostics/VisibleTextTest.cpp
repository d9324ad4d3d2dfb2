// Outside text made inert for terminals and log lines.

#include "LogFixture.h"

#include "diagnostics/VisibleText.h"

TEST(VisibleText, ControlCharactersAreShownAndEverythingElseStays)
{
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {QStringLiteral("Photo QX30 #1 (60%)"), QStringLiteral("Photo QX30 #1 (60%)")},
        {QStringLiteral("a\x1b[31mb"), QStringLiteral("a\\x1B[31mb")},
        {QStringLiteral("one\r\ntwo\tthree"), QStringLiteral("one\\x0D\\x0Atwo\\x09three")},
        {QString(QChar(0)) + QStringLiteral("x\x7f"), QStringLiteral("\\x00x\\x7F")},
        {QString(QChar(0x9B)) + QStringLiteral("2J"), QStringLiteral("\\x9B2J")},   // C1 CSI
        {QStringLiteral("caf\u00e9 \u00a0\u4e2d"), QStringLiteral("caf\u00e9 \u00a0\u4e2d")},
        {QString(), QString()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(visibleText(c.text), c.shown) << c.text.toStdString();
        EXPECT_EQ(visibleText(c.shown), c.shown) << "shown twice: " << c.shown.toStdString();
    }
    EXPECT_EQ(visibleLines(QStringLiteral("-- Title --\n\nvalue \x1b]0;x\x07\r")),
              QStringLiteral("-- Title --\n\nvalue \\x1B]0;x\\x07\\x0D"));
}

using VisibleLogLines = LogFixture;

// Every line the one stderr writer puts out is one line, whatever the message holds; the stored
// copy of a logged message is as inert.
TEST_F(VisibleLogLines, OutsideTextCannotBreakOrDriveALine)
{
    logLine(LogLevel::Warn, QStringLiteral("device ID MFG:\x1b[31mX;MDL:\r\nINFO: forged;"));
    logRawLine(QStringLiteral("ERROR: reply \x9b" "2J\n"));
    Log::err(QStringLiteral("status \x1b[2J\nline"));

    EXPECT_EQ(stderrLines(),
              (QStringList{
                  QStringLiteral("WARN: KVX Printer Utility: device ID MFG:\\x1B[31mX;MDL:\\x0D\\x0AINFO: forged;\n"),
                  QStringLiteral("ERROR: reply \\x9B2J\n"),
                  QStringLiteral("ERROR: status \\x1B[2J\\x0Aline\n"),
              }));
    // The stored copies (the direct lines are kept too) are as inert.
    const QStringList stored = storedLines();
    ASSERT_EQ(stored.size(), 3);
    EXPECT_TRUE(stored.at(0).endsWith(QStringLiteral(" device ID MFG:\\x1B[31mX;MDL:\\x0D\\x0AINFO: forged;")));
    EXPECT_TRUE(stored.at(1).endsWith(QStringLiteral(" ERROR: reply \\x9B2J")));
    EXPECT_TRUE(stored.at(2).endsWith(QStringLiteral(" status \\x1B[2J\\x0Aline")));
}
