#include "base/MOBREL_Base.h"

#include <QDir>

QString MOBREL_Base::firstFoundDirectoryType(QStandardPaths::StandardLocation type, unsigned domainMask)
{
    const unsigned wanted = domainMask == MOBREL_AllDomainsMask ? ~0u : domainMask;
    // The user's own directory is the writable one; the others are shared by the machine's users.
    const QString userDirectory = QDir::cleanPath(QStandardPaths::writableLocation(type));
    for (const QString &path : QStandardPaths::standardLocations(type)) {
        const unsigned domain = QDir::cleanPath(path) == userDirectory ? MOBREL_UserDomainMask
                                                  : unsigned(MOBREL_LocalDomainMask | MOBREL_SystemDomainMask);
        if (domain & wanted)
            return path;
    }
    return {};
}
