/*
 * Exercises a queue that runs submitted blocks one at a time on its own worker thread. The tests
 * cover the order of immediate and delayed blocks, waiting for the queue to drain, logging of
 * blocks that throw, and destruction from another thread, from inside a block, or through the last
 * owner reference held by a block. Blocks record what they did in a locked Trace or in atomics,
 * and the test reads these only after waitUntilDrained or waitUntil returns. A Gate holds the
 * worker inside one block, so a test can submit, wait or destroy while that block is still
 * running.
 */
#include "Gate.h"

#include "diagnostics/LogLine.h"
#include "platform/app/SerialQueue.h"
#include "support/Wait.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// What the blocks did, in the order they did it (written on the worker, read by the test).
class Trace {
public:
    // Called from blocks on the worker; the lock orders these calls against entries() on the test
    // thread.
    void add(const QString &entry)
    {
        std::lock_guard lock(m_mutex);
        m_entries << entry;
    }
    // Returns a copy taken under the lock, so the test compares a stable list even if a late add
    // arrives.
    QStringList entries() const
    {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }

private:
    // Mutable so that the const entries() can still lock it.
    mutable std::mutex m_mutex;
    QStringList m_entries;
};

}  // namespace

TEST(SerialQueue, RunsEveryBlockOnItsWorkerInSubmissionOrderPerThread)
{
    constexpr int kThreads = 4;
    constexpr int kBlocksPerThread = 500;
    SerialQueue queue(QStringLiteral("ordering"));
    EXPECT_EQ(queue.label(), QStringLiteral("ordering"));
    // Called from the test thread, which is not the worker, so this must be false.
    EXPECT_FALSE(queue.isCurrent());

    // The vector has no lock. The test relies on blocks running one at a time on the worker, and
    // reads it only after the drain.
    std::vector<std::pair<int, int>> ran;  // touched only on the worker until drained
    // Counts blocks that found themselves off the worker; the test expects none.
    std::atomic<int> offWorker{0};
    std::vector<std::thread> submitters;
    for (int t = 0; t < kThreads; ++t) {
        submitters.emplace_back([&, t] {
            for (int i = 0; i < kBlocksPerThread; ++i) {
                // t and i are copied into each block; the queue and the shared containers are
                // captured by reference.
                queue.async([&, t, i] {
                    if (!queue.isCurrent())
                        ++offWorker;
                    ran.emplace_back(t, i);
                });
            }
        });
    }
    for (auto &submitter : submitters)
        submitter.join();
    // The submitters are joined first, so all 4 × 500 = 2000 blocks were submitted before the
    // drain starts and the drain covers them.
    ASSERT_TRUE(queue.waitUntilDrained(10s));

    ASSERT_EQ(ran.size(), size_t(kThreads * kBlocksPerThread));
    EXPECT_EQ(offWorker.load(), 0);
    // next[t] is the index expected next from thread t. If thread 2's blocks ran as 0, 1, 3, the
    // third check would expect 2. Blocks from different threads may interleave freely; only the
    // order within each thread is checked.
    std::vector<int> next(kThreads, 0);
    for (const auto &[thread, index] : ran) {
        EXPECT_EQ(index, next[thread]) << "thread " << thread;
        next[thread] = index + 1;
    }
}

TEST(SerialQueue, DelayedBlocksRunAfterTheirDelayInDueOrder)
{
    SerialQueue queue(QStringLiteral("delays"));
    Trace trace;
    const auto submitted = std::chrono::steady_clock::now();
    std::atomic<bool> early{false};
    auto delayed = [&](const char *name, std::chrono::milliseconds delay) {
        queue.asyncAfter(delay, [&, name, delay] {
            // Flags any block that ran before its delay had passed since the start time taken
            // before the first submission.
            if (std::chrono::steady_clock::now() - submitted < delay)
                early = true;
            trace.add(QString::fromLatin1(name));
        });
    };
    // The submission order is late, soon-1, now, soon-2, zero. The expected run order puts the
    // immediate blocks first in submission order, then the delayed ones by due time, with ties
    // kept in submission order.
    delayed("late", 80ms);
    delayed("soon-1", 20ms);
    queue.async([&] { trace.add(QStringLiteral("now")); });
    delayed("soon-2", 20ms);  // same delay, submitted later: runs later
    delayed("zero", 0ms);     // no delay: an ordinary block

    ASSERT_TRUE(queue.waitUntilDrained(10s));
    EXPECT_EQ(trace.entries(), QStringList({"now", "zero", "soon-1", "soon-2", "late"}));
    EXPECT_FALSE(early.load());
}

