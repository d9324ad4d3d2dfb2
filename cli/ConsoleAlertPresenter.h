#pragma once

// Alerts and sheets on the console. The alert's texts are results of the command (what the window
// would have shown), so they go to stdout; notices of protocol errors go to stderr.
// Answers: an alert with one button needs none; with --yes the first (default) button is taken; on a
// terminal the person is asked; otherwise the last button (the one that changes nothing) is taken and
// the console says so.

#include "KvxctlContext.h"

#include "platform/app/AlertPresenter.h"

class ConsoleAlertPresenter : public AlertPresenter {
public:
    ConsoleAlertPresenter(KvxctlIO io, bool assumeYes, bool interactive);

    AlertResult runModal(const Alert &alert) override;
    void beginSheet(const Alert &alert, EndHandler endHandler) override;
    void showNotice(const Alert &alert) override;

private:
    AlertResult answer(const Alert &alert);

    KvxctlIO m_io;
    bool m_assumeYes;
    bool m_interactive;
};
