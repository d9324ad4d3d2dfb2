// Replacing a file as one step, never through a link planted at its place.

#include "base/FileReplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Gives an empty array if the file cannot be opened, so a missing file compares as empty.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST(FileReplacement, ReplacesTheNameNeverALinksTarget)
{
    struct Case {
        const char *name;
        bool linkToExisting;
        bool danglingLink;
    };
    const Case cases[] = {
        {"a plain file", false, false},
        {"a link to another file", true, false},
        {"a dangling link", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kvx_printers.prom"));
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        if (c.linkToExisting) {
            QFile other(elsewhere);
            ASSERT_TRUE(other.open(QIODevice::WriteOnly));
            other.write("keep me");
            other.close();
        }
        if (c.linkToExisting || c.danglingLink) {
            // Creates a symbolic link at path pointing to elsewhere; in the dangling case,
            // elsewhere never exists.
            ASSERT_TRUE(QFile::link(elsewhere, path));
        } else {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }

        QString error;
        // 0640 is the mode the replacement must end up with, checked with stat below.
        ASSERT_TRUE(replaceFileContents(path, "new content\n", &error, 0640)) << error.toStdString();
        const QFileInfo written(path);
        EXPECT_FALSE(written.isSymLink());
        EXPECT_TRUE(written.isFile());
        EXPECT_EQ(contentOf(path), QByteArray("new content\n"));
        struct stat status = {};
        // stat follows links, but by now path must be a plain file, so this reads the new file's
        // own mode.
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0640u);
        // The link's target is untouched, and a dangling link's target is not created.
        if (c.linkToExisting) {
            EXPECT_EQ(contentOf(elsewhere), QByteArray("keep me"));
        }
        if (c.danglingLink) {
            EXPECT_FALSE(QFileInfo::exists(elsewhere));
        }
        // Nothing is left beside it.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), c.linkToExisting ? 2 : 1);
    }
}

TEST(FileReplacement, AnUnwritableDirectoryLeavesTheTargetAndSaysWhy)
{
    QString error;
    // The parent directory does not exist under /proc and cannot be made, so the call must fail
    // and name the path in the error.
    EXPECT_FALSE(replaceFileContents(QStringLiteral("/proc/kvx-no-such-dir/file"), "x", &error));
    EXPECT_TRUE(error.contains(QStringLiteral("cannot write /proc/kvx-no-such-dir/file: "))) << error.toStdString();
}
