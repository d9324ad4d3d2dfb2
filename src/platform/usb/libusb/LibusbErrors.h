#pragma once

// How libusb's results read in the service layer: every libusb error code and transfer status
// becomes one of the IOReturn values the diagnostic name table knows, so log lines name the same
// codes on real USB as on the simulated bus.

#include "platform/usb/IOReturn.h"

#include <QString>

IOReturn ioReturnForLibusbError(int libusbError);
IOReturn ioReturnForTransferStatus(int transferStatus);

// libusb's own name of an error code ("LIBUSB_ERROR_ACCESS"), for log lines.
QString libusbErrorName(int libusbError);

// What a user without access to a printer's device node should do.
QString usbPermissionAdvice();

// The platform's code for a pipe call on an interface that is not open (the name table calls it
// "kIOReturnError", like every code it does not list).
constexpr IOReturn kIOReturnNotOpen = static_cast<IOReturn>(0xE00002CDu);
