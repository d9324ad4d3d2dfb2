#include "MetricsTextfile.h"

#include "PrinterMetrics.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// node_exporter reads the file as another user.
constexpr mode_t kTextfileMode = 0644;

// Puts the text at the path in one step: written in full to a new file beside it, which then takes
// the path's place. Whatever was at the path is replaced, never written through: a link planted there
// (by whoever may write in the directory) is itself replaced, so its target is never touched, and a
// dangling one creates nothing. The temporary name does not end in ".prom", so the collector never
// reads a half-written file. Empty on success, else why it failed.
QString replaceFile(const QString &path, const QByteArray &bytes)
{
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return file.errorString();
    if (file.write(bytes) != bytes.size() || !file.flush())
        return file.errorString();
    if (::fchmod(file.handle(), kTextfileMode) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    file.setAutoRemove(false);  // it is the metrics file now
    return QString();
}

}  // namespace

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
    const QString problem = replaceFile(m_path, text.toUtf8());
    if (!problem.isEmpty()) {
        if (problem != m_lastProblem && m_report)
            m_report(QStringLiteral("cannot write the metrics file %1: %2").arg(m_path, problem));
        m_lastProblem = problem;
        return false;
    }
    m_lastProblem.clear();
    m_written = text;
    m_hasWritten = true;
    return true;
}
