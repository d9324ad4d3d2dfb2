#pragma once

// What tells a person away from the window about the printers: the desktop notifications (a watch of
// the printers that decides, a notifier that posts), the preference that turns them off (the File
// menu's "Show Desktop Notifications", stored with the other preferences, on by default) and the tray
// icon where the desktop has a tray. Clicking a notification or the tray icon shows the window.
//
// Main thread only. The registry and the window must outlive it.

#include <QObject>
#include <QPointer>

class DesktopNotifier;
class MainWindow;
class PrinterAttentionWatch;
class PrinterRegistry;
class QAction;
class TrayIcon;

class DesktopNotifications : public QObject {
    Q_OBJECT

public:
    DesktopNotifications(PrinterRegistry &registry, MainWindow &window, QObject *parent = nullptr);
    ~DesktopNotifications() override;

    DesktopNotifier &notifier() const { return *m_notifier; }
    PrinterAttentionWatch &watch() const { return *m_watch; }
    // The checkable preference: checked while notifications are shown.
    QAction *showNotificationsAction() const { return m_showNotifications; }
    // Null where the desktop has no system tray.
    TrayIcon *trayIcon() const { return m_trayIcon; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DesktopNotifier *m_notifier = nullptr;
    PrinterAttentionWatch *m_watch = nullptr;
    QPointer<MainWindow> m_window;
    QAction *m_showNotifications = nullptr;
    TrayIcon *m_trayIcon = nullptr;
};
