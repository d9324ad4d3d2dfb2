/*
 * Posts desktop notices to the session bus's notification server without ever waiting on it.
 * post() reaches the bus once, asks the server's capabilities before the first notice and queues
 * notices until that answer comes; send() then builds each Notify call from the notice and those
 * capabilities. Each reply arrives in a QDBusPendingCallWatcher lambda that keeps m_pendingCalls
 * and m_delivered and records the id the server gave a printer's notice in m_idBySubject, so the
 * next notice for that printer replaces it. The server's ActionInvoked and NotificationClosed
 * signals, connected in reachBus(), turn a click on a recorded notice into activated() and forget
 * the ids of closed notices.
 */
#include "DesktopNotifier.h"

#include "diagnostics/LogLine.h"
#include "diagnostics/VisibleText.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QVariantMap>

#include <algorithm>
#include <utility>

namespace {

// The action the server runs when the notice itself is clicked.
const QString kDefaultAction = QStringLiteral("default");
// Notices kept while the server's capabilities are asked; a server that takes that long is unlikely to
// take more, and the newest ones are the ones that matter.
constexpr qsizetype kMaximumWaiting = 16;

}  // namespace

DesktopNotifier::DesktopNotifier(QObject *parent) : QObject(parent) {}

DesktopNotifier::~DesktopNotifier()
{
    // Only a connection that reachBus() made has signal connections to undo; otherwise m_bus is
    // still the unconnected default.
    if (m_busReached) {
        m_bus.disconnect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                         SLOT(onActionInvoked(uint, QString)));
        m_bus.disconnect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                         SLOT(onNotificationClosed(uint, uint)));
    }
}

void DesktopNotifier::post(const DesktopNotice &notice)
{
    if (!reachBus())
        return;
    // The first notice starts the capabilities call, notices posted during that call wait in
    // m_waiting, and once the capabilities are known each notice goes straight out.
    switch (m_capabilities) {
    case Capabilities::NotAsked:
        m_waiting.append(notice);
        askCapabilities();
        return;
    case Capabilities::Asking:
        // The oldest notice goes first: with 16 already waiting, a 17th removes the head before it
        // is appended, so the queue stays at kMaximumWaiting.
        if (m_waiting.size() >= kMaximumWaiting)
            m_waiting.removeFirst();
        m_waiting.append(notice);
        return;
    case Capabilities::Known:
        send(notice);
        return;
    }
}

bool DesktopNotifier::reachBus()
{
    // The bus is tried once per notifier. If there was no session bus at the first notice, later
    // posts only reach reportUnavailable(), which logs once.
    if (!m_busTried) {
        m_busTried = true;
        m_bus = QDBusConnection::sessionBus();
        m_busReached = m_bus.isConnected();
        if (m_busReached) {
            // The server's signals go to every client; the ids tell ours apart.
            m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                          SLOT(onActionInvoked(uint, QString)));
            m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                          SLOT(onNotificationClosed(uint, uint)));
        }
    }
    if (!m_busReached) {
        const QString error = m_bus.lastError().message();
        // The unconnected default connection may carry no error text, hence the fallback reason.
        reportUnavailable(error.isEmpty() ? QStringLiteral("no session bus") : error);
    }
    return m_busReached;
}

void DesktopNotifier::askCapabilities()
{
    m_capabilities = Capabilities::Asking;
    const QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
    // The watcher is parented to the notifier, so an unanswered call's watcher goes with it.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    ++m_pendingCalls;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        --m_pendingCalls;
        const QDBusPendingReply<QStringList> reply = *finished;
        m_capabilities = Capabilities::Known;
        // The queue is taken before the error check, so on a failed answer the waiting notices are
        // dropped rather than sent later.
        const QList<DesktopNotice> waiting = std::exchange(m_waiting, {});
        if (reply.isError()) {
            // Without a server nothing can be shown; the next notice asks again, since a server may
            // start later in the session.
            m_capabilities = Capabilities::NotAsked;
            reportUnavailable(reply.error().message());
            return;
        }
        const QStringList capabilities = reply.value();
        // The default m_bodyMarkup of true lasts only until this answer. A server that does not
        // list "body-markup" gets plain bodies from here on.
        m_bodyMarkup = capabilities.contains(QStringLiteral("body-markup"));
        m_actions = capabilities.contains(QStringLiteral("actions"));
        for (const DesktopNotice &notice : waiting)
            send(notice);
    });
}

void DesktopNotifier::send(const DesktopNotice &notice)
{
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(notice.urgency)));
    if (!notice.category.isEmpty())
        hints.insert(QStringLiteral("category"), notice.category);
    if (!QGuiApplication::desktopFileName().isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), QGuiApplication::desktopFileName());
    QStringList actions;
    if (m_actions)
        actions << kDefaultAction << tr("Show Window");
    // 0 asks the server for a new notice; an id recorded for the same subject makes this one
    // replace it.
    const uint replaces = notice.subjectKey.isEmpty() ? 0 : m_idBySubject.value(notice.subjectKey);

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    call << QStringLiteral("KVX Printer Utility") << replaces << notice.iconName << notice.summary
         << (m_bodyMarkup ? notice.body.toHtmlEscaped() : notice.body) << actions << hints << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    ++m_pendingCalls;
    const QString subject = notice.subjectKey;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, subject](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        --m_pendingCalls;
        const QDBusPendingReply<uint> reply = *finished;
        if (reply.isError()) {
            reportUnavailable(reply.error().message());
            return;
        }
        // A success rearms the log line, so the next failure is reported again.
        m_unavailableLogged = false;
        ++m_delivered;
        if (!subject.isEmpty())
            m_idBySubject.insert(subject, reply.value());
    });
}

void DesktopNotifier::reportUnavailable(const QString &reason)
{
    if (m_unavailableLogged)
        return;
    m_unavailableLogged = true;
    logLine(LogLevel::Warn, QStringLiteral("Desktop notifications are not available: ") + visibleText(reason).left(300));
}

void DesktopNotifier::onActionInvoked(uint id, const QString &actionKey)
{
    // Only ids recorded in m_idBySubject count, so clicks on notices of other clients on the same
    // bus emit nothing.
    if (actionKey == kDefaultAction && std::find(m_idBySubject.cbegin(), m_idBySubject.cend(), id) != m_idBySubject.cend())
        emit activated();
}

void DesktopNotifier::onNotificationClosed(uint id, uint /*reason*/)
{
    // The closed notice is forgotten, so the printer's next notice opens a new one instead of
    // naming an id the server no longer shows.
    for (auto it = m_idBySubject.begin(); it != m_idBySubject.end(); ++it) {
        if (it.value() == id) {
            m_idBySubject.erase(it);
            return;
        }
    }
}
