// kvxctl reset-counter A|B|M and usb-serial on|off: the window's maintenance commands for one
// printer (--printer), with the alerts the window would show written out.

#include "ConsoleAlertPresenter.h"
#include "KvxctlCommands.h"
#include "KvxctlOutput.h"
#include "KvxctlSession.h"

#include "platform/app/MainQueue.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/KvxPrinter.h"
#include "printers/device/PrintQueueCleanup.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>

#include <unistd.h>

namespace {

// Used by openPrinter unless --timeout is given; a single deadline covers opening, probing and the
// command's own wait.
constexpr double kDefaultTimeoutSeconds = 30;

// Shows alerts as the console does and remembers their texts for the command's result. With --json
// the texts go into the JSON result only, so stdout stays one JSON document.
class RecordingConsolePresenter : public AlertPresenter {
public:
    // With --json the console's out stream is silenced. --yes and whether standard input is a
    // terminal are handed to ConsoleAlertPresenter as they are.
    RecordingConsolePresenter(const KvxctlContext &context)
        : m_console(context.options.json ? silentOut(context.io) : context.io, context.options.yes,
                    isatty(STDIN_FILENO) != 0)
    {
    }

    // Modal alerts and sheets are recorded before they are shown. Notices are only shown, so they
    // never appear in the result's alerts.
    AlertResult runModal(const Alert &alert) override
    {
        record(alert);
        return m_console.runModal(alert);
    }
    void beginSheet(const Alert &alert, EndHandler endHandler) override
    {
        record(alert);
        m_console.beginSheet(alert, std::move(endHandler));
    }
    void showNotice(const Alert &alert) override { m_console.showNotice(alert); }

    // Returns a copy taken under the lock; m_mutex is mutable so this const reader can lock it.
    QStringList shown() const
    {
        QMutexLocker lock(&m_mutex);
        return m_shown;
    }

private:
    // Works on a copy: only the out callback is replaced, and the rest of io is kept.
    static KvxctlIO silentOut(KvxctlIO io)
    {
        io.out = [](const QString &) {};
        return io;
    }
    void record(const Alert &alert)
    {
        QMutexLocker lock(&m_mutex);
        m_shown << alert.messageText;
    }

