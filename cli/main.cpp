#include "Kvxctl.h"
#include "TerminationSignals.h"

#include "platform/app/Translations.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    // Before any thread starts, so that every thread inherits the block and only the main thread
    // ever takes SIGINT and SIGTERM.
    TerminationSignals::blockInEveryThread();
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("KVX Printer Utility"));
    QCoreApplication::setOrganizationName(QStringLiteral("KVX"));
    installTranslations(application);
    // A signal that no command takes ends the program, as it would have without the block.
    const TerminationSignals endTheProgram(&TerminationSignals::endByDefaultAction);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return runKvxctl(arguments);
}
