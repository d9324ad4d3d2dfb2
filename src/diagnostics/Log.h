#pragma once

// The application's log: every line goes to the standard error stream (as "LABEL: message", as far
// as stderr's verbosity shows it, LogLine.h) and a stored copy ("L [date] message") is kept in a
// bounded in-memory log or, once a log file is set, in that file, which rolls at 1 MiB as it is
// written. The direct diagnostic lines (LogLine.h) are stored here too. Multi-line debug text and hexadecimal dumps of frames and firmware data come through here.
// Every operation is safe from any thread: a line is never torn or interleaved with another, in the
// in-memory log, in the file or on stderr.

#include "diagnostics/HostInfo.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <cstdint>

// The notification posted for every stored line while notifications are on.
inline constexpr const char *kLogFileUpdatedNotice = "MOBREL_LogFileDidUpdate";
inline constexpr const char *kLogFileAddedTextKey = "MOBREL_LogFileAddedString";

class LogNotifier : public QObject {
    Q_OBJECT
public:
    static LogNotifier *instance();

signals:
    // Emitted on the logging thread, outside the log's lock. path is the log file path (null while
    // none is set); addedString is the stored line, ending in a newline.
    void logFileUpdated(const QString &path, const QString &addedString);

private:
    LogNotifier() = default;
};

class Log : public HostInfo {
public:
    Log() = delete;

    // Levels: 0 INFO, 1 DEBUG, 2 DEBUG2, 3 ERROR, 4 WARN; any other value is written as 1.
    static void logLevel(int64_t level, const QString &message);
    // Keeps the stored copy of a line that was written to stderr elsewhere (the direct diagnostic
    // lines): the level picks its letter, as in logLevel.
    static void storeLine(int64_t level, const QString &message);
    // Level 1; each "\n"-separated piece is a line of its own, empty pieces included.
    static void debug(const QString &message);
    // Level 3.
    static void err(const QString &message);
    // One level-1 line per 16 bytes: offset, hex bytes and the printable characters.
    static void logData(const QByteArray &data);

    // "[yyyy/MM/dd HH:mm:ss.zzz +hhmm]" for now, or for the given time.
    static QString logDateString();
    static QString logDateString(const QDateTime &when);

    static void setApplicationName(const QString &name);
    static void setLogsToStderr(bool enabled);
    static void setLogsApplicationName(bool enabled);
    static void setNotifiesLogUpdates(bool enabled);

    // Creates the directory, rolls an oversized file, opens the file for appending and moves the
    // in-memory log into it. True only when this call opened the file; a second call with another
    // path keeps writing to the first file (notifications then name the new path). Only a regular
    // file is taken, never through a link at its place, and opened without waiting (RegularFile.h);
    // one the log creates is its owner's only (0600), one that was there keeps its mode. When it
    // cannot be opened, *problem says why in a few English words.
    static bool setLogFile(const QString &path, QString *problem = nullptr);
    // Rolls the file once it holds 1 MiB or more.
    static void rollLogFileIfNecessary(const QString &path);
    // Moves the file's content into toPath (default "<path without extension>_old.<ext or log>") once
    // the file holds atSize bytes or more; the old-log file keeps its last 10 MiB, cut at a line start.
    // The file is emptied only when the old-log file was written. Only a regular file at the path is
    // rolled, never what a link there leads to; the old log is a new file (0600) that takes the place
    // of whatever was at toPath, a link included, which is said in a warning.
    static void rollLogFile(const QString &path, const QString &toPath, uint64_t atSize);

    // Closes the log file; later lines go to a fresh in-memory log until a file is set again. For a
    // run that ends while its process goes on (kvxctl run in the tests' process).
    static void closeLogFile();

    // The in-memory log (empty once a log file took over). For diagnostics views and tests.
    static QString inMemoryLog();
    // Back to the start-up state: closes the log file, fresh in-memory log, switches and name reset.
    // Tests use it; the application never does.
    static void resetState();
};