    ConsoleAlertPresenter m_console;
    mutable QMutex m_mutex;
    QStringList m_shown;
};

// Runs the main thread's queue until everything queued so far (and what that queued in turn) ran.
bool flushMainQueue(const QDeadlineTimer &deadline)
{
    // Two rounds are needed: the first marker runs after everything queued before it, and the
    // second runs after whatever those callbacks queued in turn.
    for (int round = 0; round < 2; ++round) {
        // The flag is shared with the queued callback, so it stays valid if the wait gives up and
        // this function returns before the callback runs.
        auto done = std::make_shared<std::atomic<bool>>(false);
        MainQueue::async([done] { done->store(true); });
        if (!waitForCondition([done] { return done->load(); }, deadline))
            return false;
    }
    return true;
}

// Waits until the printer's command queue ran what the command queued and the main thread stored
// and showed what came of it.
bool waitUntilSettled(KvxPrinter &printer, const QDeadlineTimer &deadline)
{
    SerialQueue &queue = printer.printerCommandQueue();
    // A zero wait only checks, so waitForCondition keeps polling until the queue is empty or the
    // deadline passes; after that the main thread's follow-up work is flushed.
    if (!waitForCondition([&queue] { return queue.waitUntilDrained(std::chrono::milliseconds(0)); }, deadline))
        return false;
    return flushMainQueue(deadline);
}

// Waits until the switch's commands ran and the main thread stored and showed what came of them.
// The print-queue clean-up that follows on the command queue has a bound of its own and is not
// waited for here: a hanging print system must not make a switch that happened look failed.
bool waitUntilSwitched(KvxPrinter &printer, unsigned cleanupsBefore, const QDeadlineTimer &deadline)
{
    SerialQueue &queue = printer.printerCommandQueue();
    if (!waitForCondition(
            [&] {
                // A changed start count means the clean-up queued after the switch has begun. That
                // counts as the switch's commands having run, without waiting for the queue to
                // drain.
                return printer.printQueueCleanupsStarted() != cleanupsBefore
                       || queue.waitUntilDrained(std::chrono::milliseconds(0));
            },
            deadline))
        return false;
    return flushMainQueue(deadline);
}

// Waits for a clean-up that began, within its own bound (and a moment to stop a tool), and says
// when it did not end well; the switch itself stands either way.
void reportPrintQueueCleanup(const KvxctlContext &context, KvxPrinter &printer, unsigned cleanupsBefore)
{
    // If no clean-up started since the switch, there is nothing to wait for or report.
    if (printer.printQueueCleanupsStarted() == cleanupsBefore)
        return;
    // This deadline is independent of --timeout: the clean-up's own bound plus five seconds.
    const QDeadlineTimer bound(kPrintQueueCleanupBound + std::chrono::seconds(5));
    if (!waitForCondition([&] { return printer.printQueueCleanupsEnded() != cleanupsBefore; }, bound)) {
        context.error(QCoreApplication::translate("MaintenanceCommands",
                                                  "the print queues of the printer were not cleaned up in time; "
                                                  "delete its old queues by hand (lpstat -v, lpadmin -x)"));
        return;
    }
    // Both messages go only to the error output; the command's exit status does not depend on
    // them.
    if (printer.printQueueCleanupFailed())
        context.error(QCoreApplication::translate("MaintenanceCommands",
                                                  "some print queues of the printer could not be deleted (see the "
                                                  "log above); delete them by hand (lpstat -v, lpadmin -x)"));
}

struct PrinterRun {
    std::unique_ptr<KvxctlSession> session;
    std::shared_ptr<KvxPrinter> printer;
    QDeadlineTimer deadline;
    // Stays KvxctlExitOk whenever printer is set; callers check printer first and return failure
    // only when it is null.
    int failure = KvxctlExitOk;  // set when there is no printer to work on
};

// Opens the session, waits for the probes and picks the printer the options name.
PrinterRun openPrinter(const KvxctlContext &context)
{
    PrinterRun run;
    const double seconds = context.options.timeout(kDefaultTimeoutSeconds);
    // The deadline starts before the session opens, so opening, probing and the command share one
    // budget: --timeout 2.5 gives 2500 ms for all of them.
    run.deadline = QDeadlineTimer(qint64(seconds * 1000));
    QString error;
    run.session = KvxctlSession::open(context.options, &error);
    if (!run.session) {
        context.error(error);
        run.failure = KvxctlExitFailed;
        return run;
    }
    if (!run.session->waitUntilProbed(run.deadline)) {
        context.error(QCoreApplication::translate("MaintenanceCommands", "timed out waiting for the printers to answer"));
        run.failure = KvxctlExitFailed;
        return run;
    }
    run.printer = run.session->selectPrinter(context.options.printer);
    if (!run.printer) {
        // An empty selector picks the first printer, so a null result in that case means no
        // printer was attached.
        context.error(context.options.printer.isEmpty()
                          ? QCoreApplication::translate("MaintenanceCommands", "no such printer: (none attached)")
                          : QCoreApplication::translate("MaintenanceCommands", "no such printer: %1")
                                .arg(context.options.printer));
        // This is exit status 3 in the usage text, distinct from the failures above.
        run.failure = KvxctlExitNoSuchPrinter;
    }
    return run;
}

QJsonObject resultObject(const KvxPrinter &printer, const RecordingConsolePresenter &presenter)
{
    QJsonObject object;
    object.insert(QStringLiteral("printer"), printer.keyUSBdevice());
    // Takes the alerts recorded so far; any alert shown after this call is not in the result.
    object.insert(QStringLiteral("alerts"), QJsonArray::fromStringList(presenter.shown()));
    return object;
}

void printResult(const KvxctlContext &context, const QJsonObject &object, const QString &text)
{
    // In JSON mode one compact line is printed even when text is empty, so a failure still prints
    // its result object; in text mode the given text is passed on as it is.
    if (context.options.json)
        context.out(compactJson(object) + QLatin1Char('\n'));
    else
        context.out(text);
}

}  // namespace

