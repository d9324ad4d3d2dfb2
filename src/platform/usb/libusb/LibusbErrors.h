#pragma once

// How libusb's results read in the service layer: every libusb error code and transfer status
// becomes one of the IOReturn values the diagnostic name table knows, the same the simulated bus
// gives for the same event (a time-out is kIOReturnTimeout on both), so log lines and callers read
// alike on real USB and in simulation.

#include "platform/usb/IOReturn.h"

#include <QString>

IOReturn ioReturnForLibusbError(int libusbError);
IOReturn ioReturnForTransferStatus(int transferStatus);

// libusb's own name of an error code ("LIBUSB_ERROR_ACCESS"), for log lines.
QString libusbErrorName(int libusbError);

// What a user without access to a printer's device node should do.
QString usbPermissionAdvice();       // in English, for the log
QString shownUsbPermissionAdvice();  // as people see it
