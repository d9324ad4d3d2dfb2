#pragma once

// Replacing a file of ours (the update journal, the metrics textfile, a capture written or converted)
// as one step, so a reader sees the old content or the new one, never a mix, and never through a
// link someone planted there.
//
// The content goes to a new file beside the target (created exclusively, so nothing already there is
// opened), is flushed to disk, and is renamed over the target's name. A rename replaces the directory
// entry itself: a symbolic link at the target's place is replaced by the file, and whatever it pointed
// to is left alone. (QSaveFile follows such a link and writes its target.) A write that fails (a full
// disk) leaves the target as it was and no new file behind.

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// Writes `data` as the file at `path` with exactly the permission bits `mode` (the umask is not
// applied: it is process-wide, and reading it means changing it under the other threads). False with
// *error set (one line for people) when it could not be written; the target is then unchanged.
bool replaceFileContents(const QString &path, const QByteArray &data, QString *error, mode_t mode = 0644);

// The same for content written piece by piece (a capture of any size).
class FileReplacement {
public:
    // What may be at the target's place to be replaced. A file the user names as an output (a
    // capture) is refused when something other than a regular file or a link is there: a FIFO, a
    // device node (/dev/null) or a directory is never replaced by a file.
    enum class Target { AnyEntry, RegularFileOrLink };

    FileReplacement(const QString &path, mode_t mode, Target target = Target::AnyEntry);
    // A new file not committed is removed.
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // Creates the new file beside the target, with exactly the mode. False with *why set (a few words,
    // without the path) when it cannot.
    bool open(QString *why);
    // The new file's descriptor (open() to commit(), or longer with keepOpen).
    int handle() const { return m_fd; }
    // Appends; false once any write failed, and commit() then fails with that write's reason.
    bool write(const char *data, qsizetype size);
    bool write(const QByteArray &data) { return write(data.constData(), data.size()); }
    // Makes the new file the target: flushed to disk, then renamed over the target's place. The
    // descriptor is closed, unless keepOpen, when the caller takes it over (takeHandle()) and writes
    // on into the file now at the target. False with *why set, the target unchanged, when any step
    // (or an earlier write) failed.
    bool commit(QString *why, bool keepOpen = false);
    // The descriptor, for the caller to close; after commit(…, true).
    int takeHandle();

private:
    bool fail(QString *why, int error);

    QString m_path;
    mode_t m_mode;
    Target m_target;
    QByteArray m_temporary;  // the new file's name while it is not the target
    int m_fd = -1;
    int m_writeError = 0;
};
