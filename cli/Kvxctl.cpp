#include "Kvxctl.h"

#include "ConsoleAlertPresenter.h"
#include "KvxctlCommands.h"
#include "diagnostics/DiagnosticLog.h"
#include "diagnostics/LogLine.h"
#include "diagnostics/VisibleText.h"
#include "platform/app/Resources.h"
#include "platform/usb/capture/ReplayMonitor.h"
#include "printers/device/KvxModels.h"

#include <QCoreApplication>
#include <QHash>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// The first error writing to stdout (an errno value; 0 while every write went out whole). A result
// that did not reach its reader whole (a full disk behind `> file`) must not end as a success.
std::atomic<int> g_stdoutError{0};

}  // namespace

KvxctlIO KvxctlIO::standard()
{
    KvxctlIO io;
    io.out = [](const QString &text) {
        const QByteArray bytes = text.toUtf8();
        errno = 0;
        const bool written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
        if ((std::fflush(stdout) != 0 || !written) && g_stdoutError.load() == 0)
            g_stdoutError = errno != 0 ? errno : EIO;
    };
    io.err = [](const QString &text) {
        const QByteArray bytes = text.toUtf8();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
        std::fflush(stderr);
    };
    return io;
}

namespace {

using Command = int (*)(const KvxctlContext &);

const QHash<QString, Command> &commands()
{
    static const QHash<QString, Command> table = {
        {QStringLiteral("list"), &runListCommand},
        {QStringLiteral("watch"), &runWatchCommand},
        {QStringLiteral("metrics"), &runMetricsCommand},
        {QStringLiteral("decode-device-id"), &runDecodeDeviceIdCommand},
        {QStringLiteral("version"), &runVersionCommand},
        {QStringLiteral("reset-counter"), &runResetCounterCommand},
        {QStringLiteral("usb-serial"), &runUsbSerialCommand},
        {QStringLiteral("verify-package"), &runVerifyPackageCommand},
        {QStringLiteral("update-firmware"), &runUpdateFirmwareCommand},
        {QStringLiteral("support-report"), &runSupportReportCommand},
        {QStringLiteral("capture-convert"), &runCaptureConvertCommand},
    };
    return table;
}

StderrVerbosity verbosityFor(int level)
{
    return level >= 2 ? StderrVerbosity::Everything
         : level == 1 ? StderrVerbosity::Info
                      : StderrVerbosity::WarningsAndErrors;
}

// The run's choices that live in process-wide services, restored when the run ends (kvxctl may run
// more than once in one process, as in the tests). Results go to stdout and only warnings and errors
// to stderr unless -v asks for more; the whole log goes to the log file either way.
class RunSettings {
public:
    explicit RunSettings(const KvxctlOptions &options)
        : m_drivenModels(KvxModels::current().drivenModels)
        , m_verbosity(stderrVerbosity())
    {
        setStderrVerbosity(verbosityFor(options.verbosity));
        DiagnosticLog::start(options.logFilePath);
    }
    ~RunSettings()
    {
        Resources::setFirmwareDirectory(QString());
        KvxModels::setDrivenModels(m_drivenModels, nullptr);
        DiagnosticLog::stop();
        setStderrVerbosity(m_verbosity);
    }

private:
    const QStringList m_drivenModels;
    const StderrVerbosity m_verbosity;
};

}  // namespace

int runKvxctl(const QStringList &arguments)
{
    const KvxctlIO io = KvxctlIO::standard();
    const int status = runKvxctl(arguments, io);
    if (const int error = g_stdoutError.load(); error != 0) {
        io.err(QStringLiteral("kvxctl: ")
               + QCoreApplication::translate("Kvxctl", "cannot write to standard output (%1): what it shows is "
                                                       "incomplete")
                     .arg(QString::fromLocal8Bit(std::strerror(error)))
               + QLatin1Char('\n'));
        return status == KvxctlExitOk ? KvxctlExitFailed : status;
    }
    return status;
}

int runKvxctl(const QStringList &arguments, const KvxctlIO &io)
{
    QString error;
    const std::optional<KvxctlOptions> options = parseKvxctlOptions(arguments, &error);
    if (!options) {
        // The error may quote what was given (a printer setup): one line, shown inert.
        io.err(QStringLiteral("kvxctl: ") + visibleText(error) + QLatin1Char('\n') + kvxctlUsage());
        return KvxctlExitUsage;
    }
    if (options->help) {
        io.out(kvxctlUsage());
        return KvxctlExitOk;
    }
    if (options->command.isEmpty()) {
        io.err(kvxctlUsage());
        return KvxctlExitUsage;
    }
    const KvxctlContext context{*options, io};
    const Command command = commands().value(options->command);
    if (!command) {
        io.err(QStringLiteral("kvxctl: ")
               + QCoreApplication::translate("Kvxctl", "unknown command \"%1\"").arg(options->command)
               + QLatin1Char('\n') + kvxctlUsage());
        return KvxctlExitUsage;
    }

    RunSettings settings(*options);
    if (!options->models.isEmpty() && !KvxModels::setDrivenModels(options->models, &error)) {
        context.error(QCoreApplication::translate("Kvxctl", "--models: %1").arg(error));
        return KvxctlExitUsage;
    }
    if (!options->firmwareDirectory.isEmpty())
        Resources::setFirmwareDirectory(options->firmwareDirectory);
    AlertPresenter::setCurrent(std::make_shared<ConsoleAlertPresenter>(io, options->yes, isatty(STDIN_FILENO) != 0));
    ReplayMonitor::takeLastReport();
    const int status = command(context);
    // A replay stopped by a request the capture does not have is a failed run, whatever the command
    // made of the printer's silence; the report itself went to stderr when it happened.
    if (status == KvxctlExitOk && !ReplayMonitor::takeLastReport().isEmpty())
        return KvxctlExitFailed;
    return status;
}
