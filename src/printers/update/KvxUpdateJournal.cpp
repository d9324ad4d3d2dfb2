/*
 * Keeps a JSON file of firmware updates still in progress, with one entry per USB device key under
 * the root's "printers" object. A per-object mutex orders threads; write, remove and checkWritable
 * also take an flock on a ".lock" file beside the journal, while entries and entryForKey take only
 * the mutex. Every load goes through loadLocked, which sets aside anything unreadable or malformed
 * and treats it as empty. saveLocked rewrites the whole file with mode 0600, or deletes it once no
 * entry is left.
 */
#include "printers/update/KvxUpdateJournal.h"

#include "base/FileReplacement.h"
#include "diagnostics/LogLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMutexLocker>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Written as the root's "format" member, beside "printers".
constexpr int kJournalFormat = 1;
// A journal holds a few small entries; anything far larger is not ours.
constexpr qint64 kMaxJournalBytes = 1024 * 1024;
// Another process holds the lock only while it reads and rewrites a small file; one that holds it
// far longer is stuck, and the write is given up rather than wait on it without end.
constexpr auto kLockBound = std::chrono::seconds(5);
// Together with the five-second bound, this gives about a thousand tries at most before the lock
// is given up.
constexpr auto kLockRetry = std::chrono::milliseconds(5);

const QString kPrinters = QStringLiteral("printers");

// The strerror text of an errno value, in the local encoding.
QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The whole content of a regular file, read without following a link and without a call that could
// block (a FIFO at its place would block an ordinary open until someone writes to it). nullopt with
// *problem set when the path holds something else or cannot be read; an empty array when it does not
// exist.
std::optional<QByteArray> readRegularFile(const QString &path, QString *problem)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NOFOLLOW makes a symbolic link fail with ELOOP, O_NONBLOCK keeps a FIFO from blocking the
    // open, and O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // A missing file is no problem: it gives an empty array, which loadLocked tells apart from
        // an empty file by looking at the path again.
        if (errno == ENOENT)
            return QByteArray();
        *problem = errno == ELOOP ? QStringLiteral("it is a symbolic link, not a file")
                                  : QStringLiteral("it cannot be read (") + systemError(errno) + QLatin1Char(')');
        return std::nullopt;
    }
    struct stat status = {};
    // fstat on the descriptor tests the file that was actually opened, not whatever is at the path
    // by then.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        *problem = QStringLiteral("it is not a regular file");
        return std::nullopt;
    }
    if (status.st_size > kMaxJournalBytes) {
        ::close(fd);
        *problem = QStringLiteral("it is too large");
        return std::nullopt;
    }
    QByteArray content;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A read cut short by a signal is tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *problem = QStringLiteral("it cannot be read (") + systemError(errno) + QLatin1Char(')');
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        content.append(buffer, got);
        // Checked again while reading, because the file can grow after the fstat.
        if (content.size() > kMaxJournalBytes) {
            *problem = QStringLiteral("it is too large");
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return content;
}

}  // namespace

// The advisory lock that keeps the journal's read-change-write whole between processes. flock on a
// file of its own: it is let go when the process ends, however it ends.
class KvxUpdateJournal::ProcessLock {
public:
    // Opens or creates the lock file with mode 0600, then polls a non-blocking exclusive flock
    // every 5 ms until kLockBound has passed, so a stuck holder cannot block the caller without
    // end. On any failure the descriptor is closed, so held() reports false and problem() says
    // why.
    explicit ProcessLock(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
        if (m_fd < 0) {
            m_problem = QStringLiteral("its lock file ") + path + QStringLiteral(" cannot be opened (")
                + systemError(errno) + QLatin1Char(')');
            return;
        }
        struct stat status = {};
        if (::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            m_problem = QStringLiteral("its lock file ") + path + QStringLiteral(" is not a regular file");
            release();
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + kLockBound;
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            // Errors other than contention and interruption end the wait at once; an EINTR after
            // the deadline is reported as a lock that cannot be taken, not as a lock held
            // elsewhere.
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > deadline) {
                m_heldElsewhere = errno == EWOULDBLOCK;
                m_problem = errno == EWOULDBLOCK ? QStringLiteral("another process has held its lock for too long")
                                                 : QStringLiteral("its lock cannot be taken (") + systemError(errno)
                                                       + QLatin1Char(')');
                release();
                return;
            }
            std::this_thread::sleep_for(kLockRetry);
        }
    }
    // Closing the descriptor drops the flock, so the lock lasts exactly as long as the object
    // does.
    ~ProcessLock() { release(); }
    ProcessLock(const ProcessLock &) = delete;
    ProcessLock &operator=(const ProcessLock &) = delete;

    bool held() const { return m_fd >= 0; }
    QString problem() const { return m_problem; }
    // Not taken because another process held it all the while (an update of another program).
    bool heldElsewhere() const { return m_heldElsewhere; }

private:
    // May run twice: the second call finds -1 and does nothing.
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);  // lets the lock go
        m_fd = -1;
    }

    int m_fd = -1;
    QString m_problem;
    bool m_heldElsewhere = false;
};

// ---- entries ----

