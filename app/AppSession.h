#pragma once

// What the desktop application runs on, put together in the right order and torn down in the
// reverse one: the USB backend the options choose (real USB or emulated printers), the printer
// registry on it, the application's delegate, the main window bound to the registry, the alert
// presenter whose sheets belong to that window, and the desktop notifications and tray icon.
//
// The backend and the registry are the PrinterSession kvxctl runs on too. Teardown: the registry is
// emptied, the window goes, then the registry, then the backend once every printer object is gone
// (printers hold user-clients of the bus).
//
// Main thread only.

#include "AppOptions.h"

#include "session/PrinterSession.h"

#include <QString>

#include <memory>

class AppDelegate;
class DesktopNotifications;
class MainWindow;
class QApplication;
class QtAlertPresenter;
class ResumeUpdateSheet;
class StatusPollMenu;
class StatusWatch;
class SupportActions;
class UpdateQuitGuard;

class AppSession {
public:
    // Null with *error set when the options cannot be followed: an unknown model or a bad printer setup
    // (*usageError true: the command line is at fault), or no USB backend (*usageError false).
    static std::unique_ptr<AppSession> open(const AppOptions &options, QString *error, bool *usageError = nullptr);
    ~AppSession();

    AppSession(const AppSession &) = delete;
    AppSession &operator=(const AppSession &) = delete;

    // Lets the delegate answer the application, shows the window and finishes the launch.
    void launch(QApplication *application);

    MainWindow &window() const { return *m_window; }
    AppDelegate &delegate() const { return *m_delegate; }
    PrinterRegistry &registry() const { return m_printers->registry(); }
    UsbBackend &backend() const { return m_printers->backend(); }
    QtAlertPresenter &alertPresenter() const { return *m_alertPresenter; }
    UpdateQuitGuard &quitGuard() const { return *m_quitGuard; }
    ResumeUpdateSheet &resumeSheet() const { return *m_resumeSheet; }
    SupportActions &supportActions() const { return *m_supportActions; }
    DesktopNotifications &notifications() const { return *m_notifications; }
    StatusWatch &statusWatch() const { return m_printers->statusWatch(); }
    StatusPollMenu &statusPollMenu() const { return *m_statusPollMenu; }

private:
    AppSession() = default;

    std::unique_ptr<PrinterSession> m_printers;
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<MainWindow> m_window;
    std::shared_ptr<QtAlertPresenter> m_alertPresenter;
    std::unique_ptr<UpdateQuitGuard> m_quitGuard;
    std::unique_ptr<ResumeUpdateSheet> m_resumeSheet;
    SupportActions *m_supportActions = nullptr;  // owned by the window
    std::unique_ptr<DesktopNotifications> m_notifications;
    std::unique_ptr<StatusPollMenu> m_statusPollMenu;
};
