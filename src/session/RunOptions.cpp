/*
 * Reads the run options that the window and kvxctl share, checks them and writes their help text.
 * A caller reads each argument with readOptionArgument, which gives a name and an optional value.
 * It then hands the result to applyRunOption, which stores a known option in RunOptions and
 * returns false for any other, so that the caller can try its own options. Once every option is
 * read, runOptionsProblem checks the combinations. usageEntry lays the help out in two columns,
 * and runOptionsUsage uses it for each option.
 */
#include "session/RunOptions.h"

#include "diagnostics/RegularFile.h"
#include "emulator/SimSetup.h"
#include "platform/usb/capture/ReplaySetup.h"

#include <QCoreApplication>

#include <cmath>

namespace {

// These options always need a value. --simulate is not among them: its setup is optional and is
// only taken from "--simulate=SETUP".
bool runOptionTakesValue(const QString &name)
{
    return name == QLatin1String("--sim-trace") || name == QLatin1String("--models")
        || name == QLatin1String("--firmware-dir") || name == QLatin1String("--log-file")
        || name == QLatin1String("--record") || name == QLatin1String("--poll");
}

}  // namespace

std::optional<OptionArgument> readOptionArgument(const QStringList &arguments, int *index,
                                                 const QStringList &moreValueOptions, QString *error)
{
    const QString &argument = arguments.at(*index);
    OptionArgument option{argument, std::nullopt};
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    // The '=' must come after at least one name character: "--poll=5" splits into "--poll" and
    // "5", but "--=x" stays one name. "--record=" gives an empty value that is present, so the
    // next argument is not taken.
    if (argument.startsWith(QLatin1String("--")) && equals > 2) {
        option.name = argument.left(equals);
        option.value = argument.mid(equals + 1);
    }
    // Without '=', a value option takes the following argument, whatever it is, even one starting
    // with "--". *index moves past it, so for ["--record", "cap.kvx"] it goes from 0 to 1 and the
    // caller's loop skips the value.
    if (!option.value && (runOptionTakesValue(option.name) || moreValueOptions.contains(option.name))) {
        if (*index + 1 >= arguments.size()) {
            *error = QCoreApplication::translate("RunOptions", "%1 needs a value").arg(option.name);
            // When the option is the last argument, *index is left unchanged and *error is set.
            return std::nullopt;
        }
        option.value = arguments.at(++*index);
    }
    return option;
}

// Returns true for every option it knows, even when it set *error. Every bad value is still
// stored, so the caller must look at *error, not only at the return value.
bool applyRunOption(const OptionArgument &option, RunOptions &options, QString *error)
{
    const QString &name = option.name;
    const QString value = option.value.value_or(QString());
    if (name == QLatin1String("--simulate")) {
        options.simulate = true;
        // "--simulate" alone leaves any setup given earlier in place.
        if (option.value)
            options.simSetup = value;
    } else if (name == QLatin1String("--sim-trace")) {
        if (value.isEmpty())
            *error = QCoreApplication::translate("RunOptions", "--sim-trace needs a file name");
        options.simTracePath = value;
    } else if (name == QLatin1String("--models")) {
        // A later --models replaces an earlier one. Entries are trimmed and blank ones dropped, so
        // "QX10, ,QX30" gives QX10 and QX30, and " , " sets an error.
        options.models.clear();
        for (const QString &model : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (!model.trimmed().isEmpty())
                options.models << model.trimmed();
        }
        if (options.models.isEmpty())
            *error = QCoreApplication::translate("RunOptions", "--models needs at least one model");
    } else if (name == QLatin1String("--firmware-dir")) {
        if (value.isEmpty())
            *error = QCoreApplication::translate("RunOptions", "--firmware-dir needs a directory");
        options.firmwareDirectory = value;
    } else if (name == QLatin1String("--record")) {
        if (value.isEmpty())
            *error = QCoreApplication::translate("RunOptions", "--record needs a file name");
        options.recordPath = value;
    } else if (name == QLatin1String("--poll")) {
        bool ok = false;
        const double seconds = value.toDouble(&ok);
        // Accepts exactly 0, or a finite number from kShortestPollSeconds to kLongestPollSeconds.
        // A text that is not a number sets ok to false, and a non-finite number fails isfinite.
        if (!ok || !std::isfinite(seconds) || (seconds != 0 && seconds < kShortestPollSeconds)
            || seconds > kLongestPollSeconds) {
            *error = QCoreApplication::translate("RunOptions", "--poll needs 0 (off) or a number of seconds from %1 to "
                                                               "%2, not \"%3\"")
                         .arg(QString::number(kShortestPollSeconds), QString::number(kLongestPollSeconds), value);
        }
        options.pollSeconds = seconds;
    } else if (name == QLatin1String("--log-file")) {
        if (value.isEmpty())
            *error = QCoreApplication::translate("RunOptions", "--log-file needs a file name");
        options.logFilePath = value;
    } else {
        return false;
    }
    return true;
}

