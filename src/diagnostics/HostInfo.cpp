/*
 * Gathers host facts for the log's start-up banner from sysconf, uname, /proc and /sys, and
 * creates unique temporary files with mkstemp. systemVersionInfo draws on vmStats and
 * hostModelAndArch, and startupInfo puts processName and systemVersionInfo under a rule line. The
 * file-local helpers read memory page counts and short system text files. Most queries fall back
 * to a default or an empty value instead of failing, such as 4096-byte pages, an "Unknown" model,
 * one CPU or zero megabytes.
 */
#include "diagnostics/HostInfo.h"

#include "diagnostics/LogLine.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QtGlobal>

#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Files under /sys and /proc are short; device text is bounded all the same.
constexpr qint64 kMaxHostTextBytes = 256;

// sysconf returns -1 when it cannot tell, and 4096 bytes is used then.
long pageSize()
{
    const long size = ::sysconf(_SC_PAGESIZE);
    return size > 0 ? size : 4096;
}

// Free pages as the kernel counts them; /proc/meminfo is the fallback when sysconf cannot tell.
qint64 freePages(long pageBytes)
{
    // Only a negative count means sysconf has no answer; zero free pages is a real count and is
    // returned.
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    if (pages >= 0)
        return pages;
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return -1;
    while (!meminfo.atEnd()) {
        const QByteArray line = meminfo.readLine(kMaxHostTextBytes);
        if (!line.startsWith("MemFree:"))
            continue;
        // simplified() collapses the spaces, so "MemFree:    8000 kB" splits into "MemFree:",
        // "8000" and "kB". With 4096-byte pages, 8000 kB gives 8000 * 1024 / 4096 = 2000 pages.
        const QList<QByteArray> fields = line.simplified().split(' ');
        bool ok = false;
        const qint64 kib = fields.size() >= 2 ? fields.at(1).toLongLong(&ok) : 0;
        // Only the first MemFree line is used; an unparsable number gives -1.
        return ok ? kib * 1024 / pageBytes : -1;
    }
    return -1;
}

// A short text file of the system (NUL-terminated on the device tree), trimmed; empty when absent.
QString readHostText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // At most 256 bytes are read. Anything after a NUL is dropped, and whitespace runs, including
    // a trailing newline, are collapsed or trimmed.
    QByteArray bytes = file.read(kMaxHostTextBytes);
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromUtf8(bytes).simplified();
}

QString hardwareModel()
{
    // Boards with a device tree name themselves there; PCs and most virtual machines through DMI.
    for (const char *path : {"/proc/device-tree/model", "/sys/firmware/devicetree/base/model",
                             "/sys/class/dmi/id/product_name"}) {
        const QString model = readHostText(QLatin1String(path));
        if (!model.isEmpty())
            return model;
    }
    return QStringLiteral("Unknown");
}

}  // namespace

QVariantMap HostInfo::vmStats()
{
    const long pageBytes = pageSize();
    const qint64 pages = freePages(pageBytes);
    if (pages < 0)
        return {};
    // The page count is capped at 0xFFFFFFFF to fit quint32, and the byte total is computed in 64
    // bits from that capped count. For 2000 pages of 4096 bytes, freeBytes is 8192000 and freeMB
    // is 8192000 >> 20 = 7.
    const quint32 freePageCount = static_cast<quint32>(qMin<qint64>(pages, 0xFFFFFFFFLL));
    const quint64 freeBytes = quint64(freePageCount) * quint64(pageBytes);
    return {
        {QStringLiteral("freePages"), freePageCount},
        {QStringLiteral("freeBytes"), freeBytes},
        {QStringLiteral("freeMB"), freeBytes >> 20},
    };
}

QString HostInfo::hostModelAndArch()
{
    struct utsname names {};
    if (::uname(&names) != 0)
        return {};
    // qstrnlen keeps the read inside the array even if no NUL ends the field.
    const QString machine = QString::fromUtf8(names.machine, qstrnlen(names.machine, sizeof names.machine));
    return hardwareModel() + QStringLiteral(" (") + machine + QLatin1Char(')');
}

QString HostInfo::safeTempFile(int *descriptor)
{
    QString directory = qEnvironmentVariable("TMPDIR");
    if (directory.isEmpty())
        directory = QStringLiteral("/tmp");
    // Trailing slashes are dropped so the template has a single separator: "/tmp//" becomes
    // "/tmp", and "/" is kept as it is.
    while (directory.size() > 1 && directory.endsWith(QLatin1Char('/')))
        directory.chop(1);
    const QString templatePath = directory + QStringLiteral("/XXXXXXXXXXXXXXXX");

    QByteArray name = QFile::encodeName(templatePath);
    // mkstemp fills in the X's inside name itself, which is why the returned path comes from name
    // and not templatePath.
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        // errno is saved before logging can change it.
        const int error = errno;
        logLine(LogLevel::Info, QStringLiteral("ERROR: failed to create temporary file ") + templatePath
                                    + QStringLiteral(" (Error ") + QString::number(error) + QStringLiteral(": ")
                                    + QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char(')'));
        if (descriptor)
            *descriptor = -1;
        return {};
    }
    // A caller that asks for the descriptor owns it. Otherwise it is closed at once, and only the
    // new, empty file remains.
    if (descriptor)
        *descriptor = fd;
    else
        ::close(fd);
    return QFile::decodeName(name);
}

QString HostInfo::systemVersionInfo()
{
    const long pageBytes = pageSize();
    const long physicalPages = ::sysconf(_SC_PHYS_PAGES);
    // Total memory in whole MiB, or 0 when sysconf does not tell.
    const quint64 physicalMB = physicalPages > 0 ? (quint64(physicalPages) * quint64(pageBytes)) >> 20 : 0;
    // An empty vmStats map has no "freeMB", so this reads 0.
    const quint64 freeMB = vmStats().value(QStringLiteral("freeMB")).toULongLong();
    const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    const QString byteOrder = QSysInfo::ByteOrder == QSysInfo::BigEndian      ? QStringLiteral("BigEndian")
                              : QSysInfo::ByteOrder == QSysInfo::LittleEndian ? QStringLiteral("LittleEndian")
                                                                              : QStringLiteral("Unknown");
    const QString model = hostModelAndArch();

    // Same layout as the banner has always had; the operating system names itself and the
    // framework version is Qt's.
    return QSysInfo::prettyProductName() + QLatin1Char(' ') + QSysInfo::kernelVersion()
           + QStringLiteral(" foundation (Qt ") + QLatin1String(qVersion()) + QStringLiteral(");\n")
           + QString::number(physicalMB) + QStringLiteral("MB (") + QString::number(freeMB)
           + QStringLiteral("MB free); ") + QString::number(processors > 0 ? processors : 1)
           + QStringLiteral(" CPU; ") + byteOrder + QStringLiteral(" (")
           + QString::number(QT_POINTER_SIZE * 8) + QStringLiteral("-bit); ")
           + orNull(model);
}

QString HostInfo::startupInfo()
{
    // The rule line is 80 "^" characters.
    return QString(80, QLatin1Char('^')) + QLatin1Char('\n') + processName() + QStringLiteral(" starting up\n")
           + systemVersionInfo();
}

QString HostInfo::processName()
{
    // applicationFilePath needs a QCoreApplication. Without one, or when it gives an empty path,
    // glibc's program_invocation_short_name is used.
    if (QCoreApplication::instance()) {
        const QString path = QCoreApplication::applicationFilePath();
        if (!path.isEmpty())
            return QFileInfo(path).fileName();
    }
    return QString::fromLocal8Bit(program_invocation_short_name);
}
