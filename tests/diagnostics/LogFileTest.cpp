#include "LogFixture.h"

#include "diagnostics/DiagnosticLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

constexpr qint64 kOneMiB = 1048576;
constexpr qint64 kTenMiB = 10485760;

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content), content.size());
}

// Numbered lines "<prefix> 0000042 ...\n" filling exactly `size` bytes (the last line may be shorter).
QByteArray lines(const char *prefix, qint64 size)
{
    QByteArray out;
    out.reserve(size);
    for (int i = 0; out.size() < size; ++i)
        out += QByteArray(prefix) + ' ' + QByteArray::number(i).rightJustified(7, '0') + " ........................\n";
    out.truncate(size);
    return out;
}

mode_t permissions(const QString &path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

}  // namespace

class LogFile : public LogFixture {
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(LogFile, RollsOnlyFromTheGivenSize)
{
    const QString log = path(QStringLiteral("app.log"));
    writeFile(log, lines("x", kOneMiB - 1));
    Log::rollLogFileIfNecessary(log);
    EXPECT_EQ(QFileInfo(log).size(), kOneMiB - 1);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("app_old.log"))));
    EXPECT_TRUE(stderrLines().isEmpty());

    const QByteArray content = lines("x", kOneMiB);
    writeFile(log, content);
    Log::rollLogFileIfNecessary(log);
    const QString old = path(QStringLiteral("app_old.log"));
    EXPECT_EQ(readFile(old), content);
    EXPECT_EQ(QFileInfo(log).size(), 0);
    EXPECT_EQ(permissions(old), mode_t(0600));
    EXPECT_EQ(stderrLines(), (QStringList{
                                 QStringLiteral("INFO: KVX Printer Utility: Rolling log file.\n"),
                                 QStringLiteral("INFO: KVX Printer Utility: Rolled previous log file into ") + old + '\n',
                                 QStringLiteral("INFO: KVX Printer Utility: Starting new log file at ") + log + '\n',
                             }));
}

TEST_F(LogFile, OldLogNames)
{
    const struct {
        const char *file;
        const char *old;
    } cases[] = {
        {"name.ext", "name_old.ext"},
        {"name", "name_old.log"},
        {"my.dir/name", "my.dir/name_old.log"},
        {"archive.tar.gz", "archive.tar_old.gz"},
    };
    QDir(m_dir.path()).mkpath(QStringLiteral("my.dir"));
    for (const auto &c : cases) {
        writeFile(path(QLatin1String(c.file)), "line\n");
        Log::rollLogFile(path(QLatin1String(c.file)), QString(), 1);
        EXPECT_EQ(readFile(path(QLatin1String(c.old))), QByteArray("line\n")) << c.file;
    }
}

TEST_F(LogFile, OldLogGrowsByAppendingAndIsCutAtALineStart)
{
    const QString log = path(QStringLiteral("app.log"));
    const QString old = path(QStringLiteral("history.txt"));
    const QByteArray previous = lines("old", kTenMiB - 1000);
    const QByteArray current = lines("new", 5000);
    writeFile(old, previous);
    writeFile(log, current);

    Log::rollLogFile(log, old, 1);

    const QByteArray result = readFile(old);
    EXPECT_LE(result.size(), kTenMiB);
    EXPECT_GT(result.size(), kTenMiB - 100);
    EXPECT_TRUE(result.endsWith(current));
    // It begins with a whole line that was in the old file, right behind a line end there.
    const QByteArray firstLine = result.left(result.indexOf('\n') + 1);
    ASSERT_TRUE(firstLine.startsWith("old "));
    const qsizetype at = previous.indexOf(firstLine);
    ASSERT_GT(at, 0);
    EXPECT_EQ(previous.at(at - 1), '\n');
    EXPECT_EQ(result, (previous + current).mid(at));
    EXPECT_EQ(QFileInfo(log).size(), 0);
}

TEST_F(LogFile, CutExactlyAtTheLimit)
{
    // 10 MiB + 1 bytes whose byte at index 0 is a line end: the cut removes only that byte.
    const QString log = path(QStringLiteral("a.log"));
    QByteArray content = "\n" + QByteArray(kTenMiB - 1, 'y') + "\n";
    writeFile(log, content);
    Log::rollLogFile(log, QString(), 1);
    EXPECT_EQ(readFile(path(QStringLiteral("a_old.log"))), content.mid(1));

    // One line longer than 10 MiB has no line end to cut at: nothing of it is kept.
    writeFile(log, QByteArray(kTenMiB + 10, 'z'));
    writeFile(path(QStringLiteral("a_old.log")), QByteArray());
    Log::rollLogFile(log, QString(), 1);
    EXPECT_EQ(QFileInfo(path(QStringLiteral("a_old.log"))).size(), 0);
}

