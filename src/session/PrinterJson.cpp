/*
 * Turns a printer's Qt properties into JSON and writes JSON text with its DEL and C1 characters
 * escaped. printerListJson walks the registry and builds each printer's object through
 * printerJson, which asks printerJsonValue for every key of printerJsonKeys. It then adds what the
 * update operations know of an interrupted update and passes the whole array through jsonText.
 * Each key is used as a property name, so a key the printer does not have comes out as null rather
 * than being left out.
 */
#include "session/PrinterJson.h"

#include "printers/update/KvxUpdateOperations.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/KvxPrinter.h"

#include <QJsonArray>

#include <QVariant>

const QStringList &printerJsonKeys()
{
    // Built once, on the first call, and shared by every later call.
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
    // property() takes the name as Latin-1 bytes; a name the object has no property for gives an
    // invalid QVariant, which the next line turns into null.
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
        // All four integer types are widened to a 64-bit signed JSON number.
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

QByteArray printerListJson(PrinterRegistry &registry)
{
    QJsonArray array;
    KvxUpdateOperations &updates = registry.updateOperations();
    for (const auto &printer : registry.printers()) {
        QJsonObject object = printerJson(*printer);
        // With no interrupted update, updateInterrupted is false and interruptedStage is null.
        const std::optional<KvxInterruptedUpdate> interrupted = updates.interruptedUpdate(*printer);
        object.insert(QStringLiteral("updateInterrupted"), interrupted.has_value());
        object.insert(QStringLiteral("interruptedStage"),
                      interrupted ? QJsonValue(interrupted->step) : QJsonValue(QJsonValue::Null));
        array.append(object);
    }
    return jsonText(QJsonDocument(array), QJsonDocument::Indented).toUtf8();
}
