#pragma once

// The desktop application's command line. It takes the same printer options as kvxctl, so the window
// can be shown on emulated printers (`--simulate`) as well as on real ones:
//   --simulate[=SETUP]   simulated bus with emulated printers instead of USB
//   --sim-trace FILE     with --simulate: append one JSON line per frame an emulated printer receives
//   --models LIST        models driven in this run, e.g. QX10,QX30
//   --firmware-dir DIR   where package files are looked up first
//   --help, -h; --version
// Options that take a value accept "--name VALUE" and "--name=VALUE". Qt's own options (-platform,
// -style, ...) are taken out by QApplication before these are parsed.

#include <QString>
#include <QStringList>

#include <optional>

struct AppOptions {
    bool simulate = false;
    QString simSetup;           // the printer setup of --simulate=SETUP (empty: the default setup)
    QString simTracePath;       // --sim-trace FILE
    QStringList models;         // --models QX10,QX30 (empty: the configured models)
    QString firmwareDirectory;  // --firmware-dir DIR
    bool help = false;
    bool version = false;
};

// Parses the arguments (without the program name). On a usage error returns nullopt with *error set.
std::optional<AppOptions> parseAppOptions(const QStringList &arguments, QString *error);

// The usage text (several lines, ending in a line end).
QString appUsage(const QString &programName);