TEST(SerialQueue, ADueDelayedBlockIsAheadOfLaterSubmissionsWhileTheWorkerIsBusy)
{
    SerialQueue queue(QStringLiteral("due-order"));
    Trace trace;
    Gate gate;
    // Holds the worker, so the delayed block below cannot run when it becomes due.
    queue.async([&] { gate.wait(); });
    queue.asyncAfter(1ms, [&] { trace.add(QStringLiteral("delayed")); });
    // Spins 2 ms on the test thread, past the 1 ms delay, so the delayed block is already due when
    // the next block is submitted.
    const auto due = std::chrono::steady_clock::now() + 2ms;
    while (std::chrono::steady_clock::now() < due)
        std::this_thread::yield();
    queue.async([&] { trace.add(QStringLiteral("submitted after it was due")); });
    gate.open();

    ASSERT_TRUE(queue.waitUntilDrained(10s));
    EXPECT_EQ(trace.entries(), QStringList({"delayed", "submitted after it was due"}));
}

TEST(SerialQueue, DrainWaitCoversDelayedBlocksAndTimesOutWhileBlocked)
{
    SerialQueue queue(QStringLiteral("drain"));
    // Zero timeout on an empty queue: nothing is pending, so the wait succeeds at once.
    EXPECT_TRUE(queue.waitUntilDrained(0ms));  // nothing submitted

    std::atomic<bool> delayedRan{false};
    queue.asyncAfter(30ms, [&] { delayedRan = true; });
    // The drain also waits for a delayed block that is not yet due, here 30 ms out.
    ASSERT_TRUE(queue.waitUntilDrained(10s));
    EXPECT_TRUE(delayedRan.load());

    Gate gate;
    queue.async([&] { gate.wait(); });
    // The worker is held by the gate, so a 20 ms wait must time out and return false.
    EXPECT_FALSE(queue.waitUntilDrained(20ms));
    gate.open();
    EXPECT_TRUE(queue.waitUntilDrained(10s));

    // From a block of the queue itself the wait can never end: it refuses at once.
    std::atomic<int> selfWait{-1};
    queue.async([&] { selfWait = queue.waitUntilDrained(10s) ? 1 : 0; });
    ASSERT_TRUE(queue.waitUntilDrained(10s));
    EXPECT_EQ(selfWait.load(), 0);
}

TEST(SerialQueue, DrainWaitsOnlyForBlocksSubmittedBeforeIt)
{
    SerialQueue queue(QStringLiteral("resubmitting"));
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    // The std::function is captured by reference, so each round resubmits the same function object
    // until stop is set.
    std::function<void()> again = [&] {
        ++rounds;
        if (!stop)
            queue.asyncAfter(1ms, again);
    };
    queue.async(again);
    // The chain never ends while stop is false. The wait returns true only because it covers the
    // blocks submitted before it, and at least the first round was among them.
    EXPECT_TRUE(queue.waitUntilDrained(10s));
    EXPECT_GE(rounds.load(), 1);
    stop = true;
    // After stop, the last scheduled round runs once more and submits nothing, so the queue can
    // empty.
    EXPECT_TRUE(queue.waitUntilDrained(10s));
}

TEST(SerialQueue, AFailingBlockIsLoggedAndTheQueueGoesOn)
{
    QStringList lines;
    std::mutex linesMutex;
    // Lines go only to the sink below, which appends under a mutex because it is called from the
    // worker.
    setLogLinesToStderr(false);
    setLogLineSink([&](const QString &line) {
        std::lock_guard lock(linesMutex);
        lines << line;
    });

    SerialQueue queue(QStringLiteral("failing"));
    std::atomic<bool> nextRan{false};
    queue.async([] { throw std::runtime_error("printer went away"); });
    // A thrown non-exception value must also be logged, which is why the second line's text is
    // checked only by its prefix.
    queue.async([] { throw 42; });
    queue.async([&] { nextRan = true; });
    const bool drained = queue.waitUntilDrained(10s);
    // The sink and stderr are restored before any ASSERT can return early, so the sink never
    // outlives the local list it writes to.
    setLogLineSink({});
    setLogLinesToStderr(true);

    ASSERT_TRUE(drained);
    EXPECT_TRUE(nextRan.load());
    // Two throwing blocks give exactly two lines, and the third block still ran.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("ERROR: KVX Printer Utility: "))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("failing")));
    EXPECT_TRUE(lines[0].contains(QStringLiteral("printer went away")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("ERROR: KVX Printer Utility: ")));
}

