#pragma once

#include <QStringList>

// Runs kvxctl with its arguments (without the program name); returns the exit code:
// 0 ok, 1 operation failed, 2 usage error, 3 no such printer.
int runKvxctl(const QStringList &arguments);
