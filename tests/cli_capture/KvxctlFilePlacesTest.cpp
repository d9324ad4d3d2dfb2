// kvxctl as a program, with something other than a plain file where it writes or reads: a FIFO, a
// device node, a link, the capture it replays, a disk that fills. Nothing waits, nothing is written
// through a link, nothing is reported written that was not, and what it writes is its owner's only.

#include "support/KvxctlInProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "CaptureTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr int kProgramBoundMs = 60000;

struct ProgramRun {
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

// What the child does before it becomes kvxctl (in the child, between fork and exec).
enum class ChildSetup { None, NoUmask, FullDisk };

// kvxctl as a program, bounded: one that has not ended in time is killed and reported unfinished.
ProgramRun kvxctlProgram(const QStringList &arguments, ChildSetup setup = ChildSetup::NoUmask,
                         const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (setup == ChildSetup::NoUmask) {
        // Whatever it writes is its owner's only, also where the umask would let everyone read.
        process.setChildProcessModifier([] { ::umask(0); });
    } else if (setup == ChildSetup::FullDisk) {
        // Every file it writes is full after 16 bytes, as on a full disk; the write fails (EFBIG)
        // instead of ending the program.
        process.setChildProcessModifier([] {
            ::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit {};
            limit.rlim_cur = limit.rlim_max = 16;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    process.start(QStringLiteral(KVXCTL_PATH), arguments);
    ProgramRun run;
    run.finished = process.waitForFinished(kProgramBoundMs);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(10000);
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}



struct Entry {
    bool exists = false;
    mode_t mode = 0;  // type and permission bits
    ino_t inode = 0;
};

Entry entryAt(const QString &path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {true, status.st_mode, status.st_ino};
}

bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// A device node like /dev/null, in the test's own directory: a fault could only change this one.
bool makeDeviceNode(const QString &path)
{
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
}

}  // namespace

// A FIFO at the log's place, or named as a capture to write or to read or as the emulator's trace,
// holds nothing up: the log is one warning and the command goes on; the others are a clear error.
TEST(KvxctlFilePlaces, NothingWaitsForAFifo)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_TRUE(makeFifo(fifo));
    const QString state = dir.filePath(QStringLiteral("state"));
    ASSERT_TRUE(QDir().mkpath(state + QStringLiteral("/kvx-printer-utility")));
    const QString logPlace = state + QStringLiteral("/kvx-printer-utility/kvx-printer-utility.log");
    ASSERT_TRUE(makeFifo(logPlace));
    const QString capture = dir.filePath(QStringLiteral("list.jsonl"));
    ASSERT_EQ(kvxctl({QStringLiteral("--simulate"), QStringLiteral("--record"), capture, QStringLiteral("list")}).exitCode, 0);
    // Only the first case has the FIFO at the log's place; the others keep their log where the tests do.
    QProcessEnvironment fifoLog = QProcessEnvironment::systemEnvironment();
    fifoLog.insert(QStringLiteral("XDG_STATE_HOME"), state);

    struct Case {
        const char *name;
        QStringList arguments;
        int exitCode;
        QString expected;
    };
    const Case cases[] = {
        {"the log's place", {QStringLiteral("version")}, 0,
         QStringLiteral("WARN: KVX Printer Utility: cannot keep the diagnostic log in ") + logPlace
             + QStringLiteral(" (it is not a regular file); it is not kept in a file in this run\n")},
        {"--log-file", {QStringLiteral("--log-file"), fifo, QStringLiteral("version")}, 0,
         QStringLiteral("WARN: KVX Printer Utility: cannot keep the diagnostic log in ") + fifo},
        {"--record", {QStringLiteral("--simulate"), QStringLiteral("--record"), fifo, QStringLiteral("list")}, 1,
         QStringLiteral("cannot write the capture ") + fifo + QStringLiteral(": it is not a regular file")},
        {"a capture to convert", {QStringLiteral("capture-convert"), fifo, dir.filePath(QStringLiteral("out.pcap"))}, 1,
         QStringLiteral("cannot read ") + fifo + QStringLiteral(": it is not a regular file")},
        {"a conversion's output", {QStringLiteral("capture-convert"), capture, fifo}, 1,
         QStringLiteral("cannot write ") + fifo + QStringLiteral(": it is not a regular file")},
        {"a capture to replay", {QStringLiteral("--simulate=replay:") + fifo, QStringLiteral("list")}, 1,
         QStringLiteral("cannot replay the capture ") + fifo + QStringLiteral(": it is not a regular file")},
        {"--sim-trace", {QStringLiteral("--simulate"), QStringLiteral("--sim-trace"), fifo, QStringLiteral("list")}, 1,
         QStringLiteral("cannot open the trace file ") + fifo + QStringLiteral(": it is not a regular file")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bool atTheLogsPlace = &c == &cases[0];
        const ProgramRun run = kvxctlProgram(c.arguments, ChildSetup::NoUmask,
                                             atTheLogsPlace ? fifoLog : QProcessEnvironment::systemEnvironment());
        ASSERT_TRUE(run.finished) << "kvxctl waited on the FIFO";
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.expected)) << run.err.toStdString();
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
        EXPECT_TRUE(S_ISFIFO(entryAt(fifo).mode));
        EXPECT_TRUE(S_ISFIFO(entryAt(logPlace).mode));
    }
}

// --record and capture-convert write a new file that takes the name's place once it is whole: a
// link there is replaced, never written through; the capture being read or replayed is never the
// one written (exit 2, before anything starts); a disk that fills leaves the old file and says so
// (exit 1); a device node is left alone. What is written is its owner's only, whatever the umask.
TEST(KvxctlFilePlaces, CaptureOutputs)
{
    QTemporaryDir dir;
    const QString capture = dir.filePath(QStringLiteral("list.jsonl"));
    const QString pcap = dir.filePath(QStringLiteral("list.pcap"));
    // Every in-process run before the first program is started.
    ASSERT_EQ(kvxctl({QStringLiteral("--simulate"), QStringLiteral("--record"), capture, QStringLiteral("list")}).exitCode, 0);
    ASSERT_EQ(kvxctl({QStringLiteral("capture-convert"), capture, pcap}).exitCode, 0);
    const QByteArray captureBytes = readAll(capture);
    const QByteArray pcapBytes = readAll(pcap);
    const QString replay = QStringLiteral("--simulate=replay:") + capture;

    enum class Place { Nothing, OldFile, LinkElsewhere, LinkToInput, DeviceNode };
    struct Case {
        const char *name;
        Place place;
        std::function<QStringList(const QString &out)> arguments;
        ChildSetup setup;
        int exitCode;
        QString expected;  // on stderr (failures) or stdout
    };
    const auto record = [](const QString &out) {
        return QStringList{QStringLiteral("--simulate"), QStringLiteral("--record"), out, QStringLiteral("list")};
    };
    const auto toPcap = [&](const QString &out) { return QStringList{QStringLiteral("capture-convert"), capture, out}; };
    const auto fromPcap = [&](const QString &out) { return QStringList{QStringLiteral("capture-convert"), pcap, out}; };
    const auto recordReplaying = [&](const QString &out) {
        return QStringList{replay, QStringLiteral("--record"), out, QStringLiteral("list")};
    };
    const Case cases[] = {
        {"record a new file", Place::Nothing, record, ChildSetup::NoUmask, 0, QString()},
        {"record through a link", Place::LinkElsewhere, record, ChildSetup::NoUmask, 0, QString()},
        {"record on a full disk", Place::OldFile, record, ChildSetup::FullDisk, 1,
         QStringLiteral("cannot write the capture")},
        {"record into a device node", Place::DeviceNode, record, ChildSetup::NoUmask, 1,
         QStringLiteral(": it is not a regular file")},
        {"record into the capture replayed", Place::Nothing, [&](const QString &) { return recordReplaying(capture); },
         ChildSetup::NoUmask, 2, QStringLiteral("is the capture being replayed; record into another file")},
        {"record through a link into the capture replayed", Place::LinkToInput, recordReplaying, ChildSetup::NoUmask, 2,
         QStringLiteral("is the capture being replayed; record into another file")},
        {"convert to a new pcap", Place::Nothing, toPcap, ChildSetup::NoUmask, 0, QStringLiteral("usbmon records written to")},
        {"convert to a new capture", Place::Nothing, fromPcap, ChildSetup::NoUmask, 0, QStringLiteral("transfers written to")},
        {"convert through a link", Place::LinkElsewhere, toPcap, ChildSetup::NoUmask, 0,
         QStringLiteral("usbmon records written to")},
        {"convert to a pcap on a full disk", Place::OldFile, toPcap, ChildSetup::FullDisk, 1, QStringLiteral("cannot write ")},
        {"convert to a capture on a full disk", Place::OldFile, fromPcap, ChildSetup::FullDisk, 1,
         QStringLiteral("cannot write ")},
        {"convert into a device node", Place::DeviceNode, toPcap, ChildSetup::NoUmask, 1,
         QStringLiteral(": it is not a regular file")},
        {"convert into the file read", Place::Nothing, [&](const QString &) { return toPcap(capture); }, ChildSetup::NoUmask,
         2, QStringLiteral("are the same file; name another file to write the converted capture to")},
        {"convert through a link into the file read", Place::LinkToInput, toPcap, ChildSetup::NoUmask, 2,
         QStringLiteral("are the same file; name another file to write the converted capture to")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir outDir;
        const QString out = outDir.filePath(QStringLiteral("out"));
        const QString elsewhere = outDir.filePath(QStringLiteral("elsewhere"));
        switch (c.place) {
        case Place::Nothing: break;
        case Place::OldFile: writeAll(out, "the old file\n"); break;
        case Place::LinkElsewhere:
            writeAll(elsewhere, "someone else's\n");
            ASSERT_EQ(::chmod(QFile::encodeName(elsewhere).constData(), 0640), 0);
            ASSERT_TRUE(QFile::link(elsewhere, out));
            break;
        case Place::LinkToInput: ASSERT_TRUE(QFile::link(capture, out)); break;
        case Place::DeviceNode:
            if (!makeDeviceNode(out)) {
                std::printf("[  NOTE    ] device nodes cannot be made here; \"%s\" is left out\n", c.name);
                continue;
            }
            break;
        }
        const Entry before = entryAt(out);

        const ProgramRun run = kvxctlProgram(c.arguments(out), c.setup);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE((c.exitCode == 0 ? run.out : run.err).contains(c.expected)) << run.err.toStdString();
        // What is read or replayed is never changed.
        EXPECT_EQ(readAll(capture), captureBytes);
        EXPECT_EQ(readAll(pcap), pcapBytes);
        EXPECT_EQ(readAll(elsewhere), c.place == Place::LinkElsewhere ? QByteArray("someone else's\n") : QByteArray());
        if (c.place == Place::LinkElsewhere) {
            EXPECT_EQ(entryAt(elsewhere).mode & 07777, mode_t(0640));
        }
        // No new file is left beside it.
        EXPECT_EQ(QDir(outDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
                  qsizetype(c.place == Place::LinkElsewhere ? 2 : before.exists ? 1 : c.exitCode == 0 ? 1 : 0));

        const Entry after = entryAt(out);
        if (c.exitCode == 0) {
            // A new regular file took the name's place, for its owner only, and reads back.
            EXPECT_TRUE(S_ISREG(after.mode));
            EXPECT_EQ(after.mode & 07777, mode_t(0600));
            const ProgramRun back = kvxctlProgram({QStringLiteral("capture-convert"), out, outDir.filePath(QStringLiteral("back"))});
            EXPECT_EQ(back.exitCode, 0) << back.err.toStdString();
            QFile::remove(outDir.filePath(QStringLiteral("back")));
        } else {
            // Whatever was at the name is there as it was.
            EXPECT_EQ(after.exists, before.exists);
            EXPECT_EQ(after.mode, before.mode);
            EXPECT_EQ(after.inode, before.inode);
            if (c.place == Place::OldFile) {
                EXPECT_EQ(readAll(out), QByteArray("the old file\n"));
            }
        }
    }
}
