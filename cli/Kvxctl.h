#pragma once

#include "KvxctlContext.h"

#include <QStringList>

// Runs kvxctl with its arguments (without the program name); returns the exit code:
// 0 ok, 1 operation failed, 2 usage error, 3 no such printer.
int runKvxctl(const QStringList &arguments);
// The same with the output going where the caller says (tests).
int runKvxctl(const QStringList &arguments, const KvxctlIO &io);