int runResetCounterCommand(const KvxctlContext &context)
{
    // Any other argument count leaves letter empty. Case is folded, so "a" resets counter A.
    const QString letter = context.options.arguments.size() == 1 ? context.options.arguments.first().toUpper() : QString();
    if (letter != QLatin1String("A") && letter != QLatin1String("B") && letter != QLatin1String("M")) {
        context.error(QCoreApplication::translate("MaintenanceCommands", "reset-counter takes one counter: A, B or M"));
        return KvxctlExitUsage;
    }
    auto presenter = std::make_shared<RecordingConsolePresenter>(context);
    // Installed before openPrinter, so alerts raised while the printers are probed are recorded
    // too.
    AlertPresenter::setCurrent(presenter);
    PrinterRun run = openPrinter(context);
    if (!run.printer)
        return run.failure;

    // False when nothing could be queued; the wait below still runs, so the main thread's
    // follow-up work is flushed either way.
    const bool queued = run.printer->resetCounter(letter.at(0).toLatin1());
    const bool settled = waitUntilSettled(*run.printer, run.deadline);
    // Success needs all three: the command was queued, the wait finished before the deadline, and
    // the printer's recorded write status is kIOReturnSuccess.
    const bool written = queued && settled && run.printer->writeStatus() == kIOReturnSuccess;

    QJsonObject result = resultObject(*run.printer, *presenter);
    result.insert(QStringLiteral("counter"), letter);
    result.insert(QStringLiteral("reset"), written);
    printResult(context, result,
                written ? QCoreApplication::translate("MaintenanceCommands", "counter %1 of %2 reset")
                                  .arg(letter, run.printer->keyUSBdevice())
                              + QLatin1Char('\n')
                        : QString());
    if (!written) {
        // The first missing condition picks the message, checked in the order queued, settled,
        // written.
        context.error(!queued    ? QCoreApplication::translate("MaintenanceCommands", "the printer is busy; nothing was sent")
                      : !settled ? QCoreApplication::translate("MaintenanceCommands", "timed out waiting for the printer")
                                 : QCoreApplication::translate("MaintenanceCommands", "the counter reset could not be sent"));
        return KvxctlExitFailed;
    }
    return KvxctlExitOk;
}

int runUsbSerialCommand(const KvxctlContext &context)
{
    // Folded to lower case, so "ON" is accepted; any other word, or anything but exactly one
    // argument, is a usage error.
    const QString choice = context.options.arguments.size() == 1 ? context.options.arguments.first().toLower() : QString();
    if (choice != QLatin1String("on") && choice != QLatin1String("off")) {
        context.error(QCoreApplication::translate("MaintenanceCommands", "usb-serial takes on or off"));
        return KvxctlExitUsage;
    }
    const bool on = choice == QLatin1String("on");
    auto presenter = std::make_shared<RecordingConsolePresenter>(context);
    AlertPresenter::setCurrent(presenter);
    PrinterRun run = openPrinter(context);
    if (!run.printer)
        return run.failure;

    KvxPrinter &printer = *run.printer;
    const bool unchanged = printer.usbISerial() == on;
    // Read before the switch, so the wait and the clean-up report can tell whether a clean-up
    // started after it.
    const unsigned cleanupsBefore = printer.printQueueCleanupsStarted();
    bool opened = true;
    // When the setting already matches, nothing is sent and opened stays true, so the command
    // succeeds once the queues are flushed.
    if (!unchanged)
        opened = on ? printer.enableUSBSerial() : printer.disableUSBSerial();
    const bool settled = waitUntilSwitched(printer, cleanupsBefore, run.deadline);
    const bool switched = opened && settled && printer.usbISerial() == on;

    QJsonObject result = resultObject(printer, *presenter);
    result.insert(QStringLiteral("requested"), on);
    result.insert(QStringLiteral("usbISerial"), printer.usbISerial());
    // changed is false both when the setting already matched and when the switch failed; requested
    // and usbISerial tell the two cases apart.
    result.insert(QStringLiteral("changed"), !unchanged && switched);
    QString text;
    if (unchanged)
        text = (on ? QCoreApplication::translate("MaintenanceCommands", "USB serial number reporting of %1 is already on")
                   : QCoreApplication::translate("MaintenanceCommands", "USB serial number reporting of %1 is already off"))
                   .arg(printer.keyUSBdevice())
               + QLatin1Char('\n');
    else if (switched)
        text = (on ? QCoreApplication::translate("MaintenanceCommands", "USB serial number reporting of %1 switched on")
                   : QCoreApplication::translate("MaintenanceCommands", "USB serial number reporting of %1 switched off"))
                   .arg(printer.keyUSBdevice())
               + QLatin1Char('\n');
    printResult(context, result, text);
    // Runs after the result is printed, so its messages follow it, and it never changes the exit
    // status.
    reportPrintQueueCleanup(context, printer, cleanupsBefore);
    if (!switched) {
        // As in reset-counter, the first failed step picks the message.
        context.error(!opened    ? QCoreApplication::translate("MaintenanceCommands", "the printer is busy; nothing was sent")
                      : !settled ? QCoreApplication::translate("MaintenanceCommands", "timed out waiting for the printer")
                                 : QCoreApplication::translate("MaintenanceCommands",
                                                               "the printer did not confirm the new setting"));
        return KvxctlExitFailed;
    }
    return KvxctlExitOk;
}
