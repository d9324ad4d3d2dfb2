#pragma once

// The one writer of direct diagnostic lines on the standard error stream. Most lines have the shape
// "LEVEL: KVX Printer Utility: message\n"; a few low-level ones are "ERROR: message\n". Each line is
// written with one call, whole, from any thread; outside text is only ever an argument, never a format,
// and its control characters are shown as "\xHH" (VisibleText.h), so a line is always one line.

#include <QString>

#include <functional>
#include <optional>

enum class LogLevel { Info, Debug, Debug2, Warn, Error };

inline constexpr const char *kApplicationName = "KVX Printer Utility";

// "INFO", "DEBUG", "DEBUG2", "WARN", "ERROR".
const char *logLevelWord(LogLevel level);

// A text as log lines show it: "(null)" when there is none. An empty text stays empty.
inline QString orNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("(null)") : text;
}
inline QString orNull(const std::optional<QString> &text)
{
    return text ? orNull(*text) : QStringLiteral("(null)");
}

// "LEVEL: KVX Printer Utility: message" and a line end (none when newline is false: a few lines have
// none, and the next line then continues it). The log class keeps a copy (the log file).
void logLine(LogLevel level, const QString &message, bool newline = true);

// A line written as it stands, with "\n" appended when it has none; used for "ERROR: …" lines, which
// are kept at the ERROR level.
void logRawLine(const QString &line);

// A line the log class has built for stderr ("DEBUG: KVX Printer Utility: …"), at its level. The log
// class keeps its own copy of it, so this only writes it.
void writeStderrLine(LogLevel level, const QString &line);

// Which lines reach stderr. The log file keeps every line whatever stderr shows.
enum class StderrVerbosity {
    WarningsAndErrors,  // kvxctl without -v
    Info,               // kvxctl -v: INFO lines as well
    Everything,         // kvxctl -vv and the window: DEBUG and DEBUG2 too (frames, hex dumps)
};
void setStderrVerbosity(StderrVerbosity verbosity);
StderrVerbosity stderrVerbosity();

// Tests may also receive every line written, whether stderr shows it or not.
// The sink is called on the writing thread, outside any lock of the writer. Pass {} to remove.
using LogLineSink = std::function<void(const QString &line)>;
void setLogLineSink(LogLineSink sink);
// Whether lines still go to stderr at all (default true).
void setLogLinesToStderr(bool enabled);
