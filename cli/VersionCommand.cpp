/*
 * Prints kvxctl's name and the compiled-in version string on stdout, or rejects any argument with
 * the usage exit status.
 */
#include "KvxctlCommands.h"

#include "kvx/Version.h"

#include <QCoreApplication>

int runVersionCommand(const KvxctlContext &context)
{
    if (!context.options.arguments.isEmpty()) {
        context.error(QCoreApplication::translate("VersionCommand", "version takes no arguments"));
        return KvxctlExitUsage;
    }
    context.out(QStringLiteral("kvxctl ") + QStringLiteral(KVX_VERSION_STRING) + QLatin1Char('\n'));
    return KvxctlExitOk;
}
