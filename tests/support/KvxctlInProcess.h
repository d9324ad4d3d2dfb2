#pragma once

// Runs kvxctl in this process and collects what it writes. Only for test programs that link the
// command line's library.

#include "Kvxctl.h"

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>

#include <memory>

struct KvxctlRun {
    int exitCode = -1;
    QString out;
    QString err;
};

inline KvxctlRun kvxctl(const QStringList &arguments)
{
    // Written from the threads kvxctl runs its work on, read here once it returned.
    auto out = std::make_shared<QString>();
    auto err = std::make_shared<QString>();
    auto mutex = std::make_shared<QMutex>();
    KvxctlIO io;
    io.out = [out, mutex](const QString &text) { QMutexLocker lock(mutex.get()); *out += text; };
    io.err = [err, mutex](const QString &text) { QMutexLocker lock(mutex.get()); *err += text; };
    KvxctlRun run;
    run.exitCode = runKvxctl(arguments, io);
    QMutexLocker lock(mutex.get());
    run.out = *out;
    run.err = *err;
    return run;
}
