#include "diagnostics/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A file created by an open of ours that another process created meanwhile, or that went away
// between looking and opening, is looked at again; a place that keeps changing is given up.
constexpr int kAttempts = 4;

}  // namespace

RegularFile RegularFile::open(const QString &path, int accessFlags, LinkAtPlace links, std::optional<mode_t> createMode)
{
    RegularFile file;
    const auto fail = [&file](Problem problem, int error = 0) {
        file.m_problem = problem;
        file.m_error = error;
        return std::move(file);
    };
    if (path.isEmpty())
        return fail(Problem::Missing, ENOENT);
    const QByteArray name = QFile::encodeName(path);
    const bool follow = links == LinkAtPlace::Follow;
    // O_NONBLOCK: an open of a FIFO returns at once instead of waiting for the other end. It changes
    // nothing for a regular file, and it is cleared again below.
    const int flags = accessFlags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (follow ? 0 : O_NOFOLLOW);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // What is there is looked at before it is opened: an open of a device node can do something.
        struct stat seen {};
        const int looked = follow ? ::stat(name.constData(), &seen) : ::lstat(name.constData(), &seen);
        int fd = -1;
        bool creating = false;
        if (looked == 0) {
            if (S_ISLNK(seen.st_mode))
                return fail(Problem::Link);
            if (!S_ISREG(seen.st_mode))
                return fail(Problem::NotRegular);
            fd = ::open(name.constData(), flags);
        } else if (errno == ENOENT && createMode) {
            if (follow && ::lstat(name.constData(), &seen) == 0)
                return fail(Problem::Link);  // a link to nothing: what it names is not created
            // O_EXCL: only a file this call creates; a name taken meanwhile is looked at again.
            creating = true;
            fd = ::open(name.constData(), flags | O_CREAT | O_EXCL, *createMode);
        } else {
            return fail(errno == ENOENT ? Problem::Missing : Problem::Other, errno);
        }
        if (fd < 0) {
            const int error = errno;
            if ((creating && error == EEXIST) || (!creating && error == ENOENT))
                continue;
            if (error == ELOOP && !follow)
                return fail(Problem::Link);
            if (error == ENXIO)  // a FIFO without a reader, put there since it was looked at
                return fail(Problem::NotRegular);
            return fail(Problem::Other, error);
        }
        if (::fstat(fd, &file.m_status) != 0 || !S_ISREG(file.m_status.st_mode)) {
            ::close(fd);
            return fail(Problem::NotRegular);
        }
        if (creating && ::fchmod(fd, *createMode) != 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(name.constData());
            return fail(Problem::Other, error);
        }
        const int status = ::fcntl(fd, F_GETFL);
        if (status >= 0)
            ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
        file.m_fd = fd;
        file.m_created = creating;
        return file;
    }
    return fail(Problem::Other, EAGAIN);
}

RegularFile::RegularFile(RegularFile &&other) noexcept
    : m_fd(other.m_fd)
    , m_created(other.m_created)
    , m_status(other.m_status)
    , m_problem(other.m_problem)
    , m_error(other.m_error)
{
    other.m_fd = -1;
}

RegularFile &RegularFile::operator=(RegularFile &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        m_created = other.m_created;
        m_status = other.m_status;
        m_problem = other.m_problem;
        m_error = other.m_error;
        other.m_fd = -1;
    }
    return *this;
}

RegularFile::~RegularFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool RegularFile::readUpTo(qsizetype limit, QByteArray *bytes, int *error) const
{
    QByteArray buffer(std::min<qsizetype>(limit, std::max<qsizetype>(qsizetype(m_status.st_size) + 1, 4096)),
                      Qt::Uninitialized);
    qsizetype done = 0;
    bool ok = true;
    while (done < limit) {
        if (done == buffer.size())
            buffer.resize(std::min<qsizetype>(buffer.size() * 2, limit));
        const ssize_t got = ::read(m_fd, buffer.data() + done, size_t(buffer.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            if (error)
                *error = errno;
            ok = false;
            break;
        }
        if (got == 0)
            break;
        done += qsizetype(got);
    }
    buffer.truncate(done);
    *bytes = std::move(buffer);
    return ok;
}

int RegularFile::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

QString RegularFile::problemText() const
{
    switch (m_problem) {
    case Problem::None: return QString();
    case Problem::Missing: return QStringLiteral("no such file");
    case Problem::Link: return QStringLiteral("it is a symbolic link, which is not followed");
    case Problem::NotRegular: return QStringLiteral("it is not a regular file");
    case Problem::Other: break;
    }
    return QString::fromLocal8Bit(std::strerror(m_error));
}

bool isSameFile(const QString &first, const QString &second)
{
    struct stat a {};
    struct stat b {};
    return ::stat(QFile::encodeName(first).constData(), &a) == 0 && ::stat(QFile::encodeName(second).constData(), &b) == 0
           && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
