/*
 * Translates libusb error codes and transfer statuses into IOReturn values. It also gives libusb's
 * error names, and the permission advice in an English form for the log and a translated form for
 * display.
 */
#include "platform/usb/libusb/LibusbErrors.h"

#include <QCoreApplication>

#include <libusb.h>

IOReturn ioReturnForLibusbError(int libusbError)
{
    switch (libusbError) {
    case LIBUSB_SUCCESS:
        return kIOReturnSuccess;
    case LIBUSB_ERROR_IO:
        return kIOReturnDeviceError;
    case LIBUSB_ERROR_INVALID_PARAM:
        return kIOReturnBadArgument;
    case LIBUSB_ERROR_ACCESS:
        return kIOReturnNotPrivileged;
    case LIBUSB_ERROR_NO_DEVICE:
        return kIOReturnNoDevice;
    case LIBUSB_ERROR_NOT_FOUND:
        return kIOReturnNotFound;
    case LIBUSB_ERROR_BUSY:
        return kIOReturnExclusiveAccess;
    case LIBUSB_ERROR_TIMEOUT:
        return kIOReturnTimeout;
    case LIBUSB_ERROR_OVERFLOW:
        return kIOReturnOverrun;
    case LIBUSB_ERROR_PIPE:
        return kIOUSBPipeStalled;
    case LIBUSB_ERROR_INTERRUPTED:
        return kIOReturnAborted;
    case LIBUSB_ERROR_NO_MEM:
        return kIOReturnNoMemory;
    // Codes without a closer IOReturn all become the generic kIOReturnError.
    default:  // LIBUSB_ERROR_NOT_SUPPORTED, LIBUSB_ERROR_OTHER and anything newer
        return kIOReturnError;
    }
}

IOReturn ioReturnForTransferStatus(int transferStatus)
{
    switch (transferStatus) {
    case LIBUSB_TRANSFER_COMPLETED:
        return kIOReturnSuccess;
    case LIBUSB_TRANSFER_TIMED_OUT:
        return kIOReturnTimeout;
    case LIBUSB_TRANSFER_CANCELLED:
        return kIOReturnAborted;
    case LIBUSB_TRANSFER_STALL:
        return kIOUSBPipeStalled;
    case LIBUSB_TRANSFER_NO_DEVICE:
        return kIOReturnNoDevice;
    case LIBUSB_TRANSFER_OVERFLOW:
        return kIOReturnOverrun;
    // Any status not listed above, LIBUSB_TRANSFER_ERROR included, reads as a device error.
    default:  // LIBUSB_TRANSFER_ERROR
        return kIOReturnDeviceError;
    }
}

QString libusbErrorName(int libusbError)
{
    return QString::fromLatin1(libusb_error_name(libusbError));
}

// QT_TRANSLATE_NOOP only marks the text for translation in the LibusbBus context and keeps the
// English, so one string serves both functions below.
const char *const kUsbPermissionAdvice = QT_TRANSLATE_NOOP(
    "LibusbBus",
    "To use the printer without root, install the udev rule 60-kvx-printer-utility.rules "
    "(cmake --install puts it in /lib/udev/rules.d; then run 'udevadm control --reload' and "
    "re-plug the printer), or add your user to the 'lp' group and log in again.");

QString usbPermissionAdvice()
{
    return QString::fromUtf8(kUsbPermissionAdvice);
}

// Looks the text up in the same context it was marked in; without a translation it returns the
// English.
QString shownUsbPermissionAdvice()
{
    return QCoreApplication::translate("LibusbBus", kUsbPermissionAdvice);
}
