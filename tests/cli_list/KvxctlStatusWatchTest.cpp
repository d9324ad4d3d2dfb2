// kvxctl with the status watch, as the built program: a printer's change reaches watch's lines and the
// metrics textfile while nobody touches anything, and --poll 0 sends nothing after the arrival's probe.

#include "support/Wait.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

const QString kProgram = QStringLiteral(KVXCTL_PATH);

QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

TEST(KvxctlStatusWatch, AChangeReachesTheWatchLinesAndTheTextfileWithNobodyAsking)
{
    QTemporaryDir directory;
    const QString textfile = directory.filePath(QStringLiteral("kvx_printers.prom"));
    QProcess watch;  // ended by its destructor if the test stops early
    watch.start(kProgram, {QStringLiteral("--simulate=QX10:at=0.5:status=01200:lifetime=1001"), QStringLiteral("--models"),
                           QStringLiteral("QX10"), QStringLiteral("--poll"), QStringLiteral("0.2"), QStringLiteral("watch"),
                           QStringLiteral("--textfile"), directory.path()});
    ASSERT_TRUE(watch.waitForStarted());
    QString out;
    ASSERT_TRUE(waitUntil([&] {
        out += QString::fromUtf8(watch.readAllStandardOutput());
        return out.contains(QLatin1String("printerStatus: Ribbon End")) && out.contains(QLatin1String("lifetimeCounter: 1001"))
               && readFile(textfile).contains(QLatin1String("status=\"Ribbon End\""));
    }, 30s)) << out.toStdString() << readFile(textfile).toStdString();
    EXPECT_TRUE(readFile(textfile).contains(QLatin1String("kvx_printer_status_code{key=\"4B58001014100000\",serial=\"QX10-000001\",model=\"QX10\"} 1200")))
        << readFile(textfile).toStdString();
    // Each change once; the answers that changed nothing printed nothing.
    EXPECT_EQ(out.count(QLatin1String("printerStatus: Ribbon End")), 1) << out.toStdString();
    // The polls never showed as the interface being opened: after the arrival's probe, the interface
    // status stays as it was.
    const qsizetype afterProbe = out.indexOf(QLatin1String("status: Available"));
    ASSERT_GE(afterProbe, 0) << out.toStdString();
    EXPECT_FALSE(out.mid(afterProbe + 1).contains(QLatin1String("status: Open"))) << out.toStdString();
    watch.terminate();
    ASSERT_TRUE(watch.waitForFinished(30000));
    EXPECT_EQ(watch.exitCode(), 0) << watch.readAllStandardError().toStdString();
}

TEST(KvxctlStatusWatch, PollZeroSendsNothingAfterTheProbe)
{
    QTemporaryDir directory;
    const QString trace = directory.filePath(QStringLiteral("trace.jsonl"));
    QProcess watch;
    watch.start(kProgram, {QStringLiteral("--simulate=QX10:at=0.3:status=01200"), QStringLiteral("--models"),
                           QStringLiteral("QX10"), QStringLiteral("--poll"), QStringLiteral("0"), QStringLiteral("--timeout"),
                           QStringLiteral("1.5"), QStringLiteral("--sim-trace"), trace, QStringLiteral("watch")});
    ASSERT_TRUE(watch.waitForFinished(60000));
    EXPECT_EQ(watch.exitCode(), 0);
    EXPECT_FALSE(QString::fromUtf8(watch.readAllStandardOutput()).contains(QLatin1String("Ribbon End")));
    // The seven queries of the arrival's probe, each with the time it came.
    const QStringList lines = readFile(trace).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 7) << readFile(trace).toStdString();
    for (const QString &line : lines)
        EXPECT_TRUE(QJsonDocument::fromJson(line.toUtf8()).object().value(QStringLiteral("t")).isDouble()) << line.toStdString();
}
