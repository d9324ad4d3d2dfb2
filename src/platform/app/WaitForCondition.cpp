#include "platform/app/WaitForCondition.h"

#include "platform/app/MainQueue.h"

#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <memory>

namespace {

// How often a wait looks at its condition while the event loop runs.
constexpr int kPollIntervalMs = 10;

}  // namespace

bool waitForCondition(const std::function<bool()> &condition, const QDeadlineTimer &deadline)
{
    if (condition())
        return true;
    // The answer is what the poll saw: a condition that held can stop holding a moment later (a
    // printer's resume step queues a marker right after its probe), and asking it again here would
    // report a time-out that never happened.
    bool met = false;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(kPollIntervalMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        met = condition();
        if (met || deadline.hasExpired())
            loop.quit();
    });
    poll.start();
    loop.exec();
    return met;
}

bool waitForSettledCondition(const std::function<bool()> &condition, const QDeadlineTimer &deadline)
{
    for (;;) {
        if (!waitForCondition(condition, deadline))
            return false;
        // What was posted to the main thread before this marker runs before it.
        auto flushed = std::make_shared<std::atomic<bool>>(false);
        MainQueue::async([flushed] { flushed->store(true); });
        if (!waitForCondition([&flushed] { return flushed->load(); }, deadline))
            return false;
        if (condition())
            return true;
    }
}
