#pragma once

// One libusb context with the thread that runs its events. libusb delivers hot-plug callbacks and
// transfer completions only from inside its event handling, so a thread keeps handling events for
// as long as anything (the bus, a device record, a user-client) still holds the context.
//
// Hot-plug callbacks run inside libusb's event handling, where synchronous I/O is not allowed: the
// callback only hands the device to a sink, which queues it for the bus's own worker thread.

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

struct libusb_context;
struct libusb_device;

class LibusbContext {
public:
    // A started context, or nullptr with *failure saying why libusb could not start.
    static std::shared_ptr<LibusbContext> create(QString *failure);
    ~LibusbContext();

    LibusbContext(const LibusbContext &) = delete;
    LibusbContext &operator=(const LibusbContext &) = delete;

    libusb_context *get() const { return m_context; }

    // Called from libusb's event handling with a referenced device the sink now owns.
    using HotplugSink = std::function<void(libusb_device *device, bool arrived)>;
    // Arms arrival and departure callbacks for every device (any class: printers declare their class
    // on the interface, which libusb's hot-plug filter does not see). False when this libusb cannot.
    bool startHotplug(HotplugSink sink, QString *failure);
    // After this returns no sink call is running and none will come.
    void stopHotplug();

private:
    explicit LibusbContext(libusb_context *context);
    void runEvents();
    void deliverHotplug(libusb_device *device, bool arrived);
    static int hotplugCallback(libusb_context *context, libusb_device *device, int event, void *self);

    libusb_context *m_context = nullptr;
    std::atomic<bool> m_stopping{false};
    std::thread m_eventThread;

    std::mutex m_sinkMutex;
    HotplugSink m_sink;
    int m_hotplugHandle = 0;
    bool m_hotplugArmed = false;
};
