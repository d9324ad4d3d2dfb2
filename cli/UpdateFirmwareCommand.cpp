// kvxctl update-firmware: the window's firmware update for one printer (--printer), confirmed with
// --yes or at the terminal, followed through both restarts by the printer's keyUSBdevice, with the
// stage and the elapsed time shown as it goes, and the result sheet's texts printed at the end.

#include "KvxctlCommands.h"
#include "KvxctlSession.h"

#include "diagnostics/VisibleText.h"
#include "platform/app/AlertPresenter.h"
#include "printers/KVXFirmwareUpdate.h"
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

bool askAtTerminal(const KvxctlContext &context, const QString &version)
{
    context.io.err(KVXFirmwareUpdate::kWarningMessage + QLatin1Char('\n') + KVXFirmwareUpdate::kWarningInformative
                   + QStringLiteral("\nUpdate the firmware to ") + version + QStringLiteral("? [y/N] "));
    QTextStream in(stdin);
    const QString answer = in.readLine().trimmed().toLower();
    return answer == QLatin1String("y") || answer == QLatin1String("yes");
}

QString stageText(const std::shared_ptr<PXUSBPrinterKVX> &printer)
{
    if (!printer)
        return QStringLiteral("restarting");
    const QString status = printer->status();
    if (status == QLatin1String("Updating firmware ..."))
        return QStringLiteral("stage 1: entering update mode");
    if (status == QLatin1String("Uploading firmware"))
        return QStringLiteral("stage 2: uploading firmware");
    if (status == QLatin1String("Updating color tables"))
        return QStringLiteral("stage 3: updating color tables");
    if (printer->inFirmwareUpdate())
        return QStringLiteral("resuming");
    return QStringLiteral("waiting for the printer");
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
    const QString key = printer->keyUSBdevice();
    if (!context.options.yes) {
        printer->verifyFirmwareArchive();
        if (!askAtTerminal(context, printer->newFirmwareVersion().isNull() ? QStringLiteral("(null)")
                                                                           : printer->newFirmwareVersion())) {
            context.error(QStringLiteral("update cancelled; nothing was sent"));
            return KvxctlExitFailed;
        }
    }

    const bool live = isatty(STDOUT_FILENO) != 0 && !context.options.json;
    QElapsedTimer elapsed;
    elapsed.start();
    QString lastStage;
    // The stage as the printer under the key shows it; null while it is off the bus (restarting).
    auto show = [&](const std::shared_ptr<PXUSBPrinterKVX> &shown) {
        const QString stage = stageText(shown);
        const QString line = QStringLiteral("[%1 s] %2").arg(elapsed.elapsed() / 1000).arg(stage);
        if (live)
            context.out(QStringLiteral("\r\033[K") + line);
        else if (stage != lastStage)
            context.out(line + QLatin1Char('\n'));
        lastStage = stage;
    };
    auto current = [&]() -> std::shared_ptr<PXUSBPrinterKVX> {
        for (const auto &listed : session->registry().printers())
            if (listed->keyUSBdevice() == key)
                return listed;
        return nullptr;
    };
    // Every change of the printer's status is shown as it happens; a restart replaces the object,
    // and the object that comes back under the same key is followed in turn.
    QObject follower;
    auto follow = [&](PXUSBPrinterKVX *followed) {
        if (followed->keyUSBdevice() != key)
            return;
        QObject::connect(followed, &PXUSBPrinter::propertyChanged, &follower, [&, followed](const QString &name) {
            if (name == QLatin1String("status") || name == QLatin1String("inFirmwareUpdate"))
                show(current());
        });
        show(current());
    };
    QObject::connect(&session->registry(), &PXPrinters::printerAdded, &follower, follow);
    QObject::connect(&session->registry(), &PXPrinters::printerRemoved, &follower, [&](PXUSBPrinterKVX *removed) {
        if (removed->keyUSBdevice() == key)
            show(nullptr);
    });
    follow(printer.get());

    printer->updateFirmware();
    printer.reset();  // the object goes at the first restart; the key finds the next one
    const bool ended = waitForCondition(
        [&] {
            if (live)
                show(current());
            return presenter->ended() && PXUSBPrinterKVX::updateThreadCount() == 0;
        },
        deadline);
    if (live)
        context.out(QStringLiteral("\n"));
    if (!ended) {
        context.error(QStringLiteral("the firmware update did not end within the time allowed"));
        return KvxctlExitFailed;
    }
    const Alert result = presenter->result();
    // The result names versions the printer reported: shown inert.
    context.out(visibleLines(result.messageText) + QLatin1Char('\n') + visibleText(result.informativeText)
                + QLatin1Char('\n'));
    return result.messageText == KVXFirmwareUpdate::kSuccessMessage ? KvxctlExitOk : KvxctlExitFailed;
}
