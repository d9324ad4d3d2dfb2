// kvxctl verify-package MODEL: checks a model's firmware package without a printer.

#include "KvxctlCommands.h"
#include "KvxctlOutput.h"

#include "platform/app/Resources.h"
#include "session/UsbBackend.h"
#include "printers/device/KvxModels.h"
#include "printers/package/KvxPackageReport.h"

#include <QCoreApplication>
#include <QJsonDocument>

// Rejects a wrong argument count or an unknown model with the usage status, prints the package
// report as text or indented JSON, and returns the failed status only when the report does not
// pass.
int runVerifyPackageCommand(const KvxctlContext &context)
{
    if (context.options.arguments.size() != 1) {
        context.error(QCoreApplication::translate("VerifyPackageCommand", "verify-package takes one model, e.g. QX10"));
        return KvxctlExitUsage;
    }
    const KvxModels::Configuration configuration = KvxModels::current();
    const QString wanted = context.options.arguments.first();
    QString model;
    // The match ignores case but keeps the configured spelling, so "qx10" becomes "QX10"; the loop
    // does not stop, so the last match wins.
    for (const KvxModels::Model &known : configuration.models) {
        if (known.name.compare(wanted, Qt::CaseInsensitive) == 0)
            model = known.name;
    }
    // The model stays a null string when nothing matched; the error then lists every configured
    // name, separated by commas.
    if (model.isNull()) {
        QStringList names;
        for (const KvxModels::Model &known : configuration.models)
            names << known.name;
        context.error(QCoreApplication::translate("VerifyPackageCommand", "unknown model \"%1\" (known: %2)")
                          .arg(wanted, names.join(QStringLiteral(", "))));
        return KvxctlExitUsage;
    }

    // The demo package is on the search path only when the run simulates the bus.
    if (context.options.simulate)
        Resources::setDemoFirmwareDirectory(UsbBackend::demoFirmwareDirectory());
    // The demo directory is set just around this call and reset right after it, so the setting
    // covers only this one check.
    const KvxPackageReport report = verifyPackage(model, configuration.productIDForModel(model));
    if (context.options.simulate)
        Resources::setDemoFirmwareDirectory(QString());

    if (context.options.json)
        context.out(jsonText(QJsonDocument(report.toJson()), QJsonDocument::Indented));
    else
        context.out(report.toText());
    // Only the first cause that applies is reported, in this order: a file changed during the
    // read, no package, an incomplete package, and otherwise the firmware image's S-record
    // problem.
    if (!report.passes()) {
        const QString changed = report.changedFilePath();
        context.error(!changed.isNull()
                          ? QCoreApplication::translate("VerifyPackageCommand",
                                                        "the package file %1 changed while it was read; check it "
                                                        "again once it is written in full")
                                .arg(changed)
                      : !report.hasPackage
                          ? QCoreApplication::translate("VerifyPackageCommand", "there is no firmware package for %1")
                                .arg(model)
                      : !report.complete
                          ? QCoreApplication::translate("VerifyPackageCommand", "the package of %1 is incomplete").arg(model)
                          : QCoreApplication::translate("VerifyPackageCommand",
                                                        "the firmware image of %1 fails the S-record check: %2")
                                .arg(model, report.firmwareImageProblem));
        return KvxctlExitFailed;
    }
    return KvxctlExitOk;
}
