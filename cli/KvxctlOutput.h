#pragma once

// How kvxctl shows printers: one JSON object per printer with the documented keys (JSON null where a
// value is absent), and aligned text tables for people.

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

class UsbPrinter;

// The keys of a printer's JSON object, in the order they are printed; each is a property name.
const QStringList &printerJsonKeys();

// The property's value as JSON: null when the printer has no such property or no value.
QJsonValue printerJsonValue(const UsbPrinter &printer, const QString &key);
QJsonObject printerJson(const UsbPrinter &printer);

// One value for a text column: "-" when absent. Outside text is shown on one line.
QString printerTextValue(const UsbPrinter &printer, const QString &key);

// Aligned columns: a header row, then one row per entry; two spaces between columns, no trailing blanks.
QString formatTable(const QStringList &headers, const QList<QStringList> &rows);

// A JSON document on one line (no line end).
// The document as kvxctl prints it: DEL and C1 control characters in its strings written as \u
// escapes, so that device text can drive no terminal, and the values stay exact for a program.
QString jsonText(const QJsonDocument &document, QJsonDocument::JsonFormat format);
QString compactJson(const QJsonObject &object);
