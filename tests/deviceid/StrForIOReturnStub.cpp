// Stand-in for the diagnostic name table until it is part of this branch: the names these tests meet.
#include "platform/usb/IOReturn.h"

const char *strForIOReturn(IOReturn result)
{
    switch (result) {
    case kIOReturnSuccess: return "kIOReturnSuccess";
    case kIOReturnNoDevice: return "kIOReturnNoDevice";
    case kIOReturnBadArgument: return "kIOReturnBadArgument";
    case kIOReturnTimeout: return "kIOReturnTimeout";
    case kIOReturnUnderrun: return "kIOReturnUnderrun";
    case kIOReturnNotResponding: return "kIOReturnNotResponding";
    case kIOUSBPipeStalled: return "kIOUSBPipeStalled";
    default: return "kIOReturnError";
    }
}
