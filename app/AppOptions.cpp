/*
 * Parses the desktop application's arguments. Every argument must be an option: shared printer
 * options are offered to applyRunOption first, then --help/-h and --version. After the loop, a
 * bare --simulate gets the demo setup and models, and runOptionsProblem checks the finished set as
 * a whole. Any failure returns nullopt and sets *error when it is given.
 */
#include "AppOptions.h"

#include <QCoreApplication>

QString appUsage(const QString &programName)
{
    // The option spellings stay as they are typed; their descriptions are translated.
    return QCoreApplication::translate("AppOptions", "usage: %1 [options]").arg(programName) + QLatin1Char('\n')
        + QCoreApplication::translate("AppOptions", "options:") + QLatin1Char('\n') + runOptionsUsage(QString::fromLatin1(kWindowDemoSetup))
        + QStringLiteral("  --version            ")
        + QCoreApplication::translate("AppOptions", "print the version and exit") + QLatin1Char('\n')
        + QStringLiteral("  --help, -h           ")
        + QCoreApplication::translate("AppOptions", "print this text and exit") + QLatin1Char('\n');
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
        // Positional arguments are not accepted, and a lone "-" is rejected as well.
        if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-"))
            return fail(QCoreApplication::translate("AppOptions", "unexpected argument \"%1\"").arg(argument));

        QString problem;
        // The index is passed by pointer so the reader can move past a value given as the next
        // argument.
        const std::optional<OptionArgument> option = readOptionArgument(arguments, &i, {}, &problem);
        if (!option)
            return fail(problem);
        const QString &name = option->name;
        const std::optional<QString> &value = option->value;
        // A true return means the option was a run option. A non-empty problem then reports a bad
        // value.
        if (applyRunOption(*option, options, &problem)) {
            if (!problem.isEmpty())
                return fail(problem);
        } else if ((name == QLatin1String("--help") || name == QLatin1String("-h")) && !value) {
            options.help = true;
        } else if (name == QLatin1String("--version") && !value) {
            options.version = true;
        } else {
            return fail(QCoreApplication::translate("AppOptions", "unknown option %1").arg(argument));
        }
    }

    // The window's demo: besides the two QX30s, a QX10 for which the demo package has firmware, so that
    // `--simulate` alone can show an update too. Only when nothing was asked for.
    if (options.simulate && options.simSetup.isEmpty() && options.models.isEmpty()) {
        options.simSetup = QString::fromLatin1(kWindowDemoSetup);
        options.models = {QStringLiteral("QX10"), QStringLiteral("QX30")};
    }
    // This runs after the defaults are filled in, so the demo setup is checked like a typed one.
    if (const QString problem = runOptionsProblem(options); !problem.isEmpty())
        return fail(problem);
    return options;
}
