#include "MetricsTextfile.h"

#include "PrinterMetrics.h"

#include "base/FileReplacement.h"

#include <QDir>

MetricsTextfile::MetricsTextfile(const QString &directory, PrinterMetrics &metrics,
                                 std::function<void(const QString &)> report)
    : m_metrics(metrics)
    , m_path(QDir(directory).filePath(QString::fromLatin1(kFileName)))
    , m_report(std::move(report))
{
    m_debounce.setSingleShot(true);
    connect(&m_debounce, &QTimer::timeout, this, [this] { writeNow(); });
    m_metrics.setChangedCallback([this] { schedule(); });
}

void MetricsTextfile::schedule()
{
    // The first change of a burst starts the timer; later ones ride along, so no change waits longer
    // than the debounce time.
    if (!m_finished && !m_debounce.isActive())
        m_debounce.start(kDebounceMs);
}

bool MetricsTextfile::writeNow()
{
    if (m_finished)
        return true;
    m_debounce.stop();
    if (write(m_metrics.exposition(true)))
        return true;
    m_debounce.start(kRetryMs);
    return false;
}

bool MetricsTextfile::finish()
{
    m_debounce.stop();
    m_metrics.setChangedCallback({});
    m_finished = true;
    return write(m_metrics.exposition(false));
}

bool MetricsTextfile::write(const QString &text)
{
    if (m_hasWritten && text == m_written)
        return true;
    // Replaced, never written through: a link planted at the path (by whoever may write in the
    // directory) is itself replaced, its target never touched. node_exporter reads as another user.
    QString problem;
    if (!replaceFileContents(m_path, text.toUtf8(), &problem, 0644)) {
        if (problem != m_lastProblem && m_report)
            m_report(problem);
        m_lastProblem = problem;
        return false;
    }
    m_lastProblem.clear();
    m_written = text;
    m_hasWritten = true;
    return true;
}
