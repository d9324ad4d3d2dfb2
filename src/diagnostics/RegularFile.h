#pragma once

// Opening a file without a call that can block and taking only a regular file: how the program opens
// the files it keeps (the diagnostic log and its older part, the last-capture note) and the captures
// it is given to read. An ordinary open of a FIFO waits for the other end without end, and kvxctl
// holds SIGINT and SIGTERM blocked until its event loop runs, so nothing could end that wait; a device
// node or a directory is not a file to keep lines in or to read a capture from. Nothing that is not a
// regular file is opened at all (its kind is looked at first, and again on the descriptor).
//
// Here, below the log, so that the log opens its files the same way as everything above it.

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

// Whether a symbolic link at the file's place is followed (a file the user names on the command
// line) or refused (a file the program keeps at its own place, which a link would redirect).
enum class LinkAtPlace { Follow, Refuse };

class RegularFile {
public:
    enum class Problem { None, Missing, Link, NotRegular, Other };

    // Opens path with the access flags (O_RDONLY, O_WRONLY or O_RDWR, and O_APPEND). With createMode,
    // a file that does not exist is created with exactly that mode (the umask is not applied: it is
    // process-wide, and reading it means changing it under the other threads); an existing file keeps
    // its mode. The descriptor is in blocking mode again once opened, and closed with the object.
    static RegularFile open(const QString &path, int accessFlags, LinkAtPlace links,
                            std::optional<mode_t> createMode = std::nullopt);

    RegularFile() = default;
    RegularFile(RegularFile &&other) noexcept;
    RegularFile &operator=(RegularFile &&other) noexcept;
    RegularFile(const RegularFile &) = delete;
    RegularFile &operator=(const RegularFile &) = delete;
    ~RegularFile();

    bool isOpen() const { return m_fd >= 0; }
    int handle() const { return m_fd; }
    // Hands the descriptor over: the object no longer closes it.
    int release();

    // Reads from the current position until the end of the file or limit bytes, whichever comes
    // first, into *bytes (what was read also when a read fails); false with *error (errno) set when a
    // read failed. The buffer grows with what comes, from the file's size when it was opened.
    bool readUpTo(qsizetype limit, QByteArray *bytes, int *error = nullptr) const;

    bool created() const { return m_created; }
    // The file as it was when it was opened.
    const struct stat &status() const { return m_status; }

    Problem problem() const { return m_problem; }
    int systemError() const { return m_error; }
    // Why it was not opened, as one English phrase for the log and the program's own messages:
    // "no such file", "it is a symbolic link, which is not followed", "it is not a regular file", or
    // the system's words.
    QString problemText() const;

private:
    int m_fd = -1;
    bool m_created = false;
    struct stat m_status {};
    Problem m_problem = Problem::None;
    int m_error = 0;
};

// Whether both paths name one existing file (the same inode on the same device), through links too.
bool isSameFile(const QString &first, const QString &second);
