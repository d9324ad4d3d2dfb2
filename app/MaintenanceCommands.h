#pragma once

// The maintenance commands as the window offers them: each asks first, naming the printer, and says
// afterwards what happened in a notice that blocks nothing. What the printer itself shows on the way
// (the busy alert, the power-cycle alert) names the printer too.
//
// Main thread only. Nothing keeps the printer alive: a printer gone before the answer is left alone.

class KvxPrinter;
class QString;

namespace MaintenanceCommands {

// Counter 'A', 'B' or 'M' back to zero, once confirmed.
void resetCounter(KvxPrinter *printer, char letter);
// Switches the printer's USB serial-number reporting, once confirmed; nothing when it already reports so.
void switchUsbSerialNumber(KvxPrinter *printer, bool on);

// The question's texts, for tests.
QString counterQuestion(const QString &printerName, char letter);
QString usbSerialQuestion(const QString &printerName, bool on);

}  // namespace MaintenanceCommands
