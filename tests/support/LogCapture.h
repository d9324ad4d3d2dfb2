#pragma once

// Collects the diagnostic lines written while it lives. They still go to stderr as usual, unless the
// capture is made Quiet (for tests that provoke many lines on purpose).

#include "diagnostics/LogLine.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <memory>

class LogCapture {
public:
    enum Echo { ToStderr, Quiet };

    explicit LogCapture(Echo echo = ToStderr)
        : m_quiet(echo == Quiet)
    {
        if (m_quiet)
            setLogLinesToStderr(false);
        auto lines = m_lines;
        setLogLineSink([lines](const QString &line) {
            QMutexLocker lock(&lines->mutex);
            lines->list << line;
        });
    }
    ~LogCapture()
    {
        setLogLineSink({});
        if (m_quiet)
            setLogLinesToStderr(true);
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const
    {
        QMutexLocker lock(&m_lines->mutex);
        return m_lines->list;
    }
    // Lines containing the text.
    QStringList matching(const QString &text) const { return lines().filter(text); }
    bool contains(const QString &text) const { return !matching(text).isEmpty(); }
    int count(const QString &text) const { return int(matching(text).size()); }
    void clear()
    {
        QMutexLocker lock(&m_lines->mutex);
        m_lines->list.clear();
    }

private:
    struct Lines {
        QMutex mutex;
        QStringList list;
    };
    const bool m_quiet;
    std::shared_ptr<Lines> m_lines = std::make_shared<Lines>();
};

// The exact INFO line shape of this application.
inline QString infoLine(const QString &message)
{
    return QStringLiteral("INFO: KVX Printer Utility: ") + message + QLatin1Char('\n');
}
