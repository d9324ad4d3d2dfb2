#pragma once

// Which printer the alerts and sheets of a user's command are about. With several printers attached
// a sheet such as the update warning must say which one it concerns; its texts are fixed, so the
// printer is named in the box's window title. A command on a printer opens a Scope for the time it
// runs on the main thread; every box built meanwhile is titled "<model>, serial number <n> — KVX
// Printer Utility". Boxes raised later by the printer's own work carry the application's name alone,
// unless they were announced with expectBox (the result of an update names its printer that way).
//
// Main thread only.

#include <QString>

class PXUSBPrinter;

namespace AlertSubject {

class Scope {
public:
    explicit Scope(const PXUSBPrinter *printer);
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    QString m_previous;
};

// The printer as a user tells it apart: its model and serial number (the printer's own, else the USB
// one). Printer text is made one bounded line.
QString nameOf(const PXUSBPrinter *printer);
// The same from a model and a serial number that were kept (the printer itself may be away).
QString nameFrom(const QString &model, const QString &serial);
// The printer named by the innermost open scope, or an empty text.
QString current();
// The title for a box built now.
QString windowTitle();

// A box that a printer's own work raises later, such as an update's result, comes with texts known
// beforehand: the first box built with exactly these texts is titled with the printer's name. Only
// the last few expectations are kept.
void expectBox(const QString &messageText, const QString &informativeText, const QString &name);
// The title for a box with these texts built now (an expected box's, else windowTitle()).
QString windowTitleFor(const QString &messageText, const QString &informativeText);
constexpr int kMaximumExpectedBoxes = 8;

}  // namespace AlertSubject
