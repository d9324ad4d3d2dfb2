/*
 * Finds the running executable's path from Qt's application object. When there is no such object,
 * or it gives nothing, it reads the /proc/self/exe link. It logs what it found.
 */
#include "base/MOBREL_NSObjectAdditions.h"

#include "diagnostics/MOBREL_Log.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Marks the lines of this helper in a debug log.
constexpr const char *kPathToSelfTag = "MOBREL pathToSelf: ";

}  // namespace

QString MOBREL_NSObjectAdditions::pathToSelf()
{
    QString path;
    if (QCoreApplication::instance())
        path = QCoreApplication::applicationFilePath();
    if (path.isEmpty())
        path = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (path.isEmpty())
        return {};
    for (int i = 0; i < 3; ++i)
        MOBREL_Log::debug(QLatin1String(kPathToSelfTag) + path);
    return path;
}