TEST_F(LogFile, MissingFileIsNotRolled)
{
    Log::rollLogFile(path(QStringLiteral("none.log")), QString(), 0);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("none_old.log"))));
    EXPECT_TRUE(stderrLines().isEmpty());
}

// A link planted at the old-log path is replaced by the old log, never written or read through,
// and the file it pointed at keeps its content and its mode.
TEST_F(LogFile, RollingNeverFollowsALinkAtTheOldLogPath)
{
    const QString log = path(QStringLiteral("app.log"));
    const QString old = path(QStringLiteral("app_old.log"));
    const QString victim = path(QStringLiteral("victim"));
    writeFile(victim, "secret\n");
    ASSERT_EQ(::chmod(QFile::encodeName(victim).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(victim, old));
    writeFile(log, "line one\nline two\n");

    Log::rollLogFile(log, QString(), 1);

    EXPECT_EQ(readFile(victim), QByteArray("secret\n"));
    EXPECT_EQ(permissions(victim), mode_t(0600));
    EXPECT_FALSE(QFileInfo(old).isSymLink());
    EXPECT_EQ(readFile(old), QByteArray("line one\nline two\n"));
    EXPECT_EQ(permissions(old), mode_t(0600));
    EXPECT_EQ(readFile(log), QByteArray());
    // Said once, as a warning.
    EXPECT_EQ(stderrLines().filter(QStringLiteral("WARN: ")),
              QStringList{QStringLiteral("WARN: KVX Printer Utility: a symbolic link was at the old log's place ") + old
                          + QStringLiteral("; the old log replaced it, and the file it led to is left as it was\n")});
}

// A write of the old log that fails part-way (here: the file size limit) leaves both the old log
// and the current file as they were, and no temporary file behind.
TEST_F(LogFile, FailedOldLogWriteLeavesTheOldLogWhole)
{
    const QString log = path(QStringLiteral("app.log"));
    const QString old = path(QStringLiteral("app_old.log"));
    const QByteArray oldContent = lines("old", 4096);
    const QByteArray current = lines("new", 8192);
    writeFile(old, oldContent);
    writeFile(log, current);

    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = 6000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    Log::rollLogFile(log, QString(), 1);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(readFile(old), oldContent);
    EXPECT_EQ(readFile(log), current);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), (QStringList{QStringLiteral("app.log"), QStringLiteral("app_old.log")}));
    EXPECT_TRUE(stderrLines().contains(QStringLiteral("INFO: KVX Printer Utility: Error writing old log file to ") + old + '\n'));
}

// When the old-log file cannot be written, the current file keeps its lines.
TEST_F(LogFile, FailedOldLogWriteKeepsTheCurrentFile)
{
    const QString log = path(QStringLiteral("keep.log"));
    const QString blocked = path(QStringLiteral("blocked"));
    QDir(m_dir.path()).mkpath(QStringLiteral("blocked"));   // a directory cannot be written as a file
    writeFile(log, "precious\n");

    Log::rollLogFile(log, blocked, 1);

    EXPECT_EQ(readFile(log), QByteArray("precious\n"));
    EXPECT_EQ(stderrLines(), (QStringList{
                                 QStringLiteral("INFO: KVX Printer Utility: Rolling log file.\n"),
                                 QStringLiteral("INFO: KVX Printer Utility: Error writing old log file to ") + blocked + '\n',
                             }));
}

TEST_F(LogFile, SetLogFileMovesTheInMemoryLogIntoTheFile)
{
    Log::debug(QStringLiteral("before"));
    const QString log = path(QStringLiteral("deep/er/app.log"));
    ASSERT_TRUE(Log::setLogFile(log));
    EXPECT_EQ(permissions(log), mode_t(0600));
    EXPECT_TRUE(Log::inMemoryLog().isEmpty());

    Log::err(QStringLiteral("after"));
    const QList<QByteArray> stored = readFile(log).split('\n');
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(storedLineShape().match(QString::fromUtf8(stored.at(0))).captured(2), QStringLiteral(" before"));
    EXPECT_EQ(storedLineShape().match(QString::fromUtf8(stored.at(1))).captured(1), QStringLiteral("E"));
    EXPECT_EQ(storedLineShape().match(QString::fromUtf8(stored.at(1))).captured(2), QStringLiteral(" after"));
    EXPECT_TRUE(stored.at(2).isEmpty());
}

