#pragma once

// The content of a package file for one look at it: mapped read-only, so that an image of tens of
// megabytes is neither copied nor given memory of its own while it is checked and digested; or read
// whole into memory when the bytes are to be kept (the printer's device information holds them), or
// when the file cannot be mapped (a pipe, a file that reports no size).
//
// The size is checked before anything is mapped or read: a file above the limit is neither, and a
// file read piecewise stops one byte behind the limit, for a file that grows meanwhile.
//
// A mapped view is valid for the life of this object. A file truncated in place while it is mapped
// would fault on its missing pages; package files are installed, not rewritten in place (a package
// manager replaces a file by renaming a new one over it, which leaves the mapped one intact).

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>

#include <limits>

#if defined(Q_OS_UNIX)
#include <sys/mman.h>
#endif

class PackageFileContent {
public:
    enum class Use {
        LookInPlace,  // map when possible: the bytes are only looked at
        Keep,         // read into memory: the caller keeps bytes()'s QByteArray
    };

    // limit < 0: no limit.
    PackageFileContent(const QString &path, qint64 limit, Use use)
        : m_file(path)
    {
        if (!m_file.open(QIODevice::ReadOnly))
            return;
        m_opened = true;
        const qint64 size = m_file.size();
        if (limit >= 0 && size > limit) {
            m_tooLarge = true;
            return;
        }
        if (use == Use::LookInPlace && size > 0 && !m_file.isSequential()) {
            if (uchar *mapped = m_file.map(0, size)) {
                adviseSequentialRead(mapped, size);
                m_view = QByteArrayView(reinterpret_cast<const char *>(mapped), size);
                return;
            }
        }
        readWhole(size, limit);
    }

    PackageFileContent(const PackageFileContent &) = delete;
    PackageFileContent &operator=(const PackageFileContent &) = delete;

    // The file could be opened.
    bool opened() const { return m_opened; }
    // The file is larger than the limit: nothing was mapped or read.
    bool tooLarge() const { return m_tooLarge; }
    // The content; empty when the file is missing, unreadable, empty or too large.
    QByteArrayView bytes() const { return m_view; }
    // The content as bytes of its own (a copy when it was mapped).
    QByteArray keptBytes() const { return m_read.isNull() ? m_view.toByteArray() : m_read; }

private:
    void readWhole(qint64 size, qint64 limit)
    {
        const qint64 cap = limit >= 0 ? limit + 1 : std::numeric_limits<qsizetype>::max();
        // The first read asks only for what the file says it holds, so a small file never costs a
        // buffer of the limit's size.
        m_read = m_file.read(qMin(size + 1, cap));
        while (!m_file.atEnd() && m_read.size() < cap) {
            const QByteArray more = m_file.read(qMin<qint64>(1 << 20, cap - m_read.size()));
            if (more.isEmpty())
                break;
            m_read += more;
        }
        if (limit >= 0 && m_read.size() > limit) {
            m_tooLarge = true;
            m_read.clear();
        }
        m_view = m_read;
    }

    static void adviseSequentialRead(uchar *mapped, qint64 size)
    {
#if defined(Q_OS_UNIX) && defined(MADV_SEQUENTIAL)
        // One pass from the start to the end: read ahead, and set the page tables up in one go rather
        // than one fault at a time where the kernel can.
        madvise(mapped, static_cast<size_t>(size), MADV_SEQUENTIAL);
#if defined(MADV_POPULATE_READ)
        madvise(mapped, static_cast<size_t>(size), MADV_POPULATE_READ);
#endif
#else
        Q_UNUSED(mapped);
        Q_UNUSED(size);
#endif
    }

    QFile m_file;
    bool m_opened = false;
    bool m_tooLarge = false;
    QByteArray m_read;
    QByteArrayView m_view;
};
