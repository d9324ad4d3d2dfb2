/*
 * Prepares a process once for fuzzing. It creates a private temporary directory and points every
 * XDG configuration and data variable into it. It also turns logging to standard error off. A
 * static holds the directory, and an exit handler removes it again.
 */
#include "support/FuzzEnvironment.h"

#include "diagnostics/LogLine.h"
#include "diagnostics/Log.h"

#include <QDir>

#include <cstdlib>
#include <unistd.h>

namespace {

QString privateDirectory;

void removePrivateDirectory()
{
    if (!privateDirectory.isEmpty())
        QDir(privateDirectory).removeRecursively();
}

}  // namespace

QString setUpFuzzEnvironment()
{
    // Repeat calls return the first directory instead of making a new one.
    if (!privateDirectory.isEmpty())
        return privateDirectory;
    // Files written on every run go to memory where the system offers it.
    const char *base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    // mkdtemp replaces the trailing XXXXXX in place, so pattern holds the real path afterwards.
    QByteArray pattern = QByteArray(base) + "/kvx-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        // Without a private directory the run would read the user's real files, so it stops
        // instead.
        std::abort();
    }
    privateDirectory = QString::fromLocal8Bit(pattern);
    std::atexit(removePrivateDirectory);

    // Both the home and the search-path variables point here, so system-wide configuration and
    // data directories are not consulted either.
    for (const char *sub : {"config", "data"})
        QDir(privateDirectory).mkpath(QString::fromLatin1(sub));
    const QByteArray config = pattern + "/config";
    const QByteArray data = pattern + "/data";
    ::setenv("XDG_CONFIG_HOME", config.constData(), 1);
    ::setenv("XDG_CONFIG_DIRS", config.constData(), 1);
    ::setenv("XDG_DATA_HOME", data.constData(), 1);
    ::setenv("XDG_DATA_DIRS", data.constData(), 1);

    setLogLinesToStderr(false);
    Log::setLogsToStderr(false);
    return privateDirectory;
}

QString fuzzDirectory()
{
    return privateDirectory;
}
