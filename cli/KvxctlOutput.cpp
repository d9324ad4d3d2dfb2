#include "KvxctlOutput.h"

#include "diagnostics/VisibleText.h"
#include "printers/device/UsbPrinter.h"

#include <QJsonDocument>
#include <QVariant>

#include <algorithm>

const QStringList &printerJsonKeys()
{
    static const QStringList keys = {
        QStringLiteral("keyUSBdevice"),       QStringLiteral("idVendor"),
        QStringLiteral("idProduct"),          QStringLiteral("idLocation"),
        QStringLiteral("manufacturer"),       QStringLiteral("model"),
        QStringLiteral("vendorUSB"),          QStringLiteral("productUSB"),
        QStringLiteral("serialNumberUSB"),    QStringLiteral("raw1284DeviceID"),
        QStringLiteral("deviceID"),           QStringLiteral("status"),
        QStringLiteral("printerStatus"),      QStringLiteral("firmwareVersion"),
        QStringLiteral("printerSerialNumber"), QStringLiteral("colorTableVersion"),
        QStringLiteral("colorTableChecksum"), QStringLiteral("lifetimeCounter"),
        QStringLiteral("usbISerial"),         QStringLiteral("isOwned"),
        QStringLiteral("inFirmwareUpdate"),   QStringLiteral("updateInProgress"),
        QStringLiteral("image"),
    };
    return keys;
}

QJsonValue printerJsonValue(const UsbPrinter &printer, const QString &key)
{
    const QVariant value = printer.property(key.toLatin1().constData());
    if (!value.isValid() || value.isNull())
        return QJsonValue(QJsonValue::Null);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QString: {
        // A null text is no value; an empty text is one.
        const QString text = value.toString();
        return text.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
    }
    default:
        break;
    }
    // Anything else that reads as text is shown as text; what does not is absent.
    if (value.canConvert<QString>())
        return value.toString();
    return QJsonValue(QJsonValue::Null);
}

QJsonObject printerJson(const UsbPrinter &printer)
{
    QJsonObject object;
    for (const QString &key : printerJsonKeys())
        object.insert(key, printerJsonValue(printer, key));
    return object;
}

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

QString jsonText(const QJsonDocument &document, QJsonDocument::JsonFormat format)
{
    const QString text = QString::fromUtf8(document.toJson(format));
    // JSON escapes the C0 controls itself; DEL and C1 (a terminal's CSI, U+009B) only as \u escapes
    // here. Outside strings JSON text is ASCII, so every one of them stands inside a string.
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() >= 0x7F && c.unicode() <= 0x9F)
            escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            escaped += c;
    }
    return escaped;
}

QString compactJson(const QJsonObject &object)
{
    return jsonText(QJsonDocument(object), QJsonDocument::Compact);
}
