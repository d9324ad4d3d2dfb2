#pragma once

// Writes a capture file (CaptureFormat.h) as events happen, from any thread: each event is one whole
// line, flushed at once, so a capture survives the program being stopped mid-update. A write that
// fails (disk full) is reported once and ends the capture; the run goes on.

#include "platform/usb/capture/CaptureFormat.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <memory>
#include <mutex>

class CaptureWriter {
public:
    // Creates (or empties) the file and writes the first line. Null with *error set when it cannot.
    static std::shared_ptr<CaptureWriter> open(const QString &path, const CaptureHeader &header, QString *error);
    ~CaptureWriter();

    CaptureWriter(const CaptureWriter &) = delete;
    CaptureWriter &operator=(const CaptureWriter &) = delete;

    // Seconds since the capture began.
    double now() const;
    void write(const CaptureEvent &event);

    QString path() const { return m_path; }
    // Whether every event so far reached the file.
    bool isGood() const;

    // Where the captures of this user's runs are remembered for the support report:
    // $XDG_STATE_HOME/kvx-printer-utility/last-capture (a text file naming the last capture written).
    static QString lastCaptureNotePath();
    // The capture named there, or a null QString when there is none.
    static QString lastCapturePath();

private:
    CaptureWriter() = default;
    bool writeLine(const QByteArray &line);

    QString m_path;
    QElapsedTimer m_clock;
    mutable std::mutex m_mutex;
    QFile m_file;
    bool m_good = true;
};
