#pragma once

// The desktop application's command line. It takes the same printer options as kvxctl (RunOptions),
// so the window can be shown on emulated printers (`--simulate`) as well as on real ones, and
// --help, -h; --version. Qt's own options (-platform, -style, ...) are taken out by QApplication
// before these are parsed.

#include "session/RunOptions.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the window's `--simulate` runs when no setup and no models are given: the simulated bus's two
// QX30s (one out of ribbon) and a QX10 that the demo package can update, at a pace a person can follow.
inline constexpr char kWindowDemoSetup[] = "QX30,QX30:status=01200,QX10:timing=realistic";

struct AppOptions : RunOptions {
    bool help = false;
    bool version = false;
};

// Parses the arguments (without the program name). On a usage error returns nullopt with *error set.
std::optional<AppOptions> parseAppOptions(const QStringList &arguments, QString *error);

// The usage text (several lines, ending in a line end).
QString appUsage(const QString &programName);
