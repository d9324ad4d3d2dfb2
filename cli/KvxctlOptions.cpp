/*
 * Builds kvxctl's help text and turns its argument list into a KvxctlOptions. parseKvxctlOptions
 * walks the arguments once. Each argument that starts with a dash goes through readOptionArgument,
 * and applyRunOption gets first claim on it before the options listed here are matched; every
 * other argument is collected as a positional word. After the walk it checks the shared run
 * options, takes the first positional word as the command and the rest as its arguments, and
 * rejects options given to a command they do not apply to. kvxctlUsage assembles the help from the
 * tables below and translates each description only when it is shown.
 */
#include "KvxctlOptions.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Options that take a value: "--name VALUE" or "--name=VALUE".
const QStringList kValueOptions = {QStringLiteral("--printer"), QStringLiteral("--timeout"),
                                   QStringLiteral("--textfile")};

}  // namespace

namespace {

// The option and command spellings stay as they are typed; what they do is translated.
struct UsageText {
    // Printed exactly as written, through QString::fromLatin1.
    const char *spelling;
    // A source text only marked by QT_TRANSLATE_NOOP; usageEntries looks it up under the same
    // "KvxctlOptions" context, and a lookup under any other context would return the source text
    // unchanged.
    const char *description;
};

// Listed in kvxctlUsage after the shared run options' lines, in this order.
constexpr UsageText kOptions[] = {
    {"--printer SEL", QT_TRANSLATE_NOOP("KvxctlOptions", "list index (default 0), keyUSBdevice, or USB serial number")},
    {"--json", QT_TRANSLATE_NOOP("KvxctlOptions", "machine-readable output on stdout")},
    {"--timeout SECONDS", QT_TRANSLATE_NOOP("KvxctlOptions", "bound on waiting (default 30; update-firmware 900)")},
    {"--yes", QT_TRANSLATE_NOOP("KvxctlOptions", "confirm the firmware update")},
    {"--resume",
     QT_TRANSLATE_NOOP("KvxctlOptions", "update-firmware: continue an interrupted update (journal or update mode)")},
    {"--if-needed", QT_TRANSLATE_NOOP("KvxctlOptions", "update-firmware: do nothing when the printer already has the "
                                                       "package's\nfirmware and color tables")},
    {"--textfile DIR", QT_TRANSLATE_NOOP("KvxctlOptions", "watch: keep DIR/kvx_printers.prom current for node_exporter")},
    {"-v, -vv, --verbose", QT_TRANSLATE_NOOP("KvxctlOptions", "stderr shows INFO lines (-v) or the whole log (-vv); "
                                                              "without it,\nonly warnings and errors")},
};

// Each spelling carries the command's own arguments; the descriptions go through the same run-time
// translation lookup as kOptions.
constexpr UsageText kCommands[] = {
    {"list", QT_TRANSLATE_NOOP("KvxctlOptions", "wait until attached printers are probed, print them")},
    {"watch", QT_TRANSLATE_NOOP("KvxctlOptions", "print arrivals, removals and value changes until interrupted")},
    {"metrics", QT_TRANSLATE_NOOP("KvxctlOptions", "print the printers' state in the Prometheus text format")},
    {"update-firmware", QT_TRANSLATE_NOOP("KvxctlOptions", "update the firmware and color tables of a printer")},
    {"reset-counter A|B|M", QT_TRANSLATE_NOOP("KvxctlOptions", "reset a media counter")},
    {"usb-serial on|off", QT_TRANSLATE_NOOP("KvxctlOptions", "switch the printer's unique USB serial number")},
    {"verify-package MODEL", QT_TRANSLATE_NOOP("KvxctlOptions", "check a model's firmware package without a printer")},
    {"decode-device-id TEXT", QT_TRANSLATE_NOOP("KvxctlOptions", "decode an IEEE 1284 device ID")},
    {"support-report [FILE]", QT_TRANSLATE_NOOP("KvxctlOptions", "write a .tar.gz to send to support: log, printers, "
                                                                 "update journal,\nmodels.conf, versions, the last "
                                                                 "USB capture")},
    {"capture-convert IN OUT", QT_TRANSLATE_NOOP("KvxctlOptions", "a USB capture to Wireshark's usbmon pcap, or such a "
                                                                  "pcap to a capture")},
    {"version", QT_TRANSLATE_NOOP("KvxctlOptions", "print the version")},
};

// Joins usageEntry's text for each entry of the half-open range [begin, end), translating each
// description at this point because QT_TRANSLATE_NOOP only marked it; an empty range gives an
// empty string.
QString usageEntries(const UsageText *begin, const UsageText *end)
{
    QString text;
    for (const UsageText *entry = begin; entry != end; ++entry)
        text += usageEntry(QString::fromLatin1(entry->spelling),
                           QCoreApplication::translate("KvxctlOptions", entry->description));
    return text;
}

}  // namespace

