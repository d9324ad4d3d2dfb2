// kvxctl verify-package MODEL: checks a model's firmware package without a printer.

#include "KvxctlCommands.h"
#include "KvxctlOutput.h"

#include "platform/app/Resources.h"
#include "session/UsbBackend.h"
#include "printers/device/KvxModels.h"
#include "printers/package/KvxPackageReport.h"

#include <QJsonDocument>

int runVerifyPackageCommand(const KvxctlContext &context)
{
    if (context.options.arguments.size() != 1) {
        context.error(QStringLiteral("verify-package takes one model, e.g. QX10"));
        return KvxctlExitUsage;
    }
    const KvxModels::Configuration configuration = KvxModels::current();
    const QString wanted = context.options.arguments.first();
    QString model;
    for (const KvxModels::Model &known : configuration.models) {
        if (known.name.compare(wanted, Qt::CaseInsensitive) == 0)
            model = known.name;
    }
    if (model.isNull()) {
        QStringList names;
        for (const KvxModels::Model &known : configuration.models)
            names << known.name;
        context.error(QStringLiteral("unknown model \"") + wanted + QStringLiteral("\" (known: ")
                      + names.join(QStringLiteral(", ")) + QLatin1Char(')'));
        return KvxctlExitUsage;
    }

    // The demo package is on the search path only when the run simulates the bus.
    if (context.options.simulate)
        Resources::setDemoFirmwareDirectory(UsbBackend::demoFirmwareDirectory());
    const KvxPackageReport report = verifyPackage(model, configuration.productIDForModel(model));
    if (context.options.simulate)
        Resources::setDemoFirmwareDirectory(QString());

    if (context.options.json)
        context.out(jsonText(QJsonDocument(report.toJson()), QJsonDocument::Indented));
    else
        context.out(report.toText());
    if (!report.passes()) {
        const QString changed = report.changedFilePath();
        context.error(!changed.isNull() ? QStringLiteral("the package file ") + changed
                                              + QStringLiteral(" changed while it was read; check it again once it "
                                                               "is written in full")
                      : !report.hasPackage ? QStringLiteral("there is no firmware package for ") + model
                      : !report.complete ? QStringLiteral("the package of ") + model + QStringLiteral(" is incomplete")
                                         : QStringLiteral("the firmware image of ") + model
                                               + QStringLiteral(" fails the S-record check: ")
                                               + report.firmwareImageProblem);
        return KvxctlExitFailed;
    }
    return KvxctlExitOk;
}