TEST_F(LogFile, SecondLogFileKeepsWritingToTheFirst)
{
    const QString first = path(QStringLiteral("first.log"));
    const QString second = path(QStringLiteral("second.log"));
    ASSERT_TRUE(Log::setLogFile(first));
    EXPECT_FALSE(Log::setLogFile(second));

    QStringList paths;
    QObject::connect(LogNotifier::instance(), &LogNotifier::logFileUpdated, qApp,
                     [&](const QString &notified) { paths << notified; });
    Log::setNotifiesLogUpdates(true);
    Log::debug(QStringLiteral("where"));
    QObject::disconnect(LogNotifier::instance(), nullptr, qApp, nullptr);

    EXPECT_TRUE(readFile(first).endsWith(" where\n"));
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_EQ(paths, QStringList{second});
}

TEST_F(LogFile, SetLogFileRollsAnOversizedFileFirst)
{
    const QString log = path(QStringLiteral("big.log"));
    writeFile(log, lines("x", kOneMiB));
    ASSERT_TRUE(Log::setLogFile(log));
    EXPECT_EQ(QFileInfo(path(QStringLiteral("big_old.log"))).size(), kOneMiB);
    // The new file starts with the roll's own lines.
    QStringList stored;
    for (const QByteArray &line : readFile(log).split('\n')) {
        if (!line.isEmpty())
            stored << storedLineShape().match(QString::fromUtf8(line)).captured(2);
    }
    EXPECT_EQ(stored, (QStringList{QStringLiteral(" Rolling log file."),
                                   QStringLiteral(" Rolled previous log file into ") + path(QStringLiteral("big_old.log")),
                                   QStringLiteral(" Starting new log file at ") + log}));
}

// A run of months (the watch service) rolls its file as it writes, and loses no line doing so.
TEST_F(LogFile, AnOpenFileRollsOnceItHoldsOneMiB)
{
    const QString log = path(QStringLiteral("long.log"));
    ASSERT_TRUE(Log::setLogFile(log));
    const QString filler(200, QLatin1Char('x'));
    const int count = int(kOneMiB * 3 / 2 / 240);
    for (int i = 0; i < count; ++i)
        Log::debug(QStringLiteral("line %1 ").arg(i, 6, 10, QLatin1Char('0')) + filler);

    EXPECT_LT(QFileInfo(log).size(), kOneMiB);
    const QByteArray both = readFile(path(QStringLiteral("long_old.log"))) + readFile(log);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(both.count(QStringLiteral(" line %1 ").arg(i, 6, 10, QLatin1Char('0')).toUtf8()), 1) << i;
    EXPECT_EQ(both.count(" Rolled previous log file into "), 1);
}

TEST_F(LogFile, UnopenableFileLeavesTheInMemoryLogInUse)
{
    const QString blocker = path(QStringLiteral("plain"));
    writeFile(blocker, "not a directory\n");
    const QString log = blocker + QStringLiteral("/app.log");

    EXPECT_FALSE(Log::setLogFile(log));

    const QStringList stored = storedLines();
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(storedLineShape().match(stored.at(0)).captured(2),
              QStringLiteral(" error with createDirectoryAtPath for [") + blocker + QStringLiteral("]:"));
    EXPECT_TRUE(storedLineShape().match(stored.at(1)).captured(2).startsWith(QStringLiteral(" ERROR = ")));
    EXPECT_EQ(storedLineShape().match(stored.at(2)).captured(2),
              QStringLiteral(" Failed to open log file at ") + log + QStringLiteral("; error 20 \"Not a directory\""));
}

// With stderr logging off, the program's direct stderr lines land in the log file too.
TEST_F(LogFile, QuietLogTakesOverStderr)
{
    Log::setLogsToStderr(false);
    const QString log = path(QStringLiteral("quiet.log"));
    ASSERT_TRUE(Log::setLogFile(log));
    Log::debug(QStringLiteral("stored"));
    const char direct[] = "INFO: KVX Printer Utility: direct\n";
    ASSERT_EQ(::write(STDERR_FILENO, direct, sizeof direct - 1), ssize_t(sizeof direct - 1));
    Log::resetState();   // gives stderr back

    const QByteArray content = readFile(log);
    EXPECT_TRUE(content.contains(" stored\n"));
    EXPECT_TRUE(content.endsWith(direct));
    EXPECT_TRUE(stderrLines().isEmpty());
}

