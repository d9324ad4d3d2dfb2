#include "platform/usb/capture/CaptureWriter.h"

#include "base/FileReplacement.h"
#include "diagnostics/LogLine.h"
#include "diagnostics/RegularFile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString stateDirectory()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // Relative values are to be ignored, as for every XDG base directory.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/kvx-printer-utility");
}

// A capture holds the printers' serial numbers: its owner's only, as the support report is.
constexpr mode_t kCaptureMode = 0600;

// Remembers the capture for the support report. Failing to is not worth stopping a capture for. The
// note takes the place of whatever is there: a link planted at its place is replaced, never written
// through.
void rememberCapture(const QString &path)
{
    QDir().mkpath(stateDirectory());
    QString error;
    if (!replaceFileContents(CaptureWriter::lastCaptureNotePath(), QFileInfo(path).absoluteFilePath().toUtf8() + '\n',
                             &error, kCaptureMode))
        logLine(LogLevel::Debug, QStringLiteral("the last capture is not noted for the support report: ") + error);
}

}  // namespace

std::shared_ptr<CaptureWriter> CaptureWriter::open(const QString &path, const CaptureHeader &header, QString *error)
{
    std::shared_ptr<CaptureWriter> writer(new CaptureWriter);
    writer->m_path = path;
    // A new file that takes the name's place once its first line is written: never a write through a
    // link there, never an open that waits (a FIFO at the name is refused), and its owner's only from
    // the start, whatever the umask.
    FileReplacement file(path, kCaptureMode, FileReplacement::Target::RegularFileOrLink);
    QString why;
    writer->m_clock.start();
    if (!file.open(&why) || !file.write(captureLine(captureHeaderToJson(header)) + '\n') || !file.commit(&why, true)) {
        if (why.isEmpty())
            file.commit(&why);  // the write's reason
        if (error)
            *error = why;
        return nullptr;
    }
    writer->m_fd = file.takeHandle();
    rememberCapture(path);
    return writer;
}

CaptureWriter::~CaptureWriter()
{
    std::lock_guard lock(m_mutex);
    if (m_fd >= 0)
        ::close(m_fd);
}

double CaptureWriter::now() const
{
    return double(m_clock.nsecsElapsed()) / 1e9;
}

bool CaptureWriter::isGood() const
{
    std::lock_guard lock(m_mutex);
    return m_good;
}

void CaptureWriter::write(const CaptureEvent &event)
{
    const QByteArray line = captureLine(captureEventToJson(event));
    QString failure;
    {
        std::lock_guard lock(m_mutex);
        if (!m_good)
            return;
        if (!writeLine(line)) {
            m_good = false;
            failure = QString::fromLocal8Bit(std::strerror(errno));
        }
    }
    if (!failure.isNull())
        logLine(LogLevel::Error, QStringLiteral("the USB capture %1 could not be written (%2); it ends here").arg(m_path, failure));
}

bool CaptureWriter::writeLine(const QByteArray &line)
{
    // Straight to the file, one whole line per call: nothing waits in a buffer when the program stops.
    const QByteArray bytes = line + '\n';
    const char *at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, at, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        at += written;
        left -= written;
    }
    return true;
}

QString CaptureWriter::lastCaptureNotePath()
{
    return stateDirectory() + QStringLiteral("/last-capture");
}

QString CaptureWriter::lastCapturePath()
{
    // Only a regular file of its own at the note's place, and read without waiting.
    const RegularFile note = RegularFile::open(lastCaptureNotePath(), O_RDONLY, LinkAtPlace::Refuse);
    if (!note.isOpen() || note.status().st_size > 8192)
        return QString();
    QByteArray text;
    note.readUpTo(8192, &text);
    const QString path = QString::fromUtf8(text).trimmed();
    return path.isEmpty() || QDir::isRelativePath(path) ? QString() : path;
}
