// The printers' metrics: the exposition writer, `kvxctl metrics`, the textfile kept by `watch
// --textfile`, and node_exporter's textfile collector reading it.

#include "support/KvxctlInProcess.h"
#include "support/Wait.h"
#include "KvxctlSession.h"
#include "MetricsTextfile.h"
#include "PrinterMetrics.h"
#include "PrometheusExposition.h"

#include "emulator/SimSetup.h"
#include "session/UsbBackend.h"
#include "platform/usb/sim/SimulatedBus.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/KvxPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using namespace std::chrono_literals;

// Two printers as the textfile tests use them: one idle, one out of ribbon.
const QString kTwoPrinters = QStringLiteral("QX30,QX30:status=01200:lifetime=4321");

// Gives an empty text when the file cannot be opened, which the waits below take as not yet
// written.
QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// `promtool check metrics` on the text: its exit status and what it said. Empty program when promtool
// is not installed.
struct PromtoolResult {
    bool available = false;
    int exitCode = -1;
    QString output;
};

// available turns true once promtool is found, even if it then fails to start; exitCode stays -1
// unless it ends normally.
PromtoolResult promtoolCheck(const QString &text)
{
    PromtoolResult result;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("promtool"));
    if (program.isEmpty())
        return result;
    result.available = true;
    QProcess process;
    process.start(program, {QStringLiteral("check"), QStringLiteral("metrics")});
    if (!process.waitForStarted(30000))
        return result;
    // The exposition goes in on stdin, and closing the write channel lets promtool see its end.
    process.write(text.toUtf8());
    process.closeWriteChannel();
    process.waitForFinished(60000);
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // stdout and stderr are joined so a failure message shows whichever stream promtool used.
    result.output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return result;
}

// The line of a series whose labels contain all the given texts, or an empty text.
QString seriesLine(const QString &exposition, const QString &metric, const QStringList &labelTexts)
{
    // A line matches only if the metric name is followed directly by {: HELP and TYPE lines,
    // unlabelled samples and longer names sharing the prefix never match; with no label texts the
    // first labelled line wins.
    for (const QString &line : exposition.split(QLatin1Char('\n'))) {
        if (!line.startsWith(metric + QLatin1Char('{')))
            continue;
        bool all = true;
        for (const QString &text : labelTexts)
            all = all && line.contains(text);
        if (all)
            return line;
    }
    return QString();
}

// A simulated session with the metrics file of `watch --textfile` kept in a temporary directory.
struct TextfileRig {
    // Opens a simulated session from the setup; if that fails, session stays null and nothing else
    // is made, so each test asserts rig.session first.
    explicit TextfileRig(const QString &setup)
    {
        KvxctlOptions options;
        options.simulate = true;
        options.simSetup = setup;
        QString error;
        session = KvxctlSession::open(options, &error);
        if (!session)
            return;
        metrics = std::make_unique<PrinterMetrics>(session->registry());
        textfile = std::make_unique<MetricsTextfile>(directory.path(), *metrics,
                                                     [this](const QString &problem) { problems.append(problem); });
        // Writes the file once right away, so the tests can read it from the start.
        textfile->writeNow();
    }
    // Tears down the textfile first, then the metrics, then the session, each before what it was
    // built on; the directory goes last.
    ~TextfileRig()
    {
        textfile.reset();
        metrics.reset();
        session.reset();
    }

    // Reads the file anew on each call, as the waits poll it.
    QString content() const { return readFile(textfile->path()); }
    // The USB key of the printer at the simulated bus location.
    QString keyAt(uint32_t location) const
    {
        // Returns an empty key when no printer sits at that location.
        for (const auto &printer : session->registry().printers()) {
            if (printer->locationID() == location)
                return printer->keyUSBdevice();
        }
        return QString();
    }

    // Declared first, so it is destroyed after everything written into it.
    QTemporaryDir directory;
    std::unique_ptr<KvxctlSession> session;
    std::unique_ptr<PrinterMetrics> metrics;
    std::unique_ptr<MetricsTextfile> textfile;
    // Every problem the textfile reports through its callback, in order.
    QStringList problems;
};

