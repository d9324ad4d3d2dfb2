// kvxctl support-report: one .tar.gz that `tar` opens, holding the program's own files and nothing
// a link or another kind of file would bring in from elsewhere.

#include "support/KvxctlInProcess.h"

#include "kvx/Version.h"
#include "platform/usb/capture/CaptureWriter.h"
#include "printers/update/KvxUpdateJournal.h"
#include "session/SupportReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QString tar(const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess process;
    process.start(QStringLiteral("tar"), arguments);
    process.waitForFinished(30000);
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput());
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QString configDirectory()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/kvx-printer-utility");
}

}  // namespace

TEST(KvxctlSupportReport, HoldsTheLogPrintersJournalModelsVersionsAndLastCapture)
{
    QTemporaryDir dir;
    const QString capture = dir.filePath(QStringLiteral("list.jsonl"));
    ASSERT_EQ(kvxctl({QStringLiteral("--simulate"), QStringLiteral("--record"), capture, QStringLiteral("list")}).exitCode, 0);
    writeFile(configDirectory() + QStringLiteral("/models.conf"), "# the test's models\ndriven = QX30\n");
    // An update of a printer not attached now: the journal keeps it.
    KvxUpdateJournalEntry entry;
    entry.keyUSBdevice = QStringLiteral("4B58003099900000");
    entry.model = QStringLiteral("QX30");
    entry.printerSerialNumber = QStringLiteral("S-99");
    entry.usbLocation = QStringLiteral("99900000");
    entry.stage = QStringLiteral("waiting-for-loader");
    entry.step = 2;
    entry.packageVersion = QStringLiteral("QX30_0200");
    entry.previousFirmwareVersion = QStringLiteral("QX30_0100");
    entry.startTime = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(KvxUpdateJournal().write(entry));

    const QString report = dir.filePath(QStringLiteral("report.tar.gz"));
    // A log of its own: the tests' shared log may have grown an older part, depending on the tests before.
    const KvxctlRun run = kvxctl({QStringLiteral("--simulate"), QStringLiteral("--log-file"), dir.filePath(QStringLiteral("run.log")),
                                  QStringLiteral("support-report"), report});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Every kvxctl run of the test before tar is started (ThreadSanitizer loses track of this process's
    // locks after a fork while other threads live).
    const KvxctlRun list = kvxctl({QStringLiteral("--simulate"), QStringLiteral("list"), QStringLiteral("--json")});
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("Support report saved to ") + report + QLatin1Char('\n')))
        << run.out.toStdString();

    int status = -1;
    const QStringList names = tar({QStringLiteral("-tzf"), report}, &status).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(names, (QStringList{"report/versions.txt", "report/printers.json", "report/kvx-printer-utility.log",
                                  "report/update-journal.json", "report/models.conf", "report/capture.jsonl"}))
        << run.out.toStdString();
    // The printers as list --json shows them; the capture is the one just recorded.
    const QString printers = tar({QStringLiteral("-xzOf"), report, QStringLiteral("report/printers.json")});
    EXPECT_EQ(printers, list.out);
    EXPECT_EQ(QJsonDocument::fromJson(printers.toUtf8()).array().size(), 2);
    QFile recorded(capture);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    EXPECT_EQ(tar({QStringLiteral("-xzOf"), report, QStringLiteral("report/capture.jsonl")}).toUtf8(), recorded.readAll());
    const QString versions = tar({QStringLiteral("-xzOf"), report, QStringLiteral("report/versions.txt")});
    EXPECT_TRUE(versions.contains(QStringLiteral("KVX Printer Utility " KVX_VERSION_STRING " (kvxctl)"))) << versions.toStdString();
    EXPECT_TRUE(versions.contains(QStringLiteral("libusb "))) << versions.toStdString();
    EXPECT_TRUE(versions.contains(QStringLiteral("libarchive "))) << versions.toStdString();
    EXPECT_TRUE(tar({QStringLiteral("-xzOf"), report, QStringLiteral("report/models.conf")}).contains(QStringLiteral("driven = QX30")));
    // It holds serial numbers: for its owner only.
    EXPECT_EQ(QFileInfo(report).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

    QFile::remove(configDirectory() + QStringLiteral("/models.conf"));
    QFile::remove(KvxUpdateJournal::defaultPath());
}

