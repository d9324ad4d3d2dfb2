/*
 * Converts millisecond time-outs into deadlines for the program's own wait functions, and drains
 * the main thread's event queue through waitUntil.
 */
#include "support/Wait.h"

#include "platform/app/WaitForCondition.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QTimer>

#include <gtest/gtest.h>

bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout)
{
    return waitForCondition(condition, QDeadlineTimer(timeout));
}

bool waitUntilSettled(const std::function<bool()> &condition, std::chrono::milliseconds timeout)
{
    return waitForSettledCondition(condition, QDeadlineTimer(timeout));
}

void drainEvents()
{
    bool done = false;
    QCoreApplication *app = QCoreApplication::instance();
    // The queued call runs after the events already posted, and its zero-time timer runs after the
    // timers those events started. Only then is done set.
    QMetaObject::invokeMethod(
        app, [&] { QTimer::singleShot(0, app, [&] { done = true; }); }, Qt::QueuedConnection);
    ASSERT_TRUE(waitUntil([&] { return done; }));
}
