#pragma once

// What every kvxctl command gets: the parsed options and where its output goes (stdout for results,
// stderr for warnings and errors to the person; the diagnostic log has its own writer, which shows
// its warnings and errors on stderr and keeps the whole log in the log file).

#include "KvxctlOptions.h"

#include "diagnostics/VisibleText.h"

#include <QString>

#include <functional>

enum KvxctlExit : int {
    KvxctlExitOk = 0,
    KvxctlExitFailed = 1,
    KvxctlExitUsage = 2,
    KvxctlExitNoSuchPrinter = 3,
};

struct KvxctlIO {
    std::function<void(const QString &text)> out;  // results
    std::function<void(const QString &text)> err;  // messages

    // stdout and stderr of the process, written as UTF-8 and flushed at once.
    static KvxctlIO standard();
};

struct KvxctlContext {
    const KvxctlOptions &options;
    KvxctlIO io;

    void out(const QString &text) const { io.out(text); }
    // "kvxctl: message" and a line end on stderr: one line, whatever outside text (a printer's name,
    // a path) the message holds, its control characters shown as "\xHH".
    void error(const QString &message) const
    {
        io.err(QStringLiteral("kvxctl: ") + visibleText(message) + QLatin1Char('\n'));
    }
};
