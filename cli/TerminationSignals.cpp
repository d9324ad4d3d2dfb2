#include "TerminationSignals.h"

#include "platform/app/TerminationSignalMask.h"

#include <QSocketNotifier>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <vector>

// The one signalfd and its notifier, shared by the instances alive (all on the main thread).
struct TerminationSignalReader {
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    std::vector<TerminationSignals *> handlers;  // the newest last
    sigset_t maskBefore;

    bool start()
    {
        // Blocked here too, for a program that did not block them in main() (the tests run kvxctl in
        // process): a signal the main thread raises itself then also waits for the read.
        TerminationSignalMask::blockInThisThread(&maskBefore);
        const sigset_t termination = TerminationSignalMask::set();
        fd = ::signalfd(-1, &termination, SFD_CLOEXEC | SFD_NONBLOCK);
        if (fd < 0) {
            TerminationSignalMask::restoreInThisThread(maskBefore);
            return false;
        }
        notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [this] { readAll(); });
        return true;
    }

    void stop()
    {
        notifier.reset();
        ::close(fd);
        fd = -1;
        TerminationSignalMask::restoreInThisThread(maskBefore);
    }

    void readAll()
    {
        signalfd_siginfo info;
        while (fd >= 0 && ::read(fd, &info, sizeof info) == ssize_t(sizeof info)) {
            // A handler may end its command, and with it its instance: the newest is looked up anew.
            if (!handlers.empty() && handlers.back()->m_onSignal)
                handlers.back()->m_onSignal(int(info.ssi_signo));
        }
    }
};

namespace {

TerminationSignalReader &reader()
{
    static TerminationSignalReader shared;
    return shared;
}

}  // namespace

void TerminationSignals::blockInEveryThread()
{
    TerminationSignalMask::blockInThisThread();
}

void TerminationSignals::endByDefaultAction(int signalNumber)
{
    std::signal(signalNumber, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signalNumber);
    // Not reached while the action is the default one; the shell's convention otherwise.
    std::_Exit(128 + signalNumber);
}

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal)
    : m_onSignal(std::move(onSignal))
{
    TerminationSignalReader &shared = reader();
    if (shared.handlers.empty() && !shared.start())
        return;
    shared.handlers.push_back(this);
    m_active = true;
}

TerminationSignals::~TerminationSignals()
{
    if (!m_active)
        return;
    TerminationSignalReader &shared = reader();
    shared.handlers.erase(std::remove(shared.handlers.begin(), shared.handlers.end(), this), shared.handlers.end());
    if (shared.handlers.empty())
        shared.stop();
}

TerminationSignals::DefaultActionWhileBlocked::DefaultActionWhileBlocked()
{
    // Each signal that is blocked and left at its default action: unblocking it in this thread makes
    // it the one that receives it, and it ends the program. One that the program was started with
    // ignored (SIGINT in the background of a shell script) stays as it is, and does not keep the other
    // from ending the program.
    sigemptyset(&m_unblocked);
    sigset_t current;
    pthread_sigmask(SIG_BLOCK, nullptr, &current);
    for (int signalNumber : {SIGINT, SIGTERM}) {
        struct sigaction action = {};
        ::sigaction(signalNumber, nullptr, &action);
        if (sigismember(&current, signalNumber) && action.sa_handler == SIG_DFL)
            sigaddset(&m_unblocked, signalNumber);
    }
    pthread_sigmask(SIG_UNBLOCK, &m_unblocked, nullptr);
}

TerminationSignals::DefaultActionWhileBlocked::~DefaultActionWhileBlocked()
{
    pthread_sigmask(SIG_BLOCK, &m_unblocked, nullptr);
}
