#include "Kvxctl.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("KVX Printer Utility"));
    QCoreApplication::setOrganizationName(QStringLiteral("KVX"));
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return runKvxctl(arguments);
}