QString runOptionsProblem(const RunOptions &options)
{
    // The checks run in order, and only the first problem found is returned.
    if (!options.simTracePath.isEmpty() && !options.simulate)
        return QCoreApplication::translate("RunOptions", "--sim-trace needs --simulate");
    if (!options.simTracePath.isEmpty() && isReplaySetup(options.simSetup))
        return QCoreApplication::translate("RunOptions", "--sim-trace is for emulated printers, not a replay");
    // A replay setup returns from here, so it never reaches SimSetup::parse below.
    if (options.simulate && isReplaySetup(options.simSetup)) {
        QString problem;
        const std::optional<ReplaySetup> replay = parseReplaySetup(options.simSetup, &problem);
        if (!replay)
            return problem;
        // The capture recorded would take the place of the one being replayed (through a link too).
        if (!options.recordPath.isEmpty() && isSameFile(options.recordPath, replay->path))
            return QCoreApplication::translate("RunOptions", "--record %1 is the capture being replayed; record into "
                                                             "another file")
                .arg(options.recordPath);
        return QString();
    }
    // A printer setup that cannot be read is a bad option like any other, found before anything starts.
    if (options.simulate && !options.simSetup.isEmpty()) {
        const SimSetup setup = SimSetup::parse(options.simSetup);
        if (!setup.isValid())
            return QCoreApplication::translate("RunOptions", "bad printer setup: %1").arg(setup.errorString());
    }
    return QString();
}

QString usageEntry(const QString &spelling, const QString &description)
{
    // The spelling, with its two leading spaces, is padded to this column. For example "
    // --simulate[=SETUP]" is 20 characters and gets 3 spaces. A spelling of 23 characters or more
    // gets two spaces after it instead.
    constexpr qsizetype kDescriptionColumn = 23;
    QString entry = QStringLiteral("  ") + spelling;
    entry += entry.size() < kDescriptionColumn ? QString(kDescriptionColumn - entry.size(), QLatin1Char(' '))
                                               : QStringLiteral("  ");
    // split always returns at least one element, so first() has a line to use even for an empty
    // description. Each later line is indented to the description column.
    const QStringList lines = description.split(QLatin1Char('\n'));
    entry += lines.first() + QLatin1Char('\n');
    for (qsizetype i = 1; i < lines.size(); ++i)
        entry += QString(kDescriptionColumn, QLatin1Char(' ')) + lines.at(i) + QLatin1Char('\n');
    return entry;
}

// An empty defaultSetup shows SimSetup::kDefaultText in the --simulate entry.
QString runOptionsUsage(const QString &defaultSetup)
{
    // The spellings are what is typed and stay; the descriptions are translated.
    return usageEntry(QStringLiteral("--simulate[=SETUP]"),
                      QCoreApplication::translate("RunOptions",
                                                  "simulated bus with emulated printers instead of USB\n"
                                                  "(default SETUP: \"%1\"); SETUP "
                                                  "replay:FILE[:realtime]\n"
                                                  "plays a capture back (as fast as asked, or taking the recorded "
                                                  "time)")
                          .arg(defaultSetup.isEmpty() ? QString::fromLatin1(SimSetup::kDefaultText) : defaultSetup))
        + usageEntry(QStringLiteral("--record FILE"),
                     QCoreApplication::translate("RunOptions", "write a capture of every exchange with the printers to FILE"))
        + usageEntry(QStringLiteral("--sim-trace FILE"),
                     QCoreApplication::translate("RunOptions", "with --simulate: append one JSON line per frame an "
                                                               "emulated printer receives"))
        + usageEntry(QStringLiteral("--models LIST"),
                     QCoreApplication::translate("RunOptions", "models driven in this run, e.g. QX10,QX30"))
        + usageEntry(QStringLiteral("--firmware-dir DIR"),
                     QCoreApplication::translate("RunOptions", "where package files are looked up first"))
        + usageEntry(QStringLiteral("--poll SECONDS"),
                     QCoreApplication::translate("RunOptions", "ask the printers for their status every SECONDS (0: "
                                                               "never; default:\nthe window 10, watch and metrics 15)"))
        + usageEntry(QStringLiteral("--log-file PATH"),
                     QCoreApplication::translate("RunOptions", "keep the diagnostic log in PATH (default:\n"
                                                               "$XDG_STATE_HOME/kvx-printer-utility/"
                                                               "kvx-printer-utility.log)"));
}
