// kvxctl update-firmware: the window's firmware update for one printer (--printer), confirmed with
// --yes or at the terminal, followed through both restarts by its update operation, with the stage,
// the bytes of the transfers and the elapsed time shown as it goes, and the result's texts printed at
// the end (one JSON object with --json). --resume continues an interrupted update; --if-needed does
// nothing for a printer that already has the package's firmware and color tables. The first
// SIGINT/SIGTERM stops an update that has sent nothing yet; once the printer has been told to update it
// only warns, and a second one stops, leaving the journal for a later --resume.

#include "KvxctlCommands.h"
#include "KvxctlSession.h"
#include "TerminationSignals.h"

#include "diagnostics/LogLine.h"
#include "diagnostics/VisibleText.h"
#include "platform/app/AlertPresenter.h"
#include "platform/app/MainQueue.h"
#include "printers/update/KvxFirmwareUpdate.h"
#include "printers/update/KvxUpdateOperations.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/KvxPrinter.h"
#include "printers/device/PrinterName.h"
#include "printers/package/KvxFirmwarePackage.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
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
        if (alert.messageText == KvxFirmwareUpdate::shown(KvxFirmwareUpdate::kWarningMessage)) {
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
    //: a question asked at the terminal; y (yes) confirms it, anything else declines
    context.io.err(QCoreApplication::translate("UpdateFirmwareCommand", "%1 [y/N] ").arg(question));
    const TerminationSignals::DefaultActionWhileBlocked ctrlCEndsTheProgram;
    QTextStream in(stdin);
    const QString answer = in.readLine().trimmed().toLower();
    if (answer == QLatin1String("y") || answer == QLatin1String("yes"))
        return true;
    // The answers of the language shown, besides the English ones that always count.
    //: the answers to a [y/N] question that confirm it, lower case, separated by "|"
    const QString yes = QCoreApplication::translate("UpdateFirmwareCommand", "y|yes");
    return !answer.isEmpty() && yes.toLower().split(QLatin1Char('|'), Qt::SkipEmptyParts).contains(answer);
}

QString progressLine(const KvxUpdateProgress &progress)
{
    const QString seconds = QString::number(progress.elapsedMs / 1000);
    const QString step = QString::number(progress.step);
    const QString stage = KvxUpdateOperation::stageName(progress.stage);
    if (progress.bytesTotal > 0)
        //: a progress line of the firmware update: seconds since it began, its stage 1-3, the stage's name,
        //: and the bytes sent of the transfer under way
        return QCoreApplication::translate("UpdateFirmwareCommand", "[%1 s] stage %2: %3 (%4 of %5 bytes)")
            .arg(seconds, step, stage, QString::number(progress.bytesSent), QString::number(progress.bytesTotal));
    //: a progress line of the firmware update: seconds since it began, its stage 1-3, the stage's name
    return QCoreApplication::translate("UpdateFirmwareCommand", "[%1 s] stage %2: %3").arg(seconds, step, stage);
}

// What the command prints at its end: the result's texts, or with --json one object.
struct CommandResult {
    QString outcome;  // "updated", "up-to-date", "failed", "cancelled", "stopped"
    QString firmwareVersion;
    QString previousFirmwareVersion;
    QString packageVersion;
    QString message;
};

void printJsonResult(const KvxctlContext &context, const QString &key, const CommandResult &result,
                     const QString &warning = QString())
{
    QJsonObject object;
    object.insert(QStringLiteral("keyUSBdevice"), key.isEmpty() ? QJsonValue() : QJsonValue(key));
    object.insert(QStringLiteral("result"), result.outcome);
    const auto orNullValue = [](const QString &text) { return text.isNull() ? QJsonValue() : QJsonValue(text); };
    object.insert(QStringLiteral("previousFirmwareVersion"), orNullValue(result.previousFirmwareVersion));
    object.insert(QStringLiteral("firmwareVersion"), orNullValue(result.firmwareVersion));
    object.insert(QStringLiteral("packageVersion"), orNullValue(result.packageVersion));
    object.insert(QStringLiteral("message"), orNullValue(result.message));
    object.insert(QStringLiteral("warning"), orNullValue(warning));
    context.out(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) + QLatin1Char('\n'));
}

// Ends the command before an update began: the message on stderr and, with --json, the one object
// on stdout that a script reads whatever happened. outcome: "failed", "refused" or "cancelled".
int endBeforeUpdate(const KvxctlContext &context, const QString &key, const QString &outcome, const QString &message,
                    int exitStatus, CommandResult result = CommandResult())
{
    context.error(message);
    if (context.options.json) {
        result.outcome = outcome;
        result.message = message;
        printJsonResult(context, key, result);
    }
    return exitStatus;
}