// The setup's two printers count as probed once the file has two probe timestamps and the second
// printer's status 01200 appears as Ribbon End.
bool bothPrintersProbed(const QString &content)
{
    return content.count(QStringLiteral("kvx_printer_last_probe_timestamp_seconds{")) == 2
           && content.contains(QLatin1String("status=\"Ribbon End\""));
}

}  // namespace

TEST(PrometheusExpositionTest, LabelValuesAreEscapedAndBounded)
{
    // Longer than the bound, so it must be cut to kPrometheusMaxLabelValueLength characters.
    const QString longText(300, QLatin1Char('x'));
    // A surrogate pair that the bound would cut in two is left out whole.
    const QString pairAtBound = QString(255, QLatin1Char('y')) + QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct {
        QString value;
        QString escaped;
    } cases[] = {
        {QStringLiteral("QX30-000001"), QStringLiteral("QX30-000001")},
        {QStringLiteral("a\\b"), QStringLiteral("a\\\\b")},
        {QStringLiteral("say \"hi\""), QStringLiteral("say \\\"hi\\\"")},
        // Control characters show as everywhere else a printer's text is shown: C0, DEL and C1 alike.
        {QStringLiteral("two\nlines"), QStringLiteral("two\\\\x0Alines")},
        {QStringLiteral("csi") + QChar(0x9B) + QStringLiteral("2J nel") + QChar(0x85) + QStringLiteral("esc\x1b[m"),
         QStringLiteral("csi\\\\x9B2J nel\\\\x85esc\\\\x1B[m")},
        {QStringLiteral("x\"} kvx_exporter_up{a=\"1"), QStringLiteral("x\\\"} kvx_exporter_up{a=\\\"1")},
        {QString(), QString()},
        {longText, longText.left(kPrometheusMaxLabelValueLength)},
        {pairAtBound, QString(255, QLatin1Char('y'))},
    };
    // Backslash and quote are escaped; a control character becomes \xNN, whose backslash is
    // escaped in turn, so a newline ends up as \\x0A in the label text.
    for (const auto &c : cases)
        EXPECT_EQ(escapePrometheusLabelValue(c.value), c.escaped) << c.value.left(40).toStdString();

    // family writes the HELP and TYPE lines; a sample without labels has no braces, and whole
    // numbers print without a decimal point.
    PrometheusExposition document;
    document.family(QStringLiteral("kvx_test_total"), PrometheusExposition::Type::Counter, QStringLiteral("A test."));
    document.sample(QStringLiteral("kvx_test_total"), {{QStringLiteral("serial"), QStringLiteral("a\nb")}}, 12);
    document.sample(QStringLiteral("kvx_test_total"), {}, 1.5);
    EXPECT_EQ(document.text(), QStringLiteral("# HELP kvx_test_total A test.\n# TYPE kvx_test_total counter\n"
                                              "kvx_test_total{serial=\"a\\\\x0Ab\"} 12\nkvx_test_total 1.5\n"));
    // promtool's verdict counts only where it is installed; otherwise the escapes are checked by
    // the expected text alone.
    const PromtoolResult check = promtoolCheck(document.text());
    if (check.available) {
        EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
    }
}

