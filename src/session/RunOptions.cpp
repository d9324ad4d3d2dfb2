#include "session/RunOptions.h"

#include "emulator/SimSetup.h"
#include "platform/usb/capture/ReplaySetup.h"

namespace {

bool runOptionTakesValue(const QString &name)
{
    return name == QLatin1String("--sim-trace") || name == QLatin1String("--models")
        || name == QLatin1String("--firmware-dir") || name == QLatin1String("--log-file")
        || name == QLatin1String("--record");
}

}  // namespace

std::optional<OptionArgument> readOptionArgument(const QStringList &arguments, int *index,
                                                 const QStringList &moreValueOptions, QString *error)
{
    const QString &argument = arguments.at(*index);
    OptionArgument option{argument, std::nullopt};
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    if (argument.startsWith(QLatin1String("--")) && equals > 2) {
        option.name = argument.left(equals);
        option.value = argument.mid(equals + 1);
    }
    if (!option.value && (runOptionTakesValue(option.name) || moreValueOptions.contains(option.name))) {
        if (*index + 1 >= arguments.size()) {
            *error = option.name + QStringLiteral(" needs a value");
            return std::nullopt;
        }
        option.value = arguments.at(++*index);
    }
    return option;
}

bool applyRunOption(const OptionArgument &option, RunOptions &options, QString *error)
{
    const QString &name = option.name;
    const QString value = option.value.value_or(QString());
    if (name == QLatin1String("--simulate")) {
        options.simulate = true;
        if (option.value)
            options.simSetup = value;
    } else if (name == QLatin1String("--sim-trace")) {
        if (value.isEmpty())
            *error = QStringLiteral("--sim-trace needs a file name");
        options.simTracePath = value;
    } else if (name == QLatin1String("--models")) {
        options.models.clear();
        for (const QString &model : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (!model.trimmed().isEmpty())
                options.models << model.trimmed();
        }
        if (options.models.isEmpty())
            *error = QStringLiteral("--models needs at least one model");
    } else if (name == QLatin1String("--firmware-dir")) {
        if (value.isEmpty())
            *error = QStringLiteral("--firmware-dir needs a directory");
        options.firmwareDirectory = value;
    } else if (name == QLatin1String("--record")) {
        if (value.isEmpty())
            *error = QStringLiteral("--record needs a file name");
        options.recordPath = value;
    } else if (name == QLatin1String("--log-file")) {
        if (value.isEmpty())
            *error = QStringLiteral("--log-file needs a file name");
        options.logFilePath = value;
    } else {
        return false;
    }
    return true;
}

QString runOptionsProblem(const RunOptions &options)
{
    if (!options.simTracePath.isEmpty() && !options.simulate)
        return QStringLiteral("--sim-trace needs --simulate");
    if (!options.simTracePath.isEmpty() && isReplaySetup(options.simSetup))
        return QStringLiteral("--sim-trace is for emulated printers, not a replay");
    if (options.simulate && isReplaySetup(options.simSetup)) {
        QString problem;
        if (!parseReplaySetup(options.simSetup, &problem))
            return problem;
        return QString();
    }
    // A printer setup that cannot be read is a bad option like any other, found before anything starts.
    if (options.simulate && !options.simSetup.isEmpty()) {
        const SimSetup setup = SimSetup::parse(options.simSetup);
        if (!setup.isValid())
            return QStringLiteral("bad printer setup: ") + setup.errorString();
    }
    return QString();
}

QString runOptionsUsage()
{
    return QStringLiteral(
        "  --simulate[=SETUP]   simulated bus with emulated printers instead of USB\n"
        "                       (default SETUP: \"QX30,QX30:status=01200\"); SETUP replay:FILE[:realtime]\n"
        "                       plays a capture back (as fast as asked, or taking the recorded time)\n"
        "  --record FILE        write a capture of every exchange with the printers to FILE\n"
        "  --sim-trace FILE     with --simulate: append one JSON line per frame an emulated printer receives\n"
        "  --models LIST        models driven in this run, e.g. QX10,QX30\n"
        "  --firmware-dir DIR   where package files are looked up first\n"
        "  --log-file PATH      keep the diagnostic log in PATH (default:\n"
        "                       $XDG_STATE_HOME/kvx-printer-utility/kvx-printer-utility.log)\n");
}
