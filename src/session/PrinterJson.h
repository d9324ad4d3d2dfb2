#pragma once

// A printer as JSON, as `kvxctl list --json` prints it and the support report keeps it: one object
// per printer with the documented keys (JSON null where a value is absent).

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

class UsbPrinter;

// The keys of a printer's JSON object, in the order they are printed; each is a property name.
const QStringList &printerJsonKeys();

// The property's value as JSON: null when the printer has no such property or no value.
QJsonValue printerJsonValue(const UsbPrinter &printer, const QString &key);
QJsonObject printerJson(const UsbPrinter &printer);

// The document as kvxctl prints it: DEL and C1 control characters in its strings written as \u
// escapes, so that device text can drive no terminal, and the values stay exact for a program.
QString jsonText(const QJsonDocument &document, QJsonDocument::JsonFormat format);

class PrinterRegistry;

// The registry's printers as `kvxctl list --json` prints them: an array of printer objects, each
// also telling whether its update was interrupted and at which stage.
QByteArray printerListJson(PrinterRegistry &registry);
