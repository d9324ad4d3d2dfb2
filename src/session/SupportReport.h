#pragma once

// The support report: one .tar.gz a user can send, holding what a support person asks for first —
// the diagnostic log (and its older part), the printers as `kvxctl list --json` shows them, the update
// journal, the models.conf in force, the versions of the program and its libraries, and the last USB
// capture if there is one.
//
// Only the program's own files go in, and only as what they are: regular files, never through a
// link, each bounded in size (a larger one is cut to its end, a capture larger than its bound is left
// out); a capture goes in only when it reads as one of ours. The report itself is written whole or not
// at all, readable by its owner only (it holds serial numbers).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

struct SupportReportInput {
    QString program;            // "kvxctl" or "kvx-printer-utility"
    QByteArray printerList;     // the printers as `kvxctl list --json` prints them
    QString logFilePath;        // the run's log file (empty: the default place)
    QString capturePath;        // the capture to include (empty: the last one this user recorded)
};

struct SupportReportResult {
    QString path;               // where the report went (absolute)
    QStringList entries;        // the names in the archive
    QStringList leftOut;        // what was looked for and not included, and why
};

namespace SupportReport {

// kvx-support-report-YYYYMMDD-HHMMSS.tar.gz (UTC) in the directory.
QString defaultFileName();

// Writes the report. Nothing, with *error set, when it cannot be written.
std::optional<SupportReportResult> write(const QString &path, const SupportReportInput &input, QString *error);

// Bounds of what goes in, per file.
inline constexpr qint64 kMaxLogBytes = qint64(2) * 1024 * 1024;
inline constexpr qint64 kMaxOldLogBytes = qint64(10) * 1024 * 1024;
inline constexpr qint64 kMaxSmallFileBytes = qint64(1) * 1024 * 1024;
inline constexpr qint64 kMaxCaptureBytes = qint64(64) * 1024 * 1024;

}  // namespace SupportReport
