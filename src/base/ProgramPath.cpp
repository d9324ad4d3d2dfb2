/*
 * Gets the executable's path from QCoreApplication when an instance exists, falls back to the
 * /proc/self/exe link target, and logs the result.
 */
#include "base/ProgramPath.h"

#include "diagnostics/Log.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Marks the lines of this helper in a debug log.
constexpr const char *kPathToSelfTag = "MOBREL pathToSelf: ";

}  // namespace

QString ProgramPath::pathToSelf()
{
    QString path;
    if (QCoreApplication::instance())
        path = QCoreApplication::applicationFilePath();
    if (path.isEmpty())
        path = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (path.isEmpty())
        return {};
    for (int i = 0; i < 3; ++i)
        Log::debug(QLatin1String(kPathToSelfTag) + path);
    return path;
}
