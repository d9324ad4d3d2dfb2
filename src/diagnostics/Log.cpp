#include "diagnostics/Log.h"

#include "diagnostics/LogLine.h"
#include "diagnostics/RegularFile.h"
#include "diagnostics/VisibleText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QTimeZone>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <vector>

namespace {

constexpr qsizetype kInMemoryLogLimit = 1000000;   // characters kept before trimming
constexpr qsizetype kInMemoryLogTrim = 10000;      // characters dropped from the front per trim
constexpr uint64_t kRollSize = 1048576;            // 1 MiB
constexpr qint64 kOldLogLimit = 10485760;          // 10 MiB
// The log names the printers and their serial numbers: its owner's only, as the support report and
// the update journal are. Set on the files the log creates; a file it was given keeps its mode.
constexpr mode_t kLogFileMode = 0600;

// The whole class-wide state, behind one lock. Nothing is called out (stderr sink, signal) while it
// is held, so a receiver may log again.
struct LogState {
    QMutex mutex;
    QString applicationName = HostInfo::processName();
    QString logFilePath;
    int logFile = -1;
    std::optional<QString> logString = QString();   // exists until a log file takes over
    bool shouldNotifyForUpdates = false;
    bool shouldLogToStdErr = true;
    bool shouldLogAppName = false;
    int savedStderr = -1;                          // the original stderr while it points at the file
    QString openedPath;                            // the path of logFile
    qint64 logFileBytes = 0;                       // its size as this process knows it
};

LogState &logState()
{
    static LogState state;
    return state;
}

struct LevelNames {
    const char *label;
    bool withApplicationName;
    const char *letter;
    LogLevel level;  // what stderr's verbosity goes by
};

LevelNames levelNames(int64_t level)
{
    switch (level) {
    case 0: return {"INFO", false, "I", LogLevel::Info};
    case 2: return {"DEBUG2", true, "D2", LogLevel::Debug2};
    case 3: return {"ERROR", false, "E", LogLevel::Error};
    case 4: return {"WARN", false, "W", LogLevel::Warn};
    default: return {"DEBUG", true, "D", LogLevel::Debug};
    }
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

QString standardizedPath(const QString &path)
{
    if (path.isEmpty())
        return path;
    QString expanded = path;
    if (expanded == QLatin1String("~") || expanded.startsWith(QLatin1String("~/")))
        expanded = QDir::homePath() + expanded.mid(1);
    return QDir::cleanPath(expanded);
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

qint64 currentSize(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? qint64(info.st_size) : 0;
}

// The old-log content after a roll: the target's content followed by the file's, read and written in
// pieces. A roll happens on whatever thread logs past the size, and taking megabytes at once there
// would leave them with that thread's allocator for good: a service that rolls for months grew by
// tens of megabytes.
class CombinedLog {
public:
    // current is the log file being rolled, open for reading; the old log is read only when a regular
    // file of its own is at its place (anything else there, a link, is not ours to copy).
    CombinedLog(const QString &target, int current, qint64 fileSize)
        : m_oldFile(RegularFile::open(target, O_RDONLY, LinkAtPlace::Refuse))
        , m_current(current)
        , m_targetSize(m_oldFile.isOpen() ? qint64(m_oldFile.status().st_size) : 0)
        , m_fileSize(fileSize)
    {
    }

    // Writes the combination to out, keeping at most the last 10 MiB and starting behind a line end.
    bool writeTo(int out)
    {
        const qint64 total = m_targetSize + m_fileSize;
        qint64 start = 0;
        if (total > kOldLogLimit) {
            // The cut looks for the first line end at or after index total - limit - 1.
            const std::optional<qint64> newline = findNewline(total - kOldLogLimit - 1);
            // No line end behind the cut: nothing is kept (unless the files could not be read).
            if (!newline)
                return !m_readFailed;
            start = *newline + 1;
        }
        return copy(m_oldFile.handle(), qMax<qint64>(0, m_targetSize - start), start, out)
            && copy(m_current, m_fileSize - qMax<qint64>(0, start - m_targetSize), qMax<qint64>(0, start - m_targetSize), out);
    }

private:
    static constexpr qint64 kPiece = 64 * 1024;

    static QByteArray readAt(int fd, qint64 offset, qint64 count)
    {
        QByteArray bytes(qsizetype(count), Qt::Uninitialized);
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::pread(fd, bytes.data() + done, size_t(bytes.size() - done), off_t(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += qsizetype(got);
        }
        bytes.truncate(done);
        return bytes;
    }

    // Reads one piece of the combination from index at; empty at its end or on an error.
    QByteArray piece(qint64 at)
    {
        const bool inOld = at < m_targetSize;
        const qint64 offset = inOld ? at : at - m_targetSize;
        const qint64 size = inOld ? m_targetSize : m_fileSize;
        const QByteArray bytes = readAt(inOld ? m_oldFile.handle() : m_current, offset, qMin(kPiece, size - offset));
        if (bytes.isEmpty() && offset < size)
            m_readFailed = true;
        return bytes;
    }

    std::optional<qint64> findNewline(qint64 from)
    {
        for (qint64 at = from; at < m_targetSize + m_fileSize;) {
            const QByteArray bytes = piece(at);
            if (bytes.isEmpty())
                return std::nullopt;
            const qsizetype found = bytes.indexOf('\n');
            if (found >= 0)
                return at + found;
            at += bytes.size();
        }
        return std::nullopt;
    }

    static bool copy(int in, qint64 count, qint64 from, int out)
    {
        while (count > 0) {
            const QByteArray bytes = readAt(in, from, qMin(kPiece, count));
            if (bytes.isEmpty() || !writeAll(out, bytes))
                return false;
            count -= bytes.size();
            from += bytes.size();
        }
        return true;
    }

    const RegularFile m_oldFile;
    const int m_current;
    const qint64 m_targetSize;
    const qint64 m_fileSize;
    bool m_readFailed = false;
};

// Puts the combined log at the path in one step: written in full to a new file beside it, which then
// takes the path's place. A write that fails leaves what was at the path untouched, and whatever was
// there (a link planted at the old-log path included) is replaced, never written through.
bool replaceWithCombinedLog(const QString &path, CombinedLog &content)
{
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    // Created exclusively (O_EXCL) and with no access for others from the start.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::fchmod(fd, kLogFileMode) == 0 && content.writeTo(fd) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written
        || ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

struct RollMessage {
    LogLevel level;
    QString text;
};

// Rolling with the log lock held, so no stored line reaches the file between reading and emptying it.
// Its lines are returned and written once the lock is released. openFile is the log file this
// process writes (-1: the one at the path, when a regular file of its own is there): the lines that
// move are always that file's, never those of whatever a link at the path leads to.
std::vector<RollMessage> rollLocked(const QString &path, const QString &toPath, uint64_t atSize, int openFile = -1)
{
    std::vector<RollMessage> messages;
    if (path.isEmpty())
        return messages;
    RegularFile atPath;
    int current = openFile;
    if (current < 0) {
        atPath = RegularFile::open(path, O_RDWR, LinkAtPlace::Refuse);
        current = atPath.handle();
    }
    struct stat info {};
    if (current < 0 || ::fstat(current, &info) != 0 || static_cast<uint64_t>(info.st_size) < atSize)
        return messages;
    messages.push_back({LogLevel::Info, QStringLiteral("Rolling log file.")});

    QString target = toPath;
    if (target.isEmpty()) {
        const QString suffix = QFileInfo(path).suffix();
        const QString stem = suffix.isEmpty() ? path : path.chopped(suffix.size() + 1);
        target = stem + QStringLiteral("_old.") + (suffix.isEmpty() ? QStringLiteral("log") : suffix);
    }
    struct stat atTarget {};
    const bool linkAtTarget =
        ::lstat(QFile::encodeName(target).constData(), &atTarget) == 0 && S_ISLNK(atTarget.st_mode);

    CombinedLog content(target, current, info.st_size);
    if (!replaceWithCombinedLog(target, content)) {
        // The current file keeps its lines, the old log its own; the next roll tries again.
        messages.push_back({LogLevel::Info, QStringLiteral("Error writing old log file to ") + target});
        return messages;
    }
    messages.push_back({LogLevel::Info, QStringLiteral("Rolled previous log file into ") + target});
    if (linkAtTarget) {
        messages.push_back({LogLevel::Warn, QStringLiteral("a symbolic link was at the old log's place ") + target
                                                + QStringLiteral("; the old log replaced it, and the file it led to "
                                                                 "is left as it was")});
    }
    // Appends (O_APPEND) go on at the new end.
    if (::ftruncate(current, 0) == 0)
        messages.push_back({LogLevel::Info, QStringLiteral("Starting new log file at ") + path});
    return messages;
}

}  // namespace

LogNotifier *LogNotifier::instance()
{
    static LogNotifier *const notifier = [] {
        auto *created = new LogNotifier;
        // Belong to the main thread even when a worker logs first and ends later.
        if (QCoreApplication *app = QCoreApplication::instance())
            created->moveToThread(app->thread());
        return created;
    }();
    return notifier;
}

void Log::logLevel(int64_t level, const QString &message)
{
    LogState &state = logState();
    QString applicationName;
    bool toStdErr = false;
    {
        QMutexLocker lock(&state.mutex);
        if (!state.shouldLogToStdErr && state.logFile < 0)
            return;
        applicationName = state.applicationName;
        toStdErr = state.shouldLogToStdErr;
    }

    const LevelNames names = levelNames(level);
    if (toStdErr) {
        QString label = QLatin1String(names.label);
        if (names.withApplicationName)
            label += QStringLiteral(": ") + applicationName;
        writeStderrLine(names.level, label + QStringLiteral(": ") + message);
    }
    storeLine(level, message);
}

void Log::storeLine(int64_t level, const QString &message)
{
    LogState &state = logState();
    const LevelNames names = levelNames(level);
    QString stored;
    QString path;
    bool notify = false;
    std::vector<RollMessage> rollMessages;
    {
        QMutexLocker lock(&state.mutex);
        if (!state.logString && state.logFile < 0)
            return;
        // Taken under the lock so the stored lines' times never run backwards.
        stored = QLatin1String(names.letter) + QLatin1Char(' ') + logDateString();
        if (state.shouldLogAppName)
            stored += QLatin1Char(' ') + state.applicationName + QLatin1Char(':');
        // Like the stderr line, a stored line is one line whatever outside text its message holds.
        stored += QLatin1Char(' ') + visibleText(message) + QLatin1Char('\n');

        if (state.logString) {
            QString &log = *state.logString;
            if (log.size() > kInMemoryLogLimit) {
                // At least one trim step, and as much more as brings the log back under its bound:
                // lines longer than a step would otherwise outgrow what is dropped.
                qsizetype drop = qMax(kInMemoryLogTrim, log.size() - kInMemoryLogLimit);
                // Never leave half of a surrogate pair at the front.
                if (drop < log.size() && log.at(drop).isLowSurrogate())
                    ++drop;
                log.remove(0, drop);
            }
            // A deep copy: an empty log would otherwise adopt this thread's buffer, and the hand-over of
            // shared buffers happens inside Qt's library, where ThreadSanitizer cannot follow it.
            log.append(stored.constData(), stored.size());
        } else {
            const QByteArray bytes = stored.toUtf8();
            writeAll(state.logFile, bytes);
            state.logFileBytes += bytes.size();
            // A run of months (the watch service) rolls as it goes, as a start does.
            if (state.logFileBytes >= qint64(kRollSize)) {
                rollMessages = rollLocked(state.openedPath, QString(), kRollSize, state.logFile);
                state.logFileBytes = currentSize(state.logFile);
                // An old log that could not be written is tried again after as much again.
                if (state.logFileBytes >= qint64(kRollSize))
                    state.logFileBytes -= qint64(kRollSize);
            }
        }
        notify = state.shouldNotifyForUpdates;
        path = state.logFilePath;
    }
    if (notify)
        emit LogNotifier::instance()->logFileUpdated(path, stored);
    for (const RollMessage &rollMessage : rollMessages)
        logLine(rollMessage.level, rollMessage.text);
}

void Log::debug(const QString &message)
{
    const QStringList pieces = message.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    for (const QString &piece : pieces)
        logLevel(1, piece);
}

void Log::err(const QString &message)
{
    logLevel(3, message);
}

void Log::logData(const QByteArray &data)
{
    static const char hexDigits[] = "0123456789abcdef";
    for (qsizetype offset = 0; offset < data.size(); offset += 16) {
        const qsizetype count = qMin<qsizetype>(16, data.size() - offset);
        QString line = QStringLiteral("%1  ").arg(static_cast<qulonglong>(offset), 8, 16, QLatin1Char('0'));
        for (qsizetype i = 0; i < 16; ++i) {
            if (i < count) {
                const auto byte = static_cast<unsigned char>(data.at(offset + i));
                line += QLatin1Char(hexDigits[byte >> 4]);
                line += QLatin1Char(hexDigits[byte & 0x0F]);
                line += QLatin1Char(' ');
            } else {
                line += QStringLiteral("   ");
            }
            if (i == 7)
                line += QLatin1Char(' ');
        }
        line += QStringLiteral(" |");
        for (qsizetype i = 0; i < count; ++i) {
            const auto byte = static_cast<unsigned char>(data.at(offset + i));
            if (byte == '%')
                line += QStringLiteral("%%");
            else if (byte >= 0x20 && byte <= 0x7E)
                line += QLatin1Char(static_cast<char>(byte));
            else
                line += QLatin1Char('.');
        }
        line += QLatin1Char('|');
        debug(line);
    }
}

namespace {

// "[yyyy/MM/dd HH:mm:ss.zzz +hhmm]": the calendar year (the week-based year would print the next year
// in the last days of December).
QString formatLogDate(QDate date, QTime time, int offsetSeconds)
{
    const int minutes = (offsetSeconds < 0 ? -offsetSeconds : offsetSeconds) / 60;
    char text[64];
    std::snprintf(text, sizeof text, "[%04d/%02d/%02d %02d:%02d:%02d.%03d %c%02d%02d]", date.year(), date.month(),
                  date.day(), time.hour(), time.minute(), time.second(), time.msec(), offsetSeconds < 0 ? '-' : '+',
                  minutes / 60, minutes % 60);
    return QString::fromLatin1(text);
}

// The local offset from UTC at the given time. Asking for it makes the C library check the zone file
// on disk, once for every line written; a zone's offset only changes at its transitions, which fall
// on whole quarter hours, so each thread asks once per quarter hour.
int localOffsetFromUtc(qint64 utcMs)
{
    constexpr qint64 kQuarterHourMs = 15 * 60 * 1000;
    thread_local qint64 askedForQuarter = std::numeric_limits<qint64>::min();
    thread_local int offset = 0;
    const qint64 quarter = utcMs >= 0 ? utcMs / kQuarterHourMs : (utcMs - kQuarterHourMs + 1) / kQuarterHourMs;
    if (quarter != askedForQuarter) {
        offset = QDateTime::fromMSecsSinceEpoch(utcMs).offsetFromUtc();
        askedForQuarter = quarter;
    }
    return offset;
}

}  // namespace

QString Log::logDateString()
{
    const qint64 utcMs = QDateTime::currentMSecsSinceEpoch();
    const int offset = localOffsetFromUtc(utcMs);
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(utcMs + qint64(offset) * 1000, QTimeZone::utc());
    return formatLogDate(local.date(), local.time(), offset);
}

QString Log::logDateString(const QDateTime &when)
{
    return formatLogDate(when.date(), when.time(), when.offsetFromUtc());
}

void Log::setApplicationName(const QString &name)
{
    LogState &state = logState();
    QMutexLocker lock(&state.mutex);
    state.applicationName = name;
}

void Log::setLogsToStderr(bool enabled)
{
    LogState &state = logState();
    QMutexLocker lock(&state.mutex);
    state.shouldLogToStdErr = enabled;
}

void Log::setLogsApplicationName(bool enabled)
{
    LogState &state = logState();
    QMutexLocker lock(&state.mutex);
    state.shouldLogAppName = enabled;
}

void Log::setNotifiesLogUpdates(bool enabled)
{
    LogState &state = logState();
    QMutexLocker lock(&state.mutex);
    state.shouldNotifyForUpdates = enabled;
}

bool Log::setLogFile(const QString &path, QString *problem)
{
    LogState &state = logState();
    const QString standardized = standardizedPath(path);
    {
        QMutexLocker lock(&state.mutex);
        state.logFilePath = standardized;
    }
    if (standardized.isEmpty())
        return false;

    const QString directory = QFileInfo(standardized).path();
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(directory).toStdString()), error);
    if (error) {
        debug(QStringLiteral("error with createDirectoryAtPath for [") + directory + QStringLiteral("]:\nERROR = ")
              + QString::fromLocal8Bit(error.message().c_str()));
    }

    rollLogFileIfNecessary(standardized);

    QString failure;
    {
        QMutexLocker lock(&state.mutex);
        if (state.logFile >= 0)
            return false;
        // Only a regular file, and never through a link at the log's place: the lines go nowhere else.
        // Opened without waiting: a FIFO there makes no run wait for a reader. Read too, for the roll.
        RegularFile file = RegularFile::open(standardized, O_RDWR | O_APPEND, LinkAtPlace::Refuse, kLogFileMode);
        if (file.isOpen()) {
            const int fd = file.release();
            if (state.logString && !state.logString->isEmpty())
                writeAll(fd, state.logString->toUtf8());
            state.logString.reset();
            state.logFile = fd;
            state.openedPath = standardized;
            state.logFileBytes = currentSize(fd);
            if (!state.shouldLogToStdErr) {
                // The direct diagnostic lines of the rest of the program then land in the file too.
                if (state.savedStderr < 0)
                    state.savedStderr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
                ::dup2(fd, STDERR_FILENO);
            }
            return true;
        }
        failure = file.problem() == RegularFile::Problem::Other
            ? QStringLiteral("error ") + QString::number(file.systemError()) + QStringLiteral(" \"")
                  + errnoText(file.systemError()) + QLatin1Char('"')
            : file.problemText();
        if (problem)
            *problem = file.problemText();
    }
    debug(QStringLiteral("Failed to open log file at ") + standardized + QStringLiteral("; ") + failure);
    return false;
}

void Log::rollLogFileIfNecessary(const QString &path)
{
    rollLogFile(path, QString(), kRollSize);
}

void Log::rollLogFile(const QString &path, const QString &toPath, uint64_t atSize)
{
    std::vector<RollMessage> messages;
    {
        LogState &state = logState();
        QMutexLocker lock(&state.mutex);
        messages = rollLocked(path, toPath, atSize);
    }
    for (const RollMessage &message : messages)
        logLine(message.level, message.text);
}

namespace {

// With the log's lock held: stderr back where it was, the file closed; later lines go to a fresh
// in-memory log.
void closeLogFileLocked(LogState &state)
{
    if (state.savedStderr >= 0) {
        ::dup2(state.savedStderr, STDERR_FILENO);
        ::close(state.savedStderr);
        state.savedStderr = -1;
    }
    if (state.logFile >= 0) {
        ::close(state.logFile);
        state.logFile = -1;
        state.logString = QString();
    }
    state.logFilePath = QString();
    state.openedPath = QString();
    state.logFileBytes = 0;
}

}  // namespace

void Log::closeLogFile()
{
    LogState &state = logState();
    QMutexLocker lock(&state.mutex);
    closeLogFileLocked(state);
}

QString Log::inMemoryLog()
{
    LogState &state = logState();
    QMutexLocker lock(&state.mutex);
    return state.logString.value_or(QString());
}

void Log::resetState()
{
    LogState &state = logState();
    QMutexLocker lock(&state.mutex);
    closeLogFileLocked(state);
    state.logString = QString();
    state.applicationName = HostInfo::processName();
    state.shouldNotifyForUpdates = false;
    state.shouldLogToStdErr = true;
    state.shouldLogAppName = false;
}
