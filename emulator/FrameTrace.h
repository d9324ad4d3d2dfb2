#pragma once

// What an emulated printer received, frame by frame: for tests, and as JSON lines for
// kvxctl --sim-trace. A trace file may be shared by every printer of a simulated bus. Each frame is
// timed from the start of the printer's trace, which for the printers of one bus is the moment the bus
// was made: "t", in seconds to the millisecond.

#include <QByteArray>
#include <QFile>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

struct FrameTraceEntry {
    quint64 sequence = 0;       // 1 for the first transfer this printer received
    QString commandText;        // as far as it could be read
    qsizetype payloadLength = 0;
    QString payloadSha1;        // hex SHA-1 of the payload bytes (of the empty text when there are none)
    bool valid = false;         // the frame passed every check and was acted upon
    QString violation;          // violation kind name when not valid, e.g. "truncated-payload"
    std::chrono::nanoseconds time{0};  // when the frame was taken, since the start of the trace
};

// One trace line; `printer` names the printer (model, location, serial).
QJsonObject frameTraceJson(const FrameTraceEntry &entry, const QJsonObject &printer);

// A file that receives one JSON line per frame, appended as the frames arrive. Thread-safe.
class FrameTraceFile {
public:
    // Opens (creates, or appends to) the file, only a regular file and without waiting (a FIFO is
    // refused); on failure returns nullptr and sets *error to why, in a few words.
    static std::shared_ptr<FrameTraceFile> open(const QString &path, QString *error);

    void append(const QJsonObject &line);
    // Makes the line and appends it under the file's lock: lines of printers sharing the file whose
    // times are taken in makeLine come out in the order of those times.
    void append(const std::function<QJsonObject()> &makeLine);
    QString path() const { return m_path; }

private:
    explicit FrameTraceFile(const QString &path) : m_path(path), m_file(path) {}

    const QString m_path;
    std::mutex m_mutex;
    QFile m_file;
};