// The usage line and the option and command spellings stay untranslated, while the headings,
// descriptions and exit status line are translated; the options heading covers both
// runOptionsUsage's shared options and kOptions.
QString kvxctlUsage()
{
    return QStringLiteral("usage: kvxctl [options] COMMAND [args]\n")
        //: a heading of kvxctl --help
        + QCoreApplication::translate("KvxctlOptions", "options:") + QLatin1Char('\n') + runOptionsUsage()
        + usageEntries(std::begin(kOptions), std::end(kOptions))
        //: a heading of kvxctl --help
        + QCoreApplication::translate("KvxctlOptions", "commands:") + QLatin1Char('\n')
        + usageEntries(std::begin(kCommands), std::end(kCommands))
        + QCoreApplication::translate("KvxctlOptions",
                                      "exit status: 0 ok, 1 operation failed, 2 usage error, 3 no such printer")
        + QLatin1Char('\n');
}

// Options go straight into one KvxctlOptions and all other words into positional, so an option may
// come before or after the command: "list --json" and "--json list" parse alike.
std::optional<KvxctlOptions> parseKvxctlOptions(const QStringList &arguments, QString *error)
{
    KvxctlOptions options;
    QStringList positional;
    // Every error path goes through fail, so error may be null; the returned std::nullopt converts
    // to the function's optional result.
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return std::nullopt;
    };

    bool optionsEnded = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // A lone "-" counts as a word rather than an option, and so does every argument after
        // "--": "kvxctl -- -v" gives the command "-v".
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            positional.append(argument);
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        QString problem;
        // Receives the loop index by address together with the names that take a value, so it can
        // read both "--timeout 5" and "--timeout=5" and advance i past a value it consumed.
        const std::optional<OptionArgument> option = readOptionArgument(arguments, &i, kValueOptions, &problem);
        if (!option)
            return fail(problem);
        const QString &name = option->name;
        const std::optional<QString> &value = option->value;
        // Run options shared with the window are tried first; when applyRunOption takes the
        // option, a non-empty problem means it rejected it.
        if (applyRunOption(*option, options, &problem)) {
            if (!problem.isEmpty())
                return fail(problem);
        } else if (name == QLatin1String("--printer")) {
            options.printer = *value;
        } else if (name == QLatin1String("--timeout")) {
            bool ok = false;
            // Example: "2.5" gives 2.5 s. "0", "-1", "abc" and non-finite values are rejected, as
            // is anything from kMostSeconds (about 9.2e15 s) upward.
            const double seconds = value->toDouble(&ok);
            // The bound becomes a 64-bit count of milliseconds; a larger value would overflow it.
            constexpr double kMostSeconds = double(std::numeric_limits<qint64>::max() / 1000);
            if (!ok || !std::isfinite(seconds) || seconds <= 0 || seconds >= kMostSeconds)
                return fail(QCoreApplication::translate("KvxctlOptions",
                                                        "--timeout needs a positive number of seconds, not \"%1\"")
                                .arg(*value));
            options.timeoutSeconds = seconds;
        } else if (name == QLatin1String("--textfile")) {
            // An empty value, as in "--textfile=", is refused here.
            if (value->isEmpty())
                return fail(QCoreApplication::translate("KvxctlOptions", "--textfile needs a directory"));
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
            // Each -v or --verbose adds one, capped at 2, so "-v -v -v" gives 2, the same as -vv.
            options.verbosity = std::min(options.verbosity + 1, 2);
        } else if (name == QLatin1String("-vv") && !value) {
            options.verbosity = 2;
        } else if ((name == QLatin1String("--help") || name == QLatin1String("-h")) && !value) {
            options.help = true;
        } else {
            return fail(QCoreApplication::translate("KvxctlOptions", "unknown option %1").arg(argument));
        }
    }

    // Checked once every argument has been read, before the command is taken from the positional
    // words.
    if (const QString problem = runOptionsProblem(options); !problem.isEmpty())
        return fail(problem);
    if (!positional.isEmpty()) {
        options.command = positional.takeFirst();
        options.arguments = positional;
    }
    // With --help the command-specific checks below are skipped, so "--help --textfile d" still
    // parses.
    if (!options.textfileDirectory.isEmpty() && !options.help && options.command != QLatin1String("watch"))
        return fail(QCoreApplication::translate("KvxctlOptions", "--textfile is only for watch"));
    if (options.pollSeconds && !options.help && options.command != QLatin1String("watch")
        && options.command != QLatin1String("metrics"))
        return fail(QCoreApplication::translate("KvxctlOptions", "--poll is only for watch and metrics"));
    // When both flags are set with another command, the message names --if-needed.
    if ((options.ifNeeded || options.resume) && !options.help && options.command != QLatin1String("update-firmware"))
        return fail(QCoreApplication::translate("KvxctlOptions", "%1 is only for update-firmware")
                        .arg(QString::fromLatin1(options.ifNeeded ? "--if-needed" : "--resume")));
    // Checked even with --help, so this clash fails whatever the command.
    if (options.ifNeeded && options.resume)
        return fail(QCoreApplication::translate("KvxctlOptions", "--if-needed and --resume cannot be combined: a resume "
                                                                 "always finishes what was begun"));
    return options;
}
