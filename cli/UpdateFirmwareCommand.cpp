// kvxctl update-firmware: the window's firmware update for one printer (--printer), confirmed with
// --yes or at the terminal, followed through both restarts by its update operation, with the stage,
// the bytes of the transfers and the elapsed time shown as it goes, and the result's texts printed at
// the end. --resume continues an interrupted update. The first SIGINT/SIGTERM during the update only
// warns; a second one stops, leaving the journal for a later --resume.

#include "KvxctlCommands.h"
#include "KvxctlSession.h"
#include "TerminationSignals.h"

#include "diagnostics/LogLine.h"
#include "diagnostics/VisibleText.h"
#include "platform/app/AlertPresenter.h"
#include "platform/app/MainQueue.h"
#include "printers/KVXFirmwareUpdate.h"
#include "printers/KVXUpdateOperations.h"
#include "printers/PXPrinters.h"
#include "printers/PXUSBPrinterKVX.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr double kDefaultTimeoutSeconds = 900;

// Answers the warning sheet with the confirmation already given and keeps the last other sheet: the
// result of the update.
class UpdatePresenter : public AlertPresenter {
public:
    AlertResult runModal(const Alert &) override { return {}; }
    void beginSheet(const Alert &alert, EndHandler endHandler) override
    {
        AlertResult result;
        if (alert.messageText == KVXFirmwareUpdate::kWarningMessage) {
            result.returnCode = kAlertSecondButtonReturn;
        } else {
            QMutexLocker lock(&m_mutex);
            m_result = alert;
            m_ended = true;
        }
        if (endHandler)
            endHandler(result);
    }
    void showNotice(const Alert &alert) override
    {
        QMutexLocker lock(&m_mutex);
        m_notices << alert.messageText;
    }
    bool ended() const
    {
        QMutexLocker lock(&m_mutex);
        return m_ended;
    }
    Alert result() const
    {
        QMutexLocker lock(&m_mutex);
        return m_result;
    }

private:
    mutable QMutex m_mutex;
    bool m_ended = false;
    Alert m_result;
    QStringList m_notices;
};

bool askAtTerminal(const KvxctlContext &context, const QString &question)
{
    context.io.err(question + QStringLiteral(" [y/N] "));
    const TerminationSignals::DefaultActionWhileBlocked ctrlCEndsTheProgram;
    QTextStream in(stdin);
    const QString answer = in.readLine().trimmed().toLower();
    return answer == QLatin1String("y") || answer == QLatin1String("yes");
}

QString progressLine(const KVXUpdateProgress &progress)
{
    QString line = QStringLiteral("[%1 s] stage %2: %3")
                       .arg(progress.elapsedMs / 1000)
                       .arg(progress.step)
                       .arg(KVXUpdateOperation::stageName(progress.stage));
    if (progress.bytesTotal > 0)
        line += QStringLiteral(" (%1 of %2 bytes)").arg(progress.bytesSent).arg(progress.bytesTotal);
    return line;
}

}  // namespace