TEST(KvxctlSupportReport, FollowsNoLinkAndReadsOnlyRegularFilesOfItsOwn)
{
    QTemporaryDir dir;
    const QString secret = dir.filePath(QStringLiteral("secret.txt"));
    writeFile(secret, "not the program's\n");
    // The log file given and models.conf are links to a file of someone else's; the older log beside
    // the log is a FIFO (reading it would wait for a writer); the last capture noted is not a capture.
    const QString logLink = dir.filePath(QStringLiteral("run.log"));
    ASSERT_TRUE(QFile::link(secret, logLink));
    QDir().mkpath(configDirectory());
    ASSERT_TRUE(QFile::link(secret, configDirectory() + QStringLiteral("/models.conf")));
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("run_old.log")));
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    writeFile(CaptureWriter::lastCaptureNotePath(), secret.toUtf8() + '\n');

    const QString report = dir.filePath(QStringLiteral("report.tar.gz"));
    const KvxctlRun run = kvxctl({QStringLiteral("--simulate"), QStringLiteral("--log-file"), logLink, QStringLiteral("--json"),
                                  QStringLiteral("support-report"), report});
    QFile::remove(QFile::decodeName(fifo));
    QFile::remove(configDirectory() + QStringLiteral("/models.conf"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject result = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(result.value(QStringLiteral("path")).toString(), report);
    const QStringList leftOut = result.value(QStringLiteral("leftOut")).toVariant().toStringList();
    const QString why = leftOut.join(QLatin1Char('\n'));
    EXPECT_TRUE(why.contains(QStringLiteral("kvx-printer-utility.log (") + logLink + QStringLiteral("): it is a link")))
        << why.toStdString();
    EXPECT_TRUE(why.contains(QStringLiteral("/models.conf): it is a link"))) << why.toStdString();
    EXPECT_TRUE(why.contains(QStringLiteral("kvx-printer-utility_old.log (") + QFile::decodeName(fifo)
                             + QStringLiteral("): it is not a regular file")))
        << why.toStdString();
    EXPECT_TRUE(why.contains(QStringLiteral("it is not a USB capture of this program"))) << why.toStdString();

    const QString everything = tar({QStringLiteral("-xzOf"), report});
    EXPECT_FALSE(everything.contains(QStringLiteral("not the program's")));
}

TEST(KvxctlSupportReport, AReportThatCannotBeWrittenLeavesNothingAndSaysWhy)
{
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("missing/report.tar.gz"));
    const KvxctlRun run = kvxctl({QStringLiteral("--simulate"), QStringLiteral("support-report"), report});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("cannot write the support report ") + report)) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(report));

    const KvxctlRun extra = kvxctl({QStringLiteral("support-report"), QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(extra.exitCode, 2);
}

TEST(KvxctlSupportReport, AnOldLogBeyondItsBoundGoesInAsItsNewestWholeLines)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("run.log"));
    QByteArray old;
    for (int line = 0; old.size() <= SupportReport::kMaxOldLogBytes + 4096; ++line)
        old += QByteArray("I [old line ") + QByteArray::number(line) + "] " + QByteArray(100, 'x') + '\n';
    writeFile(dir.filePath(QStringLiteral("run_old.log")), old);

    const QString report = dir.filePath(QStringLiteral("report.tar.gz"));
    const KvxctlRun run = kvxctl({QStringLiteral("--simulate"), QStringLiteral("--log-file"), log,
                                  QStringLiteral("support-report"), report});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray kept = tar({QStringLiteral("-xzOf"), report, QStringLiteral("report/kvx-printer-utility_old.log")}).toUtf8();
    EXPECT_LE(kept.size(), SupportReport::kMaxOldLogBytes);
    EXPECT_GT(kept.size(), SupportReport::kMaxOldLogBytes - 200);
    EXPECT_TRUE(kept.startsWith("I [old line ")) << kept.left(40).toStdString();
    EXPECT_TRUE(old.endsWith(kept));
}

// The archive's folder is named after the report's file, as a plain name: a name that would make it
// a path ("..", "/") gives a fixed one. Its gzip stream ends where gzip expects, with the length of
// what it holds.
TEST(KvxctlSupportReport, ItsFolderIsAPlainNameAndItsGzipStreamEndsClean)
{
    QTemporaryDir dir;
    struct Case {
        QString file;
        QString folder;
    };
    const Case cases[] = {
        {QStringLiteral("...tar.gz"), QStringLiteral("kvx-support-report")},
        {QStringLiteral(".tar.gz"), QStringLiteral("kvx-support-report")},
        {QStringLiteral("report.tar.gz"), QStringLiteral("report")},
        {QStringLiteral("two words; more.TGZ"), QStringLiteral("two_words__more")},
        {QStringLiteral("Bericht-für-Kunde.tar.gz"), QStringLiteral("Bericht-für-Kunde")},
    };
    // Every kvxctl run before tar and gzip are started.
    for (const Case &c : cases) {
        const KvxctlRun run = kvxctl({QStringLiteral("--simulate"), QStringLiteral("support-report"), dir.filePath(c.file)});
        ASSERT_EQ(run.exitCode, 0) << c.file.toStdString() << run.err.toStdString();
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QString report = dir.filePath(c.file);
        int status = -1;
        const QStringList names = tar({QStringLiteral("-tzf"), report}, &status).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(status, 0);
        ASSERT_FALSE(names.isEmpty());
        for (const QString &name : names) {
            EXPECT_TRUE(name.startsWith(c.folder + QLatin1Char('/'))) << name.toStdString();
            EXPECT_FALSE(name.split(QLatin1Char('/')).contains(QStringLiteral(".."))) << name.toStdString();
        }

        QProcess test;
        test.start(QStringLiteral("gzip"), {QStringLiteral("-t"), report});
        ASSERT_TRUE(test.waitForFinished(30000));
        EXPECT_EQ(test.exitCode(), 0);
        EXPECT_EQ(QString::fromUtf8(test.readAllStandardError()), QString());  // no "trailing zero bytes ignored"
        QProcess unpack;
        unpack.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), report});
        ASSERT_TRUE(unpack.waitForFinished(30000));
        const QByteArray archive = unpack.readAllStandardOutput();
        QFile file(report);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray gzip = file.readAll();
        ASSERT_GE(gzip.size(), 4);
        // The stream's last four bytes are the length of what it holds.
        EXPECT_EQ(qFromLittleEndian<uint32_t>(gzip.constData() + gzip.size() - 4), uint32_t(archive.size()));
        EXPECT_GT(archive.size(), 0);
    }
}
