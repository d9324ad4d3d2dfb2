#pragma once

// The content of a package file, read whole into memory. A file is never mapped: a file rewritten in
// place while it is mapped (`cp` over it) faults on the pages it lost, which ends the process. A file
// that changes while it is read (its size, or its times, differ between before and after; it ends
// early or goes on past its size) gives no bytes and says so, rather than a mixture of two files.
//
// The size is checked before anything is read: a file above the limit is not read, and a file that
// reports no size (a pipe) is read piecewise up to one byte behind the limit.

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <cstdint>
#include <functional>

// What tells one version of a file from another: the file itself and its size and times.
struct PackageFileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    int64_t size = -1;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;

    bool operator==(const PackageFileIdentity &) const = default;
};

class PackageFileContent {
public:
    // limit < 0: no limit.
    PackageFileContent(const QString &path, qint64 limit);

    PackageFileContent(const PackageFileContent &) = delete;
    PackageFileContent &operator=(const PackageFileContent &) = delete;

    // The file could be opened.
    bool opened() const { return m_opened; }
    // The file is larger than the limit: nothing was read.
    bool tooLarge() const { return m_tooLarge; }
    // The file changed while it was read: nothing is kept.
    bool changedWhileRead() const { return m_changed; }
    // The content; empty when the file is missing, unreadable, empty, too large or changed.
    const QByteArray &bytes() const { return m_bytes; }
    // The file as it was when it was read (size -1 for one that reports no size).
    const PackageFileIdentity &identity() const { return m_identity; }
    // The file was last changed before the clock tick in which it was read began. File times have the
    // resolution of that tick, so a file changed within it could change again and keep its identity;
    // a settled file cannot: any change from now on gives it a later change time.
    bool settled() const { return m_settled; }

    // The identity of the file at the path now, without reading it; size -1 when it cannot be opened
    // or reports no size.
    static PackageFileIdentity identityOf(const QString &path);

    // Called with the path between a file's opening and its reading, so that a test can change the
    // file at that very point. Pass {} to remove.
    static void setReadStepHookForTests(std::function<void(const QString &path)> hook);

private:
    void readSized(int fd, int64_t size);
    void readUnsized(int fd, qint64 limit);

    bool m_opened = false;
    bool m_tooLarge = false;
    bool m_changed = false;
    bool m_settled = false;
    QByteArray m_bytes;
    PackageFileIdentity m_identity;
};
