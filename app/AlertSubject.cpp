#include "AlertSubject.h"

#include "printers/PXUSBPrinter.h"

#include <QCoreApplication>

namespace AlertSubject {

namespace {

constexpr qsizetype kMaximumPartLength = 40;

QString g_current;  // main thread only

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

Scope::Scope(const PXUSBPrinter *printer) : m_previous(g_current)
{
    g_current = nameOf(printer);
}

Scope::~Scope()
{
    g_current = m_previous;
}

QString nameOf(const PXUSBPrinter *printer)
{
    if (!printer)
        return QString();
    const QString model = oneLine(printer->model());
    QString serial = oneLine(printer->printerSerialNumber());
    // "NULL" is what a printer that did not answer the serial-number query leaves.
    if (serial == QLatin1String("NULL"))
        serial.clear();
    if (serial.isEmpty())
        serial = oneLine(printer->serialNumberUSB());
    const QString name = model.isEmpty() ? QCoreApplication::translate("AlertSubject", "Printer") : model;
    if (serial.isEmpty())
        return name;
    return QCoreApplication::translate("AlertSubject", "%1, serial number %2").arg(name, serial);
}

QString current()
{
    return g_current;
}

QString windowTitle()
{
    const QString application = QCoreApplication::applicationName();
    if (g_current.isEmpty())
        return application;
    return g_current + QStringLiteral(" \u2014 ") + application;
}

}  // namespace AlertSubject
