#pragma once

// kvxctl's command line: the global options (accepted anywhere on the line, before or after the
// command) and the command with its arguments. "--" ends the options.

#include "session/RunOptions.h"

#include <QString>
#include <QStringList>

#include <optional>

struct KvxctlOptions : RunOptions {
    QString printer;               // --printer SEL (index, keyUSBdevice or USB serial number)
    bool json = false;             // --json
    std::optional<double> timeoutSeconds;  // --timeout SECONDS
    bool yes = false;              // --yes
    bool resume = false;           // --resume (update-firmware)
    bool ifNeeded = false;         // --if-needed (update-firmware)
    bool help = false;             // --help, -h
    QString textfileDirectory;     // --textfile DIR (watch)
    int verbosity = 0;             // -v 1 (INFO on stderr), -vv 2 (everything); --verbose counts as -v

    QString command;
    QStringList arguments;

    // The --timeout bound, or the command's default when none was given.
    double timeout(double defaultSeconds) const { return timeoutSeconds.value_or(defaultSeconds); }
};

// Parses the arguments (without the program name). On a usage error returns nullopt with *error set.
std::optional<KvxctlOptions> parseKvxctlOptions(const QStringList &arguments, QString *error);

// The usage text (several lines, ending in a line end).
QString kvxctlUsage();
