/*
 * Writes a support report file for the support-report command. It takes at most one argument, the
 * file path, with a default name otherwise. It runs the list command in JSON mode, collects what
 * list writes to standard output in a string and lets list's error output pass through. It hands
 * that text and the log path to SupportReport::write, then prints the saved path and what was left
 * out, as text or as one JSON object.
 */
#include "KvxctlCommands.h"

#include "KvxctlOutput.h"
#include "session/SupportReport.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

int runSupportReportCommand(const KvxctlContext &context)
{
    const QStringList &arguments = context.options.arguments;
    if (arguments.size() > 1) {
        context.error(QCoreApplication::translate("SupportReportCommand",
                                                  "support-report takes at most one argument, the file to write"));
        return KvxctlExitUsage;
    }
    // With no argument the default name is used; with one argument that path is used.
    const QString path = arguments.isEmpty() ? SupportReport::defaultFileName() : arguments.first();

    // The printers exactly as `list --json` prints them; its warnings (no USB bus, a printer this user
    // may not open) reach the person as they would with list, and are in the log that goes along.
    KvxctlOptions listOptions = context.options;
    listOptions.command = QStringLiteral("list");
    // The copied options would still carry the report path; cleared, list receives no arguments.
    listOptions.arguments.clear();
    listOptions.json = true;
    QString printers;
    KvxctlIO listIO{[&printers](const QString &text) { printers += text; }, context.io.err};
    // The exit code of list is not checked; the report holds whatever list printed.
    runListCommand(KvxctlContext{listOptions, listIO});

    SupportReportInput input;
    input.program = QStringLiteral("kvxctl");
    input.printerList = printers.toUtf8();
    input.logFilePath = context.options.logFilePath;
    QString error;
    const std::optional<SupportReportResult> report = SupportReport::write(path, input, &error);
    // When the report cannot be written, the error from write is printed and the command fails.
    if (!report) {
        context.error(error);
        return KvxctlExitFailed;
    }
    if (context.options.json) {
        const QJsonObject object{{QStringLiteral("path"), report->path},
                                 {QStringLiteral("entries"), QJsonArray::fromStringList(report->entries)},
                                 {QStringLiteral("leftOut"), QJsonArray::fromStringList(report->leftOut)}};
        context.out(compactJson(object) + QLatin1Char('\n'));
        return KvxctlExitOk;
    }
    // The path and each left-out entry go through visibleText, so control characters in them are
    // shown escaped.
    context.out(QCoreApplication::translate("SupportReportCommand", "Support report saved to %1").arg(visibleText(report->path))
                + QLatin1Char('\n'));
    for (const QString &missing : report->leftOut)
        context.out(QStringLiteral("  ")
                    + QCoreApplication::translate("SupportReportCommand", "not included: %1").arg(visibleText(missing))
                    + QLatin1Char('\n'));
    return KvxctlExitOk;
}
