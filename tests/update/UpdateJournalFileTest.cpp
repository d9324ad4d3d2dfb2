// The journal's file among other processes and hostile neighbours: no entry is lost to a writer in
// another process, nothing but a regular file is ever opened (and never in a way that blocks), a link
// at its place is replaced rather than written through, and a place that cannot take it says why.

#include "printers/update/KvxUpdateJournal.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <thread>

namespace {

KvxUpdateJournalEntry entryFor(int printer)
{
    KvxUpdateJournalEntry entry;
    entry.keyUSBdevice = QStringLiteral("4B5800100000%1").arg(printer, 4, 10, QLatin1Char('0'));
    entry.model = QStringLiteral("QX10");
    entry.stage = QStringLiteral("sending-image");
    entry.step = 2;
    return entry;
}

QStringList setAside(const QString &path)
{
    return QDir(QFileInfo(path).absolutePath())
        .entryList({QFileInfo(path).fileName() + QStringLiteral(".unreadable-*")}, QDir::AllEntries | QDir::System);
}

}  // namespace

TEST(UpdateJournalFile, WritersWithTheirOwnJournalObjectsLoseNoEntry)
{
    // Two journal objects on one file stand for two processes: each takes the lock of its own.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("update-journal.json"));
    constexpr int kPerWriter = 40;
    const auto writer = [&path](int first) {
        KvxUpdateJournal journal(path);
        for (int i = first; i < first + kPerWriter; ++i)
            journal.write(entryFor(i));
    };
    std::thread one(writer, 0);
    std::thread two(writer, kPerWriter);
    one.join();
    two.join();
    EXPECT_EQ(KvxUpdateJournal(path).entries().size(), 2 * kPerWriter);
}

TEST(UpdateJournalFile, OnlyARegularFileIsReadAndALinkIsReplacedNotFollowed)
{
    struct Case {
        const char *name;
        std::function<void(const QString &path, const QString &elsewhere)> plant;
    };
    const Case cases[] = {
        // A FIFO would block an ordinary open until someone writes to it.
        {"a FIFO", [](const QString &path, const QString &) { ASSERT_EQ(::mkfifo(QFile::encodeName(path), 0600), 0); }},
        {"a link to another file",
         [](const QString &path, const QString &elsewhere) {
             QFile other(elsewhere);
             ASSERT_TRUE(other.open(QIODevice::WriteOnly));
             other.write("{\"format\":1,\"printers\":{}}");
             other.close();
             ASSERT_TRUE(QFile::link(elsewhere, path));
         }},
        {"a dangling link", [](const QString &path, const QString &elsewhere) { ASSERT_TRUE(QFile::link(elsewhere, path)); }},
        {"a directory", [](const QString &path, const QString &) { ASSERT_TRUE(QDir().mkpath(path)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("update-journal.json"));
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        c.plant(path, elsewhere);
        const QByteArray before = QFileInfo::exists(elsewhere) ? [&] {
            QFile file(elsewhere);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }() : QByteArray();

        KvxUpdateJournal journal(path);
        LogCapture lines;
        EXPECT_TRUE(journal.entries().isEmpty());
        EXPECT_EQ(lines.count(QStringLiteral("WARN")), 1);
        EXPECT_EQ(setAside(path).size(), 1);
        ASSERT_TRUE(journal.write(entryFor(1)));
        EXPECT_EQ(journal.entries().size(), 1);
        const QFileInfo written(path);
        EXPECT_TRUE(written.isFile() && !written.isSymLink());
        EXPECT_EQ(lines.count(QStringLiteral("WARN")), 1);
        // Whatever a link pointed to is as it was.
        if (before.isEmpty()) {
            EXPECT_FALSE(QFileInfo(elsewhere).isFile() && QFileInfo(elsewhere).size() > 0);
        } else {
            QFile target(elsewhere);
            ASSERT_TRUE(target.open(QIODevice::ReadOnly));
            EXPECT_EQ(target.readAll(), before);
        }
    }
}

TEST(UpdateJournalFile, APlaceThatCannotTakeTheJournalSaysWhy)
{
    QTemporaryDir dir;
    // A file stands where the journal's directory would be.
    QFile blocker(dir.filePath(QStringLiteral("state")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    KvxUpdateJournal journal(dir.filePath(QStringLiteral("state/update-journal.json")));
    QString reason;
    EXPECT_FALSE(journal.checkWritable(&reason));
    EXPECT_TRUE(reason.contains(dir.filePath(QStringLiteral("state")))) << reason.toStdString();

    KvxUpdateJournal fine(dir.filePath(QStringLiteral("other/update-journal.json")));
    bool heldElsewhere = true;
    EXPECT_TRUE(fine.checkWritable(&reason, &heldElsewhere)) << reason.toStdString();
    EXPECT_FALSE(heldElsewhere);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("other/update-journal.json"))));

    // Another process's update holds the journal's lock all the while: that is what is said, not that
    // the directory needs to be writable.
    const QByteArray lockName = QFile::encodeName(dir.filePath(QStringLiteral("other/update-journal.json.lock")));
    const int held = ::open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(fine.checkWritable(&reason, &heldElsewhere));
    EXPECT_TRUE(heldElsewhere) << reason.toStdString();
    ::close(held);
    EXPECT_TRUE(fine.checkWritable(&reason, &heldElsewhere)) << reason.toStdString();
    EXPECT_FALSE(heldElsewhere);
}
