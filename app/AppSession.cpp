#include "AppSession.h"

#include "AppDelegate.h"
#include "MainWindow.h"
#include "ResumeUpdateSheet.h"
#include "UpdateQuitGuard.h"
#include "QtAlertPresenter.h"

#include "diagnostics/LogLine.h"
#include "platform/app/Resources.h"
#include "platform/usb/UsbBackend.h"
#include "printers/KVXModels.h"
#include "printers/PXPrinters.h"
#include "printers/PXUSBPrinter.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

// How long the end of a run waits for printer objects to go: their work ends within its USB time-outs.
constexpr int kTeardownWaitMs = 15000;

bool waitForPrintersToGo()
{
    if (PXUSBPrinter::liveObjectCount() == 0)
        return true;
    const QDeadlineTimer deadline(kTeardownWaitMs);
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (PXUSBPrinter::liveObjectCount() == 0 || deadline.hasExpired())
            loop.quit();
    });
    poll.start();
    loop.exec();
    return PXUSBPrinter::liveObjectCount() == 0;
}

}  // namespace

std::unique_ptr<AppSession> AppSession::open(const AppOptions &options, QString *error, bool *usageError)
{
    if (usageError)
        *usageError = true;
    if (!options.models.isEmpty() && !KVXModels::setDrivenModels(options.models, error))
        return nullptr;
    Resources::setFirmwareDirectory(options.firmwareDirectory);

    UsbBackendOptions backendOptions;
    backendOptions.simulate = options.simulate;
    backendOptions.simSetup = options.simSetup;
    backendOptions.simTracePath = options.simTracePath;
    std::unique_ptr<UsbBackend> backend = createUsbBackend(backendOptions, error);
    if (!backend) {
        // With --simulate only the printer setup or the trace file can be at fault.
        if (usageError)
            *usageError = options.simulate;
        return nullptr;
    }

    std::unique_ptr<AppSession> session(new AppSession);
    session->m_backend = std::move(backend);
    session->m_alertPresenter = std::make_shared<QtAlertPresenter>();
    AlertPresenter::setCurrent(session->m_alertPresenter);

    // The registry adds the printers already attached while it is made; the window shows them once it
    // is bound to the list.
    session->m_registry = std::make_unique<PXPrinters>(session->m_backend->bus());
    session->m_delegate = std::make_unique<AppDelegate>(session->m_registry.get());
    session->m_window = std::make_unique<MainWindow>(session->m_registry.get());
    session->m_window->setSimulated(session->m_backend->isSimulated());
    UsbBackend *usb = session->m_backend.get();
    session->m_window->setUsbProblemsSource([usb] {
        QStringList problems;
        const QString unavailable = usb->unavailableReason();
        if (!unavailable.isEmpty())
            problems << unavailable;
        return problems + usb->accessProblems();
    });
    session->m_alertPresenter->setMainWindow(session->m_window.get());
    // Quitting mid-update asks first; an update an earlier run left unfinished is offered for resume.
    session->m_quitGuard = std::make_unique<UpdateQuitGuard>(session->m_registry->updateOperations(),
                                                             session->m_window.get());
    session->m_resumeSheet = std::make_unique<ResumeUpdateSheet>(*session->m_registry);
    session->m_delegate->setWindow(session->m_window.get());
    session->m_delegate->setTableView(session->m_window->tableView());
    // The list avoids an empty selection: the first printer is the selected one.
    session->m_registry->setSelectionIndex(0);
    return session;
}

void AppSession::launch(QApplication *application)
{
    m_delegate->attachToApplication(application);
    m_window->show();
    m_delegate->applicationDidFinishLaunching();
}

AppSession::~AppSession()
{
    if (m_delegate)
        m_delegate->prepareForTermination();
    if (m_alertPresenter) {
        m_alertPresenter->setMainWindow(nullptr);
        // Alerts raised after the window went (late work of a printer) must not wait for an answer
        // nobody can give.
        if (&AlertPresenter::current() == m_alertPresenter.get())
            AlertPresenter::setCurrent(nullptr);
    }
    if (m_delegate)
        m_delegate->setTableView(nullptr);
    m_resumeSheet.reset();
    m_quitGuard.reset();
    m_window.reset();
    if (m_delegate)
        m_delegate->registryWillBeDestroyed();
    m_registry.reset();
    m_delegate.reset();

    if (!waitForPrintersToGo()) {
        // A printer still uses the bus: leave the bus to the end of the process rather than pull it
        // from under the printer.
        logLine(LogLevel::Warn, QStringLiteral("printer work did not end in time; leaving the USB bus open"));
        (void)m_backend.release();
    }
    m_backend.reset();
}
