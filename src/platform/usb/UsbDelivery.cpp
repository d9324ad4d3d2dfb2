#include "platform/usb/UsbDelivery.h"

#include <QMetaObject>
#include <QTimer>

#include <utility>

UsbDelivery::UsbDelivery()
    : m_context(std::make_unique<QObject>())
{
}

UsbDelivery::~UsbDelivery()
{
    stop();
}

void UsbDelivery::post(std::function<void()> work)
{
    std::lock_guard lock(m_mutex);
    if (m_context)
        QMetaObject::invokeMethod(m_context.get(), std::move(work), Qt::QueuedConnection);
}

void UsbDelivery::postAfter(std::chrono::milliseconds delay, std::function<void()> work)
{
    std::lock_guard lock(m_mutex);
    if (!m_context)
        return;
    // The timer must be started on the bus's thread; the caller may be on any thread. The posted call
    // runs only while the context lives, so the pointer it carries is good when it runs.
    QObject *context = m_context.get();
    QMetaObject::invokeMethod(
        context, [context, delay, work = std::move(work)] { QTimer::singleShot(delay, context, work); },
        Qt::QueuedConnection);
}

void UsbDelivery::stop()
{
    std::unique_ptr<QObject> context;
    {
        std::lock_guard lock(m_mutex);
        context = std::move(m_context);
    }
    // Deleting the context drops every event still queued for it: nothing is delivered later.
    context.reset();
}
