#pragma once

// A thread for the program's own workers (each printer's command queue, a probe) with a small stack
// of its own size instead of the process's default (8 MiB here, taken from the main thread's limit).
// Printers each start such threads when they arrive; with default stacks the C library keeps only a
// few of them for reuse and maps and unmaps the rest, and on a virtual machine each unmap costs the
// whole process a flush of its address translations. A worker's blocks keep their data on the heap,
// so 512 KiB is ample (it is also what secondary threads get on other desktop systems).

#include <pthread.h>

#include <cstddef>
#include <functional>

class WorkerThread {
public:
    static constexpr std::size_t kStackSize = 512 * 1024;

    WorkerThread() = default;
    // Starts the body on a new thread; throws std::system_error when no thread can be started.
    explicit WorkerThread(std::function<void()> body);
    // A thread still joinable here is detached: it ends by itself after its body.
    ~WorkerThread();

    WorkerThread(WorkerThread &&other) noexcept;
    WorkerThread &operator=(WorkerThread &&other) noexcept;
    WorkerThread(const WorkerThread &) = delete;
    WorkerThread &operator=(const WorkerThread &) = delete;

    bool joinable() const;
    // Whether the calling thread is this one (a thread cannot join itself).
    bool isCurrentThread() const;
    void join();
    void detach();

private:
    pthread_t m_thread{};
    bool m_joinable = false;
};
