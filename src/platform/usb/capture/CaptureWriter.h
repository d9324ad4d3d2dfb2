#pragma once

// Writes a capture file (CaptureFormat.h) as events happen, from any thread: each event is one whole
// line, written at once, so a capture survives the program being stopped mid-update. A write that
// fails (disk full) is reported once and ends the capture; the run goes on. The file is its owner's
// only (it holds serial numbers) and a new one: it takes the place of what was at its name (a link
// there is replaced, never written through), and anything but a regular file or a link there (a
// FIFO, a device) is refused.

#include "platform/usb/capture/CaptureFormat.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>
#include <mutex>

class CaptureWriter {
public:
    // Creates the file and writes the first line. Null with *error set (a few words) when it cannot.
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
    int m_fd = -1;
    bool m_good = true;
};