TEST(KvxctlMetricsTest, MetricsShowStatusCountersVersionsAndHostileTextStaysValid)
{
    // Quotes, a backslash and braces in the serial number, the firmware version and the model name
    // of the device ID (which is also far too long); a status code with the same; a printer left in
    // firmware-update mode.
    const QString longModel = QStringLiteral(R"(Q\"X}{\\)") + QString(400, QLatin1Char('x'));
    const QString setup =
        QStringLiteral(R"([{"model":"QX30","serial":"S\"1\\} x{y=\"z\"}","fw":"v{1}\"2\"","status":"{\"x\"}",)")
        // A USB port of its own: the process keeps what it learned of a printer at a port for the
        // next printer there, and other tests use the usual ports.
        + QStringLiteral(R"("deviceid":"MFG:KVX;MDL:%1;CMD:x;","location":"1f100000"},)").arg(longModel)
        + QStringLiteral(R"({"model":"QX30","status":"01200","lifetime":"4321"},)"
                         R"({"model":"QX30","status":"FU00001"}])");
    // The whole setup follows --simulate= as one argument.
    const KvxctlRun run = kvxctl({QStringLiteral("--simulate=") + setup, QStringLiteral("metrics")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString &out = run.out;

    EXPECT_TRUE(out.contains(QLatin1String("# TYPE kvx_printer_present gauge\n")));
    // The leading newline makes sure kvx_exporter_up starts a line and is not the tail of another
    // name.
    EXPECT_TRUE(out.contains(QLatin1String("\nkvx_exporter_up 1\n")));
    // Three printers, each present at 1 on a line of its own.
    EXPECT_EQ(out.count(QRegularExpression(QStringLiteral("^kvx_printer_present\\{.*\\} 1$"),
                                           QRegularExpression::MultilineOption)),
              3)
        << out.toStdString();
    // The hostile texts are label values, escaped; they add no series and end no line.
    EXPECT_FALSE(seriesLine(out, QStringLiteral("kvx_printer_present"),
                            {QStringLiteral("serial=\"S\\\"1\\\\} x{y=\\\"z\\\"}\"")})
                     .isEmpty())
        << out.toStdString();
    // The firmware version's braces stay inside the quoted value; only its quotes are escaped.
    EXPECT_FALSE(seriesLine(out, QStringLiteral("kvx_printer_firmware_info"),
                            {QStringLiteral("firmware_version=\"v{1}\\\"2\\\"\"")})
                     .isEmpty());
    // No line begins with the serial's x{y= part, so the serial never splits into a second series.
    EXPECT_FALSE(out.contains(QLatin1String("\nx{y=")));
    // The model name is cut to 256 characters: six before the x's, 250 x's.
    EXPECT_FALSE(seriesLine(out, QStringLiteral("kvx_printer_present"),
                            {QStringLiteral(R"(,model="Q\"X}{\\)") + QString(250, QLatin1Char('x')) + QStringLiteral("\"}")})
                     .isEmpty())
        << out.toStdString();
    // A status text without leading digits reads as code 0.
    EXPECT_FALSE(seriesLine(out, QStringLiteral("kvx_printer_status_info"),
                            {QStringLiteral("serial=\"S\\\""), QStringLiteral("code=\"0\",status=\"Idle\"")})
                     .isEmpty());

    // The test relies on the second printer, which has no serial in the setup, reporting
    // QX30-000002.
    const QString ribbon = seriesLine(out, QStringLiteral("kvx_printer_status_info"),
                                      {QStringLiteral("serial=\"QX30-000002\"")});
    // Status 01200 reads as code 1200, its leading zero dropped, with the text Ribbon End.
    EXPECT_TRUE(ribbon.endsWith(QLatin1String(",code=\"1200\",status=\"Ribbon End\"} 1"))) << ribbon.toStdString();
    EXPECT_TRUE(seriesLine(out, QStringLiteral("kvx_printer_status_code"), {QStringLiteral("QX30-000002")})
                    .endsWith(QLatin1String("} 1200")));
    EXPECT_TRUE(seriesLine(out, QStringLiteral("kvx_printer_lifetime_prints_total"), {QStringLiteral("QX30-000002")})
                    .endsWith(QLatin1String("} 4321")));

    // Update mode without a running update is an interrupted update; the others are not.
    EXPECT_TRUE(seriesLine(out, QStringLiteral("kvx_printer_update_interrupted"), {QStringLiteral("QX30-000003")})
                    .endsWith(QLatin1String("} 1")));
    EXPECT_TRUE(seriesLine(out, QStringLiteral("kvx_printer_update_interrupted"), {QStringLiteral("QX30-000002")})
                    .endsWith(QLatin1String("} 0")));
    EXPECT_TRUE(seriesLine(out, QStringLiteral("kvx_printer_status_info"), {QStringLiteral("QX30-000003")})
                    .endsWith(QLatin1String("code=\"FU00001\",status=\"Firmware Update Mode\"} 1")));
    // Every printer has been probed once before metrics prints.
    EXPECT_EQ(out.count(QStringLiteral("kvx_printer_last_probe_timestamp_seconds{")), 3);

    const PromtoolResult check = promtoolCheck(out);
    // The skip comes after every other check, so a host without promtool still runs them.
    if (!check.available)
        GTEST_SKIP() << "promtool is not installed (Debian package prometheus; scripts/install-deps.sh installs it)";
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString() << out.toStdString();
}

TEST(KvxctlMetricsTest, UsageErrors)
{
    QTemporaryDir directory;
    // A path that does not exist, which the watch must refuse without creating it.
    const QString missing = directory.path() + QStringLiteral("/missing");
    // --json is refused rather than ignored for metrics; --textfile belongs to watch alone; a
    // missing directory is a failure of the run, exit 1, not a usage error.
    const struct {
        QStringList arguments;
        int exitCode;
        const char *message;
    } cases[] = {
        {{QStringLiteral("--simulate"), QStringLiteral("metrics"), QStringLiteral("extra")}, 2, "metrics takes no arguments"},
        {{QStringLiteral("--simulate"), QStringLiteral("metrics"), QStringLiteral("--json")}, 2, "--json does not apply"},
        {{QStringLiteral("--simulate"), QStringLiteral("list"), QStringLiteral("--textfile"), directory.path()}, 2,
         "--textfile is only for watch"},
        {{QStringLiteral("--simulate"), QStringLiteral("watch"), QStringLiteral("--textfile=")}, 2,
         "--textfile needs a directory"},
        {{QStringLiteral("--simulate"), QStringLiteral("watch"), QStringLiteral("--textfile"), missing}, 1,
         "is not a directory"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const KvxctlRun run = kvxctl(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST(MetricsTextfileTest, FollowsArrivalAndRemovalAndEndsWithTheExporterDown)
{
    // The second printer of kTwoPrinters is the one out of ribbon, and it is the one that leaves.
    TextfileRig rig(kTwoPrinters);
    ASSERT_TRUE(rig.session);
    ASSERT_TRUE(waitUntil([&] { return bothPrintersProbed(rig.content()); }, 30s)) << rig.content().toStdString();
    // defaultLocation(1) is the bus location of the setup's second printer; keyAt turns it into
    // the key the labels carry.
    const uint32_t leaving = EmulatedPrinterSetup::defaultLocation(1);
    const QString key = rig.keyAt(leaving);
    ASSERT_FALSE(key.isEmpty());
    const QString keyLabel = QStringLiteral("key=\"") + key + QLatin1Char('"');

    // Detaching it on the simulated bus is the only change made; the file must follow on its own.
    ASSERT_TRUE(rig.session->backend().simulatedBus()->detach(leaving));
    // The departed printer keeps its presence, at 0; its other series go.
    ASSERT_TRUE(waitUntil([&] {
        return seriesLine(rig.content(), QStringLiteral("kvx_printer_present"), {keyLabel}).endsWith(QLatin1String("} 0"));
    }, 30s)) << rig.content().toStdString();
    const QString afterRemoval = rig.content();
    EXPECT_TRUE(seriesLine(afterRemoval, QStringLiteral("kvx_printer_status_info"), {keyLabel}).isEmpty());
    EXPECT_TRUE(seriesLine(afterRemoval, QStringLiteral("kvx_printer_lifetime_prints_total"), {keyLabel}).isEmpty());
    // Only the staying printer is still present at 1.
    EXPECT_EQ(afterRemoval.count(QRegularExpression(QStringLiteral("^kvx_printer_present\\{.*\\} 1$"),
                                                    QRegularExpression::MultilineOption)),
              1);
    const PromtoolResult check = promtoolCheck(afterRemoval);
    if (check.available) {
        EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
    }

    // After finish the file vouches for no printer: every kvx_printer_ series is gone and the
    // exporter reads 0.
    ASSERT_TRUE(rig.textfile->finish());
    const QString last = rig.content();
    EXPECT_TRUE(last.contains(QLatin1String("\nkvx_exporter_up 0\n"))) << last.toStdString();
    EXPECT_FALSE(last.contains(QLatin1String("kvx_printer_")));
    // Only the metrics file is left: the temporary files of the writes are gone.
    EXPECT_EQ(QDir(rig.directory.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QString::fromLatin1(MetricsTextfile::kFileName)});
    EXPECT_TRUE(rig.problems.isEmpty()) << rig.problems.join(QLatin1Char('\n')).toStdString();
}

TEST(MetricsTextfileTest, AFileThatCannotBeWrittenEndsTheWatchWithOneMessage)
{
    // A directory where the file should be: no write can replace it, whoever runs the test.
    QTemporaryDir directory;
    // A directory with the file's own name blocks every write of the file.
    ASSERT_TRUE(QDir(directory.path()).mkdir(QString::fromLatin1(MetricsTextfile::kFileName)));
    const KvxctlRun run = kvxctl({QStringLiteral("--simulate"), QStringLiteral("watch"), QStringLiteral("--textfile"),
                                  directory.path(), QStringLiteral("--timeout"), QStringLiteral("30")});
    // The failed write ends the watch with exit 1, and its message names the path once.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.count(QStringLiteral("cannot write ") + directory.filePath(QString::fromLatin1(MetricsTextfile::kFileName))), 1)
        << run.err.toStdString();
    // The directory is left in place.
    EXPECT_TRUE(QFileInfo(directory.filePath(QString::fromLatin1(MetricsTextfile::kFileName))).isDir());
}

TEST(MetricsTextfileTest, ALinkPlantedAtThePathIsReplacedAndItsTargetNeverWritten)
{
    // Whoever may write in the collector's directory could point the file's name anywhere; a watch
    // running with more rights than they have must not write there for them.
    TextfileRig rig(QStringLiteral("QX30"));
    ASSERT_TRUE(rig.session);
    // path is where the rig's textfile writes; each case plants a link there before a fresh
    // textfile writes.
    const QString path = rig.textfile->path();
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("target"));
    const struct {
        const char *name;
        bool targetExists;
    } cases[] = {{"a link to an existing file", true}, {"a dangling link", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both the link and its target are removed first, so each case starts from nothing.
        QFile::remove(path);
        QFile::remove(target);
        if (c.targetExists) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("precious\n");
        }
        // The link points from the metrics file's name to the target elsewhere.
        ASSERT_TRUE(QFile::link(target, path));

        PrinterMetrics metrics(rig.session->registry());
        // A second textfile on the same directory, with no problem callback, writes under the
        // planted link's name.
        MetricsTextfile textfile(rig.directory.path(), metrics, {});
        ASSERT_TRUE(textfile.writeNow());

        const QFileInfo written(path);
        // The write replaced the link with a regular file instead of following it.
        EXPECT_FALSE(written.isSymLink());
        EXPECT_TRUE(readFile(path).contains(QLatin1String("\nkvx_exporter_up 1\n")));
        // Readable by node_exporter, which runs as another user.
        EXPECT_EQ(written.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::ReadGroup | QFile::ReadOther);
        // An existing target keeps its text, and a dangling link's target is never created.
        if (c.targetExists)
            EXPECT_EQ(readFile(target), QStringLiteral("precious\n"));
        else
            EXPECT_FALSE(QFileInfo::exists(target));
    }
}

TEST(MetricsTextfileTest, AFailedWriteIsReportedOnceAndRetriedUntilItSucceeds)
{
    TextfileRig rig(kTwoPrinters);
    ASSERT_TRUE(rig.session);
    ASSERT_TRUE(waitUntil([&] { return bothPrintersProbed(rig.content()); }, 30s)) << rig.content().toStdString();
    // The file's place is taken by a directory while a printer leaves.
    const QString path = rig.textfile->path();
    // Removing the file and making a directory of its name makes each later write fail.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkdir(path));
    const uint32_t leaving = EmulatedPrinterSetup::defaultLocation(1);
    const QString keyLabel = QStringLiteral("key=\"") + rig.keyAt(leaving) + QLatin1Char('"');
    ASSERT_TRUE(rig.session->backend().simulatedBus()->detach(leaving));
    // The departure triggers a write that fails, which the callback reports.
    ASSERT_TRUE(waitUntil([&] { return !rig.problems.isEmpty(); }, 30s));
    EXPECT_TRUE(rig.problems.first().contains(path)) << rig.problems.first().toStdString();

    // Once the place is free again the departure reaches the file without any further change.
    ASSERT_TRUE(QDir().rmdir(path));
    EXPECT_TRUE(waitUntil([&] {
        return seriesLine(rig.content(), QStringLiteral("kvx_printer_present"), {keyLabel}).endsWith(QLatin1String("} 0"));
    }, 30s)) << rig.content().toStdString();
    // Failures repeated while the directory stood were not reported again.
    EXPECT_EQ(rig.problems.size(), 1) << rig.problems.join(QLatin1Char('\n')).toStdString();
}

TEST(MetricsTextfileTest, AnUpdateModePrinterIsInterruptedOnlyWhileNoUpdateRuns)
{
    // Status FU00001 is firmware-update mode.
    TextfileRig rig(QStringLiteral("QX30:status=FU00001"));
    ASSERT_TRUE(rig.session);
    // Waits for the probe directly instead of polling the file.
    ASSERT_TRUE(rig.session->waitUntilProbed(QDeadlineTimer(30000)));
    ASSERT_EQ(rig.session->registry().printers().size(), 1);
    const std::shared_ptr<KvxPrinter> printer = rig.session->registry().printers().first();
    // Last character of the first update_in_progress and update_interrupted lines: 01 is not
    // updating but interrupted, 10 is updating and not interrupted.
    const auto flags = [&] {
        const QString text = rig.metrics->exposition();
        return seriesLine(text, QStringLiteral("kvx_printer_update_in_progress"), {}).right(1)
               + seriesLine(text, QStringLiteral("kvx_printer_update_interrupted"), {}).right(1);
    };
    EXPECT_EQ(flags(), QStringLiteral("01"));
    // exposition() is read directly, so the flags change at once; the file catches up later, hence
    // the wait below.
    printer->setUpdateInProgress(true);
    EXPECT_EQ(flags(), QStringLiteral("10"));
    // The file follows the change.
    EXPECT_TRUE(waitUntil([&] {
        return seriesLine(rig.content(), QStringLiteral("kvx_printer_update_in_progress"), {}).endsWith(QLatin1String("} 1"));
    }, 30s)) << rig.content().toStdString();
    // Ending the update turns the update-mode printer back into an interrupted one.
    printer->setUpdateInProgress(false);
    EXPECT_EQ(flags(), QStringLiteral("01"));
}

TEST(MetricsTextfileTest, WatchKeepsTheFileAndMarksTheExporterDownOnSigterm)
{
    QTemporaryDir directory;
    const QString path = directory.filePath(QString::fromLatin1(MetricsTextfile::kFileName));
    QProcess process;
    // The real kvxctl binary runs as a child process, since the test must send it a signal.
    process.start(QStringLiteral(KVXCTL_PATH), {QStringLiteral("--simulate=") + kTwoPrinters, QStringLiteral("watch"),
                                                QStringLiteral("--textfile"), directory.path()});
    ASSERT_TRUE(process.waitForStarted(60000));
    const bool probed = waitUntil([&] { return bothPrintersProbed(readFile(path)); }, 60s);
    // On timeout the child is killed before the assertion ends the test.
    if (!probed)
        process.kill();
    ASSERT_TRUE(probed) << readFile(path).toStdString();
    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // The arrivals were printed as usual beside the file.
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).count(QStringLiteral("added    ")), 2);
    const QString last = readFile(path);
    EXPECT_TRUE(last.contains(QLatin1String("\nkvx_exporter_up 0\n"))) << last.toStdString();
    EXPECT_FALSE(last.contains(QLatin1String("kvx_printer_")));
}

namespace {

// A free TCP port on the loopback interface, or 0.
quint16 freeLoopbackPort()
{
    // Port 0 lets the system pick a free port; the server closes when it leaves scope, leaving the
    // port for node_exporter to take.
    QTcpServer server;
    return server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0) ? server.serverPort() : 0;
}

// GET /metrics from 127.0.0.1:port; the response body, or an empty text when there is none.
QString scrape(quint16 port)
{
    QTcpSocket socket;
    // A failure to connect within 2 seconds gives an empty text, which the waits treat as not yet
    // ready.
    socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), port);
    if (!socket.waitForConnected(2000))
        return QString();
    // HTTP/1.0 asks the server to close the connection after the response, so reading until the
    // socket disconnects gets the whole response.
    socket.write("GET /metrics HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray response;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(10000))
        response += socket.readAll();
    // Picks up data that arrived with the disconnect, after the loop's last wait.
    response += socket.readAll();
    const qsizetype body = response.indexOf("\r\n\r\n");
    // Anything but a 200 response with headers and a blank line gives an empty text.
    if (!response.startsWith("HTTP/1.") || !response.contains(" 200 ") || body < 0)
        return QString();
    return QString::fromUtf8(response.mid(body + 4));
}

// node_exporter with the textfile collector alone, killed when the test ends however it ends.
class NodeExporter {
public:
    NodeExporter(const QString &program, const QString &textfileDirectory, quint16 port)
    {
        // Merged channels let output() show both of node_exporter's streams when it fails.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // Default collectors are disabled and only the textfile collector reads the given
        // directory, on the chosen loopback port.
        m_process.start(program, {QStringLiteral("--web.listen-address=127.0.0.1:") + QString::number(port),
                                  QStringLiteral("--collector.disable-defaults"), QStringLiteral("--collector.textfile"),
                                  QStringLiteral("--collector.textfile.directory=") + textfileDirectory});
    }
    // Stops the exporter if it is still running: SIGTERM first, and a kill if it has not ended
    // within 10 seconds.
    ~NodeExporter()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    bool waitForStarted() { return m_process.waitForStarted(30000); }
    bool running() const { return m_process.state() == QProcess::Running; }
    QString output() { return QString::fromUtf8(m_process.readAll()); }

private:
    QProcess m_process;
};

}  // namespace

TEST(NodeExporterTest, ScrapesThePrintersAndSeesOneLeave)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("prometheus-node-exporter"));
    if (program.isEmpty())
        GTEST_SKIP() << "prometheus-node-exporter is not installed (Debian package prometheus-node-exporter; "
                        "scripts/install-deps.sh installs it)";
    TextfileRig rig(kTwoPrinters);
    ASSERT_TRUE(rig.session);
    ASSERT_TRUE(waitUntil([&] { return bothPrintersProbed(rig.content()); }, 30s)) << rig.content().toStdString();
    const uint32_t leaving = EmulatedPrinterSetup::defaultLocation(1);
    const QString leavingKey = QStringLiteral("key=\"") + rig.keyAt(leaving) + QLatin1Char('"');
    // defaultLocation(0) is the first printer's location, the one that stays.
    const QString stayingKey = QStringLiteral("key=\"") + rig.keyAt(EmulatedPrinterSetup::defaultLocation(0)) + QLatin1Char('"');

    // A port of 0 means none was found, and the test stops.
    const quint16 port = freeLoopbackPort();
    ASSERT_NE(port, 0);
    NodeExporter exporter(program, rig.directory.path(), port);
    ASSERT_TRUE(exporter.waitForStarted()) << exporter.output().toStdString();
    QString scraped;
    // Reads scraped by reference, so it always checks the latest scrape.
    const auto present = [&](const QString &keyLabel, const char *value) {
        return seriesLine(scraped, QStringLiteral("kvx_printer_present"), {keyLabel}).endsWith(QLatin1String(value));
    };
    ASSERT_TRUE(waitUntil([&] {
        scraped = scrape(port);
        // A dead exporter also ends the wait, so the check below can print its output instead of
        // waiting out 30 seconds.
        return !exporter.running() || (present(leavingKey, "} 1") && present(stayingKey, "} 1"));
    }, 30s)) << scraped.toStdString();
    ASSERT_TRUE(exporter.running()) << exporter.output().toStdString();
    // The collector read the file without complaint and passes the series on as they are.
    EXPECT_TRUE(scraped.contains(QLatin1String("node_textfile_scrape_error 0"))) << scraped.toStdString();
    EXPECT_TRUE(seriesLine(scraped, QStringLiteral("kvx_printer_status_info"), {leavingKey})
                    .contains(QLatin1String("status=\"Ribbon End\"")));
    EXPECT_TRUE(seriesLine(scraped, QStringLiteral("kvx_printer_lifetime_prints_total"), {leavingKey})
                    .endsWith(QLatin1String("} 4321")));
    EXPECT_TRUE(scraped.contains(QLatin1String("\nkvx_exporter_up 1\n")));

    // After the detach the rig rewrites the file, and the exporter passes the change on at a later
    // scrape.
    ASSERT_TRUE(rig.session->backend().simulatedBus()->detach(leaving));
    EXPECT_TRUE(waitUntil([&] {
        scraped = scrape(port);
        return present(leavingKey, "} 0");
    }, 30s)) << scraped.toStdString();
    EXPECT_TRUE(present(stayingKey, "} 1"));
    // The departed printer keeps only its presence series, at 0.
    EXPECT_TRUE(seriesLine(scraped, QStringLiteral("kvx_printer_status_info"), {leavingKey}).isEmpty());
}

