#include "platform/usb/capture/CaptureWriter.h"

#include "diagnostics/LogLine.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString stateDirectory()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // Relative values are to be ignored, as for every XDG base directory.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/kvx-printer-utility");
}

// Remembers the capture for the support report. Failing to is not worth stopping a capture for.
void rememberCapture(const QString &path)
{
    QDir().mkpath(stateDirectory());
    QSaveFile note(CaptureWriter::lastCaptureNotePath());
    if (!note.open(QIODevice::WriteOnly))
        return;
    note.write(QFileInfo(path).absoluteFilePath().toUtf8() + '\n');
    note.commit();
}

}  // namespace

std::shared_ptr<CaptureWriter> CaptureWriter::open(const QString &path, const CaptureHeader &header, QString *error)
{
    std::shared_ptr<CaptureWriter> writer(new CaptureWriter);
    writer->m_path = path;
    writer->m_file.setFileName(path);
    if (!writer->m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = writer->m_file.errorString();
        return nullptr;
    }
    writer->m_clock.start();
    if (!writer->writeLine(captureLine(captureHeaderToJson(header)))) {
        if (error)
            *error = writer->m_file.errorString();
        return nullptr;
    }
    rememberCapture(path);
    return writer;
}

CaptureWriter::~CaptureWriter()
{
    std::lock_guard lock(m_mutex);
    m_file.close();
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
            failure = m_file.errorString();
        }
    }
    if (!failure.isNull())
        logLine(LogLevel::Error, QStringLiteral("the USB capture %1 could not be written (%2); it ends here").arg(m_path, failure));
}

bool CaptureWriter::writeLine(const QByteArray &line)
{
    return m_file.write(line + '\n') == line.size() + 1 && m_file.flush();
}

QString CaptureWriter::lastCaptureNotePath()
{
    return stateDirectory() + QStringLiteral("/last-capture");
}

QString CaptureWriter::lastCapturePath()
{
    QFile note(lastCaptureNotePath());
    const QFileInfo info(note.fileName());
    if (!info.isFile() || info.isSymLink() || info.size() > 8192 || !note.open(QIODevice::ReadOnly))
        return QString();
    const QString path = QString::fromUtf8(note.read(8192)).trimmed();
    return path.isEmpty() || QDir::isRelativePath(path) ? QString() : path;
}
