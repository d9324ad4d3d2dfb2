#include "Kvxctl.h"

#include "kvx/Version.h"

#include <cstdio>

int runKvxctl(const QStringList &arguments)
{
    if (arguments.size() == 1 && arguments.first() == QLatin1String("version")) {
        std::printf("kvxctl %s\n", KVX_VERSION_STRING);
        return 0;
    }
    std::fprintf(stderr, "usage: kvxctl [options] COMMAND [args]   (kvxctl version)\n");
    return 2;
}
