#include "platform/app/MainQueue.h"

#include "diagnostics/LogLine.h"
#include "platform/app/WorkerThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

void runLogged(const std::function<void()> &block)
{
    try {
        block();
    } catch (const std::exception &error) {
        logLine(LogLevel::Error, QStringLiteral("Main queue: a work block failed: %1").arg(QString::fromLocal8Bit(error.what())));
    } catch (...) {
        logLine(LogLevel::Error, QStringLiteral("Main queue: a work block failed."));
    }
}

// Posts a functor to the main thread's event loop. Posted events are delivered by nested event
// loops too (a modal dialog), and in the order posted. False when there is no application.
template <typename Functor>
bool post(Functor &&functor)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return false;
    return QMetaObject::invokeMethod(application, std::forward<Functor>(functor), Qt::QueuedConnection);
}

// Delayed main-queue blocks. One timer on the main thread fires for the earliest; blocks due at
// the same moment run in the order they were submitted, whatever their delays were.
class DelayedBlocks {
public:
    void add(Clock::time_point due, std::function<void()> block)
    {
        if (!QCoreApplication::instance()) {
            logLine(LogLevel::Warn, QStringLiteral("Main queue: no application; a delayed block is dropped."));
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            m_blocks.emplace(Key{due, m_nextTicket++}, std::move(block));
        }
        post([this] { rearm(); });
    }

private:
    using Key = std::pair<Clock::time_point, std::uint64_t>;

    // Main thread only.
    void rearm()
    {
        if (!m_timer) {
            m_timer = new QTimer(QCoreApplication::instance());
            m_timer->setSingleShot(true);
            m_timer->setTimerType(Qt::PreciseTimer);
            QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] { fire(); });
        }
        std::optional<Clock::time_point> next;
        {
            std::lock_guard lock(m_mutex);
            if (!m_blocks.empty())
                next = m_blocks.begin()->first.first;
        }
        if (!next)
            return;
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now());
        m_timer->start(std::max(wait, std::chrono::milliseconds::zero()));
    }

    // Main thread only. Runs what is due; a block that schedules more work only rearms the timer.
    void fire()
    {
        const auto now = Clock::now();
        for (;;) {
            std::function<void()> block;
            {
                std::lock_guard lock(m_mutex);
                if (m_blocks.empty() || m_blocks.begin()->first.first > now)
                    break;
                block = std::move(m_blocks.begin()->second);
                m_blocks.erase(m_blocks.begin());
            }
            runLogged(block);
        }
        rearm();
    }

    std::mutex m_mutex;
    std::map<Key, std::function<void()>> m_blocks;
    std::uint64_t m_nextTicket = 1;
    QPointer<QTimer> m_timer;  // main thread only; a child of the application
};

DelayedBlocks &delayedBlocks()
{
    static DelayedBlocks blocks;
    return blocks;
}

}  // namespace

namespace MainQueue {

void async(std::function<void()> block)
{
    if (!block)
        return;
    if (!post([block = std::move(block)] { runLogged(block); }))
        logLine(LogLevel::Warn, QStringLiteral("Main queue: no application; a block is dropped."));
}

void asyncAfter(std::chrono::milliseconds delay, std::function<void()> block)
{
    if (!block)
        return;
    if (delay <= std::chrono::milliseconds::zero()) {
        async(std::move(block));
        return;
    }
    delayedBlocks().add(Clock::now() + delay, std::move(block));
}

void sync(const std::function<void()> &block)
{
    if (!block)
        return;
    if (isMainThread()) {
        block();
        return;
    }

    // The waiter is woken when the block has run, and also when the posted call is discarded
    // without running (the application went away): then the guard is destroyed unrun.
    struct Waiter {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::exception_ptr failure;
        void finish()
        {
            {
                std::lock_guard lock(mutex);
                finished = true;
            }
            done.notify_all();
        }
    };
    struct Guard {
        explicit Guard(std::shared_ptr<Waiter> w) : waiter(std::move(w)) {}
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;
        ~Guard() { waiter->finish(); }
        std::shared_ptr<Waiter> waiter;
    };
    auto waiter = std::make_shared<Waiter>();
    auto guard = std::make_shared<Guard>(waiter);
    const bool posted = post([guard = std::move(guard), &block] {
        try {
            block();
        } catch (...) {
            guard->waiter->failure = std::current_exception();
        }
    });
    if (!posted) {
        logLine(LogLevel::Warn, QStringLiteral("Main queue: no application; a synchronous block is not run."));
        return;
    }
    std::unique_lock lock(waiter->mutex);
    waiter->done.wait(lock, [&] { return waiter->finished; });
    if (waiter->failure)
        std::rethrow_exception(waiter->failure);
}

bool isMainThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

}  // namespace MainQueue

void detachNewThread(std::function<void()> function)
{
    if (!function)
        return;
    try {
        WorkerThread([function = std::move(function)] {
            try {
                function();
            } catch (const std::exception &error) {
                logLine(LogLevel::Error, QStringLiteral("A detached thread failed: %1").arg(QString::fromLocal8Bit(error.what())));
            } catch (...) {
                logLine(LogLevel::Error, QStringLiteral("A detached thread failed."));
            }
        }).detach();
    } catch (const std::system_error &error) {
        logLine(LogLevel::Error, QStringLiteral("Could not start a thread: %1").arg(QString::fromLocal8Bit(error.what())));
    }
}
