#pragma once

// How kvxctl shows printers: one JSON object per printer with the documented keys (JSON null where a
// value is absent), and aligned text tables for people.

#include "session/PrinterJson.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

class UsbPrinter;


// One value for a text column: "-" when absent. Outside text is shown on one line.
QString printerTextValue(const UsbPrinter &printer, const QString &key);

// Aligned columns: a header row, then one row per entry; two spaces between columns, no trailing blanks.
QString formatTable(const QStringList &headers, const QList<QStringList> &rows);
// How many terminal cells the text takes: East Asian wide characters two, combining marks none.
qsizetype terminalWidth(QStringView text);

// A JSON document on one line (no line end).
QString compactJson(const QJsonObject &object);
