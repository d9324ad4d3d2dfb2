#include "printers/package/PackageFileStore.h"

#include <QHash>
#include <QSet>

#include <condition_variable>
#include <mutex>

namespace PackageFileStore {

namespace {

struct Held {
    PackageFileIdentity identity;
    QByteArray bytes;
};

// std::mutex and std::condition_variable rather than Qt's: ThreadSanitizer follows the wait's
// unlock and relock only through them.
struct Store {
    std::mutex mutex;
    std::condition_variable readDone;
    QHash<QString, Held> files;  // by path
    QSet<QString> reading;       // paths one reader is reading now
};

Store &store()
{
    static Store instance;
    return instance;
}

// With the lock held. A copy that only the store holds has no other user.
void releaseUnusedLocked(Store &s)
{
    for (auto it = s.files.begin(); it != s.files.end();) {
        if (it->bytes.isDetached())
            it = s.files.erase(it);
        else
            ++it;
    }
}

}  // namespace

File read(const QString &path, qint64 limit)
{
    Store &s = store();
    {
        // Printers that arrive together probe together: one of them reads a file, the others wait
        // for its copy rather than each taking one of their own for a while.
        std::unique_lock lock(s.mutex);
        s.readDone.wait(lock, [&] { return !s.reading.contains(path); });
        const PackageFileIdentity now = PackageFileContent::identityOf(path);
        const auto found = s.files.constFind(path);
        if (now.size >= 0 && (limit < 0 || now.size <= limit) && found != s.files.constEnd() && found->identity == now)
            return File{found->bytes, true, false, false};
        s.reading.insert(path);
    }

    const PackageFileContent content(path, limit);
    File file{content.bytes(), content.opened(), content.tooLarge(), content.changedWhileRead()};
    std::lock_guard lock(s.mutex);
    s.reading.remove(path);
    s.readDone.notify_all();
    // Only a settled file is kept for others: an unsettled one could change unnoticed.
    if (!file.bytes.isEmpty() && content.settled()) {
        // Another reader may have read the same version meanwhile: one copy stays.
        const auto found = s.files.constFind(path);
        if (found != s.files.constEnd() && found->identity == content.identity())
            file.bytes = found->bytes;
        else
            s.files.insert(path, Held{content.identity(), file.bytes});
    }
    releaseUnusedLocked(s);
    return file;
}

void releaseUnused()
{
    Store &s = store();
    std::lock_guard lock(s.mutex);
    releaseUnusedLocked(s);
}

int heldFileCount()
{
    Store &s = store();
    std::lock_guard lock(s.mutex);
    return int(s.files.size());
}

}  // namespace PackageFileStore
