#pragma once

// The options the window and kvxctl share: which bus the run uses, which models it drives, where
// the firmware package is looked up first and where the diagnostic log is kept. Both parse "--name VALUE" and "--name=VALUE".

#include <QString>
#include <QStringList>

#include <optional>

struct RunOptions {
    bool simulate = false;
    QString simSetup;           // the printer setup of --simulate=SETUP (empty: the default setup)
    QString simTracePath;       // --sim-trace FILE
    QStringList models;         // --models QX10,QX30 (empty: the configured models)
    QString firmwareDirectory;  // --firmware-dir DIR
    QString logFilePath;        // --log-file PATH (empty: the default place, DiagnosticLog)
    QString recordPath;         // --record FILE: a capture of every exchange with the printers
    std::optional<double> pollSeconds;  // --poll SECONDS: the status watch's interval (0: off)
};

// The bounds of --poll: 0 switches the status watch off; otherwise from a fifth of a second to a day.
inline constexpr double kShortestPollSeconds = 0.2;
inline constexpr double kLongestPollSeconds = 86400;

// One command-line argument split into its option name and, for "--name=VALUE", its value.
struct OptionArgument {
    QString name;
    std::optional<QString> value;
};
// Reads the option at arguments[*index]. When it takes a value (a shared option, or one of
// moreValueOptions) and has none after "=", the next argument is its value and *index moves past it.
// Nothing, with *error set, when that value is missing.
std::optional<OptionArgument> readOptionArgument(const QStringList &arguments, int *index,
                                                 const QStringList &moreValueOptions, QString *error);

// Applies a shared option. Returns false when the name is not one of them; otherwise true, with
// *error set when the value is unusable.
bool applyRunOption(const OptionArgument &option, RunOptions &options, QString *error);

// What the shared options ask together that no single one can check; empty when they fit.
QString runOptionsProblem(const RunOptions &options);

// The usage lines of the shared options.
// The usage of the options above; defaultSetup: what --simulate without a setup runs (empty: the
// simulated bus's own default).
QString runOptionsUsage(const QString &defaultSetup = QString());

// One entry of a usage text: "  " and the option's or command's spelling, then its description
// (translated; a line break in it goes on under the first line), from the 24th column.
QString usageEntry(const QString &spelling, const QString &description);
