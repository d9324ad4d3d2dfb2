// The built kvxctl program: its exit status and output streams, and watch ending on a signal.

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

namespace {

const QString kProgram = QStringLiteral(KVXCTL_PATH);

// The SigBlk mask of each thread of a process, by thread id.
QMap<QString, quint64> blockedSignalsPerThread(qint64 pid)
{
    QMap<QString, quint64> masks;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue;  // the thread ended meanwhile
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("SigBlk:"))
                masks.insert(task, line.mid(7).trimmed().toULongLong(nullptr, 16));
        }
    }
    return masks;
}

quint64 signalBit(int signalNumber)
{
    return quint64(1) << (signalNumber - 1);
}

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

// Whichever thread the kernel would pick for a process-directed signal, none but the main thread's
// read takes it: every thread blocks both signals, workers and bus threads included.
TEST(KvxctlProgramTest, EveryThreadLeavesTerminationSignalsToTheMainThread)
{
    QProcess process;
    process.start(kProgram, {QStringLiteral("--simulate"), QStringLiteral("watch"), QStringLiteral("--json")});
    ASSERT_TRUE(process.waitForStarted(60000));
    QByteArray out;
    while (out.count('\n') < 2 && process.waitForReadyRead(60000))
        out += process.readAllStandardOutput();
    ASSERT_GE(out.count('\n'), 2) << out.toStdString();

    const QMap<QString, quint64> masks = blockedSignalsPerThread(process.processId());
    EXPECT_GT(masks.size(), 1) << "the printers' workers run beside the main thread";
    for (auto it = masks.cbegin(); it != masks.cend(); ++it) {
        EXPECT_TRUE(it.value() & signalBit(SIGINT)) << "thread " << it.key().toStdString();
        EXPECT_TRUE(it.value() & signalBit(SIGTERM)) << "thread " << it.key().toStdString();
    }
    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
}

// A command that does not stop in order on a signal still ends by it, as it would with the signal
// unblocked: the probe of a printer answering at 10 bytes a second takes far longer than this test.
TEST(KvxctlProgramTest, ASignalNoCommandTakesEndsTheProgram)
{
    QProcess process;
    process.start(kProgram, {QStringLiteral("--simulate=QX30:rate=10"), QStringLiteral("list"), QStringLiteral("--timeout"),
                             QStringLiteral("600")});
    ASSERT_TRUE(process.waitForStarted(60000));
    process.setReadChannel(QProcess::StandardError);
    QByteArray err;
    while (!err.contains("running probe") && process.waitForReadyRead(60000))
        err += process.readAllStandardError();
    ASSERT_TRUE(err.contains("running probe")) << err.toStdString();
    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(process.exitCode(), SIGTERM);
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
