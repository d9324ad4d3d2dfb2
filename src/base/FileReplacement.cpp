/*
 * Replaces a file by writing a new one beside it and renaming it over the target's name.
 * FileReplacement keeps the temporary name and the descriptor from open() through write() to
 * commit(), which must be called in that order. fail() closes the descriptor and removes the
 * temporary file, and the destructor does the same for anything left uncommitted.
 * replaceFileContents() runs the three steps for one buffer.
 */
#include "base/FileReplacement.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

bool replaceFileContents(const QString &path, const QByteArray &data, QString *error, mode_t mode)
{
    FileReplacement file(path, mode);
    QString why;
    // Short-circuits: a failed open() skips the rest, and a failed write() skips commit() and
    // leaves why empty.
    if (file.open(&why) && file.write(data) && file.commit(&why))
        return true;
    if (why.isEmpty())
        file.commit(&why);  // the write's reason
    if (error)
        *error = QStringLiteral("cannot write ") + path + QStringLiteral(": ") + why;
    return false;
}

FileReplacement::FileReplacement(const QString &path, mode_t mode, Target target)
    : m_path(path)
    , m_mode(mode)
    , m_target(target)
{
}

FileReplacement::~FileReplacement()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
}

bool FileReplacement::fail(QString *why, int error)
{
    if (why)
        *why = systemError(error);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
    return false;
}

bool FileReplacement::open(QString *why)
{
    if (m_target == Target::RegularFileOrLink) {
        struct stat there {};
        // lstat does not follow links, so a link passes this check, and a missing target passes
        // because lstat fails.
        if (::lstat(QFile::encodeName(m_path).constData(), &there) == 0 && !S_ISREG(there.st_mode)
            && !S_ISLNK(there.st_mode)) {
            if (why)
                *why = QStringLiteral("it is not a regular file");
            return false;
        }
    }
    const QFileInfo target(m_path);
    // /var/x/journal gives the template /var/x/.journal.XXXXXX; being in the same directory keeps
    // the rename on one filesystem.
    m_temporary = QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                                    + QStringLiteral(".XXXXXX"));
    // mkostemp creates the file exclusively (O_EXCL): a name already taken, link or not, is never opened.
    m_fd = ::mkostemp(m_temporary.data(), O_CLOEXEC);
    if (m_fd < 0) {
        // The name is cleared so that fail() does not unlink a template that was never created.
        const int error = errno;
        m_temporary.clear();
        return fail(why, error);
    }
    // fchmod sets the exact bits, which mkostemp's umask-reduced mode would not.
    if (::fchmod(m_fd, m_mode) != 0)
        return fail(why, errno);
    m_writeError = 0;
    return true;
}

bool FileReplacement::write(const char *data, qsizetype size)
{
    if (m_fd < 0 || m_writeError != 0)
        return false;
    while (size > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of zero bytes counts as a full disk, so commit() later reports ENOSPC.
            m_writeError = written < 0 ? errno : ENOSPC;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

bool FileReplacement::commit(QString *why, bool keepOpen)
{
    if (m_writeError != 0)
        return fail(why, m_writeError);
    if (m_fd < 0 || m_temporary.isEmpty())
        return fail(why, EBADF);
    if (::fsync(m_fd) != 0)
        return fail(why, errno);
    if (!keepOpen) {
        // m_fd is reset before close so that fail() cannot close the descriptor a second time.
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0)
            return fail(why, errno);
    }
    if (::rename(m_temporary.constData(), QFile::encodeName(m_path).constData()) != 0)
        return fail(why, errno);
    // Cleared so that the destructor does not unlink the file now at the target's name.
    m_temporary.clear();
    return true;
}

int FileReplacement::takeHandle()
{
    // The destructor no longer closes a descriptor that has been taken.
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}
