#pragma once

// Delivery on the bus's thread: every callback of a bus (matching, termination, interest) is queued
// to the event loop of the thread that created the bus, so it never runs inside the call that caused
// it and still arrives while a modal dialog runs. Posting only queues; it calls nothing, so it may be
// done while holding a lock (which keeps notices in the order of the changes they describe).
//
// Thread-safe. stop() (on the bus's thread) drops what is queued and everything posted later.

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

class UsbDelivery {
public:
    // Made on the thread whose event loop delivers.
    UsbDelivery();
    ~UsbDelivery();

    UsbDelivery(const UsbDelivery &) = delete;
    UsbDelivery &operator=(const UsbDelivery &) = delete;

    void post(std::function<void()> work);
    // Runs the work on the bus's thread once the delay has passed (unless stopped before).
    void postAfter(std::chrono::milliseconds delay, std::function<void()> work);
    void stop();

private:
    std::mutex m_mutex;
    std::unique_ptr<QObject> m_context;  // lives on the bus's thread; events posted to it run there
};
