/*
 * Checks a thread wrapper that starts its body when it is constructed, on a thread with a reduced
 * stack. Its join() waits for the body, it can be moved, and it may be destroyed while the body is
 * still running. Gates hold the body partway through, so joinable(), moving and destruction are
 * all observed while that thread is definitely alive.
 */
#include "Gate.h"

#include "platform/app/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include <pthread.h>

TEST(WorkerThread, RunsItsBodyOnAThreadWithTheSmallStackAndJoinWaitsForIt)
{
    Gate release;
    std::atomic<bool> finished{false};
    std::thread::id bodyThread;
    std::size_t stackSize = 0;
    WorkerThread worker([&] {
        bodyThread = std::this_thread::get_id();
        pthread_attr_t attributes;
        // pthread_getattr_np reads the running thread's attributes. If it fails, stackSize stays 0
        // and the lower bound check fails.
        if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
            pthread_attr_getstacksize(&attributes, &stackSize);
            pthread_attr_destroy(&attributes);
        }
        release.wait();
        finished = true;
    });
    EXPECT_TRUE(worker.joinable());
    release.open();
    worker.join();
    EXPECT_TRUE(finished.load());
    EXPECT_FALSE(worker.joinable());
    EXPECT_NE(bodyThread, std::this_thread::get_id());
    // The system may round up to whole pages, never down; it stays far below the 8 MiB default.
    EXPECT_GE(stackSize, WorkerThread::kStackSize);
    EXPECT_LT(stackSize, 2 * WorkerThread::kStackSize);
}

TEST(WorkerThread, AWorkerGivenUpWhileRunningEndsByItselfAndAMovedWorkerIsTheOneToJoin)
{
    // Shared gates, so the body still owns them after its WorkerThread and this scope are gone.
    auto release = std::make_shared<Gate>();
    auto done = std::make_shared<Gate>();
    {
        WorkerThread dropped([release, done] {
            release->wait();
            done->open();
        });
        // The move leaves the source empty; only the target holds the running thread.
        WorkerThread owner(std::move(dropped));
        EXPECT_FALSE(dropped.joinable());
        EXPECT_TRUE(owner.joinable());
    }  // destroyed while its body waits: detached, not joined, not terminated
    release->open();
    // Opened by the body after its WorkerThread was destroyed, which shows the thread kept
    // running.
    EXPECT_TRUE(done->wait());
}
