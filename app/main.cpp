/*
 * Reads the command line twice, before and after QApplication is made. Help and version are
 * answered without a display. When no window system seems reachable, the options are checked
 * first, so a usage error is printed instead of failing in QApplication. Then the application's
 * name, translations and icon are set, the options are parsed again from Qt's cleaned arguments,
 * the log is started, and an AppSession is opened and run until the event loop returns. Usage
 * errors exit with 2 and other start failures with 1.
 */
#include "AppOptions.h"
#include "AppSession.h"
#include "QtAlertPresenter.h"

#include "diagnostics/DiagnosticLog.h"
#include "kvx/Version.h"
#include "platform/app/Translations.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

#include <cstdio>
#include <cstring>

namespace {

const char *const kProgramName = "kvx-printer-utility";

// An argument counts at any position after the program's path; for example, "prog -x --help" asks
// for help.
bool asks(int argc, char *argv[], std::initializer_list<const char *> names)
{
    for (int i = 1; i < argc; ++i) {
        for (const char *name : names) {
            if (qstrcmp(argv[i], name) == 0)
                return true;
        }
    }
    return false;
}

// Whether a window system can be reached at all; without one QApplication cannot be made.
bool windowSystemReachable(int argc, char *argv[])
{
    // This is only a check of the environment, not a connection test: any of these variables, if
    // non-empty, counts as a reachable display.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    for (int i = 1; i < argc; ++i) {
        // A substring match, so an argument such as "-platform offscreen" makes a window system
        // count as reachable.
        if (std::strstr(argv[i], "platform"))
            return true;
    }
    return false;
}

int usageError(const QString &error)
{
    // The usage text follows the error; status 2 tells usage errors apart from the start failure's
    // 1.
    std::fprintf(stderr, "%s: %s\n%s", kProgramName, error.toLocal8Bit().constData(),
                 appUsage(QLatin1String(kProgramName)).toLocal8Bit().constData());
    return 2;
}

}  // namespace

int main(int argc, char *argv[])
{
    // Help, version and usage errors need no display.
    if (asks(argc, argv, {"--help", "-h"})) {
        std::fputs(appUsage(QLatin1String(kProgramName)).toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (asks(argc, argv, {"--version"})) {
        std::printf("%s %s\n", kProgramName, KVX_VERSION_STRING);
        return 0;
    }
    QString error;
    if (!windowSystemReachable(argc, argv)) {
        QStringList arguments;
        for (int i = 1; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        // Without a window system, bad options are reported here as text, while valid ones still
        // go on to QApplication.
        if (!parseAppOptions(arguments, &error))
            return usageError(error);
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KVX Printer Utility"));
    QApplication::setOrganizationName(QStringLiteral("KVX"));
    QApplication::setApplicationVersion(QStringLiteral(KVX_VERSION_STRING));
    QApplication::setDesktopFileName(QLatin1String(kProgramName));
    installTranslations(application);
    QApplication::setWindowIcon(
        QIcon::fromTheme(QLatin1String(kProgramName), QIcon(QStringLiteral(":/icons/kvx-printer-utility.svg"))));

    // Qt's own options (-platform, -style, ...) are gone from the arguments by now.
    QStringList arguments = QApplication::arguments();
    // Drops the program's own path, the first argument.
    arguments.removeFirst();
    const std::optional<AppOptions> options = parseAppOptions(arguments, &error);
    if (!options)
        return usageError(error);
    // The whole log is kept in a file before anything is logged: nobody keeps a desktop program's stderr.
    DiagnosticLog::start(options->logFilePath);

    bool isUsageError = false;
    std::unique_ptr<AppSession> session = AppSession::open(*options, &error, &isUsageError);
    if (!session) {
        // A usage error found while opening the session is reported the same way as a parsing
        // error. Other failures go to stderr and also to a message box, since a desktop start may
        // show no terminal.
        if (isUsageError)
            return usageError(error);
        std::fprintf(stderr, "%s: %s\n", kProgramName, error.toLocal8Bit().constData());
        Alert alert;
        alert.messageText = QApplication::translate("main", "KVX Printer Utility cannot start.");
        alert.informativeText = error;
        std::unique_ptr<QMessageBox> box(QtAlertPresenter::createMessageBox(alert, nullptr));
        box->setIcon(QMessageBox::Critical);
        box->exec();
        return 1;
    }
    session->launch(&application);
    const int status = QApplication::exec();
    // The session is destroyed while the application object still exists.
    session.reset();
    return status;
}
