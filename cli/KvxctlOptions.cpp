#include "KvxctlOptions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Options that take a value: "--name VALUE" or "--name=VALUE".
const QStringList kValueOptions = {QStringLiteral("--printer"), QStringLiteral("--timeout"),
                                   QStringLiteral("--textfile")};

}  // namespace

QString kvxctlUsage()
{
    return QStringLiteral(
        "usage: kvxctl [options] COMMAND [args]\n"
        "options:\n")
        + runOptionsUsage()
        + QStringLiteral(
        "  --printer SEL        list index (default 0), keyUSBdevice, or USB serial number\n"
        "  --json               machine-readable output on stdout\n"
        "  --timeout SECONDS    bound on waiting (default 30; update-firmware 900)\n"
        "  --yes                confirm the firmware update\n"
        "  --resume             update-firmware: continue an interrupted update (journal or update mode)\n"
        "  --if-needed          update-firmware: do nothing when the printer already has the package's\n"
        "                       firmware and color tables\n"
        "  --textfile DIR       watch: keep DIR/kvx_printers.prom current for node_exporter\n"
        "  -v, -vv, --verbose   stderr shows INFO lines (-v) or the whole log (-vv); without it,\n"
        "                       only warnings and errors\n"
        "commands:\n"
        "  list                 wait until attached printers are probed, print them\n"
        "  watch                print arrivals, removals and value changes until interrupted\n"
        "  metrics              print the printers' state in the Prometheus text format\n"
        "  update-firmware      update the firmware and color tables of a printer\n"
        "  reset-counter A|B|M  reset a media counter\n"
        "  usb-serial on|off    switch the printer's unique USB serial number\n"
        "  verify-package MODEL check a model's firmware package without a printer\n"
        "  decode-device-id TEXT  decode an IEEE 1284 device ID\n"
        "  support-report [FILE]  write a .tar.gz to send to support: log, printers, update journal,\n"
        "                       models.conf, versions, the last USB capture\n"
        "  capture-convert IN OUT  a USB capture to Wireshark's usbmon pcap, or such a pcap to a capture\n"
        "  version              print the version\n"
        "exit status: 0 ok, 1 operation failed, 2 usage error, 3 no such printer\n");
}

std::optional<KvxctlOptions> parseKvxctlOptions(const QStringList &arguments, QString *error)
{
    KvxctlOptions options;
    QStringList positional;
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return std::nullopt;
    };

    bool optionsEnded = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            positional.append(argument);
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        QString problem;
        const std::optional<OptionArgument> option = readOptionArgument(arguments, &i, kValueOptions, &problem);
        if (!option)
            return fail(problem);
        const QString &name = option->name;
        const std::optional<QString> &value = option->value;
        if (applyRunOption(*option, options, &problem)) {
            if (!problem.isEmpty())
                return fail(problem);
        } else if (name == QLatin1String("--printer")) {
            options.printer = *value;
        } else if (name == QLatin1String("--timeout")) {
            bool ok = false;
            const double seconds = value->toDouble(&ok);
            // The bound becomes a 64-bit count of milliseconds; a larger value would overflow it.
            constexpr double kMostSeconds = double(std::numeric_limits<qint64>::max() / 1000);
            if (!ok || !std::isfinite(seconds) || seconds <= 0 || seconds >= kMostSeconds)
                return fail(QStringLiteral("--timeout needs a positive number of seconds, not \"") + *value
                            + QLatin1Char('"'));
            options.timeoutSeconds = seconds;
        } else if (name == QLatin1String("--textfile")) {
            if (value->isEmpty())
                return fail(QStringLiteral("--textfile needs a directory"));
            options.textfileDirectory = *value;
        } else if (name == QLatin1String("--json") && !value) {
            options.json = true;
        } else if (name == QLatin1String("--yes") && !value) {
            options.yes = true;
        } else if (name == QLatin1String("--resume") && !value) {
            options.resume = true;
        } else if (name == QLatin1String("--if-needed") && !value) {
            options.ifNeeded = true;
        } else if ((name == QLatin1String("-v") || name == QLatin1String("--verbose")) && !value) {
            options.verbosity = std::min(options.verbosity + 1, 2);
        } else if (name == QLatin1String("-vv") && !value) {
            options.verbosity = 2;
        } else if ((name == QLatin1String("--help") || name == QLatin1String("-h")) && !value) {
            options.help = true;
        } else {
            return fail(QStringLiteral("unknown option ") + argument);
        }
    }

    if (const QString problem = runOptionsProblem(options); !problem.isEmpty())
        return fail(problem);
    if (!positional.isEmpty()) {
        options.command = positional.takeFirst();
        options.arguments = positional;
    }
    if (!options.textfileDirectory.isEmpty() && !options.help && options.command != QLatin1String("watch"))
        return fail(QStringLiteral("--textfile is only for watch"));
    if ((options.ifNeeded || options.resume) && !options.help && options.command != QLatin1String("update-firmware"))
        return fail(QString::fromLatin1(options.ifNeeded ? "--if-needed" : "--resume")
                    + QStringLiteral(" is only for update-firmware"));
    if (options.ifNeeded && options.resume)
        return fail(QStringLiteral("--if-needed and --resume cannot be combined: a resume always finishes what was begun"));
    return options;
}
