/*
 * Creates config, data, state and tmp under a fresh temporary directory and exports the XDG
 * variables and TMPDIR pointing at them. The directory lasts as long as the object.
 */
#include "support/TestEnvironment.h"

#include <QDir>

IsolatedTestEnvironment::IsolatedTestEnvironment() : m_dir(QDir::tempPath() + QStringLiteral("/kvx-test-XXXXXX"))
{
    const QString root = m_dir.path();
    for (const char *name : {"config", "data", "state", "tmp"})
        QDir(root).mkpath(QLatin1String(name));
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_STATE_HOME", (root + QStringLiteral("/state")).toLocal8Bit());
    qputenv("TMPDIR", (root + QStringLiteral("/tmp")).toLocal8Bit());
}
