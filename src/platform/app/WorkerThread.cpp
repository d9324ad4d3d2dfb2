/*
 * Starts pthreads with a fixed stack size and wraps each in a move-only owner. The heap-allocated
 * body is handed to runBody, which owns and destroys it. The owner only tracks the handle and
 * whether it may still be joined or detached.
 */
#include "platform/app/WorkerThread.h"

#include <cerrno>
#include <memory>
#include <system_error>
#include <utility>

namespace {

void *runBody(void *argument)
{
    // The body is owned from here, so it and its captures are destroyed on this thread when the
    // body returns.
    const std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()> *>(argument));
    (*body)();
    return nullptr;
}

// RAII for the attributes, so every exit path destroys them.
struct ThreadAttributes {
    pthread_attr_t attributes;
    ThreadAttributes()
    {
        if (const int error = pthread_attr_init(&attributes))
            throw std::system_error(error, std::generic_category(), "pthread_attr_init");
    }
    ~ThreadAttributes() { pthread_attr_destroy(&attributes); }
};

}  // namespace

WorkerThread::WorkerThread(std::function<void()> body)
{
    // The attributes are destroyed on every way out, including the throw after a failed
    // pthread_create.
    ThreadAttributes attributes;
    // A size the system refuses (below its minimum) leaves the default in place.
    pthread_attr_setstacksize(&attributes.attributes, kStackSize);
    auto owned = std::make_unique<std::function<void()>>(std::move(body));
    if (const int error = pthread_create(&m_thread, &attributes.attributes, runBody, owned.get()))
        throw std::system_error(error, std::generic_category(), "pthread_create");
    // The body is released only after success; if pthread_create fails, owned still frees it.
    owned.release();  // the thread owns the body now
    m_joinable = true;
}

WorkerThread::~WorkerThread()
{
    if (m_joinable)
        detach();
}

// The source is left not joinable, so its destructor does not detach the thread that moved here.
WorkerThread::WorkerThread(WorkerThread &&other) noexcept
    : m_thread(other.m_thread), m_joinable(std::exchange(other.m_joinable, false))
{
}

WorkerThread &WorkerThread::operator=(WorkerThread &&other) noexcept
{
    if (this != &other) {
        if (m_joinable)
            detach();
        m_thread = other.m_thread;
        m_joinable = std::exchange(other.m_joinable, false);
    }
    return *this;
}

bool WorkerThread::joinable() const
{
    return m_joinable;
}

bool WorkerThread::isCurrentThread() const
{
    // A default or already joined/detached owner holds no live thread, so the flag is checked
    // before comparing handles.
    return m_joinable && pthread_equal(m_thread, pthread_self());
}

void WorkerThread::join()
{
    if (!m_joinable)
        throw std::system_error(std::make_error_code(std::errc::invalid_argument), "join");
    if (pthread_equal(m_thread, pthread_self()))
        throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur), "join");
    m_joinable = false;
    pthread_join(m_thread, nullptr);
}

void WorkerThread::detach()
{
    if (!m_joinable)
        throw std::system_error(std::make_error_code(std::errc::invalid_argument), "detach");
    m_joinable = false;
    pthread_detach(m_thread);
}
