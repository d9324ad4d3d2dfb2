#include "AppOptions.h"

namespace {

// Options that take a value: "--name VALUE" or "--name=VALUE".
const QStringList kValueOptions = {
    QStringLiteral("--sim-trace"),
    QStringLiteral("--models"),
    QStringLiteral("--firmware-dir"),
};

}  // namespace

QString appUsage(const QString &programName)
{
    return QStringLiteral("usage: ") + programName
        + QStringLiteral(
              " [options]\n"
              "options:\n"
              "  --simulate[=SETUP]   simulated bus with emulated printers instead of USB\n"
              "                       (default SETUP: \"QX30,QX30:status=01200\")\n"
              "  --sim-trace FILE     with --simulate: append one JSON line per frame an emulated printer receives\n"
              "  --models LIST        models driven in this run, e.g. QX10,QX30\n"
              "  --firmware-dir DIR   where package files are looked up first\n"
              "  --version            print the version and exit\n"
              "  --help, -h           print this text and exit\n");
}

std::optional<AppOptions> parseAppOptions(const QStringList &arguments, QString *error)
{
    AppOptions options;
    const auto fail = [error](const QString &message) -> std::optional<AppOptions> {
        if (error)
            *error = message;
        return std::nullopt;
    };

    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-"))
            return fail(QStringLiteral("unexpected argument \"") + argument + QLatin1Char('"'));

        QString name = argument;
        std::optional<QString> value;
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        if (argument.startsWith(QLatin1String("--")) && equals > 2) {
            name = argument.left(equals);
            value = argument.mid(equals + 1);
        }
        if (kValueOptions.contains(name) && !value) {
            if (i + 1 >= arguments.size())
                return fail(name + QStringLiteral(" needs a value"));
            value = arguments.at(++i);
        }

        if (name == QLatin1String("--simulate")) {
            options.simulate = true;
            if (value)
                options.simSetup = *value;
        } else if (name == QLatin1String("--sim-trace")) {
            if (value->isEmpty())
                return fail(QStringLiteral("--sim-trace needs a file name"));
            options.simTracePath = *value;
        } else if (name == QLatin1String("--models")) {
            options.models = value->split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (QString &model : options.models)
                model = model.trimmed();
            options.models.removeAll(QString());
            if (options.models.isEmpty())
                return fail(QStringLiteral("--models needs at least one model"));
        } else if (name == QLatin1String("--firmware-dir")) {
            if (value->isEmpty())
                return fail(QStringLiteral("--firmware-dir needs a directory"));
            options.firmwareDirectory = *value;
        } else if ((name == QLatin1String("--help") || name == QLatin1String("-h")) && !value) {
            options.help = true;
        } else if (name == QLatin1String("--version") && !value) {
            options.version = true;
        } else {
            return fail(QStringLiteral("unknown option ") + argument);
        }
    }

    if (!options.simTracePath.isEmpty() && !options.simulate)
        return fail(QStringLiteral("--sim-trace needs --simulate"));
    return options;
}
