#include "session/SupportReport.h"

#include "diagnostics/DiagnosticLog.h"
#include "diagnostics/RegularFile.h"
#include "kvx/Version.h"
#include "session/UsbBackend.h"
#include "platform/usb/capture/CaptureFormat.h"
#include "platform/usb/capture/CaptureWriter.h"
#include "printers/update/KvxUpdateJournal.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSysInfo>

#include <archive.h>
#include <archive_entry.h>
#include <openssl/crypto.h>
#include <pcap/pcap.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a file of the program's own gave, or why it is not in the report.
struct OwnFile {
    QByteArray content;
    QString whyLeftOut;  // empty when it goes in
    qint64 mtime = 0;
};

// Reads a file the program keeps: never through a link, only a regular file (opened without blocking,
// so a FIFO put in its place cannot stall the report), at most maxBytes. A larger file is cut to its
// last maxBytes from a line start when keepEnd is set (the newest lines of a log), else left out.
OwnFile readOwnFile(const QString &path, qint64 maxBytes, bool keepEnd)
{
    OwnFile file;
    const RegularFile own = RegularFile::open(path, O_RDONLY, LinkAtPlace::Refuse);
    if (!own.isOpen()) {
        switch (own.problem()) {
        case RegularFile::Problem::Missing:
            //: why a file is not in the support report
            file.whyLeftOut = QCoreApplication::translate("SupportReport", "there is none");
            break;
        case RegularFile::Problem::Link:
            file.whyLeftOut = QCoreApplication::translate("SupportReport", "it is a link, which is not followed");
            break;
        case RegularFile::Problem::NotRegular:
            file.whyLeftOut = QCoreApplication::translate("SupportReport", "it is not a regular file");
            break;
        default: file.whyLeftOut = own.problemText(); break;
        }
        return file;
    }
    const int fd = own.handle();
    const struct stat &info = own.status();
    file.mtime = qint64(info.st_mtime);
    qint64 offset = 0;
    if (info.st_size > maxBytes) {
        if (!keepEnd) {
            file.whyLeftOut =
                QCoreApplication::translate("SupportReport", "it is larger than %1 MiB").arg(maxBytes / (1024 * 1024));
            return file;
        }
        offset = qint64(info.st_size) - maxBytes;
    }
    QByteArray content(qsizetype(std::min<qint64>(info.st_size, maxBytes)), '\0');
    qsizetype done = 0;
    while (done < content.size()) {
        const ssize_t n = ::pread(fd, content.data() + done, size_t(content.size() - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += qsizetype(n);
    }
    content.truncate(done);  // the file may have shrunk meanwhile
    if (offset > 0) {
        const qsizetype lineStart = content.indexOf('\n');
        content = content.mid(lineStart + 1);
    }
    file.content = content;
    return file;
}

QString oldLogPath(const QString &logPath)
{
    // The log class rolls "<name>.log" into "<name>_old.log" beside it.
    const QFileInfo info(logPath);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("log") : info.suffix();
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("_old.") + suffix;
}

QByteArray versionsText(const QString &program)
{
    QStringList lines;
    lines << QStringLiteral("%1 %2 (%3)").arg(QLatin1String("KVX Printer Utility"), QStringLiteral(KVX_VERSION_STRING), program);
    lines << QStringLiteral("Qt %1 (built with %2)").arg(QString::fromLatin1(qVersion()), QStringLiteral(QT_VERSION_STR));
    lines << QStringLiteral("libusb %1").arg(UsbBackend::libusbVersion());
    // Asked once per process: libarchive builds the text anew in a static buffer on every call and
    // lets the previous one go unfreed (a window that saves several reports would leak each time).
    static const QString archiveVersion = QString::fromLatin1(archive_version_details());
    lines << archiveVersion;
    lines << QString::fromLatin1(pcap_lib_version());
    lines << QString::fromLatin1(OpenSSL_version(OPENSSL_VERSION));
    lines << QStringLiteral("System: %1, %2 %3, %4")
                 .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion(),
                      QSysInfo::currentCpuArchitecture());
    lines << QStringLiteral("Report written: %1").arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    return lines.join(QLatin1Char('\n')).toUtf8() + '\n';
}

// libarchive writes through these into the QSaveFile, so a report that fails halfway leaves nothing.
la_ssize_t writeToSaveFile(struct archive *, void *clientData, const void *buffer, size_t length)
{
    auto *file = static_cast<QSaveFile *>(clientData);
    const qint64 written = file->write(static_cast<const char *>(buffer), qint64(length));
    return written < 0 ? -1 : la_ssize_t(written);
}

class ArchiveWriter {
public:
    explicit ArchiveWriter(QSaveFile *file) : m_archive(archive_write_new()), m_file(file) {}
    ~ArchiveWriter()
    {
        if (m_archive)
            archive_write_free(m_archive);
    }

    bool open()
    {
        // The last block unpadded: padding goes after the gzip stream's end, where gzip warns of
        // trailing zeros and reads the original size from them as 0.
        return archive_write_add_filter_gzip(m_archive) == ARCHIVE_OK
               && archive_write_set_format_pax_restricted(m_archive) == ARCHIVE_OK
               && archive_write_set_bytes_in_last_block(m_archive, 1) == ARCHIVE_OK
               && archive_write_open(m_archive, m_file, nullptr, &writeToSaveFile, nullptr) == ARCHIVE_OK;
    }

    bool add(const QString &name, const QByteArray &content, qint64 mtime)
    {
        archive_entry *entry = archive_entry_new();
        const QByteArray path = name.toUtf8();
        archive_entry_set_pathname(entry, path.constData());
        archive_entry_set_size(entry, la_int64_t(content.size()));
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0600);
        archive_entry_set_mtime(entry, time_t(mtime), 0);
        bool ok = archive_write_header(m_archive, entry) == ARCHIVE_OK;
        if (ok && !content.isEmpty())
            ok = archive_write_data(m_archive, content.constData(), size_t(content.size())) == la_ssize_t(content.size());
        archive_entry_free(entry);
        return ok;
    }

    bool close() { return archive_write_close(m_archive) == ARCHIVE_OK; }
    QString errorString() const
    {
        const char *text = archive_error_string(m_archive);
        return text ? QString::fromLocal8Bit(text)
                    : QCoreApplication::translate("SupportReport", "the archive could not be written");
    }

private:
    archive *m_archive;
    QSaveFile *m_file;
};

