/*
 * Builds the SIGINT and SIGTERM set and adds it to, or removes it from, a thread's or a forked
 * child's signal mask.
 */
#include "platform/app/TerminationSignalMask.h"

#include <pthread.h>

namespace TerminationSignalMask {

sigset_t set()
{
    // Only async-signal-safe calls: unblockInChildProcess uses it between fork and exec.
    sigset_t termination;
    sigemptyset(&termination);
    sigaddset(&termination, SIGINT);
    sigaddset(&termination, SIGTERM);
    return termination;
}

void blockInThisThread(sigset_t *previous)
{
    const sigset_t termination = set();
    pthread_sigmask(SIG_BLOCK, &termination, previous);
}

void restoreInThisThread(const sigset_t &previous)
{
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void unblockInChildProcess()
{
    const sigset_t termination = set();
    // Unblocks just these two, so any other signal blocked in the inherited mask stays blocked.
    sigprocmask(SIG_UNBLOCK, &termination, nullptr);
}

}  // namespace TerminationSignalMask
