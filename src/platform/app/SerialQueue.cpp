#include "platform/app/SerialQueue.h"

#include "diagnostics/LogLine.h"
#include "platform/app/WorkerThread.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

// Everything the worker needs lives here, shared between the queue object and its worker, so a
// worker detached by a destructor running on it can finish on its own after the object is gone.
struct SerialQueue::State {
    explicit State(QString name) : label(std::move(name)) {}

    struct Item {
        std::uint64_t ticket;
        std::function<void()> block;
    };
    // Delayed blocks by due time; the ticket keeps equal due times in submission order.
    using DelayKey = std::pair<Clock::time_point, std::uint64_t>;

    const QString label;

    mutable std::mutex mutex;
    std::condition_variable workAvailable;
    std::condition_variable drained;
    std::deque<Item> ready;
    std::map<DelayKey, std::function<void()>> delayed;
    // Tickets of every block submitted and not yet finished (running ones included).
    std::set<std::uint64_t> outstanding;
    std::uint64_t nextTicket = 1;
    bool stopping = false;
    // Touched only by the queue object's constructor and destructor, never by the worker itself.
    WorkerThread worker;

    bool submit(std::function<void()> &block, std::optional<Clock::time_point> due);
    void run();
    // Moves delayed blocks whose time has come to the end of the FIFO, earliest first.
    void promoteDueLocked(Clock::time_point now);
    void finish(std::uint64_t ticket);
};

namespace {

// The state of the queue whose worker is the calling thread, if any.
thread_local const void *currentQueueState = nullptr;

void runGuarded(const QString &label, const std::function<void()> &block)
{
    try {
        block();
    } catch (const std::exception &error) {
        logLine(LogLevel::Error,
                QStringLiteral("Queue %1: a work block failed: %2").arg(label, QString::fromLocal8Bit(error.what())));
    } catch (...) {
        logLine(LogLevel::Error, QStringLiteral("Queue %1: a work block failed.").arg(label));
    }
}

}  // namespace

bool SerialQueue::State::submit(std::function<void()> &block, std::optional<Clock::time_point> due)
{
    if (!block)
        return false;
    {
        std::lock_guard lock(mutex);
        if (stopping)
            return false;  // the caller's copy of the block is destroyed outside the lock
        const std::uint64_t ticket = nextTicket++;
        outstanding.insert(ticket);
        // Delayed blocks already due are ahead of this one, even when the worker is still busy.
        promoteDueLocked(Clock::now());
        if (due)
            delayed.emplace(DelayKey{*due, ticket}, std::move(block));
        else
            ready.push_back(Item{ticket, std::move(block)});
    }
    workAvailable.notify_one();
    return true;
}

void SerialQueue::State::promoteDueLocked(Clock::time_point now)
{
    while (!delayed.empty() && delayed.begin()->first.first <= now) {
        auto node = delayed.extract(delayed.begin());
        ready.push_back(Item{node.key().second, std::move(node.mapped())});
    }
}

void SerialQueue::State::finish(std::uint64_t ticket)
{
    {
        std::lock_guard lock(mutex);
        outstanding.erase(ticket);
    }
    drained.notify_all();
}

void SerialQueue::State::run()
{
    currentQueueState = this;
    for (;;) {
        Item item;
        {
            std::unique_lock lock(mutex);
            for (;;) {
                if (stopping)
                    return;
                promoteDueLocked(Clock::now());
                if (!ready.empty())
                    break;
                if (delayed.empty()) {
                    workAvailable.wait(lock);
                } else {
                    // A copy: the wait reads its deadline again after waking, and by then the
                    // entry may be gone (run, or dropped by the destructor).
                    const Clock::time_point next = delayed.begin()->first.first;
                    workAvailable.wait_until(lock, next);
                }
            }
            item = std::move(ready.front());
            ready.pop_front();
        }
        runGuarded(label, item.block);
        // The block's captures (often the last reference to their owner) are released before the
        // block counts as finished, so a drained queue holds nothing of its work.
        item.block = nullptr;
        finish(item.ticket);
    }
}

SerialQueue::SerialQueue(QString label) : d(std::make_shared<State>(std::move(label)))
{
    // The worker keeps the state alive by itself, so it can outlive the object when detached.
    d->worker = WorkerThread([state = d] { state->run(); });
}

SerialQueue::~SerialQueue()
{
    std::deque<State::Item> dropped;
    std::map<State::DelayKey, std::function<void()>> droppedDelayed;
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
        dropped.swap(d->ready);
        droppedDelayed.swap(d->delayed);
    }
    d->workAvailable.notify_all();

    // Work that never ran is released here, outside the lock; its tickets count as finished.
    std::set<std::uint64_t> tickets;
    for (const auto &item : dropped)
        tickets.insert(item.ticket);
    for (const auto &entry : droppedDelayed)
        tickets.insert(entry.first.second);
    dropped.clear();
    droppedDelayed.clear();
    {
        std::lock_guard lock(d->mutex);
        for (auto ticket : tickets)
            d->outstanding.erase(ticket);
    }
    d->drained.notify_all();

    if (isCurrent())
        d->worker.detach();  // called from a block of this queue: the worker ends after that block
    else
        d->worker.join();
}

const QString &SerialQueue::label() const
{
    return d->label;
}

void SerialQueue::async(std::function<void()> block)
{
    d->submit(block, std::nullopt);
}

void SerialQueue::asyncAfter(std::chrono::milliseconds delay, std::function<void()> block)
{
    if (delay <= std::chrono::milliseconds::zero()) {
        d->submit(block, std::nullopt);
        return;
    }
    d->submit(block, Clock::now() + delay);
}

bool SerialQueue::waitUntilDrained(std::chrono::milliseconds timeout)
{
    if (isCurrent()) {
        // The block asking is itself outstanding: waiting here could never end.
        logLine(LogLevel::Warn, QStringLiteral("Queue %1: a block cannot wait for its own queue to drain.").arg(d->label));
        return false;
    }
    std::unique_lock lock(d->mutex);
    if (d->outstanding.empty())
        return true;
    const std::uint64_t last = d->nextTicket - 1;
    return d->drained.wait_for(lock, timeout, [this, last] {
        return d->outstanding.empty() || *d->outstanding.begin() > last;
    });
}

bool SerialQueue::isCurrent() const
{
    return currentQueueState == d.get();
}
