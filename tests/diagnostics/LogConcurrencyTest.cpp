#include "LogFixture.h"

#include "support/Wait.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 6;
constexpr int kLinesPerThread = 400;

// Every thread writes numbered lines, multi-line debug text and small dumps, all at once.
void logFromThreads()
{
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &ready] {
            ++ready;
            while (ready.load() < kThreads) {
            }
            for (int i = 0; i < kLinesPerThread; ++i) {
                const QString tag = QStringLiteral("t%1 n%2").arg(t).arg(i, 4, 10, QLatin1Char('0'));
                if (i % 4 == 0)
                    Log::debug(tag + QStringLiteral(" part1\n") + tag + QStringLiteral(" part2"));
                else if (i % 4 == 1)
                    Log::logData(QByteArray(20, char('A' + t)));
                else
                    Log::logLevel(i % 5, tag + QLatin1Char(' ') + QString(60, QLatin1Char('a' + t)));
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
}

// Each line has the whole shape, and each thread's lines arrived complete and in order.
void expectWholeLines(const QStringList &lines, const QRegularExpression &shape)
{
    const QRegularExpression numbered(QStringLiteral(R"(^ t(\d) n(\d{4})( part1| part2| ([a-z])\4{59})$)"));
    const QRegularExpression dump(QStringLiteral(R"(^ 000000[01]0  [0-9a-f ]{49} \|[A-Z]{4,16}\|$)"));
    std::vector<int> lastKey(kThreads, -1);
    int dumps = 0;
    int numberedLines = 0;
    for (const QString &line : lines) {
        const auto match = shape.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        const QString message = match.captured(2);
        if (dump.match(message).hasMatch()) {
            ++dumps;
            continue;
        }
        const auto parts = numbered.match(message);
        ASSERT_TRUE(parts.hasMatch()) << line.toStdString();
        const int thread = parts.captured(1).toInt();
        const int key = parts.captured(2).toInt() * 2 + (parts.captured(3) == QLatin1String(" part2") ? 1 : 0);
        EXPECT_GT(key, lastKey[thread]) << line.toStdString();
        lastKey[thread] = key;
        ++numberedLines;
    }
    // Per thread and 4 rounds: a two-line debug text, a two-line dump and two plain lines.
    EXPECT_EQ(dumps, kThreads * (kLinesPerThread / 4) * 2);
    EXPECT_EQ(numberedLines, kThreads * (kLinesPerThread / 4) * 4);
}

}  // namespace

using LogConcurrency = LogFixture;

TEST_F(LogConcurrency, InMemoryLogAndStderrLinesStayWhole)
{
    // Catch the real stderr in a file: every line must have been written in one piece.
    QTemporaryFile capture;
    ASSERT_TRUE(capture.open());
    const int savedStderr = ::dup(STDERR_FILENO);
    ASSERT_GE(::dup2(capture.handle(), STDERR_FILENO), 0);
    setLogLinesToStderr(true);
    setLogLineSink({});

    logFromThreads();

    setLogLinesToStderr(false);
    ::dup2(savedStderr, STDERR_FILENO);
    ::close(savedStderr);

    expectWholeLines(storedLines(), storedLineShape());

    capture.seek(0);
    QStringList stderrLines = QString::fromUtf8(capture.readAll()).split(QLatin1Char('\n'));
    ASSERT_EQ(stderrLines.takeLast(), QString());
    static const QRegularExpression stderrShape(
        QStringLiteral(R"(^(INFO|DEBUG: TestApp|DEBUG2: TestApp|ERROR|WARN):( .*)$)"));
    expectWholeLines(stderrLines, stderrShape);
}

TEST_F(LogConcurrency, LogFileLinesStayWholeWhileTheFileRolls)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("busy.log"));
    const QString old = dir.filePath(QStringLiteral("busy_old.log"));
    ASSERT_TRUE(Log::setLogFile(log));

    std::atomic<bool> rolling{false};
    std::atomic<bool> done{false};
    std::thread roller([&] {
        rolling = true;
        while (!done.load())
            Log::rollLogFile(log, QString(), 1);
        // The writers can finish before this thread first runs; one roll over a file that has their
        // lines in it always happens.
        Log::rollLogFile(log, QString(), 1);
    });
    EXPECT_TRUE(waitUntil([&] { return rolling.load(); }));
    logFromThreads();
    done = true;
    roller.join();

    // Every line is in the old log or in the current file, none lost, none torn.
    QFile oldFile(old);
    QFile currentFile(log);
    ASSERT_TRUE(currentFile.open(QIODevice::ReadOnly));
    QByteArray all = oldFile.open(QIODevice::ReadOnly) ? oldFile.readAll() : QByteArray();
    all += currentFile.readAll();
    QStringList lines = QString::fromUtf8(all).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.takeLast(), QString());
    // The roll writes its own lines into the log as well; whole ones, like every other.
    static const QRegularExpression rollLine(QStringLiteral(
        R"(^I \[[^]]+\] (Rolling log file\.|Rolled previous log file into .*|Starting new log file at .*)$)"));
    const qsizetype rollLines = lines.removeIf([](const QString &line) { return rollLine.match(line).hasMatch(); });
    EXPECT_GT(rollLines, 0);
    expectWholeLines(lines, storedLineShape());
}
