#include "KvxctlCommands.h"
#include "KvxctlOutput.h"
#include "KvxctlSession.h"

#include "printers/device/KvxModels.h"
#include "printers/update/KvxUpdateOperations.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/KvxPrinter.h"
#include "printers/protocol/KvxStatus.h"
#include "session/UsbBackend.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr double kDefaultTimeoutSeconds = 30;

// The columns of the text listing: header (translated when shown) and the property shown.
struct ListColumn {
    const char *header;
    const char *property;
};

constexpr ListColumn kListColumns[] = {
    //: a column header of kvxctl list: the printer's USB key
    {QT_TRANSLATE_NOOP("ListCommand", "KEY"), "keyUSBdevice"},
    {QT_TRANSLATE_NOOP("ListCommand", "MANUFACTURER"), "manufacturer"},
    {QT_TRANSLATE_NOOP("ListCommand", "MODEL"), "model"},
    {QT_TRANSLATE_NOOP("ListCommand", "USB SERIAL"), "serialNumberUSB"},
    //: a column header of kvxctl list: the state of the printer's USB interface
    {QT_TRANSLATE_NOOP("ListCommand", "STATUS"), "status"},
    {QT_TRANSLATE_NOOP("ListCommand", "PRINTER STATUS"), "printerStatus"},
    {QT_TRANSLATE_NOOP("ListCommand", "FIRMWARE"), "firmwareVersion"},
    {QT_TRANSLATE_NOOP("ListCommand", "SERIAL NUMBER"), "printerSerialNumber"},
    {QT_TRANSLATE_NOOP("ListCommand", "COLOR TABLE"), "colorTableVersion"},
    //: a column header of kvxctl list: the color table's checksum
    {QT_TRANSLATE_NOOP("ListCommand", "CHECKSUM"), "colorTableChecksum"},
    //: a column header of kvxctl list: the printer's lifetime print counter
    {QT_TRANSLATE_NOOP("ListCommand", "LIFETIME"), "lifetimeCounter"},
    //: a column header of kvxctl list: whether the printer reports its USB serial number
    {QT_TRANSLATE_NOOP("ListCommand", "USB SN"), "usbISerial"},
};

// A cell of the listing. The statuses are stored in English (as --json writes them): people see
// them translated.
QString cellText(const KvxPrinter &printer, const QString &property)
{
    const QString text = printerTextValue(printer, property);
    if (property == QLatin1String("status"))
        return UsbPrinter::displayUsbStatus(text);
    if (property == QLatin1String("printerStatus"))
        return displayStatusText(text);
    if (property == QLatin1String("usbISerial") && text != QLatin1String("-"))
        return text == QLatin1String("yes")
                   //: kvxctl list's USB SN column: the printer reports its USB serial number
                   ? QCoreApplication::translate("ListCommand", "yes")
                   //: kvxctl list's USB SN column: the printer does not report its USB serial number
                   : QCoreApplication::translate("ListCommand", "no");
    return text;
}

}  // namespace

int runListCommand(const KvxctlContext &context)
{
    if (!context.options.arguments.isEmpty()) {
        context.error(QCoreApplication::translate("ListCommand", "list takes no arguments"));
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
        const QStringList notDriven = session->backend().simulatedModelsNotDriven();
        if (!notDriven.isEmpty())
            context.error(QCoreApplication::translate("ListCommand",
                                                      "the simulated %1 printers are not listed: this run drives only "
                                                      "%2. Name the models to drive with --models, e.g. --models %3")
                              .arg(notDriven.join(QStringLiteral(", ")),
                                   KvxModels::current().drivenModels.join(QStringLiteral(", ")),
                                   notDriven.join(QLatin1Char(','))));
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
        context.out(QCoreApplication::translate("ListCommand", "No printers found.") + QLatin1Char('\n'));
    } else {
        QStringList headers{QStringLiteral("#")};
        for (const ListColumn &column : kListColumns)
            headers.append(QCoreApplication::translate("ListCommand", column.header));
        //: a column header of kvxctl list: an interrupted firmware update
        headers.append(QCoreApplication::translate("ListCommand", "UPDATE"));
        QList<QStringList> rows;
        for (int index = 0; index < printers.size(); ++index) {
            QStringList row{QString::number(index)};
            for (const ListColumn &column : kListColumns)
                row.append(cellText(*printers.at(index), QString::fromLatin1(column.property)));
            const std::optional<int> step = interruptedStep(*printers.at(index));
            row.append(step ? QCoreApplication::translate("ListCommand", "interrupted at stage %1 of 3").arg(*step)
                            : QStringLiteral("-"));
            rows.append(row);
        }
        context.out(formatTable(headers, rows));
    }
    return reportProbeOutcome(context, *session, probed, seconds,
                              QCoreApplication::translate("ListCommand",
                                                          "timed out after %1 s waiting for the printers to answer; "
                                                          "the list shows what was known by then"));
}
