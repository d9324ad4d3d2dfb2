#include "base/StandardDirs.h"

#include <QDir>

QString StandardDirs::firstFoundDirectory(QStandardPaths::StandardLocation type, unsigned domainMask)
{
    const unsigned wanted = domainMask == AllDomainsMask ? ~0u : domainMask;
    // The user's own directory is the writable one; the others are shared by the machine's users.
    const QString userDirectory = QDir::cleanPath(QStandardPaths::writableLocation(type));
    for (const QString &path : QStandardPaths::standardLocations(type)) {
        const unsigned domain = QDir::cleanPath(path) == userDirectory ? UserDomainMask
                                                  : unsigned(LocalDomainMask | SystemDomainMask);
        if (domain & wanted)
            return path;
    }
    return {};
}
