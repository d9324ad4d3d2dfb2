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

bool writeAll(int fd, const QByteArray &data)
{
    const char *at = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        at += written;
        left -= written;
    }
    return true;
}

}  // namespace

bool replaceFileContents(const QString &path, const QByteArray &data, QString *error, mode_t mode)
{
    const auto fail = [error, &path](const QString &what) {
        if (error)
            *error = QStringLiteral("cannot write ") + path + QStringLiteral(": ") + what;
        return false;
    };
    const QFileInfo target(path);
    QByteArray temporary = QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                                             + QStringLiteral(".XXXXXX"));
    // mkostemp creates the file exclusively (O_EXCL): a name already taken, link or not, is never opened.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(systemError(errno));
    const auto discard = [&](int code) {
        ::close(fd);
        ::unlink(temporary.constData());
        return fail(systemError(code));
    };
    if (::fchmod(fd, mode) != 0)
        return discard(errno);
    if (!writeAll(fd, data) || ::fsync(fd) != 0)
        return discard(errno);
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        return fail(systemError(code));
    }
    if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        return fail(systemError(code));
    }
    return true;
}