QJsonObject KvxUpdateJournalEntry::toJson() const
{
    // keyUSBdevice is not written into the object because it is the object's key within
    // "printers"; startTime goes out in UTC with milliseconds.
    QJsonObject object;
    object.insert(QStringLiteral("model"), model);
    object.insert(QStringLiteral("printerSerialNumber"), printerSerialNumber);
    object.insert(QStringLiteral("usbLocation"), usbLocation);
    object.insert(QStringLiteral("stage"), stage);
    object.insert(QStringLiteral("step"), step);
    object.insert(QStringLiteral("packageVersion"), packageVersion);
    object.insert(QStringLiteral("packageDigest"), packageDigest);
    object.insert(QStringLiteral("previousFirmwareVersion"), previousFirmwareVersion);
    object.insert(QStringLiteral("startTime"), startTime.toUTC().toString(Qt::ISODateWithMs));
    object.insert(QStringLiteral("lastMessage"), lastMessage);
    return object;
}

std::optional<KvxUpdateJournalEntry> KvxUpdateJournalEntry::fromJson(const QString &key, const QJsonObject &object)
{
    const QJsonValue stage = object.value(QStringLiteral("stage"));
    const QJsonValue step = object.value(QStringLiteral("step"));
    // An entry without a key, a string stage or a numeric step is dropped; any other member that
    // is missing or of another type reads as an empty string.
    if (key.isEmpty() || !stage.isString() || !step.isDouble())
        return std::nullopt;
    KvxUpdateJournalEntry entry;
    entry.keyUSBdevice = key;
    entry.model = object.value(QStringLiteral("model")).toString();
    entry.printerSerialNumber = object.value(QStringLiteral("printerSerialNumber")).toString();
    entry.usbLocation = object.value(QStringLiteral("usbLocation")).toString();
    entry.stage = stage.toString();
    // A step outside 1 to 3 is pulled into that range: 0 becomes 1 and 5 becomes 3.
    entry.step = std::clamp(step.toInt(), 1, 3);
    entry.packageVersion = object.value(QStringLiteral("packageVersion")).toString();
    entry.packageDigest = object.value(QStringLiteral("packageDigest")).toString();
    entry.previousFirmwareVersion = object.value(QStringLiteral("previousFirmwareVersion")).toString();
    // A missing or unparsable time leaves an invalid QDateTime.
    entry.startTime = QDateTime::fromString(object.value(QStringLiteral("startTime")).toString(), Qt::ISODateWithMs);
    entry.lastMessage = object.value(QStringLiteral("lastMessage")).toString();
    return entry;
}

// ---- the file ----

KvxUpdateJournal::KvxUpdateJournal() : KvxUpdateJournal(defaultPath()) {}

KvxUpdateJournal::KvxUpdateJournal(QString path) : m_path(std::move(path)) {}

namespace {

// A process-wide override of the default path, kept under its own mutex because journals may be
// made on any thread.
QMutex g_runPathMutex;
QString g_runPath;

}  // namespace

// Only journals built afterwards with the default constructor see this path; an existing journal
// keeps the path it was given at construction.
void KvxUpdateJournal::setPathForThisRun(const QString &path)
{
    QMutexLocker lock(&g_runPathMutex);
    g_runPath = path;
}

QString KvxUpdateJournal::defaultPath()
{
    {
        QMutexLocker lock(&g_runPathMutex);
        if (!g_runPath.isEmpty())
            return g_runPath;
    }
    // With XDG_STATE_HOME unset, empty or relative, the path becomes
    // .local/state/kvx-printer-utility/update-journal.json under the home directory.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // Relative values are to be ignored, as for every XDG base directory.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/kvx-printer-utility/update-journal.json");
}

QList<KvxUpdateJournalEntry> KvxUpdateJournal::entries() const
{
    QMutexLocker lock(&m_mutex);
    // Reads under the mutex alone; a damaged file is set aside here too, and entries that fromJson
    // rejects are skipped without a word.
    const QJsonObject printers = loadLocked();
    QList<KvxUpdateJournalEntry> list;
    for (auto it = printers.constBegin(); it != printers.constEnd(); ++it) {
        if (const auto entry = KvxUpdateJournalEntry::fromJson(it.key(), it.value().toObject()))
            list << *entry;
    }
    return list;
}

std::optional<KvxUpdateJournalEntry> KvxUpdateJournal::entryForKey(const QString &keyUSBdevice) const
{
    QMutexLocker lock(&m_mutex);
    const QJsonObject printers = loadLocked();
    // A missing key and an entry that fromJson rejects both give no value.
    if (!printers.contains(keyUSBdevice))
        return std::nullopt;
    return KvxUpdateJournalEntry::fromJson(keyUSBdevice, printers.value(keyUSBdevice).toObject());
}

QString KvxUpdateJournal::lockPath() const
{
    // The lock lives on a file of its own because an flock taken on the journal would go with the
    // file that saveLocked unlinks.
    return m_path + QStringLiteral(".lock");
}

