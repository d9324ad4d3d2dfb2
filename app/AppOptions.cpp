#include "AppOptions.h"

QString appUsage(const QString &programName)
{
    return QStringLiteral("usage: ") + programName
        + QStringLiteral(
              " [options]\n"
              "options:\n")
        + runOptionsUsage()
        + QStringLiteral(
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

        QString problem;
        const std::optional<OptionArgument> option = readOptionArgument(arguments, &i, {}, &problem);
        if (!option)
            return fail(problem);
        const QString &name = option->name;
        const std::optional<QString> &value = option->value;
        if (applyRunOption(*option, options, &problem)) {
            if (!problem.isEmpty())
                return fail(problem);
        } else if ((name == QLatin1String("--help") || name == QLatin1String("-h")) && !value) {
            options.help = true;
        } else if (name == QLatin1String("--version") && !value) {
            options.version = true;
        } else {
            return fail(QStringLiteral("unknown option ") + argument);
        }
    }

    if (const QString problem = runOptionsProblem(options); !problem.isEmpty())
        return fail(problem);
    return options;
}
