#include "KvxctlCommands.h"
#include "KvxctlOutput.h"
#include "KvxctlSession.h"

#include "emulator/EmulatedModels.h"
#include "emulator/SimSetup.h"
#include "printers/device/KvxModels.h"
#include "printers/update/KvxUpdateOperations.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/KvxPrinter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr double kDefaultTimeoutSeconds = 30;

// The columns of the text listing: header and the property shown.
const QList<QPair<QString, QString>> &listColumns()
{
    static const QList<QPair<QString, QString>> columns = {
        {QStringLiteral("KEY"), QStringLiteral("keyUSBdevice")},
        {QStringLiteral("MANUFACTURER"), QStringLiteral("manufacturer")},
        {QStringLiteral("MODEL"), QStringLiteral("model")},
        {QStringLiteral("USB SERIAL"), QStringLiteral("serialNumberUSB")},
        {QStringLiteral("STATUS"), QStringLiteral("status")},
        {QStringLiteral("PRINTER STATUS"), QStringLiteral("printerStatus")},
        {QStringLiteral("FIRMWARE"), QStringLiteral("firmwareVersion")},
        {QStringLiteral("SERIAL NUMBER"), QStringLiteral("printerSerialNumber")},
        {QStringLiteral("COLOR TABLE"), QStringLiteral("colorTableVersion")},
        {QStringLiteral("CHECKSUM"), QStringLiteral("colorTableChecksum")},
        {QStringLiteral("LIFETIME"), QStringLiteral("lifetimeCounter")},
        {QStringLiteral("USB SN"), QStringLiteral("usbISerial")},
    };
    return columns;
}

// The models of the simulated setup that are of the family but not driven in this run: their printers
// are on the bus and never listed, which "No printers found." alone would leave unexplained.
QStringList simulatedModelsNotDriven(const KvxctlOptions &options)
{
    if (!options.simulate)
        return {};
    const SimSetup setup = SimSetup::parseOrDefault(options.simSetup);
    const KvxModels::Configuration configuration = KvxModels::current();
    const QSet<uint16_t> driven = configuration.drivenProductIDs();
    QStringList names;
    for (const EmulatedPrinterSetup &printer : setup.printers()) {
        const EmulatedModelInfo &info = emulatedModelInfo(printer.model);
        const QString name = QString::fromLatin1(info.name);
        if (info.vendorId == configuration.vendorID && !driven.contains(info.productId) && !names.contains(name))
            names << name;
    }
    return names;
}

}  // namespace

int runListCommand(const KvxctlContext &context)
{
    if (!context.options.arguments.isEmpty()) {
        context.error(QStringLiteral("list takes no arguments"));
        return KvxctlExitUsage;
    }
    QString error;
    std::unique_ptr<KvxctlSession> session = KvxctlSession::open(context.options, &error);
    if (!session) {
        context.error(error);
        return KvxctlExitFailed;
    }
    const double seconds = context.options.timeout(kDefaultTimeoutSeconds);
    const bool probed = session->waitUntilProbed(QDeadlineTimer(qint64(seconds * 1000)));
    const auto printers = session->registry().printers();

    // A printer whose update did not end (a journal entry, or found in its update mode).
    KvxUpdateOperations &updates = session->registry().updateOperations();
    const auto interruptedStep = [&updates](const KvxPrinter &printer) -> std::optional<int> {
        if (const std::optional<KvxInterruptedUpdate> found = updates.interruptedUpdate(printer))
            return found->step;
        return std::nullopt;
    };

    if (printers.isEmpty()) {
        const QStringList notDriven = simulatedModelsNotDriven(context.options);
        if (!notDriven.isEmpty())
            context.error(QStringLiteral("the simulated ") + notDriven.join(QStringLiteral(", "))
                          + QStringLiteral(" printers are not listed: this run drives only ")
                          + KvxModels::current().drivenModels.join(QStringLiteral(", "))
                          + QStringLiteral(". Name the models to drive with --models, e.g. --models ")
                          + notDriven.join(QLatin1Char(',')));
    }

    if (context.options.json) {
        QJsonArray array;
        for (const auto &printer : printers) {
            QJsonObject object = printerJson(*printer);
            const std::optional<int> step = interruptedStep(*printer);
            object.insert(QStringLiteral("updateInterrupted"), step.has_value());
            object.insert(QStringLiteral("interruptedStage"), step ? QJsonValue(*step) : QJsonValue(QJsonValue::Null));
            array.append(object);
        }
        context.out(jsonText(QJsonDocument(array), QJsonDocument::Indented));
    } else if (printers.isEmpty()) {
        context.out(QStringLiteral("No printers found.\n"));
    } else {
        QStringList headers{QStringLiteral("#")};
        for (const auto &column : listColumns())
            headers.append(column.first);
        headers.append(QStringLiteral("UPDATE"));
        QList<QStringList> rows;
        for (int index = 0; index < printers.size(); ++index) {
            QStringList row{QString::number(index)};
            for (const auto &column : listColumns())
                row.append(printerTextValue(*printers.at(index), column.second));
            const std::optional<int> step = interruptedStep(*printers.at(index));
            row.append(step ? QStringLiteral("interrupted at stage %1 of 3").arg(*step) : QStringLiteral("-"));
            rows.append(row);
        }
        context.out(formatTable(headers, rows));
    }
    return reportProbeOutcome(context, *session, probed, seconds, QStringLiteral("the list shows"));
}
