// The built kvxctl program: its exit status and output streams, and watch ending on a signal.

#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

namespace {

const QString kProgram = QStringLiteral(KVXCTL_PATH);

}  // namespace

TEST(KvxctlProgramTest, ListPrintsResultsOnStdoutAndTheLogOnStderr)
{
    QProcess process;
    process.start(kProgram, {QStringLiteral("--simulate"), QStringLiteral("list")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(out.count(QLatin1Char('\n')), 3) << out.toStdString();
    EXPECT_FALSE(out.contains(QLatin1String("KVX Printer Utility:")));
    EXPECT_TRUE(err.contains(QLatin1String("INFO: KVX Printer Utility: running probe on KVX QX30")));
}

TEST(KvxctlProgramTest, RealUsbListsWhatIsThere)
{
    QProcess process;
    process.start(kProgram, {QStringLiteral("list"), QStringLiteral("--timeout"), QStringLiteral("20")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // Whatever this machine has attached: a table, or a plain word that there is nothing.
    EXPECT_TRUE(out.startsWith(QLatin1String("#  KEY")) || out == QLatin1String("No printers found.\n")) << out.toStdString();
    if (err.contains(QLatin1String("No USB bus is available"))) {
        EXPECT_EQ(out, QStringLiteral("No printers found.\n"));
    }
}

TEST(KvxctlProgramTest, WatchEndsCleanlyOnSigterm)
{
    QProcess process;
    process.start(kProgram, {QStringLiteral("--simulate"), QStringLiteral("watch"), QStringLiteral("--json")});
    ASSERT_TRUE(process.waitForStarted(60000));
    // Two arrivals are printed once the registry has started.
    QByteArray out;
    while (out.count('\n') < 2 && process.waitForReadyRead(60000))
        out += process.readAllStandardOutput();
    ASSERT_GE(out.count('\n'), 2) << out.toStdString();
    EXPECT_TRUE(out.startsWith("{\"event\":\"added\""));
    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

TEST(KvxctlProgramTest, WatchEndsAtItsTimeout)
{
    QProcess process;
    process.start(kProgram, {QStringLiteral("--simulate"), QStringLiteral("watch"), QStringLiteral("--timeout"),
                             QStringLiteral("0.2")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_EQ(out.count(QStringLiteral("added    4B580030")), 2) << out.toStdString();
}
