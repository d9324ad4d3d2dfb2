#include "AlertSubject.h"

#include "platform/app/AlertPresenter.h"
#include "printers/device/KvxPrinter.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/UsbPrinter.h"
#include "printers/update/KvxUpdateOperations.h"

#include <QCoreApplication>

#include <utility>

namespace AlertSubject {

namespace {

constexpr qsizetype kMaximumPartLength = 40;

QString g_current;  // main thread only

Namer g_namer;  // main thread only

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

// A box's title: the printer it is about, then the application.
QString titleOf(const QString &printerName, const QString &application)
{
    //: The title of a box about one printer: %1 names the printer, %2 is the application's name.
    return QCoreApplication::translate("AlertSubject", "%1 \u2014 %2").arg(printerName, application);
}

}  // namespace

Scope::Scope(const UsbPrinter *printer) : m_previous(g_current)
{
    g_current = nameOf(printer);
}

Scope::~Scope()
{
    g_current = m_previous;
}

QString nameOf(const UsbPrinter *printer)
{
    if (!printer)
        return QString();
    QString serial = oneLine(printer->printerSerialNumber());
    // "NULL" is what a printer that did not answer the serial-number query leaves.
    if (serial.isEmpty() || serial == QLatin1String("NULL"))
        serial = printer->serialNumberUSB();
    return nameFrom(printer->model(), serial);
}

QString nameFrom(const QString &printerModel, const QString &printerSerial)
{
    const QString model = oneLine(printerModel);
    QString serial = oneLine(printerSerial);
    if (serial == QLatin1String("NULL"))
        serial.clear();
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
    return titleOf(g_current, application);
}

QString nameForKey(const PrinterRegistry &registry, const QString &keyUSBdevice)
{
    const std::shared_ptr<KvxPrinter> printer = registry.printerForKey(keyUSBdevice);
    const QString listed = printer ? nameOf(printer.get()) : QString();
    const KvxUpdateJournalEntry identity = registry.updateOperations().journalIdentity(keyUSBdevice);
    const QString recorded = nameFrom(identity.model, identity.printerSerialNumber);
    const bool listedHasSerial = !listed.isEmpty() && listed != nameFrom(identity.model, QString());
    return listedHasSerial || identity.model.isEmpty() ? (listed.isEmpty() ? recorded : listed) : recorded;
}

void setNamer(Namer namer)
{
    g_namer = std::move(namer);
}

QString nameFor(const Alert &alert)
{
    const QString name = alert.subjectKey.isEmpty() || !g_namer ? QString() : g_namer(alert.subjectKey);
    return name.isEmpty() ? g_current : name;
}

QString windowTitleFor(const Alert &alert)
{
    const QString name = nameFor(alert);
    if (name.isEmpty())
        return QCoreApplication::applicationName();
    return titleOf(name, QCoreApplication::applicationName());
}

QString printerLine(const QString &name)
{
    return QCoreApplication::translate("AlertSubject", "Printer: %1").arg(name);
}

}  // namespace AlertSubject