int runUpdateFirmwareCommand(const KvxctlContext &context)
{
    if (!context.options.arguments.isEmpty()) {
        context.error(QStringLiteral("update-firmware takes no arguments"));
        return KvxctlExitUsage;
    }
    const bool interactive = isatty(STDIN_FILENO) != 0;
    if (!context.options.yes && !interactive) {
        context.error(QStringLiteral("update-firmware needs --yes when not run at a terminal; nothing was sent"));
        return KvxctlExitFailed;
    }
    auto presenter = std::make_shared<UpdatePresenter>();
    AlertPresenter::setCurrent(presenter);

    const QDeadlineTimer deadline(qint64(context.options.timeout(kDefaultTimeoutSeconds) * 1000));
    QString error;
    std::unique_ptr<KvxctlSession> session = KvxctlSession::open(context.options, &error);
    if (!session) {
        context.error(error);
        return KvxctlExitFailed;
    }
    if (!session->waitUntilProbed(deadline)) {
        context.error(QStringLiteral("timed out waiting for the printers to answer"));
        return KvxctlExitFailed;
    }
    std::shared_ptr<PXUSBPrinterKVX> printer = session->selectPrinter(context.options.printer);
    if (!printer) {
        context.error(QStringLiteral("no such printer: ")
                      + (context.options.printer.isEmpty() ? QStringLiteral("(none attached)") : context.options.printer));
        return KvxctlExitNoSuchPrinter;
    }
    KVXUpdateOperations &updates = session->registry().updateOperations();
    const std::optional<KVXInterruptedUpdate> interrupted = updates.interruptedUpdate(*printer);

    std::shared_ptr<KVXUpdateOperation> operation;
    if (context.options.resume) {
        if (interrupted)
            context.out(interrupted->text() + QLatin1Char('\n'));
        if (!context.options.yes && !askAtTerminal(context, QStringLiteral("Resume the firmware update?"))) {
            context.error(QStringLiteral("update not resumed; nothing was sent"));
            return KvxctlExitFailed;
        }
        operation = updates.resume(printer, &error);
        if (!operation) {
            context.error(error);
            return KvxctlExitFailed;
        }
    } else {
        if (interrupted) {
            // Starting afresh would wait for an Idle that a printer in its update mode never reports.
            context.error(interrupted->text() + QStringLiteral(" for this printer: run update-firmware --resume to "
                                                               "finish it; nothing was sent"));
            return KvxctlExitFailed;
        }
        if (!context.options.yes) {
            printer->verifyFirmwareArchive();
            const QString version = orNull(printer->newFirmwareVersion());
            if (!askAtTerminal(context, KVXFirmwareUpdate::kWarningMessage + QLatin1Char('\n')
                                            + KVXFirmwareUpdate::kWarningInformative
                                            + QStringLiteral("\nUpdate the firmware to ") + version + QLatin1Char('?'))) {
                context.error(QStringLiteral("update cancelled; nothing was sent"));
                return KvxctlExitFailed;
            }
        }
        // The presenter answers the warning sheet at once: the update has begun when this returns.
        printer->updateFirmware();
        operation = updates.operationFor(*printer);
        if (!operation) {
            context.error(QStringLiteral("the firmware update could not start; nothing was sent"));
            return KvxctlExitFailed;
        }
    }
    printer.reset();  // the object goes at the first restart; the operation follows the next one

    // Stopping mid-update can leave the printer unusable: the first signal only says so.
    bool stopAsked = false;
    TerminationSignals termination([&](int) {
        if (!stopAsked) {
            stopAsked = true;
            context.error(QStringLiteral("the firmware update goes on: stopping now can leave the printer unusable "
                                         "until the update is finished. Send the signal again (Ctrl-C) to stop "
                                         "anyway; kvxctl update-firmware --resume finishes it later."));
            return;
        }
        updates.abandonAll();
    });

    // The stage as the operation reports it, one line per stage (updated in place at a terminal).
    const bool live = isatty(STDOUT_FILENO) != 0 && !context.options.json;
    QObject follower;
    KVXUpdateStage shownStage = KVXUpdateStage::Succeeded;
    bool shownAny = false;
    auto show = [&](const KVXUpdateProgress &progress) {
        if (progress.stage == KVXUpdateStage::Succeeded || progress.stage == KVXUpdateStage::Failed)
            return;
        if (live)
            context.out(QStringLiteral("\r\033[K") + progressLine(progress));
        else if (!shownAny || progress.stage != shownStage)
            context.out(progressLine(progress) + QLatin1Char('\n'));
        shownStage = progress.stage;
        shownAny = true;
    };
    QObject::connect(operation.get(), &KVXUpdateOperation::progressChanged, &follower, show);
    // A stage already entered; a resumed update shows its first stage when it enters it.
    if (!operation->progress().message.isNull())
        show(operation->progress());

    const bool ended = waitForCondition([&] { return operation->isFinished() && !operation->isRunning(); }, deadline);
    // The result's sheet and the last announcements are queued on the main thread: they belong to
    // this command, not to whatever runs after it.
    bool flushed = false;
    MainQueue::async([&flushed] { flushed = true; });
    waitForCondition([&] { return flushed; }, QDeadlineTimer(5000));
    if (live)
        context.out(QStringLiteral("\n"));
    if (!ended) {
        context.error(QStringLiteral("the firmware update did not end within the time allowed; it was left at stage %1 "
                                     "of 3 (%2) and can be finished with update-firmware --resume")
                          .arg(operation->progress().step)
                          .arg(KVXUpdateOperation::stageName(operation->stage())));
        return KvxctlExitFailed;
    }
    if (operation->wasAbandoned()) {
        context.error(QStringLiteral("stopped; the update was left at stage %1 of 3 (%2). Run kvxctl update-firmware "
                                     "--resume --yes to finish it.")
                          .arg(operation->progress().step)
                          .arg(KVXUpdateOperation::stageName(operation->stage())));
        return KvxctlExitFailed;
    }
    if (!operation->resultMessage().isEmpty())
        // The result names versions the printer reported: shown inert.
        context.out(visibleLines(operation->resultMessage()) + QLatin1Char('\n')
                    + visibleText(operation->resultInformative()) + QLatin1Char('\n'));
    if (!operation->succeeded())
        context.error(QStringLiteral("the firmware update failed while ") + visibleText(operation->failureReason()));
    return operation->succeeded() ? KvxctlExitOk : KvxctlExitFailed;
}
