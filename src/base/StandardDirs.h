#pragma once

// The root of the base library: host information for the start-up banner, unique temporary files and
// the standard directories. All class operations; there are no instances.

#include "diagnostics/HostInfo.h"

#include <QStandardPaths>
#include <QString>

// Which directories a lookup may return; 0 means all of them.
enum SearchPathDomain : unsigned {
    AllDomainsMask = 0,
    UserDomainMask = 1,     // the user's own (writable) directory
    LocalDomainMask = 2,    // shared by the users of this machine
    NetworkDomainMask = 4,  // never reported on Linux
    SystemDomainMask = 8,   // shared by the users of this machine (same directories as local)
};

class StandardDirs : public HostInfo {
public:
    StandardDirs() = delete;

    // The first directory of the type in the given domains, as QStandardPaths lists them (user
    // directory first), or a null QString when there is none.
    static QString firstFoundDirectory(QStandardPaths::StandardLocation type, unsigned domainMask);
};
