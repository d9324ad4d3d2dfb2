/*
 * Removes the print system's queues for the marked model: lpstat -v lists the queues,
 * printQueuesToDelete picks names from that output, and lpadmin -x runs once for each name.
 * runTool handles every tool run. It finds the program, runs it in the C locale with an argument
 * vector, bounds start and finish by the time-out, and logs a bounded amount of output.
 * runPrintQueueCleanup is the entry point; when a replacement has been installed under
 * cleanupMutex, it calls that instead.
 */
#include "printers/PrintQueueCleanup.h"

#include "diagnostics/LogLine.h"

#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Matched as plain text anywhere in an lpstat line, so a line is selected whether the marker
// appears in the queue name or in the device URI.
const QString kModelMarker = QStringLiteral("ZR-QX30?");
// Output lines are logged, but a runaway tool cannot flood the log.
constexpr qsizetype kMaxLoggedLineLength = 512;
constexpr int kMaxLoggedLines = 200;

// started is false when the program was not found or did not start; finished is true only for a
// normal exit; exitCode stays -1 unless the process ended within the time-out.
struct ToolRun {
    bool started = false;
    bool finished = false;
    int exitCode = -1;
    QString standardOutput;
};

void logToolOutput(const QString &tool, const QByteArray &output)
{
    // Empty lines are dropped, including the one after a final newline; a CR before a newline
    // stays at the end of its line.
    const QStringList lines = QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int logged = 0;
    for (const QString &line : lines) {
        // With 250 lines of output, 200 are logged, and the 201st produces one note that the rest
        // is not shown.
        if (++logged > kMaxLoggedLines) {
            logLine(LogLevel::Info, tool + QStringLiteral(": (further output not shown)"));
            break;
        }
        logLine(LogLevel::Info, tool + QStringLiteral(": ") + line.left(kMaxLoggedLineLength));
    }
}

ToolRun runTool(const QString &program, const QStringList &arguments, std::chrono::milliseconds timeout)
{
    ToolRun run;
    // Used only to name the run in log lines.
    const QString label = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
    QString executable = QStandardPaths::findExecutable(program);
    // lpadmin lives in sbin, which a user's PATH often leaves out.
    if (executable.isEmpty())
        executable = QStandardPaths::findExecutable(program, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (executable.isEmpty()) {
        logLine(LogLevel::Warn, QStringLiteral("cannot delete print queues: ") + program + QStringLiteral(" was not found"));
        return run;
    }

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The tools translate their output; the queue lines are read in the C locale.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.setProgram(executable);
    process.setArguments(arguments);
    process.start(QIODevice::ReadOnly);
    // Starting and finishing are bounded separately, so a run can take up to twice the time-out
    // plus one second for the kill; 30 s becomes 30000 ms here.
    if (!process.waitForStarted(static_cast<int>(timeout.count()))) {
        logLine(LogLevel::Warn, label + QStringLiteral(" could not be started: ") + process.errorString());
        return run;
    }
    run.started = true;
    if (!process.waitForFinished(static_cast<int>(timeout.count()))) {
        logLine(LogLevel::Warn, label + QStringLiteral(" did not finish in time and was stopped"));
        // The output is not read, so the caller gets started true, finished false and an empty
        // standardOutput.
        process.kill();
        process.waitForFinished(1000);
        return run;
    }
    // The exit code is read even after a crash, where it means nothing; callers therefore test it
    // together with finished.
    run.finished = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    const QByteArray out = process.readAllStandardOutput();
    run.standardOutput = QString::fromUtf8(out);
    logToolOutput(label, out);
    // Standard error is only logged; callers see just standard output.
    logToolOutput(label, process.readAllStandardError());
    if (!run.finished || run.exitCode != 0) {
        logLine(LogLevel::Info, label + QStringLiteral(" exited with status ") + QString::number(run.exitCode));
    }
    return run;
}

}  // namespace

QStringList printQueuesToDelete(const QString &lpstatOutput)
{
    // Static so the pattern is compiled once; splitting on runs of blanks gives the fields device,
    // for and NAME: for a line as lpstat -v prints it.
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    QStringList names;
    const QStringList lines = lpstatOutput.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (!line.contains(kModelMarker))
            continue;
        const QStringList fields = line.split(blanks, Qt::SkipEmptyParts);
        if (fields.size() < 3)
            continue;
        // Example: a matching line "device for Q1: uri" gives Q1.
        QString name = fields.at(2);
        if (name.endsWith(QLatin1Char(':')))
            name.chop(1);
        // A repeated name is kept once, in the order of its first line, so lpadmin is never asked
        // twice for one queue.
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

PrintQueueCleanupResult deleteExistingPrinterQueues(std::chrono::milliseconds timeoutPerTool)
{
    PrintQueueCleanupResult result;
    // listed records a normal exit whatever the status, since exit 1 is expected when no queue
    // exists.
    const ToolRun listing = runTool(QStringLiteral("lpstat"), {QStringLiteral("-v")}, timeoutPerTool);
    result.listed = listing.finished;
    // lpstat exits 1 with "No destinations added." when there is nothing to delete.
    if (!listing.started)
        return result;
    // If lpstat started but timed out, its output is empty and nothing is selected; if it exited 1
    // because there are no queues, no line holds the marker.
    result.selected = printQueuesToDelete(listing.standardOutput);
    for (const QString &name : std::as_const(result.selected)) {
        // Queues are removed one at a time, each run with its own time-out; a failed removal is
        // logged by runTool and the loop goes on to the next name.
        const ToolRun removal = runTool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name}, timeoutPerTool);
        if (removal.finished && removal.exitCode == 0)
            result.deleted << name;
    }
    return result;
}

namespace {

QMutex cleanupMutex;
std::function<void()> cleanupReplacement;

}  // namespace

void setPrintQueueCleanupReplacement(std::function<void()> replacement)
{
    QMutexLocker lock(&cleanupMutex);
    cleanupReplacement = std::move(replacement);
}

void runPrintQueueCleanup()
{
    std::function<void()> replacement;
    {
        QMutexLocker lock(&cleanupMutex);
        // Copied under the lock and called after the lock is released, so a replacement may itself
        // call setPrintQueueCleanupReplacement without blocking on the non-recursive mutex, and a
        // slow replacement does not hold up setters.
        replacement = cleanupReplacement;
    }
    // Without a replacement, the real tools run with the default of 30 seconds per tool.
    if (replacement)
        replacement();
    else
        deleteExistingPrinterQueues();
}
