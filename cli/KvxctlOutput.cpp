#include "KvxctlOutput.h"

#include "diagnostics/VisibleText.h"
#include "printers/device/UsbPrinter.h"

#include <QJsonDocument>
#include <QVariant>

#include <algorithm>

QString printerTextValue(const UsbPrinter &printer, const QString &key)
{
    const QJsonValue value = printerJsonValue(printer, key);
    if (value.isNull() || value.isUndefined())
        return QStringLiteral("-");
    if (value.isBool())
        return value.toBool() ? QStringLiteral("yes") : QStringLiteral("no");
    if (value.isDouble())
        return QString::number(value.toDouble());
    // Device text stays on its line and cannot drive the terminal.
    const QString text = visibleText(value.toString());
    return text.isEmpty() ? QStringLiteral("-") : text;
}

QString formatTable(const QStringList &headers, const QList<QStringList> &rows)
{
    QList<qsizetype> widths;
    for (const QString &header : headers)
        widths.append(header.size());
    for (const QStringList &row : rows) {
        for (qsizetype column = 0; column < row.size() && column < widths.size(); ++column)
            widths[column] = std::max(widths[column], row.at(column).size());
    }
    const auto line = [&widths](const QStringList &cells) {
        QString text;
        for (qsizetype column = 0; column < cells.size() && column < widths.size(); ++column) {
            if (column > 0)
                text += QStringLiteral("  ");
            const bool last = column + 1 == cells.size() || column + 1 == widths.size();
            text += last ? cells.at(column) : cells.at(column).leftJustified(widths.at(column));
        }
        return text + QLatin1Char('\n');
    };
    QString text = line(headers);
    for (const QStringList &row : rows)
        text += line(row);
    return text;
}

QString compactJson(const QJsonObject &object)
{
    return jsonText(QJsonDocument(object), QJsonDocument::Compact);
}
