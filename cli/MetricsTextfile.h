#pragma once

// Keeps DIR/kvx_printers.prom current for node_exporter's textfile collector. Each write goes to a
// temporary file in the same directory that is then renamed over the old one, so a scrape never reads
// half a file; the temporary name does not end in ".prom", so the collector never picks it up. The
// rename replaces whatever is at the path: a link planted there is replaced, its target never written.
// Changes are gathered for at most kDebounceMs and written together; a write that would not change
// the file is skipped; a failed write is retried. On finish() the file is rewritten with kvx_exporter_up 0 and no printer series:
// a stopped kvxctl cannot say which printers are there.
//
// Threads: main thread only.

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class PrinterMetrics;

class MetricsTextfile : public QObject {
public:
    static constexpr int kDebounceMs = 100;
    // A write that failed is tried again this long after, changes or not, until one succeeds.
    static constexpr int kRetryMs = 2000;
    static constexpr const char *kFileName = "kvx_printers.prom";

    // report receives one line per write failure (the same failure is reported once until a write
    // succeeds again).
    MetricsTextfile(const QString &directory, PrinterMetrics &metrics, std::function<void(const QString &)> report);

    QString path() const { return m_path; }

    // Writes the current metrics now; false (and reported) when the file could not be written.
    bool writeNow();
    // Writes the document of a stopped exporter; later changes are no longer written.
    bool finish();

private:
    void schedule();
    bool write(const QString &text);

    PrinterMetrics &m_metrics;
    const QString m_path;
    std::function<void(const QString &)> m_report;
    QTimer m_debounce;
    QString m_written;
    QString m_lastProblem;
    bool m_hasWritten = false;
    bool m_finished = false;
};
