#pragma once

// The diagnostic log of a run of either program. Every line names the application "KVX Printer
// Utility", and the whole log is kept in a file whatever stderr shows: on Linux nobody keeps a desktop
// program's stderr, and a support person asks for the log. The file is the log class's own (opened for
// appending, rolled into "<name>_old.log" once it holds 1 MiB).
//
// Main thread, at the start and the end of a run.

#include <QString>

namespace DiagnosticLog {

// $XDG_STATE_HOME/kvx-printer-utility/kvx-printer-utility.log ($HOME/.local/state/... without it).
QString defaultPath();

// Names the application in every line and keeps the log in the file at path (defaultPath() when
// empty). False when the file cannot be opened (a link, a FIFO or a device at its place included);
// one warning says so and why, and the run goes on without it.
bool start(const QString &path);

// Closes the file of the run (kvxctl run more than once in one process, as in the tests).
void stop();

}  // namespace DiagnosticLog
