#include "AppSession.h"

#include "AppDelegate.h"
#include "DesktopNotifications.h"
#include "MainWindow.h"
#include "ResumeUpdateSheet.h"
#include "UpdateQuitGuard.h"
#include "QtAlertPresenter.h"
#include "StatusPollMenu.h"
#include "SupportActions.h"

#include "platform/app/Preferences.h"
#include "platform/app/Resources.h"
#include "session/UsbBackend.h"
#include "printers/device/KvxModels.h"
#include "printers/device/PrinterRegistry.h"

#include <QApplication>

std::unique_ptr<AppSession> AppSession::open(const AppOptions &options, QString *error, bool *usageError)
{
    if (usageError)
        *usageError = true;
    if (!options.models.isEmpty() && !KvxModels::setDrivenModels(options.models, error))
        return nullptr;
    Resources::setFirmwareDirectory(options.firmwareDirectory);

    UsbBackendOptions backendOptions;
    backendOptions.simulate = options.simulate;
    backendOptions.simSetup = options.simSetup;
    backendOptions.simTracePath = options.simTracePath;
    backendOptions.recordPath = options.recordPath;
    StatusPolling polling;
    polling.defaultSeconds = Preferences::statusPollSeconds(StatusPollMenu::kDefaultSeconds);
    polling.requestedSeconds = options.pollSeconds;
    std::unique_ptr<PrinterSession> printers = PrinterSession::open(backendOptions, error, polling);
    if (!printers) {
        // With --simulate only the printer setup or the trace file can be at fault.
        if (usageError)
            *usageError = options.simulate;
        return nullptr;
    }

    std::unique_ptr<AppSession> session(new AppSession);
    session->m_printers = std::move(printers);
    session->m_alertPresenter = std::make_shared<QtAlertPresenter>();
    AlertPresenter::setCurrent(session->m_alertPresenter);

    // The registry added the printers already attached while it was made; the window shows them once
    // it is bound to the list.
    PrinterRegistry *registry = &session->registry();
    session->m_delegate = std::make_unique<AppDelegate>(registry);
    session->m_window = std::make_unique<MainWindow>(registry);
    session->m_window->setSimulated(session->backend().isSimulated());
    UsbBackend *usb = &session->backend();
    session->m_window->setUsbProblemsSource([usb] {
        QStringList problems;
        const QString unavailable = usb->unavailableReason();
        if (!unavailable.isEmpty())
            problems << unavailable;
        // Emulated printers of a model this run does not drive are on the bus and never listed.
        if (const QStringList notDriven = usb->simulatedModelsNotDriven(); !notDriven.isEmpty())
            problems << QCoreApplication::translate("AppSession",
                                                    "The simulated %1 printers are not listed: this run drives only %2. "
                                                    "Name the models to drive with --models, e.g. --models %3.")
                            .arg(notDriven.join(QStringLiteral(", ")),
                                 KvxModels::current().drivenModels.join(QStringLiteral(", ")),
                                 notDriven.join(QLatin1Char(',')));
        return problems + usb->accessProblems();
    });
    session->m_alertPresenter->setMainWindow(session->m_window.get());
    // Quitting mid-update asks first; an update an earlier run left unfinished is offered for resume.
    session->m_quitGuard = std::make_unique<UpdateQuitGuard>(registry->updateOperations(), *session->m_alertPresenter,
                                                                session->m_window.get());
    session->m_resumeSheet = std::make_unique<ResumeUpdateSheet>(*registry);
    session->m_supportActions = new SupportActions(*session->m_printers, options.logFilePath, session->m_window.get());
    session->m_window->addHelpActions(
        {session->m_supportActions->recordUsbTraffic(), session->m_supportActions->saveSupportReport()});
    // A run recorded from its start (--record) shows it as one begun from the menu does.
    QObject::connect(session->m_supportActions, &SupportActions::recordingChanged, session->m_window.get(),
                     &MainWindow::setRecordingPath);
    session->m_window->setRecordingPath(session->m_supportActions->recordingPath());
    session->m_notifications = std::make_unique<DesktopNotifications>(*registry, *session->m_window);
    session->m_statusPollMenu = std::make_unique<StatusPollMenu>(session->m_printers->statusWatch());
    session->m_window->addPreferenceActions(
        {session->m_notifications->showNotificationsAction(), session->m_statusPollMenu->menuAction()});
    session->m_delegate->setWindow(session->m_window.get());
    session->m_delegate->setTableView(session->m_window->tableView());
    // The list avoids an empty selection: the first printer is the selected one.
    registry->setSelectionIndex(0);
    return session;
}

void AppSession::launch(QApplication *application)
{
    m_delegate->attachToApplication(application);
    m_window->show();
    m_delegate->onLaunched();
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
    m_notifications.reset();
    m_statusPollMenu.reset();
    m_resumeSheet.reset();
    m_quitGuard.reset();
    m_window.reset();
    if (m_delegate)
        m_delegate->onRegistryAboutToBeDestroyed();
    if (m_printers)
        m_printers->closeRegistry();
    m_delegate.reset();
    // Waits for the printer objects to go, then closes the bus.
    m_printers.reset();
}
