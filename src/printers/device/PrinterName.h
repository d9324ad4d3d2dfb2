#pragma once

// A printer as a person tells it apart, in every front end: its model and serial number (the
// printer's own, else the USB one), "QX10, serial number QX10-000001", or the model alone when it
// tells none. Printer text is made one short line. Main thread or any: pure functions of the values.

#include <QString>

class UsbPrinter;

QString printerName(const UsbPrinter *printer);
// The same from a model and a serial number that were kept (the printer itself may be away).
QString printerNameFrom(const QString &model, const QString &serial);
