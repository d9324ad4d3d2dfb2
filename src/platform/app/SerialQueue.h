#pragma once

// A labelled serial work queue: blocks run one after another, in the order submitted, on one worker
// thread of their own. Each printer has one; every exchange with the printer goes through it, so a
// reply always follows its own command.

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class SerialQueue {
public:
    explicit SerialQueue(QString label);
    // Stops taking work, runs nothing more that was delayed, finishes the block that is running and
    // joins the worker. Safe from any thread, including from a block of this same queue (then the
    // worker is detached and ends by itself after the running block).
    ~SerialQueue();

    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    const QString &label() const;

    void async(std::function<void()> block);
    // Runs the block on this queue after the delay (in FIFO order with everything submitted by then).
    void asyncAfter(std::chrono::milliseconds delay, std::function<void()> block);

    // Waits until every block submitted so far (delayed ones included) has run. For tests and shutdown.
    bool waitUntilDrained(std::chrono::milliseconds timeout);

    // Whether the calling thread is this queue's worker.
    bool isCurrent() const;

private:
    struct State;
    std::shared_ptr<State> d;
};
