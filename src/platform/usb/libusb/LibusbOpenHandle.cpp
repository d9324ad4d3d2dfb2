/*
 * Counts the transfers using one open handle, all under one mutex: use and endUse raise and lower
 * the count, and beginClose sets the closing flag so that new use calls fail, then waits for the
 * count to reach zero before handing the handle over.
 */
#include "platform/usb/libusb/LibusbOpenHandle.h"

bool LibusbOpenHandle::isOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_open;
}

void LibusbOpenHandle::opened(libusb_device_handle *handle, bool detachedKernelDriver)
{
    std::lock_guard lock(m_mutex);
    m_held = Held{handle, detachedKernelDriver};
    m_open = true;
}

libusb_device_handle *LibusbOpenHandle::use()
{
    std::lock_guard lock(m_mutex);
    if (!m_open || m_closing.load())
        return nullptr;
    ++m_users;
    return m_held.handle;
}

void LibusbOpenHandle::endUse()
{
    {
        std::lock_guard lock(m_mutex);
        --m_users;
    }
    m_idle.notify_all();
}

std::optional<LibusbOpenHandle::Held> LibusbOpenHandle::beginClose()
{
    std::unique_lock lock(m_mutex);
    if (!m_open)
        return std::nullopt;
    m_closing.store(true);
    // endUse wakes this wait; m_closing already keeps new users out, so the count can only fall.
    m_idle.wait(lock, [this] { return m_users == 0; });
    const Held held = m_held;
    m_held = Held{};
    m_open = false;
    return held;
}
