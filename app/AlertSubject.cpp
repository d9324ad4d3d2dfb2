/*
 * Keeps the printer name that a command's boxes are titled with: one global string, saved and
 * restored by nested Scope objects, plus a namer set by the window that maps an alert's subject
 * key to a name. windowTitle uses the innermost scope. windowTitleFor tries the alert's key first
 * and falls back to the scope. nameForKey chooses between the printer as listed now and the
 * identity its update journal recorded.
 */
#include "AlertSubject.h"

#include "platform/app/AlertPresenter.h"
#include "printers/device/KvxPrinter.h"
#include "printers/device/PrinterName.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/UsbPrinter.h"
#include "printers/update/KvxUpdateOperations.h"

#include <QCoreApplication>

#include <utility>

namespace AlertSubject {

namespace {

QString g_current;  // main thread only

Namer g_namer;  // main thread only

// A box's title: the printer it is about, then the application.
QString titleOf(const QString &name, const QString &application)
{
    //: The title of a box about one printer: %1 names the printer, %2 is the application's name.
    return QCoreApplication::translate("AlertSubject", "%1 \u2014 %2").arg(name, application);
}

}  // namespace

// Saving the outer name and restoring it in the destructor makes nested scopes unwind in order.
// This holds only if scopes are destroyed in reverse order of creation, as stack objects are.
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
    return printerName(printer);
}

QString nameFrom(const QString &printerModel, const QString &printerSerial)
{
    return printerNameFrom(printerModel, printerSerial);
}

QString current()
{
    return g_current;
}

QString windowTitle()
{
    const QString application = QCoreApplication::applicationName();
    // With no scope open, a box's title is just the application name.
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
    // A listed name equal to the model-only name means the printer gave no serial number. In that
    // case the journal's recorded name is preferred.
    const bool listedHasSerial = !listed.isEmpty() && listed != nameFrom(identity.model, QString());
    // The listed name is used when it carries a serial or when the journal records no model. If
    // the listed name is empty, the recorded one is used instead; otherwise the recorded name
    // wins.
    return listedHasSerial || identity.model.isEmpty() ? (listed.isEmpty() ? recorded : listed) : recorded;
}

void setNamer(Namer namer)
{
    g_namer = std::move(namer);
}

QString nameFor(const Alert &alert)
{
    // An empty subject key, no namer, or a namer that returns an empty name all fall back to the
    // innermost scope's printer.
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
