/*
 * Prints the printers' metrics once, in the Prometheus text format, for the metrics command. It
 * refuses any argument and --json as usage errors, opens a session, waits up to the timeout for
 * the printers to be probed, prints what is known and leaves the exit code to reportProbeOutcome.
 */
#include "KvxctlCommands.h"
#include "KvxctlSession.h"
#include "PrinterMetrics.h"

#include "printers/device/PrinterRegistry.h"

#include <QCoreApplication>

namespace {

constexpr double kDefaultTimeoutSeconds = 30;

}  // namespace

int runMetricsCommand(const KvxctlContext &context)
{
    if (!context.options.arguments.isEmpty()) {
        context.error(QCoreApplication::translate("MetricsCommand", "metrics takes no arguments"));
        return KvxctlExitUsage;
    }
    if (context.options.json) {
        context.error(QCoreApplication::translate("MetricsCommand",
                                                  "metrics prints the Prometheus text format; --json does not apply"));
        return KvxctlExitUsage;
    }
    QString error;
    std::unique_ptr<KvxctlSession> session = KvxctlSession::open(context.options, &error);
    if (!session) {
        context.error(error);
        return KvxctlExitFailed;
    }
    // Built before the wait so it already follows the registry while the probes run and records
    // when each printer answers; built afterwards, it would have no probe timestamps for answers
    // that came in during the wait.
    const PrinterMetrics metrics(session->registry());
    const double seconds = context.options.timeout(kDefaultTimeoutSeconds);
    // The timeout in seconds becomes milliseconds: 30 gives a deadline of 30000 ms.
    const bool probed = session->waitUntilProbed(QDeadlineTimer(qint64(seconds * 1000)));
    // Printed whether or not the wait timed out.
    context.out(metrics.exposition());
    return reportProbeOutcome(context, *session, probed, seconds,
                              QCoreApplication::translate("MetricsCommand",
                                                          "timed out after %1 s waiting for the printers to answer; "
                                                          "the metrics show what was known by then"));
}
