#include "diagnostics/DiagnosticLog.h"

#include "diagnostics/LogLine.h"
#include "diagnostics/Log.h"

#include <QDir>

namespace DiagnosticLog {

QString defaultPath()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative value is to be ignored, as for every XDG base directory.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/kvx-printer-utility/kvx-printer-utility.log");
}

bool start(const QString &path)
{
    Log::setApplicationName(QLatin1String(kApplicationName));
    Log::setLogsApplicationName(true);
    const QString file = path.isEmpty() ? defaultPath() : path;
    QString problem;
    if (Log::setLogFile(file, &problem))
        return true;
    // One line, and the run goes on: a log that cannot be kept is no reason to stop a command.
    logLine(LogLevel::Warn, QStringLiteral("cannot keep the diagnostic log in ") + file
                                + (problem.isEmpty() ? QString() : QStringLiteral(" (") + problem + QLatin1Char(')'))
                                + QStringLiteral("; it is not kept in a file in this run"));
    return false;
}

void stop()
{
    Log::closeLogFile();
}

}  // namespace DiagnosticLog
