#include "support/Wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QTimer>
#include <QThread>

#include <gtest/gtest.h>

bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout)
{
    QDeadlineTimer deadline(timeout);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::yieldCurrentThread();
    }
    return true;
}

void drainEvents()
{
    bool done = false;
    QCoreApplication *app = QCoreApplication::instance();
    QMetaObject::invokeMethod(
        app, [&] { QTimer::singleShot(0, app, [&] { done = true; }); }, Qt::QueuedConnection);
    ASSERT_TRUE(waitUntil([&] { return done; }));
}
