// The main() of every test program: a Qt application on the main thread (so the main queue and the
// USB notifications have an event loop), and preferences and data dirs of the test's own.
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#ifdef KVX_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The tests compare the English source texts, also of the programs they start.
    qputenv("LC_ALL", "C.UTF-8");
    qunsetenv("LANGUAGE");
    testing::InitGoogleTest(&argc, argv);
    IsolatedTestEnvironment environment;
    TestApplication application(argc, argv);
    TestApplication::setApplicationName(QStringLiteral("KVX Printer Utility"));
    TestApplication::setOrganizationName(QStringLiteral("KVX"));
    return RUN_ALL_TESTS();
}
