/*
 * Wires up desktop notices. PrinterAttentionWatch watches the registry and posts notices through
 * DesktopNotifier, and activating a notice brings the window forward. A checkable action stores
 * the show-notifications preference, and a tray icon is added where the platform offers one. An
 * event filter on the window ends the watch's start phase when the window is activated.
 */
#include "DesktopNotifications.h"

#include "DesktopNotifier.h"
#include "MainWindow.h"
#include "PrinterAttentionWatch.h"
#include "TrayIcon.h"

#include "platform/app/Preferences.h"

#include <QAction>
#include <QEvent>

DesktopNotifications::DesktopNotifications(PrinterRegistry &registry, MainWindow &window, QObject *parent)
    : QObject(parent)
{
    m_notifier = new DesktopNotifier(this);
    m_watch = new PrinterAttentionWatch(
        registry, [notifier = m_notifier](const DesktopNotice &notice) { notifier->post(notice); }, this);
    // The window is captured by reference, so it must outlive this object and its notifier.
    connect(m_notifier, &DesktopNotifier::activated, this, [&window] { TrayIcon::showWindow(window); });
    // The start's notices are left to the window once it comes to the front.
    window.installEventFilter(this);
    m_window = &window;

    m_showNotifications = new QAction(tr("Show Desktop Notifications"), this);
    m_showNotifications->setObjectName(QStringLiteral("showDesktopNotifications"));
    m_showNotifications->setCheckable(true);
    m_showNotifications->setChecked(Preferences::desktopNotificationsShown());
    m_showNotifications->setToolTip(tr("Tell through the desktop when a printer needs attention or an update ends "
                                       "while this window is not in front."));
    connect(m_showNotifications, &QAction::toggled, this, [](bool shown) { Preferences::setDesktopNotificationsShown(shown); });

    m_trayIcon = TrayIcon::createIfAvailable(registry, window, this);
}

DesktopNotifications::~DesktopNotifications()
{
    // The filter is removed so the window does not call a destroyed filter.
    if (m_window)
        m_window->removeEventFilter(this);
}

bool DesktopNotifications::eventFilter(QObject *watched, QEvent *event)
{
    // Every WindowActivate reaches endStart, not only the first. The event is always passed on,
    // never consumed.
    if (watched == m_window && event->type() == QEvent::WindowActivate)
        m_watch->endStart();
    return QObject::eventFilter(watched, event);
}
