/*
 * Wraps one libusb context. create() starts libusb, and the constructor at once starts a thread
 * that keeps handling libusb events. startHotplug() registers a callback that passes each arrival
 * and departure, with an added device reference, to a sink under m_sinkMutex. stopHotplug() clears
 * the sink before deregistering, and the destructor stops hot-plug, wakes and joins the event
 * thread, and only then exits libusb.
 */
#include "platform/usb/libusb/LibusbContext.h"

#include "platform/usb/libusb/LibusbErrors.h"

#include <libusb.h>

std::shared_ptr<LibusbContext> LibusbContext::create(QString *failure)
{
    libusb_context *context = nullptr;
    const int result = libusb_init(&context);
    if (result != LIBUSB_SUCCESS) {
        if (failure)
            *failure = QStringLiteral("libusb could not start (%1)").arg(libusbErrorName(result));
        return nullptr;
    }
    // The constructor is private, so the object is made with new here; from this moment the event
    // thread runs.
    return std::shared_ptr<LibusbContext>(new LibusbContext(context));
}

LibusbContext::LibusbContext(libusb_context *context)
    : m_context(context)
{
    m_eventThread = std::thread([this] { runEvents(); });
}

// Order matters: no sink call may run once teardown begins, the interrupt wakes a handler blocked
// in its wait so the thread sees m_stopping, and libusb_exit comes only after the join, when no
// thread still uses the context.
LibusbContext::~LibusbContext()
{
    stopHotplug();
    m_stopping.store(true);
    libusb_interrupt_event_handler(m_context);
    m_eventThread.join();
    libusb_exit(m_context);
}

void LibusbContext::runEvents()
{
    while (!m_stopping.load()) {
        // A bounded wait, so a stop request is seen even when another thread holds the event lock.
        timeval interval{0, 200 * 1000};
        libusb_handle_events_timeout_completed(m_context, &interval, nullptr);
    }
}

bool LibusbContext::startHotplug(HotplugSink sink, QString *failure)
{
    if (!libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG)) {
        if (failure)
            *failure = QStringLiteral("this libusb cannot report USB arrivals and removals");
        return false;
    }
    {
        std::lock_guard lock(m_sinkMutex);
        m_sink = std::move(sink);
    }
    libusb_hotplug_callback_handle handle = 0;
    const int result = libusb_hotplug_register_callback(
        m_context,
        LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT,
        LIBUSB_HOTPLUG_NO_FLAGS, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
        LIBUSB_HOTPLUG_MATCH_ANY,
        [](libusb_context *context, libusb_device *device, libusb_hotplug_event event, void *self) {
            // The captureless lambda fits libusb's C callback type and forwards to the static
            // member, which takes the event as an int.
            return hotplugCallback(context, device, int(event), self);
        },
        this, &handle);
    // Registration failed, so the sink is dropped again and the context is left unarmed, as it was
    // before the call.
    if (result != LIBUSB_SUCCESS) {
        std::lock_guard lock(m_sinkMutex);
        m_sink = nullptr;
        if (failure)
            *failure = QStringLiteral("libusb could not watch for USB arrivals (%1)").arg(libusbErrorName(result));
        return false;
    }
    std::lock_guard lock(m_sinkMutex);
    m_hotplugHandle = handle;
    m_hotplugArmed = true;
    return true;
}

void LibusbContext::stopHotplug()
{
    int handle = 0;
    bool armed = false;
    {
        // Taking the lock waits for a sink call in progress; clearing the sink ends later ones.
        std::lock_guard lock(m_sinkMutex);
        m_sink = nullptr;
        armed = m_hotplugArmed;
        handle = m_hotplugHandle;
        m_hotplugArmed = false;
    }
    // Only a handle that was actually registered is deregistered.
    if (armed)
        libusb_hotplug_deregister_callback(m_context, handle);
}

int LibusbContext::hotplugCallback(libusb_context *, libusb_device *device, int event, void *self)
{
    static_cast<LibusbContext *>(self)->deliverHotplug(device, event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED);
    return 0;  // stay registered
}

void LibusbContext::deliverHotplug(libusb_device *device, bool arrived)
{
    // The sink only queues (no I/O here): libusb forbids synchronous transfers in this callback.
    std::lock_guard lock(m_sinkMutex);
    if (m_sink)
        m_sink(libusb_ref_device(device), arrived);
}
