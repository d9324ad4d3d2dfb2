#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// Holds worker threads until the test opens it; a wait that is never released ends after a bound,
// so a broken service fails the test instead of hanging it.
class Gate {
public:
    // Notifies under the lock: a waiter that returns may destroy the gate at once.
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

    bool wait(std::chrono::milliseconds bound = std::chrono::seconds(10))
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, bound, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};
