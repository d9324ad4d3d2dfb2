#pragma once

// How much a printer's state asks of the user, for the window to show at a glance. The printer's
// own report is classified by its status code: the media and cover states (1000 to 1999) want a
// hand, the hardware faults (2000 and up) are errors, firmware-update mode is a state of its own,
// and idling, printing and cooling down need nothing. The USB side adds one state that wants a
// hand: another application holding the printer's interface.
//
// Pure functions; any thread.

#include "printers/protocol/KvxStatus.h"

#include <QString>

enum class KvxStatusLook {
    Plain,       // nothing to do
    Attention,   // the user should look: media out, cover open, interface held elsewhere, unknown code
    Error,       // a fault of the printer
    UpdateMode,  // the printer waits in its firmware-update mode
};

// The look of the status a printer reported, classified by its code. Nothing read yet, and an answer
// that was no text, is no reason for alarm.
KvxStatusLook lookForStatus(const KvxPrinterStatus &status);

// The look of a status code text as the printer reports it ("01200", "FU00001").
KvxStatusLook lookForStatusCode(const QString &codeText);

// The look of the USB status text (status): "Busy" and "Waiting for USB" mean another application
// holds the interface.
KvxStatusLook lookForInterfaceStatus(const QString &usbStatus);

// The one of two looks that asks more of the user (Error, then UpdateMode, then Attention).
KvxStatusLook moreUrgentLook(KvxStatusLook a, KvxStatusLook b);
