#pragma once

// Names of USB result codes and interest-notice message types, for log lines and for the status text
// of an unhandled notice. The texts are the platform constants' own names, so a line reads the same
// whichever USB backend produced the code.

#include "platform/usb/IOReturn.h"

// The constant's name, or "kIOReturnError" for any code not in the table (kIOReturnError itself and
// positive values included). Static text: never copy or free it; callable from any thread.
const char *strForIOReturn(IOReturn code);

// The constant's name, or "kIOMessageUnknown" for any message type not in the table.
const char *strForIOMessage(IOMessage message);