// The archive's one folder, named after the report's file without its ending: a plain name of
// letters, digits, '-', '_' and '.' (not at its start), never a path ("..", "/"), else a fixed one.
QString folderName(const QString &path)
{
    QString name = QFileInfo(path).fileName();
    for (const QLatin1String ending : {QLatin1String(".tar.gz"), QLatin1String(".tgz")}) {
        if (name.endsWith(ending, Qt::CaseInsensitive)) {
            name.chop(ending.size());
            break;
        }
    }
    QString plain;
    for (const QChar c : name) {
        const bool kept = c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.');
        plain += kept ? c : QLatin1Char('_');
    }
    while (plain.startsWith(QLatin1Char('.')))
        plain.remove(0, 1);
    return plain.isEmpty() ? QStringLiteral("kvx-support-report") : plain;
}

}  // namespace

namespace SupportReport {

QString defaultFileName()
{
    return QStringLiteral("kvx-support-report-%1.tar.gz")
        .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

std::optional<SupportReportResult> write(const QString &path, const SupportReportInput &input, QString *error)
{
    const auto fail = [&](const QString &message) {
        if (error)
            *error = QCoreApplication::translate("SupportReport", "cannot write the support report %1: %2").arg(path, message);
        return std::nullopt;
    };
    SupportReportResult result;
    result.path = QFileInfo(path).absoluteFilePath();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QString folder = folderName(path) + QLatin1Char('/');

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // It holds serial numbers: its owner's only, also while it is written.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ArchiveWriter archive(&file);
    if (!archive.open())
        return fail(archive.errorString());

    bool ok = true;
    const auto add = [&](const QString &name, const QByteArray &content, qint64 mtime) {
        if (ok && !archive.add(folder + name, content, mtime))
            ok = false;
        if (ok)
            result.entries << folder + name;
    };
    const auto addFile = [&](const QString &name, const QString &from, qint64 maxBytes, bool keepEnd) {
        const OwnFile own = readOwnFile(from, maxBytes, keepEnd);
        if (!own.whyLeftOut.isEmpty()) {
            result.leftOut << QStringLiteral("%1 (%2): %3").arg(name, from, own.whyLeftOut);
            return;
        }
        add(name, own.content, own.mtime);
    };

    add(QStringLiteral("versions.txt"), versionsText(input.program), now);
    add(QStringLiteral("printers.json"), input.printerList, now);
    const QString logPath = input.logFilePath.isEmpty() ? DiagnosticLog::defaultPath() : input.logFilePath;
    addFile(QStringLiteral("kvx-printer-utility.log"), logPath, kMaxLogBytes, true);
    addFile(QStringLiteral("kvx-printer-utility_old.log"), oldLogPath(logPath), kMaxOldLogBytes, true);
    addFile(QStringLiteral("update-journal.json"), KvxUpdateJournal::defaultPath(), kMaxSmallFileBytes, false);
    const QString modelsConf =
        QStandardPaths::locate(QStandardPaths::GenericConfigLocation, QStringLiteral("kvx-printer-utility/models.conf"));
    if (modelsConf.isEmpty())
        result.leftOut << QCoreApplication::translate("SupportReport",
                                                      "models.conf: there is none (the built-in models are in force)");
    else
        addFile(QStringLiteral("models.conf"), modelsConf, kMaxSmallFileBytes, false);

    const QString capturePath = input.capturePath.isEmpty() ? CaptureWriter::lastCapturePath() : input.capturePath;
    if (capturePath.isEmpty()) {
        result.leftOut << QCoreApplication::translate("SupportReport", "capture: none was recorded");
    } else {
        const OwnFile capture = readOwnFile(capturePath, kMaxCaptureBytes, false);
        if (!capture.whyLeftOut.isEmpty())
            result.leftOut << QCoreApplication::translate("SupportReport", "capture (%1): %2").arg(capturePath, capture.whyLeftOut);
        else if (!looksLikeCapture(capture.content.left(capture.content.indexOf('\n'))))
            result.leftOut << QCoreApplication::translate("SupportReport",
                                                          "capture (%1): it is not a USB capture of this program")
                                  .arg(capturePath);
        else
            add(QStringLiteral("capture.jsonl"), capture.content, capture.mtime);
    }

    if (!ok || !archive.close())
        return fail(archive.errorString());
    if (!file.commit())
        return fail(file.errorString());
    return result;
}

}  // namespace SupportReport
