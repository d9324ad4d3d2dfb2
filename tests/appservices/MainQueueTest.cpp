/*
 * Tests the main queue, which runs blocks on the GUI thread. Blocks posted with async from a
 * worker run there in the order they were posted, and async from the main thread is deferred
 * rather than run inline. asyncAfter orders blocks by their due time. sync runs a block at once on
 * the main thread; called from a worker, it blocks until the block has run and rethrows the
 * block's exception. Blocks also run while a nested event loop is active, and detachNewThread runs
 * its work off the main thread.
 */
#include "Gate.h"

#include "platform/app/MainQueue.h"
#include "platform/app/SerialQueue.h"
#include "support/Wait.h"

#include <QEventLoop>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

TEST(MainQueue, BlocksFromAWorkerRunOnTheMainThreadInOrder)
{
    EXPECT_TRUE(MainQueue::isMainThread());
    constexpr int kBlocks = 200;
    // Only touched by blocks running on the main thread, so it needs no lock.
    std::vector<int> ran;  // main thread only
    int offMain = 0;
    {
        SerialQueue worker(QStringLiteral("poster"));
        std::atomic<bool> workerIsMain{true};
        worker.async([&] {
            workerIsMain = MainQueue::isMainThread();
            for (int i = 0; i < kBlocks; ++i) {
                // Each block captures its own i by value, so the run order can be compared against
                // 0..199.
                MainQueue::async([&, i] {
                    if (!MainQueue::isMainThread())
                        ++offMain;
                    ran.push_back(i);
                });
            }
        });
        // Returns once the posting block has finished; the blocks it posted may still be waiting
        // for the main thread.
        ASSERT_TRUE(worker.waitUntilDrained(10s));
        EXPECT_FALSE(workerIsMain.load());
    }
    ASSERT_TRUE(waitUntil([&] { return ran.size() == size_t(kBlocks); }));
    EXPECT_EQ(offMain, 0);
    for (int i = 0; i < kBlocks; ++i)
        EXPECT_EQ(ran[size_t(i)], i);
}

TEST(MainQueue, AsyncFromTheMainThreadRunsLaterNotAtOnce)
{
    bool ran = false;
    MainQueue::async([&] { ran = true; });
    // Right after async the block has only been queued, not run.
    EXPECT_FALSE(ran);
    EXPECT_TRUE(waitUntil([&] { return ran; }));
}

TEST(MainQueue, DelayedBlocksRunOnTheMainThreadAfterTheirDelayInDueOrder)
{
    QStringList order;
    bool offMain = false;
    bool early = false;
    const auto submitted = std::chrono::steady_clock::now();
    auto delayed = [&](const char *name, std::chrono::milliseconds delay) {
        MainQueue::asyncAfter(delay, [&, name, delay] {
            offMain = offMain || !MainQueue::isMainThread();
            // Elapsed time is measured from a point taken before any submission, so a block that
            // ran before its own delay had passed is certain to be flagged.
            early = early || std::chrono::steady_clock::now() - submitted < delay;
            order << QString::fromLatin1(name);
        });
    };
    // "late" is submitted first, from another thread, with 60 ms; the two 15 ms blocks come after
    // it. The expected order soon-1, soon-2, late means blocks run by due time, and blocks with
    // equal delays run in the order they were submitted.
    std::thread fromWorker([&] { delayed("late", 60ms); });
    fromWorker.join();
    delayed("soon-1", 15ms);
    delayed("soon-2", 15ms);
    ASSERT_TRUE(waitUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, QStringList({"soon-1", "soon-2", "late"}));
    EXPECT_FALSE(offMain);
    EXPECT_FALSE(early);
}

TEST(MainQueue, SyncRunsOnTheMainThreadAndWaits)
{
    // On the main thread: at once, without the event loop.
    bool ranAtOnce = false;
    MainQueue::sync([&] { ranAtOnce = MainQueue::isMainThread(); });
    EXPECT_TRUE(ranAtOnce);

    // From a worker: the caller goes on only after the block ran on the main thread; a failure
    // comes back to the caller.
    std::atomic<int> result{0};
    std::atomic<bool> failureCameBack{false};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        int value = 0;
        // 7 only if the block ran on the main thread; -1 otherwise.
        MainQueue::sync([&] { value = MainQueue::isMainThread() ? 7 : -1; });
        result = value;
        try {
            // The exception is thrown on the main thread and must come out of this sync call on
            // the worker.
            MainQueue::sync([] { throw std::runtime_error("refused"); });
        } catch (const std::runtime_error &) {
            failureCameBack = true;
        }
        done = true;
    });
    EXPECT_TRUE(waitUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(result.load(), 7);
    EXPECT_TRUE(failureCameBack.load());
}

TEST(MainQueue, BlocksRunWhileANestedEventLoopRuns)
{
    // A modal dialog runs a nested event loop on the main thread; the main queue must go on.
    bool nestedDone = false;
    bool innerRan = false;
    // The block itself spins a QEventLoop; the worker's sync and async calls can only finish if
    // the queue is served from inside that nested loop.
    MainQueue::async([&] {
        QEventLoop modal;
        std::thread worker([&] {
            MainQueue::sync([&] { innerRan = true; });
            MainQueue::async([&] { modal.quit(); });
        });
        QTimer::singleShot(10s, &modal, &QEventLoop::quit);  // bound if the queue were stuck
        modal.exec();
        worker.join();
        nestedDone = true;
    });
    // 20 s is longer than the modal loop's own 10 s bound, so a stuck queue fails the innerRan
    // check instead of timing out here.
    ASSERT_TRUE(waitUntil([&] { return nestedDone; }, 20s));
    EXPECT_TRUE(innerRan);
}

TEST(MainQueue, DetachedThreadRunsOffTheMainThread)
{
    // Gate and flag are owned through shared pointers captured by value, so the detached thread
    // never touches freed memory even if it outlives the test.
    auto finished = std::make_shared<Gate>();
    // -1 means the thread never ran; 1 means it ran on the main thread; 0 means it ran elsewhere.
    auto onMain = std::make_shared<std::atomic<int>>(-1);
    detachNewThread([finished, onMain] {
        *onMain = MainQueue::isMainThread() ? 1 : 0;
        finished->open();
    });
    ASSERT_TRUE(finished->wait());
    EXPECT_EQ(onMain->load(), 0);
}
