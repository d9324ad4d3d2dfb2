#pragma once

// The handle a user-client holds while it is open, and the transfers that use it. A close first
// says it is closing (transfers in flight see that and end, abandoned), then waits until the last
// of them has let go, so the handle is never closed under a transfer.

#include <libusb.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>

class LibusbOpenHandle {
public:
    struct Held {
        libusb_device_handle *handle = nullptr;
        bool detachedKernelDriver = false;  // close gives the interface back to its kernel driver
    };

    bool isOpen() const;
    void opened(libusb_device_handle *handle, bool detachedKernelDriver = false);

    // The handle for one transfer (nullptr when not open or closing); endUse when it is done.
    libusb_device_handle *use();
    void endUse();
    bool closing() const { return m_closing.load(); }

    // Marks the close and waits for the transfers in flight; nothing when it was not open. The
    // caller closes what it gets, then calls endClose.
    std::optional<Held> beginClose();
    void endClose() { m_closing.store(false); }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    Held m_held;
    bool m_open = false;
    int m_users = 0;
    std::atomic<bool> m_closing{false};
};
