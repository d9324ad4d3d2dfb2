#pragma once

// SIGINT and SIGTERM, the two signals that ask a program to end. kvxctl takes them on its main thread
// only (cli/TerminationSignals.h), whichever thread the kernel would pick; these helpers set the
// signal masks that make that so, and give a tool we start the mask it would have anywhere else.

#include <csignal>

namespace TerminationSignalMask {

// SIGINT and SIGTERM.
sigset_t set();

// Blocks both in the calling thread; threads it starts afterwards inherit the block. With
// `previous`, the mask before the call is stored there.
void blockInThisThread(sigset_t *previous = nullptr);

// Sets the calling thread's mask back to one stored by blockInThisThread.
void restoreInThisThread(const sigset_t &previous);

// For a child process between fork and exec (QProcess::setChildProcessModifier): a signal mask
// survives exec, and a tool we run must end on Ctrl-C like it would from a shell. Async-signal-safe.
void unblockInChildProcess();

}  // namespace TerminationSignalMask
