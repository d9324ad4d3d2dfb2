/*
 * Decodes the one device ID given as argument into manufacturer, model, description and URI. It
 * prints them as one compact JSON object with `--json`, or as four labelled lines otherwise.
 */
#include "KvxctlCommands.h"
#include "KvxctlOutput.h"

#include "deviceid/DeviceID.h"
#include "diagnostics/VisibleText.h"

#include <QCoreApplication>

int runDecodeDeviceIdCommand(const KvxctlContext &context)
{
    // Zero or several arguments are a usage error (exit 2), not a failed operation.
    if (context.options.arguments.size() != 1) {
        context.error(QCoreApplication::translate("DecodeDeviceIdCommand",
                                                  "decode-device-id needs one device ID, e.g. 'MFG:Acme;MDL:Photo 1;'"));
        return KvxctlExitUsage;
    }
    const QString deviceID = context.options.arguments.first();
    QString uri, description, manufacturer, model;
    // Any result other than `kIOReturnSuccess` ends the run with exit 1, and nothing is printed to
    // stdout.
    if (decodeDeviceIDCreate(deviceID, &uri, &description, &manufacturer, &model) != kIOReturnSuccess) {
        context.error(QCoreApplication::translate("DecodeDeviceIdCommand", "cannot decode the device ID"));
        return KvxctlExitFailed;
    }
    if (context.options.json) {
        QJsonObject object;
        object.insert(QStringLiteral("manufacturer"), manufacturer);
        object.insert(QStringLiteral("model"), model);
        object.insert(QStringLiteral("description"), description);
        object.insert(QStringLiteral("uri"), uri);
        context.out(compactJson(object) + QLatin1Char('\n'));
    } else {
        const QList<QStringList> rows = {
            {QStringLiteral("manufacturer:"), manufacturer},
            {QStringLiteral("model:"), model},
            {QStringLiteral("description:"), description},
            {QStringLiteral("uri:"), uri},
        };
        QString text;
        for (const QStringList &row : rows)
            text += row.at(0).leftJustified(14) + visibleText(row.at(1)) + QLatin1Char('\n');
        context.out(text);
    }
    return KvxctlExitOk;
}
