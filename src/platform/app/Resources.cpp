#include "platform/app/Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {

const QString kFirmwareSubdirectory = QStringLiteral("/kvx-printer-utility/firmware");

QMutex directoriesMutex;
QString firmwareDirectory;      // --firmware-dir
QString demoFirmwareDirectory;  // only with the simulated bus

QString lockedCopy(const QString &value)
{
    QMutexLocker lock(&directoriesMutex);
    return value;
}

void lockedStore(QString &target, const QString &value)
{
    QMutexLocker lock(&directoriesMutex);
    target = value;
}

// Base directories of the user's data and of the system's, as the XDG base directory rules give
// them: relative entries are ignored, so the search never depends on the working directory.
QStringList dataDirectories()
{
    QStringList directories;
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty() || QDir::isRelativePath(home))
        home = QDir::homePath() + QStringLiteral("/.local/share");
    directories << home;

    QString systemDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (systemDirs.isEmpty())
        systemDirs = QStringLiteral("/usr/local/share:/usr/share");
    const QStringList entries = systemDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &entry : entries) {
        if (!QDir::isRelativePath(entry))
            directories << entry;
    }
    return directories;
}

// A name or type that could leave the directory it is looked up in.
bool isPlainFileNamePart(const QString &part)
{
    return !part.contains(QLatin1Char('/')) && !part.contains(QStringLiteral("..")) && !part.contains(QChar(0));
}

}  // namespace

namespace Resources {

QString imagePath(const QString &name)
{
    if (name.isEmpty())
        return QString();
    const QString path = QStringLiteral(":/images/") + name + QStringLiteral(".svg");
    return QFile::exists(path) ? path : QString();
}

void setFirmwareDirectory(const QString &dir)
{
    lockedStore(firmwareDirectory, dir);
}

void setDemoFirmwareDirectory(const QString &dir)
{
    lockedStore(demoFirmwareDirectory, dir);
}

QStringList firmwareSearchPath()
{
    QStringList path;
    const QString first = lockedCopy(firmwareDirectory);
    if (!first.isEmpty())
        path << QDir::cleanPath(first);
    const QStringList bases = dataDirectories();
    for (const QString &base : bases)
        path << QDir::cleanPath(base + kFirmwareSubdirectory);
    const QString demo = lockedCopy(demoFirmwareDirectory);
    if (!demo.isEmpty())
        path << QDir::cleanPath(demo);
    return path;
}

QString pathForResource(const QString &name, const QString &type)
{
    if (name.isEmpty() || !isPlainFileNamePart(name) || !isPlainFileNamePart(type))
        return QString();
    // No type means the name is the whole file name.
    const QString fileName = type.isEmpty() ? name : name + QLatin1Char('.') + type;
    const QStringList path = firmwareSearchPath();
    for (const QString &directory : path) {
        const QFileInfo candidate(QDir(directory), fileName);
        if (candidate.isFile())
            return candidate.absoluteFilePath();
    }
    return QString();
}

QString localizedString(const QString &key)
{
    if (key.isEmpty())
        return key;
    const QByteArray source = key.toUtf8();
    return QCoreApplication::translate("KVX", source.constData());
}

}  // namespace Resources
