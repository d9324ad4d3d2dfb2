#include "printers/PackageFileStore.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace PackageFileStore {

namespace {

struct Held {
    PackageFileIdentity identity;
    QByteArray bytes;
};

struct Store {
    QMutex mutex;
    QHash<QString, Held> files;  // by path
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
    const PackageFileIdentity now = PackageFileContent::identityOf(path);
    if (now.size >= 0 && (limit < 0 || now.size <= limit)) {
        QMutexLocker lock(&s.mutex);
        const auto found = s.files.constFind(path);
        if (found != s.files.constEnd() && found->identity == now)
            return File{found->bytes, true, false, false};
    }

    const PackageFileContent content(path, limit);
    File file{content.bytes(), content.opened(), content.tooLarge(), content.changedWhileRead()};
    QMutexLocker lock(&s.mutex);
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
    QMutexLocker lock(&s.mutex);
    releaseUnusedLocked(s);
}

int heldFileCount()
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    return int(s.files.size());
}

}  // namespace PackageFileStore
