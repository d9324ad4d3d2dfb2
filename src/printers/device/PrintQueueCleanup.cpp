/*
 * Finds and removes the print system's queues for the model. runTool starts lpstat or lpadmin
 * directly, in the C locale and within a shared deadline. printQueuesToDelete picks queue names
 * out of the listing, and isSafePrintQueueName filters them. deleteExistingPrinterQueues ties
 * these steps together and records each outcome. runPrintQueueCleanup runs either that real
 * clean-up or a replacement kept under a mutex.
 */
#include "printers/device/PrintQueueCleanup.h"

#include "diagnostics/LogLine.h"
#include "platform/app/TerminationSignalMask.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// QString::contains matches this as plain text, so the "?" is a literal character, not a wildcard.
const QString kModelMarker = QStringLiteral("ZR-QX30?");
// Output lines are logged, but a runaway tool cannot flood the log.
constexpr qsizetype kMaxLoggedLineLength = 512;
constexpr int kMaxLoggedLines = 200;

// Outcome of one tool run. started is set once the process is up. finished is set only on a normal
// exit before the deadline, and standardOutput is read only then.
struct ToolRun {
    bool started = false;
    bool finished = false;
    int exitCode = -1;
    QString standardOutput;
};

void logToolOutput(const QString &tool, const QByteArray &output)
{
    // Empty lines, including the one after a trailing newline, are dropped before counting.
    const QStringList lines = QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int logged = 0;
    for (const QString &line : lines) {
        // With 250 non-empty lines, 200 are logged, then one note that the rest is not shown.
        if (++logged > kMaxLoggedLines) {
            logLine(LogLevel::Info, tool + QStringLiteral(": (further output not shown)"));
            break;
        }
        logLine(LogLevel::Info, tool + QStringLiteral(": ") + line.left(kMaxLoggedLineLength));
    }
}

ToolRun runTool(const QString &program, const QStringList &arguments, const QDeadlineTimer &deadline)
{
    // At least a moment for a tool started late in the bound: its failure is then its own.
    const int timeout = int(qMax<qint64>(deadline.remainingTime(), 100));
    ToolRun run;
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
    // kvxctl blocks SIGINT and SIGTERM in its threads; the tool must still end on them.
    process.setChildProcessModifier(&TerminationSignalMask::unblockInChildProcess);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(timeout)) {
        logLine(LogLevel::Warn, label + QStringLiteral(" could not be started: ") + process.errorString());
        return run;
    }
    run.started = true;
    // This wait uses what is left of the shared deadline, again at least 100 ms. A tool that
    // overruns is killed and given up to a second to go, and its output is discarded.
    if (!process.waitForFinished(int(qMax<qint64>(deadline.remainingTime(), 100)))) {
        logLine(LogLevel::Warn, label + QStringLiteral(" did not finish in time and was stopped"));
        process.kill();
        process.waitForFinished(1000);
        return run;
    }
    // A crash counts as not finished even when exitCode reads 0. Standard error is logged but
    // never kept.
    run.finished = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    const QByteArray out = process.readAllStandardOutput();
    run.standardOutput = QString::fromUtf8(out);
    logToolOutput(label, out);
    logToolOutput(label, process.readAllStandardError());
    if (!run.finished || run.exitCode != 0) {
        logLine(LogLevel::Info, label + QStringLiteral(" exited with status ") + QString::number(run.exitCode));
    }
    return run;
}

}  // namespace

QStringList printQueuesToDelete(const QString &lpstatOutput)
{
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    QStringList names;
    const QStringList lines = lpstatOutput.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (!line.contains(kModelMarker))
            continue;
        const QStringList fields = line.split(blanks, Qt::SkipEmptyParts);
        if (fields.size() < 3)
            continue;
        QString name = fields.at(2);
        if (name.endsWith(QLatin1Char(':')))
            name.chop(1);
        // Each name is kept once, in the order of the first line that gives it.
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

bool isSafePrintQueueName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('-')))
        return false;
    for (const QChar c : name) {
        // Other_Control covers tab, newline and the other C0 and C1 control characters; a "-"
        // after the first character is allowed.
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

PrintQueueCleanupResult deleteExistingPrinterQueues(std::chrono::milliseconds timeout)
{
    PrintQueueCleanupResult result;
    // One deadline covers lpstat and every lpadmin run, so later removals get only what is left
    // (at least 100 ms each).
    const QDeadlineTimer deadline(timeout);
    const ToolRun listing = runTool(QStringLiteral("lpstat"), {QStringLiteral("-v")}, deadline);
    // listed needs only a normal exit, whatever the status. A tool killed at the deadline leaves
    // it false with empty output, so nothing is selected.
    result.listed = listing.finished;
    // lpstat exits 1 with "No destinations added." when there is nothing to delete.
    if (!listing.started)
        return result;
    result.selected = printQueuesToDelete(listing.standardOutput);
    // Refused names are never passed on. A failed lpadmin only leaves the name out of deleted,
    // which turns succeeded() false while the loop goes on.
    for (const QString &name : std::as_const(result.selected)) {
        if (!isSafePrintQueueName(name)) {
            result.refused << name;
            logLine(LogLevel::Warn, QStringLiteral("not deleting the print queue \"") + name
                                        + QStringLiteral("\": the name cannot be given to lpadmin safely;"
                                                         " delete it by hand if it belongs to this printer"));
            continue;
        }
        const ToolRun removal = runTool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name}, deadline);
        if (removal.finished && removal.exitCode == 0)
            result.deleted << name;
    }
    return result;
}

namespace {

QMutex cleanupMutex;
// Empty means the real clean-up runs.
std::function<bool()> cleanupReplacement;

}  // namespace

void setPrintQueueCleanupReplacement(std::function<void()> replacement)
{
    // A void replacement is wrapped to report success; an empty one clears the slot.
    setPrintQueueCleanupOutcome(replacement ? std::function<bool()>([replacement] {
        replacement();
        return true;
    })
                                            : std::function<bool()>());
}

void setPrintQueueCleanupOutcome(std::function<bool()> replacement)
{
    QMutexLocker lock(&cleanupMutex);
    cleanupReplacement = std::move(replacement);
}

bool runPrintQueueCleanup()
{
    std::function<bool()> replacement;
    {
        QMutexLocker lock(&cleanupMutex);
        // The slot is copied under the lock and the copy is called after the lock is released, so
        // a replacement may call the setters itself without deadlocking.
        replacement = cleanupReplacement;
    }
    if (replacement)
        return replacement();
    return deleteExistingPrinterQueues().succeeded();
}
