#include "emulator/FrameTrace.h"

#include <QJsonDocument>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QJsonObject frameTraceJson(const FrameTraceEntry &entry, const QJsonObject &printer)
{
    QJsonObject line = printer;
    line.insert(QStringLiteral("seq"), static_cast<qint64>(entry.sequence));
    line.insert(QStringLiteral("command"), entry.commandText);
    line.insert(QStringLiteral("payloadLength"), static_cast<qint64>(entry.payloadLength));
    line.insert(QStringLiteral("payloadSha1"), entry.payloadSha1);
    line.insert(QStringLiteral("valid"), entry.valid);
    line.insert(QStringLiteral("violation"), entry.valid ? QJsonValue() : QJsonValue(entry.violation));
    // Seconds to the millisecond: the shortest form of a whole number of milliseconds has at most 3 decimals.
    const auto milliseconds = std::chrono::round<std::chrono::milliseconds>(entry.time).count();
    line.insert(QStringLiteral("t"), static_cast<double>(milliseconds) / 1000.0);
    return line;
}

std::shared_ptr<FrameTraceFile> FrameTraceFile::open(const QString &path, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return nullptr;
    };
    // Only a regular file, and opened without waiting: an open of a FIFO waits for a reader, and
    // kvxctl holds SIGINT and SIGTERM blocked until its event loop runs, so nothing could end it.
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::stat(name.constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return fail(QStringLiteral("it is not a regular file"));
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return fail(QStringLiteral("it is not a regular file"));
    }
    ::fcntl(fd, F_SETFL, O_WRONLY | O_APPEND);
    std::shared_ptr<FrameTraceFile> trace(new FrameTraceFile(path));
    if (!trace->m_file.open(fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(trace->m_file.errorString());
    }
    return trace;
}

void FrameTraceFile::append(const QJsonObject &line)
{
    const QByteArray text = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    std::lock_guard lock(m_mutex);
    m_file.write(text);
}

void FrameTraceFile::append(const std::function<QJsonObject()> &makeLine)
{
    std::lock_guard lock(m_mutex);
    m_file.write(QJsonDocument(makeLine()).toJson(QJsonDocument::Compact) + '\n');
}
