/*
 * drainEvents queues a call that schedules a zero-delay timer and waits until it fires, so events
 * already queued have been handled.
 */
#include "BusFixture.h"

#include "support/Wait.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

void drainEvents()
{
    bool done = false;
    QCoreApplication *app = QCoreApplication::instance();
    QMetaObject::invokeMethod(
        app, [&] { QTimer::singleShot(0, app, [&] { done = true; }); }, Qt::QueuedConnection);
    ASSERT_TRUE(waitUntil([&] { return done; }));
}