// Where the printer's firmware stands against the package's.
struct PackageStanding {
    QString packageVersion;  // null when the package cannot be used
    bool upToDate = false;   // the printer reports the package's firmware and color-table versions already
    bool printerIsNewer = false;  // the printer's firmware is newer than the package's: an update goes back
};

PackageStanding packageStanding(KvxPrinter &printer)
{
    PackageStanding standing;
    const std::optional<KvxFirmwareUpdate::Package> package = printer.updatePackage();
    if (!package)
        return standing;
    UpdateFacts facts;
    printer.readUpdateFacts(facts);
    facts.packageUsable = true;
    facts.packageVersion = package->firmwareVersion;
    facts.packageTableVersion = package->tableVersion;
    standing.packageVersion = package->firmwareVersion;
    standing.upToDate = UpdateStateMachine::isUpToDate(facts);
    const std::optional<int> order = KvxFirmwarePackage::compareVersions(printer.firmwareVersion(), package->firmwareVersion);
    standing.printerIsNewer = order && *order > 0;
    return standing;
}

}  // namespace

int runUpdateFirmwareCommand(const KvxctlContext &context)
{
    if (!context.options.arguments.isEmpty()) {
        context.error(QCoreApplication::translate("UpdateFirmwareCommand", "update-firmware takes no arguments"));
        return KvxctlExitUsage;
    }
    const bool interactive = isatty(STDIN_FILENO) != 0;
    if (!context.options.yes && !interactive) {
        return endBeforeUpdate(context, QString(), QStringLiteral("refused"),
                               QCoreApplication::translate("UpdateFirmwareCommand",
                                                           "update-firmware needs --yes when not run at a terminal; "
                                                           "nothing was sent"),
                               KvxctlExitFailed);
    }
    auto presenter = std::make_shared<UpdatePresenter>();
    AlertPresenter::setCurrent(presenter);

    const QDeadlineTimer deadline(qint64(context.options.timeout(kDefaultTimeoutSeconds) * 1000));
    QString error;
    std::unique_ptr<KvxctlSession> session = KvxctlSession::open(context.options, &error);
    if (!session)
        return endBeforeUpdate(context, QString(), QStringLiteral("failed"), error, KvxctlExitFailed);
    if (!session->waitUntilProbed(deadline)) {
        return endBeforeUpdate(context, QString(), QStringLiteral("failed"),
                               QCoreApplication::translate("UpdateFirmwareCommand",
                                                           "timed out waiting for the printers to answer"),
                               KvxctlExitFailed);
    }
    std::shared_ptr<KvxPrinter> printer = session->selectPrinter(context.options.printer);
    if (!printer) {
        return endBeforeUpdate(context, QString(), QStringLiteral("failed"),
                               context.options.printer.isEmpty()
                                   ? QCoreApplication::translate("UpdateFirmwareCommand", "no such printer: (none attached)")
                                   : QCoreApplication::translate("UpdateFirmwareCommand", "no such printer: %1")
                                         .arg(context.options.printer),
                               KvxctlExitNoSuchPrinter);
    }
    const QString key = printer->keyUSBdevice();
    KvxUpdateOperations &updates = session->registry().updateOperations();
    const std::optional<KvxInterruptedUpdate> interrupted = updates.interruptedUpdate(*printer);

    // Asks the warning's question unless --yes gave the answer; begins the confirmed update. A printer
    // whose firmware is newer than the package's is asked about going back, naming both versions. Null
    // with *endStatus set when no update began.
    int endStatus = KvxctlExitFailed;
    const auto confirmAndBegin = [&]() -> std::shared_ptr<KvxUpdateOperation> {
        if (!context.options.yes) {
            const PackageStanding standing = packageStanding(*printer);
            printer->verifyFirmwareArchive();
            const QString version = orNull(printer->newFirmwareVersion());
            const QString question = standing.printerIsNewer
                ? QCoreApplication::translate("UpdateFirmwareCommand",
                                              "The printer runs firmware %1, which is newer than the package's %2. "
                                              "Go back to the older firmware %2?")
                      .arg(visibleText(printer->firmwareVersion()), standing.packageVersion)
                : QCoreApplication::translate("UpdateFirmwareCommand", "Update the firmware to %1?").arg(version);
            if (!askAtTerminal(context, KvxFirmwareUpdate::shown(KvxFirmwareUpdate::kWarningMessage) + QLatin1Char('\n')
                                            + KvxFirmwareUpdate::shown(KvxFirmwareUpdate::kWarningInformative)
                                            + QLatin1Char('\n') + question)) {
                endStatus = endBeforeUpdate(context, key, QStringLiteral("cancelled"),
                                            QCoreApplication::translate("UpdateFirmwareCommand",
                                                                        "update cancelled; nothing was sent"),
                                            KvxctlExitFailed);
                return nullptr;
            }
        }
        // The presenter answers the warning sheet at once: the update has begun when this returns.
        printer->updateFirmware();
        std::shared_ptr<KvxUpdateOperation> begun = updates.operationFor(*printer);
        if (!begun || begun->origin() != KvxUpdateOperation::Origin::Confirmed) {
            endStatus = endBeforeUpdate(context, key, QStringLiteral("failed"),
                                        QCoreApplication::translate("UpdateFirmwareCommand",
                                                                    "the firmware update could not start; nothing was "
                                                                    "sent"),
                                        KvxctlExitFailed);
            return nullptr;
        }
        return begun;
    };

    std::shared_ptr<KvxUpdateOperation> operation;
    if (context.options.resume) {
        if (interrupted)
            context.out(interrupted->text() + QLatin1Char('\n'));
        if (!context.options.yes
            && !askAtTerminal(context, QCoreApplication::translate("UpdateFirmwareCommand", "Resume the firmware update?"))) {
            return endBeforeUpdate(context, key, QStringLiteral("cancelled"),
                                   QCoreApplication::translate("UpdateFirmwareCommand",
                                                               "update not resumed; nothing was sent"),
                                   KvxctlExitFailed);
        }
        const KvxResumeOutcome resumed = updates.resume(printer);
        if (resumed.needsConfirmation) {
            // Nothing of the update reached the printer's firmware: it is a whole new update.
            context.error(QCoreApplication::translate("UpdateFirmwareCommand",
                                                      "the printer runs its old firmware %1: the update starts again "
                                                      "from stage 1")
                              .arg(visibleText(orNull(printer->firmwareVersion()))));
            operation = confirmAndBegin();
        } else if (!resumed.operation) {
            return endBeforeUpdate(context, key, QStringLiteral("refused"), resumed.error, KvxctlExitFailed);
        } else {
            operation = resumed.operation;
        }
    } else {
        if (interrupted) {
            // Starting afresh would wait for an Idle that a printer in its update mode never reports.
            return endBeforeUpdate(context, key, QStringLiteral("refused"),
                                   QCoreApplication::translate("UpdateFirmwareCommand",
                                                               "Update interrupted at stage %1 of 3 for this printer: "
                                                               "run update-firmware --resume to finish it; nothing was "
                                                               "sent")
                                       .arg(interrupted->step),
                                   KvxctlExitFailed);
        }
        // A model without its package installed: say so, and where the files go (a package that is
        // there but damaged is told by the update's own check).
        if (const QString missing = KvxFirmwarePackage::unavailableReason(printer->model()); !missing.isEmpty())
            return endBeforeUpdate(context, key, QStringLiteral("refused"), missing, KvxctlExitFailed);
        const PackageStanding standing = context.options.ifNeeded ? packageStanding(*printer) : PackageStanding();
        if (standing.upToDate || standing.printerIsNewer) {
            // "If needed" never goes back: a printer with newer firmware than the package's is left alone.
            CommandResult result;
            result.outcome = QStringLiteral("up-to-date");
            result.firmwareVersion = printer->firmwareVersion();
            result.packageVersion = standing.packageVersion;
            const QString name = printerName(printer.get());
            const QString firmware = visibleText(result.firmwareVersion);
            const QString text = standing.printerIsNewer
                ? QCoreApplication::translate("UpdateFirmwareCommand",
                                              "%1 runs firmware %2, which is newer than the package's %3; nothing "
                                              "was sent")
                      .arg(name, firmware, standing.packageVersion)
                : QCoreApplication::translate("UpdateFirmwareCommand",
                                              "%1 is already up to date (firmware %2, color tables %3); nothing "
                                              "was sent")
                      .arg(name, firmware, visibleText(orNull(printer->colorTableVersion())));
            result.message = standing.printerIsNewer ? text
                                                     : QCoreApplication::translate("UpdateFirmwareCommand",
                                                                                   "already up to date");
            if (context.options.json)
                printJsonResult(context, key, result);
            else
                context.out(text + QLatin1Char('\n'));
            return KvxctlExitOk;
        }
        operation = confirmAndBegin();
    }
    if (!operation)
        return endStatus;
    printer.reset();  // the object goes at the first restart; the operation follows the next one

    // Stopping mid-update can leave the printer unusable: before anything is sent the first signal stops
    // it; afterwards it only says so, and a second one leaves the update for a resume.
    bool warned = false;
    TerminationSignals termination([&](int) {
        if (operation->cancel())
            return;
        if (!warned) {
            warned = true;
            context.error(QCoreApplication::translate("UpdateFirmwareCommand",
                                                      "the firmware update goes on: stopping now can leave the "
                                                      "printer unusable until the update is finished. Send the "
                                                      "signal again (Ctrl-C) to stop anyway; kvxctl update-firmware "
                                                      "--resume finishes it later."));
            return;
        }
        updates.abandonAll();
    });

    // The stage as the operation reports it, one line per stage (updated in place at a terminal); with
    // --json only the result, as one object.
    const bool live = isatty(STDOUT_FILENO) != 0 && !context.options.json;
    QObject follower;
    KvxUpdateStage shownStage = KvxUpdateStage::Succeeded;
    bool shownAny = false;
    auto show = [&](const KvxUpdateProgress &progress) {
        if (context.options.json || progress.stage == KvxUpdateStage::Succeeded || progress.stage == KvxUpdateStage::Failed)
            return;
        if (live)
            context.out(QStringLiteral("\r\033[K") + progressLine(progress));
        else if (!shownAny || progress.stage != shownStage)
            context.out(progressLine(progress) + QLatin1Char('\n'));
        shownStage = progress.stage;
        shownAny = true;
    };
    QObject::connect(operation.get(), &KvxUpdateOperation::progressChanged, &follower, show);
    // A stage already entered; a resumed update shows its first stage when it enters it.
    if (!operation->progress().message.isNull())
        show(operation->progress());

    const bool ended = waitForCondition([&] { return operation->isFinished() && !operation->isRunning(); }, deadline);
    // The result's sheet and the last announcements are queued on the main thread: they belong to
    // this command, not to whatever runs after it.
    bool flushed = false;
    MainQueue::async([&flushed] { flushed = true; });
    waitForCondition([&] { return flushed; }, QDeadlineTimer(5000));
    if (live && shownAny)
        context.out(QStringLiteral("\n"));

    CommandResult result;
    result.previousFirmwareVersion = operation->previousFirmwareVersion();
    if (const std::shared_ptr<KvxPrinter> now = session->selectPrinter(key))
        result.firmwareVersion = now->firmwareVersion();
    result.packageVersion = updates.journalIdentity(key).packageVersion;
    if (!ended || operation->wasAbandoned()) {
        const QString step = QString::number(operation->progress().step);
        const QString stage = KvxUpdateOperation::stageName(operation->stage());
        result.outcome = QStringLiteral("stopped");
        result.message = !ended
            ? QCoreApplication::translate("UpdateFirmwareCommand",
                                          "the firmware update did not end within the time allowed; it was left at "
                                          "stage %1 of 3 (%2) and can be finished with update-firmware --resume")
                  .arg(step, stage)
            : QCoreApplication::translate("UpdateFirmwareCommand",
                                          "stopped; the update was left at stage %1 of 3 (%2). Run kvxctl "
                                          "update-firmware --resume --yes to finish it.")
                  .arg(step, stage);
        if (!ended)
            operation->abandon();
        context.error(result.message);
        if (context.options.json)
            printJsonResult(context, key, result);
        return KvxctlExitFailed;
    }
    if (operation->wasCancelled()) {
        result.outcome = QStringLiteral("cancelled");
        result.message = QCoreApplication::translate("UpdateFirmwareCommand", "cancelled; nothing was sent");
        context.error(result.message);
        if (context.options.json)
            printJsonResult(context, key, result);
        return KvxctlExitFailed;
    }
    result.outcome = operation->succeeded() ? QStringLiteral("updated") : QStringLiteral("failed");
    result.message = operation->succeeded() ? operation->resultInformative() : operation->failureReason();
    if (context.options.json) {
        printJsonResult(context, key, result, operation->warning());
    } else if (!operation->resultMessage().isEmpty()) {
        // The result names versions the printer reported: shown inert.
        context.out(visibleLines(operation->resultMessage()) + QLatin1Char('\n')
                    + visibleText(operation->resultInformative()) + QLatin1Char('\n'));
    }
    if (!operation->warning().isEmpty())
        context.error(QCoreApplication::translate("UpdateFirmwareCommand", "warning: %1").arg(visibleText(operation->warning())));
    if (!operation->succeeded())
        context.error(QCoreApplication::translate("UpdateFirmwareCommand", "the firmware update failed while %1")
                          .arg(visibleText(operation->failureReason())));
    return operation->succeeded() ? KvxctlExitOk : KvxctlExitFailed;
}
