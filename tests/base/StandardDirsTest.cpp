/*
 * Checks host and directory helpers: the four-line startup banner, free-memory figures, the model
 * and machine text, temp files under TMPDIR with and without a returned descriptor, and failure
 * reporting through the log sink. It also covers standard data directories per domain mask and the
 * program's own path. Tests that swap the log sink or the environment put them back before
 * asserting.
 */
#include "base/StandardDirs.h"
#include "base/ProgramPath.h"
#include "diagnostics/LogLine.h"
#include "diagnostics/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/utsname.h>
#include <unistd.h>

namespace {

// Counts the entries in /proc/self/fd; this shows whether safeTempFile leaves a descriptor open.
int openDescriptorCount()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size());
}

}  // namespace

TEST(Base, StartupBannerLayout)
{
    const QStringList lines = StandardDirs::startupInfo().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4);
    // The first banner line is 80 carets.
    EXPECT_EQ(lines.at(0), QString(80, QLatin1Char('^')));
    EXPECT_EQ(lines.at(1), QFileInfo(QCoreApplication::applicationFilePath()).fileName() + QStringLiteral(" starting up"));
    EXPECT_TRUE(lines.at(2).contains(QStringLiteral(" foundation (Qt ")));
    EXPECT_TRUE(lines.at(3).contains(QRegularExpression(
        QStringLiteral(R"(^\d+MB \(\d+MB free\); \d+ CPU; (LittleEndian|BigEndian) \((64|32)-bit\); .+ \(.+\)$)"))))
        << lines.at(3).toStdString();
    // The log class offers the same host operations.
    EXPECT_TRUE(Log::startupInfo().startsWith(QString(80, QLatin1Char('^')) + QLatin1Char('\n')));
}

TEST(Base, FreeMemoryFigures)
{
    const QVariantMap stats = StandardDirs::vmStats();
    ASSERT_FALSE(stats.isEmpty());
    const quint64 pages = stats.value(QStringLiteral("freePages")).toULongLong();
    const quint64 bytes = stats.value(QStringLiteral("freeBytes")).toULongLong();
    EXPECT_GT(pages, 0u);
    // freeBytes = freePages × page size. For example, 1000 pages of 4096 bytes are 4096000 bytes,
    // and 4096000 >> 20 gives freeMB = 3.
    EXPECT_EQ(bytes, pages * quint64(::sysconf(_SC_PAGESIZE)));
    EXPECT_EQ(stats.value(QStringLiteral("freeMB")).toULongLong(), bytes >> 20);
}

TEST(Base, ModelAndMachine)
{
    struct utsname names {};
    ASSERT_EQ(::uname(&names), 0);
    const QString text = StandardDirs::hostModelAndArch();
    EXPECT_TRUE(text.endsWith(QStringLiteral(" (") + QString::fromUtf8(names.machine) + QLatin1Char(')'))) << text.toStdString();
    // The text must be longer than " (" + machine + ")", so something comes before the machine
    // name.
    EXPECT_GT(text.size(), qsizetype(qstrlen(names.machine) + 3));
}

TEST(Base, SafeTempFileUnderTmpdir)
{
    const QString tmp = qEnvironmentVariable("TMPDIR");
    ASSERT_FALSE(tmp.isEmpty());

    const int before = openDescriptorCount();
    const QString closed = StandardDirs::safeTempFile();
    // Without a descriptor pointer, the file is created and closed, so the count does not change.
    EXPECT_EQ(openDescriptorCount(), before);
    ASSERT_FALSE(closed.isNull());
    EXPECT_EQ(QFileInfo(closed).absolutePath(), QFileInfo(tmp).absoluteFilePath());
    // A 16-character name, matching the 16-X template seen in the failure message below.
    EXPECT_EQ(QFileInfo(closed).fileName().size(), 16);
    EXPECT_TRUE(QFileInfo::exists(closed));

    int fd = -1;
    const QString open = StandardDirs::safeTempFile(&fd);
    ASSERT_GE(fd, 0);
    // The first file still exists, so the second call must pick another name.
    EXPECT_NE(open, closed);
    EXPECT_EQ(::write(fd, "x", 1), 1);
    ::close(fd);
    EXPECT_EQ(QFileInfo(open).size(), 1);
}

TEST(Base, SafeTempFileFailureIsReported)
{
    QStringList lines;
    setLogLinesToStderr(false);
    setLogLineSink([&](const QString &line) { lines << line; });
    const QByteArray saved = qgetenv("TMPDIR");
    const QString missing = QString::fromLocal8Bit(saved) + QStringLiteral("/missing");
    qputenv("TMPDIR", missing.toLocal8Bit());

    // Starts at 42 so the test can see that failure overwrites it with −1.
    int fd = 42;
    const QString path = StandardDirs::safeTempFile(&fd);

    // TMPDIR and the log settings are restored before the checks, so a failing check leaves later
    // tests unaffected.
    qputenv("TMPDIR", saved);
    setLogLineSink({});
    setLogLinesToStderr(true);
    EXPECT_TRUE(path.isNull());
    EXPECT_EQ(fd, -1);
    // The error is logged at INFO as one line. It names the missing directory with the 16-X
    // template and ends with the system's text for error 2.
    EXPECT_EQ(lines, QStringList{QStringLiteral("INFO: KVX Printer Utility: ERROR: failed to create temporary file ")
                                 + missing + QStringLiteral("/XXXXXXXXXXXXXXXX (Error 2: No such file or directory)\n")});
}

TEST(Base, StandardDirectories)
{
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // With XDG_DATA_HOME set, the user mask and the all-domains mask both give that directory. The
    // system mask gives the second standard location, and the network mask gives null.
    EXPECT_EQ(StandardDirs::firstFoundDirectory(QStandardPaths::GenericDataLocation, UserDomainMask), dataHome);
    EXPECT_EQ(StandardDirs::firstFoundDirectory(QStandardPaths::GenericDataLocation, AllDomainsMask), dataHome);
    const QString shared = StandardDirs::firstFoundDirectory(QStandardPaths::GenericDataLocation, SystemDomainMask);
    EXPECT_EQ(shared, QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation).value(1));
    EXPECT_TRUE(StandardDirs::firstFoundDirectory(QStandardPaths::GenericDataLocation, NetworkDomainMask).isNull());
}

TEST(Base, PathToSelfNamesTheExecutableAndLogsIt)
{
    Log::resetState();
    setLogLinesToStderr(false);
    const QString path = ProgramPath::pathToSelf();
    setLogLinesToStderr(true);
    EXPECT_EQ(path, QCoreApplication::applicationFilePath());
    // The path appears three times in the in-memory log; resetting before and after keeps other
    // tests' lines out of the count.
    EXPECT_EQ(Log::inMemoryLog().count(path), 3);
    Log::resetState();
}
