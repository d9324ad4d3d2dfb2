// A realtime replay of a printer that took long to answer: --timeout and SIGTERM still end the run
// within moments, whatever pauses the capture recorded, and no recorded pause holds the main thread.

#include "support/KvxctlInProcess.h"
#include "support/Wait.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The capture of `list` on one printer, with every transfer slowed to a minute, as a printer that
// hardly answers would leave it.
QString slowCapture(const QTemporaryDir &directory)
{
    const QString recorded = directory.filePath(QStringLiteral("recorded.jsonl"));
    const KvxctlRun run = kvxctl({QStringLiteral("--simulate=QX30"), QStringLiteral("--record"), recorded, QStringLiteral("list")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile in(recorded);
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    QByteArray slowed;
    for (const QByteArray &line : in.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        QJsonObject object = QJsonDocument::fromJson(line).object();
        if (object.value(QStringLiteral("event")).toString() == QLatin1String("transfer"))
            object.insert(QStringLiteral("ms"), 60000);
        slowed += QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    }
    const QString path = directory.filePath(QStringLiteral("slow.jsonl"));
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(slowed);
    return path;
}

}  // namespace

TEST(KvxctlRealtimeReplay, TimeoutAndSignalsEndARunWhosePrinterTookMinutesToAnswer)
{
    QTemporaryDir directory;
    const QString capture = slowCapture(directory);
    ASSERT_FALSE(capture.isEmpty());
    const QString replay = QStringLiteral("--simulate=replay:") + capture + QStringLiteral(":realtime");

    // The probe would take minutes as recorded; --timeout 1 ends the run long before.
    QProcess list;
    list.start(QStringLiteral(KVXCTL_PATH), {replay, QStringLiteral("--timeout"), QStringLiteral("1"), QStringLiteral("list")});
    // (Cut short, the run would also wait up to 15 s for the probe's work to end before closing the bus.)
    ASSERT_TRUE(list.waitForFinished(12000)) << "list still ran 12 s after its --timeout of 1 s";
    EXPECT_EQ(list.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(list.readAllStandardError()).contains(QStringLiteral("timed out")));

    // The printer was listed (its arrival's reads answer at once on the main thread) while its probe
    // waits: SIGTERM ends the watch within moments.
    QProcess watch;
    watch.start(QStringLiteral(KVXCTL_PATH), {replay, QStringLiteral("watch")});
    QString out;
    ASSERT_TRUE(waitUntil([&] {
        out += QString::fromUtf8(watch.readAllStandardOutput());
        return out.contains(QStringLiteral("added"));
    }, 20s)) << out.toStdString();
    watch.terminate();
    ASSERT_TRUE(watch.waitForFinished(12000)) << "watch still ran 12 s after SIGTERM";
    EXPECT_EQ(watch.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(watch.exitCode(), 0) << watch.readAllStandardError().toStdString();
}
