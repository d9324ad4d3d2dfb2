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
// none, and the next line then continues it).
void logLine(LogLevel level, const QString &message, bool newline = true);

// A line written as it stands, with "\n" appended when it has none; used for "ERROR: …" lines.
void logRawLine(const QString &line);

// Tests and the command line may also receive every line written (after it went to stderr).
// The sink is called on the writing thread, outside any lock of the writer. Pass {} to remove.
using LogLineSink = std::function<void(const QString &line)>;
void setLogLineSink(LogLineSink sink);
// Whether lines still go to stderr (default true).
void setLogLinesToStderr(bool enabled);