TEST(SerialQueue, DestructionFromAnotherThreadRunsNothingMoreThanTheRunningBlock)
{
    auto queue = std::make_unique<SerialQueue>(QStringLiteral("destroyed-elsewhere"));
    Gate gate;
    std::atomic<bool> runningStarted{false};
    std::atomic<bool> runningFinished{false};
    std::atomic<int> laterRan{0};
    auto token = std::make_shared<int>(0);  // held by every block that must never run

    queue->async([&] {
        runningStarted = true;
        gate.wait();
        runningFinished = true;
    });
    for (int i = 0; i < 100; ++i)
        queue->async([&, token] { ++laterRan; });
    queue->asyncAfter(1ms, [&, token] { ++laterRan; });
    queue->asyncAfter(1h, [&, token] { ++laterRan; });
    // 1 reference held here, plus 100 immediate blocks and 2 delayed ones, gives 103.
    ASSERT_EQ(token.use_count(), 103);

    ASSERT_TRUE(waitUntil([&] { return runningStarted.load(); }));
    // Destruction runs on its own thread because it waits for the running block, and the test
    // thread must stay free to open the gate.
    std::thread destroyer([&] { queue.reset(); });
    // Destruction releases the waiting blocks before it waits for the running one.
    EXPECT_TRUE(waitUntil([&] { return token.use_count() == 1; }));
    gate.open();
    destroyer.join();

    EXPECT_TRUE(runningFinished.load());
    // None of the 102 queued blocks ran, either before destruction or after it.
    EXPECT_EQ(laterRan.load(), 0);
}

TEST(SerialQueue, ABlockMayDestroyItsOwnQueue)
{
    auto queue = std::make_unique<SerialQueue>(QStringLiteral("self-destroying"));
    Gate gate;
    std::atomic<bool> finished{false};
    std::atomic<bool> laterRan{false};
    queue->async([&] {
        gate.wait();
        queue.reset();  // the worker is this thread: the destructor must not wait for it
        finished = true;
    });
    // Queued behind the destroying block, so it must never run.
    queue->async([&] { laterRan = true; });
    gate.open();

    // Polled with waitUntil because the queue no longer exists and cannot be drained.
    ASSERT_TRUE(waitUntil([&] { return finished.load(); }));
    EXPECT_FALSE(laterRan.load());
}

TEST(SerialQueue, TheLastReferenceToTheOwnerMayGoWithABlockOnItsQueue)
{
    struct Owner {
        SerialQueue queue{QStringLiteral("owned")};
    };
    auto owner = std::make_shared<Owner>();
    std::weak_ptr<Owner> watch = owner;
    Gate gate;
    std::atomic<bool> ran{false};
    // keep copies the shared pointer into the block, so the block keeps Owner and its queue alive.
    owner->queue.async([&, keep = owner] {
        gate.wait();
        ran = true;
    });
    owner.reset();  // the block now holds the only reference; releasing it destroys the queue
    gate.open();

    // The pointer expires only when the block's capture is released, which destroys the queue from
    // its own worker.
    ASSERT_TRUE(waitUntil([&] { return watch.expired(); }));
    EXPECT_TRUE(ran.load());
}

TEST(SerialQueue, DestroyingAQueueThatWaitsForDelayedWorkDropsIt)
{
    // The worker sleeps until the first delayed block is due when the queue goes away; repeated
    // because the wake-up races the release of the dropped blocks.
    auto token = std::make_shared<int>(0);
    std::atomic<bool> ran{false};
    // 200 rounds, each building a queue with two delayed blocks that are due in 1 h and 2 h, then
    // destroying it at the end of the scope.
    for (int round = 0; round < 200; ++round) {
        SerialQueue queue(QStringLiteral("sleeping"));
        queue.asyncAfter(1h, [&ran, token] { ran = true; });
        queue.asyncAfter(2h, [&ran, token] { ran = true; });
    }
    // Only the local reference is left, so all 400 dropped blocks released their captures.
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_FALSE(ran.load());
}
