#include "KvxctlCommands.h"
#include "KvxctlSession.h"
#include "PrinterMetrics.h"

#include "platform/usb/UsbBackend.h"
#include "printers/PXPrinters.h"

namespace {

constexpr double kDefaultTimeoutSeconds = 30;

}  // namespace

int runMetricsCommand(const KvxctlContext &context)
{
    if (!context.options.arguments.isEmpty()) {
        context.error(QStringLiteral("metrics takes no arguments"));
        return KvxctlExitUsage;
    }
    if (context.options.json) {
        context.error(QStringLiteral("metrics prints the Prometheus text format; --json does not apply"));
        return KvxctlExitUsage;
    }
    QString error;
    std::unique_ptr<KvxctlSession> session = KvxctlSession::open(context.options, &error);
    if (!session) {
        context.error(error);
        return KvxctlExitFailed;
    }
    const PrinterMetrics metrics(session->registry());
    const double seconds = context.options.timeout(kDefaultTimeoutSeconds);
    const bool probed = session->waitUntilProbed(QDeadlineTimer(qint64(seconds * 1000)));
    context.out(metrics.exposition());

    const QString unavailable = session->backend().unavailableReason();
    if (!unavailable.isEmpty())
        context.error(unavailable);
    for (const QString &problem : session->backend().accessProblems())
        context.error(problem);
    if (!probed) {
        context.error(QStringLiteral("timed out after %1 s waiting for the printers to answer; "
                                     "the metrics show what was known by then").arg(seconds));
        return KvxctlExitFailed;
    }
    return KvxctlExitOk;
}
