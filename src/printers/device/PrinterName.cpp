#include "printers/device/PrinterName.h"

#include "printers/device/UsbPrinter.h"

#include <QCoreApplication>

namespace {

constexpr qsizetype kMaximumPartLength = 40;

// Printer-supplied text as one short line: no control characters, no runs of spaces, bounded.
QString oneLine(QString text)
{
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char(' ');
    }
    text = text.simplified();
    if (text.size() > kMaximumPartLength)
        text = text.left(kMaximumPartLength - 1) + QChar(0x2026);
    return text;
}

}  // namespace

QString printerName(const UsbPrinter *printer)
{
    if (!printer)
        return QString();
    QString serial = oneLine(printer->printerSerialNumber());
    // "NULL" is what a printer that did not answer the serial-number query leaves.
    if (serial.isEmpty() || serial == QLatin1String("NULL"))
        serial = printer->serialNumberUSB();
    return printerNameFrom(printer->model(), serial);
}

QString printerNameFrom(const QString &printerModel, const QString &printerSerial)
{
    // The texts keep the context the window's translators have always known them under.
    const QString model = oneLine(printerModel);
    QString serial = oneLine(printerSerial);
    if (serial == QLatin1String("NULL"))
        serial.clear();
    const QString name = model.isEmpty() ? QCoreApplication::translate("AlertSubject", "Printer") : model;
    if (serial.isEmpty())
        return name;
    return QCoreApplication::translate("AlertSubject", "%1, serial number %2").arg(name, serial);
}
