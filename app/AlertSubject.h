#pragma once

// Which printer the alerts and sheets of a user's command are about. With several printers attached
// a sheet such as the update warning must say which one it concerns; its texts are fixed, so the
// printer is named in the box's window title. A command on a printer opens a Scope for the time it
// runs on the main thread; every box built meanwhile is titled "<model>, serial number <n> — KVX
// Printer Utility". Boxes raised later by the printer's own work (an update's sheets) name the
// printer of their alert's subject key, through the namer the window sets.
//
// Main thread only.

#include <QString>

#include <functional>

class PrinterRegistry;
class UsbPrinter;
struct Alert;

namespace AlertSubject {

class Scope {
public:
    explicit Scope(const UsbPrinter *printer);
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    QString m_previous;
};

// The printer as a user tells it apart: its model and serial number (the printer's own, else the USB
// one). Printer text is made one bounded line.
QString nameOf(const UsbPrinter *printer);
// The same from a model and a serial number that were kept (the printer itself may be away).
QString nameFrom(const QString &model, const QString &serial);
// The printer with this keyUSBdevice as listed now, unless it does not tell its serial number (away,
// or in its update mode): then as its update recorded it when it began.
QString nameForKey(const PrinterRegistry &registry, const QString &keyUSBdevice);
// The printer named by the innermost open scope, or an empty text.
QString current();
// The title for a box built now.
QString windowTitle();

// Names a printer from its keyUSBdevice (the printer may be away, restarting). Set by the window
// that lists the printers; an empty function when it goes.
using Namer = std::function<QString(const QString &keyUSBdevice)>;
void setNamer(Namer namer);
// The printer an alert built now is about: its subject key's printer, else the innermost open scope's;
// empty for an alert of no one printer.
QString nameFor(const Alert &alert);
// The title for the box of this alert built now: its subject printer's name when it has one, else
// windowTitle().
QString windowTitleFor(const Alert &alert);
// The line a box adds below its texts to name its printer ("Printer: QX10, serial number …").
QString printerLine(const QString &name);

}  // namespace AlertSubject
