#include "MainWindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KVX Printer Utility"));
    QApplication::setOrganizationName(QStringLiteral("KVX"));
    MainWindow window;
    window.show();
    return QApplication::exec();
}