// Whatever is at the log's place that is not a regular file of its own is left as it is: nothing is
// written through a link (nor rolled out of its target), a FIFO never holds the run up, a device node
// keeps its mode. One warning says why, and the run goes on with its lines in memory.
TEST_F(LogFile, OnlyARegularFileAtItsPlaceKeepsTheLog)
{
    struct Case {
        const char *name;
        // Puts the kind of thing at the place; false when this machine cannot make it.
        std::function<bool(const QString &place, const QString &elsewhere)> plant;
        QString reason;
    };
    const Case cases[] = {
        {"a FIFO", [](const QString &place, const QString &) { return ::mkfifo(QFile::encodeName(place), 0600) == 0; },
         QStringLiteral("it is not a regular file")},
        {"a link to a full log of someone else's",
         [](const QString &place, const QString &elsewhere) {
             writeFile(elsewhere, "secret\n" + lines("theirs", kOneMiB));
             return ::chmod(QFile::encodeName(elsewhere).constData(), 0600) == 0 && QFile::link(elsewhere, place);
         },
         QStringLiteral("it is a symbolic link, which is not followed")},
        {"a link to nothing", [](const QString &place, const QString &elsewhere) { return QFile::link(elsewhere, place); },
         QStringLiteral("it is a symbolic link, which is not followed")},
        {"a device node",
         [](const QString &place, const QString &) {
             // The same device as /dev/null, in the test's own directory: a fault could only change this one.
             return ::mknod(QFile::encodeName(place).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
         },
         QStringLiteral("it is not a regular file")},
        {"a directory", [](const QString &place, const QString &) { return QDir().mkpath(place); },
         QStringLiteral("it is not a regular file")},
        {"a place no file can be made at",
         [](const QString &, const QString &elsewhere) {
             writeFile(elsewhere, "a file where a directory would be\n");
             return true;
         },
         QStringLiteral("Not a directory")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Log::resetState();
        QTemporaryDir dir;
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        const bool noPlace = c.reason == QLatin1String("Not a directory");
        const QString place = noPlace ? elsewhere + QStringLiteral("/kvx-printer-utility.log")
                                      : dir.filePath(QStringLiteral("kvx-printer-utility.log"));
        if (!c.plant(place, elsewhere)) {
            std::printf("[  NOTE    ] %s cannot be made here; that case is left out\n", c.name);
            continue;
        }
        struct stat before {};
        ::lstat(QFile::encodeName(place).constData(), &before);
        const QByteArray elsewhereBefore = readFile(elsewhere);
        // Were the FIFO opened after all, a reader is there, so the open returns rather than hang the test.
        const int reader = S_ISFIFO(before.st_mode) ? ::open(QFile::encodeName(place).constData(), O_RDONLY | O_NONBLOCK) : -1;
        const qsizetype warningsBefore = stderrLines().filter(QStringLiteral("WARN: ")).size();

        EXPECT_FALSE(DiagnosticLog::start(place));
        Log::debug(QStringLiteral("a line of this run"));

        const QStringList warnings = stderrLines().filter(QStringLiteral("WARN: ")).mid(warningsBefore);
        EXPECT_EQ(warnings, QStringList{QStringLiteral("WARN: KVX Printer Utility: cannot keep the diagnostic log in ") + place
                                        + QStringLiteral(" (") + c.reason
                                        + QStringLiteral("); it is not kept in a file in this run\n")});
        EXPECT_TRUE(Log::inMemoryLog().contains(QStringLiteral(" a line of this run\n")));
        struct stat after {};
        ::lstat(QFile::encodeName(place).constData(), &after);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(readFile(elsewhere), elsewhereBefore);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("kvx-printer-utility_old.log"))));
        EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral("_old.log")));
        if (QFileInfo(elsewhere).isFile() && !noPlace) {
            EXPECT_EQ(permissions(elsewhere), mode_t(0600));
        }
        if (reader >= 0) {
            char byte = 0;
            EXPECT_EQ(::read(reader, &byte, 1), 0);  // nothing was written into it
            ::close(reader);
        }
        DiagnosticLog::stop();
    }
}

// The log sets a mode only on a file it creates: its owner's only, whatever the umask. A file that
// was there keeps its own.
TEST_F(LogFile, SetsTheModeOnlyOfAFileItCreates)
{
    const QString created = path(QStringLiteral("created.log"));
    const mode_t umaskBefore = ::umask(0);
    const bool opened = Log::setLogFile(created);
    ::umask(umaskBefore);
    ASSERT_TRUE(opened);
    EXPECT_EQ(permissions(created), mode_t(0600));
    Log::resetState();

    const QString given = path(QStringLiteral("given.log"));
    writeFile(given, "earlier line\n");
    ASSERT_EQ(::chmod(QFile::encodeName(given).constData(), 0640), 0);
    ASSERT_TRUE(Log::setLogFile(given));
    Log::debug(QStringLiteral("later line"));
    EXPECT_EQ(permissions(given), mode_t(0640));
    EXPECT_TRUE(readFile(given).startsWith("earlier line\n"));
    EXPECT_TRUE(readFile(given).endsWith(" later line\n"));
}
