/*
 * Reads a package file whole through a plain descriptor. The constructor opens the file, fstats
 * it, refuses directories and known sizes over the limit, then reads either the reported size with
 * pread or, when there is no regular size, chunk by chunk with read. After a sized read it fstats
 * again and drops the bytes on any identity difference. A test hook, shared under a mutex, runs
 * between the opening and the reading.
 */
#include "printers/package/PackageFileContent.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <limits>
#include <memory>

namespace {

// One unsized read step is 1 MiB, so a 64 MiB limit (cap 64 MiB + 1) takes at most 65 steps.
constexpr qint64 kChunk = 1 << 20;

QMutex hookMutex;
std::shared_ptr<std::function<void(const QString &)>> readStepHook;

// The hook is copied under the lock and called outside it, so it may block or replace itself; the
// shared_ptr keeps the running function alive if it is replaced meanwhile.
void runReadStepHook(const QString &path)
{
    std::shared_ptr<std::function<void(const QString &)>> hook;
    {
        QMutexLocker lock(&hookMutex);
        hook = readStepHook;
    }
    if (hook && *hook)
        (*hook)(path);
}

PackageFileIdentity identityOf(const struct stat &info)
{
    PackageFileIdentity identity;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    // Non-regular files (pipes, devices) get size -1, which sends them to readUnsized.
    identity.size = S_ISREG(info.st_mode) ? int64_t(info.st_size) : -1;
    // Seconds and nanoseconds are folded into one count: 2 s and 5 ns give 2000000005.
    identity.modifiedNs = int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    identity.changedNs = int64_t(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return identity;
}

// Reads up to count bytes at offset; fewer only at the end of the file or on an error.
qint64 readAt(int fd, char *into, qint64 count, qint64 offset)
{
    qint64 done = 0;
    while (done < count) {
        // pread reads at an explicit offset, so short reads are continued at the right place.
        // EINTR is retried, and 0 (end of file) or an error ends the loop.
        const ssize_t got = ::pread(fd, into + done, size_t(count - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

// The clock that file times are taken from, at its own resolution.
int64_t coarseNowNs()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

class Descriptor {
public:
    explicit Descriptor(const QString &path) : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int fd() const { return m_fd; }

private:
    const int m_fd;
};

}  // namespace

PackageFileContent::PackageFileContent(const QString &path, qint64 limit)
{
    // Taken before opening, so any change made during the read has a change time no earlier than
    // this and leaves the file unsettled.
    const int64_t startedNs = coarseNowNs();
    const Descriptor file(path);
    struct stat info {};
    // A directory can be opened read-only but not read, so it is treated as not opened.
    if (file.fd() < 0 || ::fstat(file.fd(), &info) != 0 || S_ISDIR(info.st_mode))
        return;
    m_opened = true;
    m_identity = ::identityOf(info);
    if (m_identity.size >= 0 && limit >= 0 && m_identity.size > limit) {
        m_tooLarge = true;
        return;
    }
    runReadStepHook(path);
    // Unsized content gets no second fstat and m_settled stays false, so it is never settled.
    if (m_identity.size < 0) {
        readUnsized(file.fd(), limit);
        return;
    }
    readSized(file.fd(), m_identity.size);
    struct stat after {};
    if (!m_changed && (::fstat(file.fd(), &after) != 0 || !(::identityOf(after) == m_identity)))
        m_changed = true;
    if (m_changed)
        m_bytes.clear();
    // The file counts as settled only when its change time lies strictly before the tick in which
    // reading began.
    m_settled = !m_changed && m_identity.changedNs < startedNs;
}

void PackageFileContent::readSized(int fd, int64_t size)
{
    if (size == 0)
        return;
    m_bytes.resize(qsizetype(size));
    const qint64 got = readAt(fd, m_bytes.data(), size, 0);
    // Shorter than it said: cut while it was read. Longer: written to while it was read.
    char beyond = 0;
    // One byte read at offset size means the file grew while it was read.
    if (got != size || readAt(fd, &beyond, 1, size) != 0)
        m_changed = true;
}

void PackageFileContent::readUnsized(int fd, qint64 limit)
{
    // Reading up to one byte past the limit is what proves a file too large: with limit 10 the cap
    // is 11, and 11 bytes read exceed 10.
    const qint64 cap = limit >= 0 ? limit + 1 : std::numeric_limits<qsizetype>::max();
    while (m_bytes.size() < cap) {
        const qint64 want = qMin(kChunk, cap - m_bytes.size());
        const qsizetype at = m_bytes.size();
        m_bytes.resize(at + qsizetype(want));
        ssize_t got = 0;
        do {
            got = ::read(fd, m_bytes.data() + at, size_t(want));
        } while (got < 0 && errno == EINTR);
        // Shrinks the buffer to the bytes actually read; on an error it goes back to the size it
        // had before this step.
        m_bytes.resize(at + qMax<qsizetype>(0, got));
        if (got <= 0)
            break;
    }
    if (limit >= 0 && m_bytes.size() > limit) {
        m_tooLarge = true;
        m_bytes.clear();
    }
}

PackageFileIdentity PackageFileContent::identityOf(const QString &path)
{
    struct stat info {};
    // stat follows symlinks by path, and a failure gives the default identity with size -1.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return ::identityOf(info);
}

void PackageFileContent::setReadStepHookForTests(std::function<void(const QString &path)> hook)
{
    // An empty function is stored as nullptr, so runReadStepHook then does nothing.
    auto next = hook ? std::make_shared<std::function<void(const QString &)>>(std::move(hook)) : nullptr;
    QMutexLocker lock(&hookMutex);
    readStepHook = std::move(next);
}