TEST(NodeExporterTest, ReadsTheFileOfKvxctlWatchUntilItStops)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("prometheus-node-exporter"));
    if (program.isEmpty())
        GTEST_SKIP() << "prometheus-node-exporter is not installed (Debian package prometheus-node-exporter; "
                        "scripts/install-deps.sh installs it)";
    QTemporaryDir directory;
    QProcess watch;  // killed by its destructor if the test ends early
    // The watch writes the file that the exporter reads; both run as child processes.
    watch.start(QStringLiteral(KVXCTL_PATH), {QStringLiteral("--simulate=") + kTwoPrinters, QStringLiteral("watch"),
                                              QStringLiteral("--textfile"), directory.path()});
    ASSERT_TRUE(watch.waitForStarted(60000));
    const quint16 port = freeLoopbackPort();
    ASSERT_NE(port, 0);
    NodeExporter exporter(program, directory.path(), port);
    ASSERT_TRUE(exporter.waitForStarted()) << exporter.output().toStdString();

    QString scraped;
    ASSERT_TRUE(waitUntil([&] {
        scraped = scrape(port);
        // bothPrintersProbed works on the scrape as well, since the exporter passes the file's
        // series on unchanged.
        return !exporter.running() || bothPrintersProbed(scraped);
    }, 60s)) << scraped.toStdString();
    ASSERT_TRUE(exporter.running()) << exporter.output().toStdString();
    EXPECT_EQ(scraped.count(QRegularExpression(QStringLiteral("^kvx_printer_present\\{.*\\} 1$"),
                                               QRegularExpression::MultilineOption)),
              2)
        << scraped.toStdString();

    // A stopped kvxctl vouches for no printer.
    ::kill(pid_t(watch.processId()), SIGTERM);
    ASSERT_TRUE(watch.waitForFinished(60000));
    EXPECT_EQ(watch.exitCode(), 0);
    // The stopped watch leaves a file with kvx_exporter_up 0, which the exporter serves at a later
    // scrape.
    EXPECT_TRUE(waitUntil([&] {
        scraped = scrape(port);
        return scraped.contains(QLatin1String("\nkvx_exporter_up 0\n"));
    }, 30s)) << scraped.toStdString();
    // No printer's presence remains in the scrape, not even at 0.
    EXPECT_FALSE(scraped.contains(QLatin1String("kvx_printer_present")));
}
