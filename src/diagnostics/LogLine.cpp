/*
 * Direct diagnostic lines are written to stderr here, filtered by the chosen verbosity, and handed
 * to an optional test sink. logLine and logRawLine then have Log::storeLine keep a copy. The sink
 * sits behind a mutex, while the stderr switch and the verbosity are atomics read on every line.
 */
#include "diagnostics/LogLine.h"

#include "diagnostics/Log.h"
#include "diagnostics/VisibleText.h"

#include <QMutex>
#include <QMutexLocker>

#include <unistd.h>

#include <atomic>
#include <memory>

namespace {

QMutex sinkMutex;
// A shared_ptr, so a sink that is being called stays alive even if setLogLineSink replaces it
// meanwhile.
std::shared_ptr<LogLineSink> currentSink;
std::atomic<bool> linesToStderr{true};
std::atomic<StderrVerbosity> verbosity{StderrVerbosity::Everything};

// Warn and Error always show. Info is hidden only at WarningsAndErrors, and the Debug levels show
// only at Everything: at Info verbosity, an INFO line shows and a DEBUG line does not.
bool stderrShows(LogLevel level)
{
    switch (level) {
    case LogLevel::Warn:
    case LogLevel::Error:
        return true;
    case LogLevel::Info:
        return verbosity.load() != StderrVerbosity::WarningsAndErrors;
    case LogLevel::Debug:
    case LogLevel::Debug2:
        return verbosity.load() == StderrVerbosity::Everything;
    }
    return true;
}

// The level number of the log class for a level of this writer.
int64_t logClassLevel(LogLevel level)
{
    switch (level) {
    case LogLevel::Info: return 0;
    case LogLevel::Debug: return 1;
    case LogLevel::Debug2: return 2;
    case LogLevel::Error: return 3;
    case LogLevel::Warn: return 4;
    }
    return 1;
}

// One write(2) per line, so lines from several threads never interleave inside a line.
void writeWhole(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, data, static_cast<size_t>(left));
        if (written <= 0)
            return;
        data += written;
        left -= written;
    }
}

// The lock is held only to copy the pointer and the sink runs after it is released, so a sink may
// log again. It receives every line, whether stderr showed it or not.
void emitLine(LogLevel level, const QString &line)
{
    if (linesToStderr.load() && stderrShows(level))
        writeWhole(line.toUtf8());
    std::shared_ptr<LogLineSink> sink;
    {
        QMutexLocker lock(&sinkMutex);
        sink = currentSink;
    }
    if (sink && *sink)
        (*sink)(line);
}

}  // namespace

const char *logLevelWord(LogLevel level)
{
    switch (level) {
    case LogLevel::Info: return "INFO";
    case LogLevel::Debug: return "DEBUG";
    case LogLevel::Debug2: return "DEBUG2";
    case LogLevel::Warn: return "WARN";
    case LogLevel::Error: return "ERROR";
    }
    return "INFO";
}

void logLine(LogLevel level, const QString &message, bool newline)
{
    // A message may carry outside text; only the line end this writer adds is a real one.
    QString text = message;
    // Only one trailing line end is dropped: "a\n\n" becomes "a\n", and the remaining one is left
    // to visibleText.
    if (newline && text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    QString line = QLatin1String(logLevelWord(level)) + QStringLiteral(": ") + QLatin1String(kApplicationName)
                   + QStringLiteral(": ") + visibleText(text);
    if (newline)
        line += QLatin1Char('\n');
    emitLine(level, line);
    // The unescaped text is passed, since Log::storeLine applies visibleText itself.
    Log::storeLine(logClassLevel(level), text);
}

void logRawLine(const QString &line)
{
    const QString text = line.endsWith(QLatin1Char('\n')) ? line.chopped(1) : line;
    // At the ERROR level, so it reaches stderr at every verbosity.
    emitLine(LogLevel::Error, visibleText(text) + QLatin1Char('\n'));
    Log::storeLine(logClassLevel(LogLevel::Error), text);
}

void writeStderrLine(LogLevel level, const QString &line)
{
    // Nothing is stored here, since Log::logLevel calls storeLine itself after this.
    emitLine(level, visibleText(line.endsWith(QLatin1Char('\n')) ? line.chopped(1) : line) + QLatin1Char('\n'));
}

void setLogLineSink(LogLineSink sink)
{
    // An empty function becomes nullptr, and the shared_ptr is built before the lock is taken.
    auto next = sink ? std::make_shared<LogLineSink>(std::move(sink)) : nullptr;
    QMutexLocker lock(&sinkMutex);
    currentSink = std::move(next);
}

void setStderrVerbosity(StderrVerbosity value)
{
    verbosity.store(value);
}

StderrVerbosity stderrVerbosity()
{
    return verbosity.load();
}

void setLogLinesToStderr(bool enabled)
{
    linesToStderr.store(enabled);
}