bool KvxUpdateJournal::write(const KvxUpdateJournalEntry &entry)
{
    QMutexLocker lock(&m_mutex);
    // The directory is made before the lock because the lock file lives in it; a failure here
    // shows up as a lock file that cannot be opened.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    const ProcessLock processLock(lockPath());
    if (!processLock.held()) {
        logLine(LogLevel::Warn, QStringLiteral("could not write the update journal ") + m_path + QStringLiteral(": ")
                                    + processLock.problem());
        return false;
    }
    // Read only after the lock is held, so an entry that another process wrote in the meantime is
    // kept.
    QJsonObject printers = loadLocked();
    // Replaces any earlier entry under the same key.
    printers.insert(entry.keyUSBdevice, entry.toJson());
    return saveLocked(printers);
}

bool KvxUpdateJournal::remove(const QString &keyUSBdevice)
{
    QMutexLocker lock(&m_mutex);
    // With no directory there is no journal: there is nothing to remove, and no directory is
    // created just for the lock.
    if (!QFileInfo::exists(QFileInfo(m_path).absolutePath()))
        return true;
    const ProcessLock processLock(lockPath());
    if (!processLock.held()) {
        logLine(LogLevel::Warn, QStringLiteral("could not change the update journal ") + m_path + QStringLiteral(": ")
                                    + processLock.problem());
        return false;
    }
    QJsonObject printers = loadLocked();
    // An absent key leaves the file untouched.
    if (!printers.contains(keyUSBdevice))
        return true;
    printers.remove(keyUSBdevice);
    return saveLocked(printers);
}

bool KvxUpdateJournal::checkWritable(QString *reason, bool *heldElsewhere) const
{
    // Reset first, so the flag ends up true only when the lock failed because another process held
    // it.
    if (heldElsewhere)
        *heldElsewhere = false;
    QMutexLocker lock(&m_mutex);
    const QString directory = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(directory)) {
        *reason = QStringLiteral("the directory ") + directory + QStringLiteral(" cannot be created");
        return false;
    }
    const ProcessLock processLock(lockPath());
    if (!processLock.held()) {
        *reason = QStringLiteral("the update journal ") + m_path + QStringLiteral(" cannot be written: ")
            + processLock.problem();
        if (heldElsewhere)
            *heldElsewhere = processLock.heldElsewhere();
        return false;
    }
    // Whatever is at the journal's place is read (or set aside) and written back as it was.
    if (!saveLocked(loadLocked(), reason))
        return false;
    return true;
}

QJsonObject KvxUpdateJournal::loadLocked() const
{
    QString problem;
    const std::optional<QByteArray> content = readRegularFile(m_path, &problem);
    if (!content) {
        setAsideLocked(problem);
        return {};
    }
    // Only a missing file gives an empty array with no file behind it; an existing empty file goes
    // on, fails to parse and is set aside.
    if (content->isEmpty() && !QFileInfo(m_path).isFile())
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*content, &error);
    // The root must be an object whose "printers" member is an object: "[]" or {"format":1} is set
    // aside as holding no printers.
    if (error.error != QJsonParseError::NoError || !document.isObject()
        || !document.object().value(kPrinters).isObject()) {
        setAsideLocked(error.error != QJsonParseError::NoError ? QStringLiteral("it is not valid JSON (")
                                                                     + error.errorString() + QLatin1Char(')')
                                                               : QStringLiteral("it holds no printers"));
        return {};
    }
    return document.object().value(kPrinters).toObject();
}

bool KvxUpdateJournal::saveLocked(const QJsonObject &printers, QString *error) const
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (printers.isEmpty()) {
        // No entry, no file: nothing is left for a later start to offer.
        if (::unlink(QFile::encodeName(m_path).constData()) == 0 || errno == ENOENT)
            return true;
        const QString problem = QStringLiteral("could not remove the update journal ") + m_path + QStringLiteral(": ")
            + systemError(errno);
        logLine(LogLevel::Warn, problem);
        if (error)
            *error = problem;
        return false;
    }
    QJsonObject root;
    root.insert(QStringLiteral("format"), kJournalFormat);
    root.insert(kPrinters, printers);
    QString problem;
    // Only the user reads the journal: it names the printers and their serial numbers.
    if (!replaceFileContents(m_path, QJsonDocument(root).toJson(QJsonDocument::Indented), &problem, 0600)) {
        logLine(LogLevel::Warn, QStringLiteral("could not write the update journal: ") + problem);
        if (error)
            *error = problem;
        return false;
    }
    return true;
}

void KvxUpdateJournal::setAsideLocked(const QString &reason) const
{
    // Kept for whoever wants to look at it; the journal starts afresh beside it.
    const QString aside = m_path + QStringLiteral(".unreadable-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
    // rename(2) moves whatever is there, a link or a FIFO included, without opening or following it.
    const bool moved = ::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(aside).constData()) == 0;
    // When the rename fails, the file stays where it is and the next load sets it aside again.
    logLine(LogLevel::Warn, QStringLiteral("the update journal ") + m_path + QStringLiteral(" was set aside because ")
                                + reason + (moved ? QStringLiteral("; it is kept as ") + aside
                                                  : QStringLiteral("; it could not be moved and is left as it is")));
}
