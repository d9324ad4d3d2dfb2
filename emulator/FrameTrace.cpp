#include "emulator/FrameTrace.h"

#include <QJsonDocument>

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
    std::shared_ptr<FrameTraceFile> trace(new FrameTraceFile(path));
    if (!trace->m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        if (error)
            *error = QStringLiteral("cannot open the trace file %1: %2").arg(path, trace->m_file.errorString());
        return nullptr;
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
