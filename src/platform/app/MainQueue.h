#pragma once

// The main queue is the Qt event loop of the main thread (the thread that created the
// QCoreApplication). Blocks submitted here run there, in order, also while a modal dialog runs.

#include <chrono>
#include <functional>

namespace MainQueue {

void async(std::function<void()> block);
void asyncAfter(std::chrono::milliseconds delay, std::function<void()> block);
// Runs the block on the main thread and waits for it; runs it at once when called on the main thread.
void sync(const std::function<void()> &block);
bool isMainThread();

}  // namespace MainQueue

// Runs the function on a new detached thread of its own (a WorkerThread: a small stack).
void detachNewThread(std::function<void()> function);
