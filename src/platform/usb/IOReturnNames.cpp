/*
 * Turns USB result codes and interest-notice types into constant names for logging. Each case
 * comes from a macro that stringizes the constant, so the text is exactly the identifier in
 * IOReturn.h and changes if that is renamed. Anything not matched falls to a fixed default name.
 */
#include "platform/usb/IOReturnNames.h"

// Plain switches: no table to initialise, nothing allocated, safe from any thread.

#define KVX_NAME_CASE(constant) \
    case constant: return #constant

// Each case returns the stringized identifier, a string literal with static storage. For example,
// 0 gives "kIOReturnSuccess", kIOReturnTimeout gives "kIOReturnTimeout", and 1 gives
// "kIOReturnError".
const char *strForIOReturn(IOReturn code)
{
    // Duplicate values among the cases would not compile, so each listed code maps to exactly one
    // name.
    switch (code) {
        // KVX_NAME_CASE(x) becomes case x: return "x", and the semicolon written at each use
        // completes that return.
        KVX_NAME_CASE(kIOReturnSuccess);
        KVX_NAME_CASE(kIOReturnInvalid);
        KVX_NAME_CASE(kIOReturnNoMemory);
        KVX_NAME_CASE(kIOReturnNoResources);
        KVX_NAME_CASE(kIOReturnIPCError);
        KVX_NAME_CASE(kIOReturnNoDevice);
        KVX_NAME_CASE(kIOReturnNotPrivileged);
        KVX_NAME_CASE(kIOReturnBadArgument);
        KVX_NAME_CASE(kIOReturnLockedRead);
        KVX_NAME_CASE(kIOReturnLockedWrite);
        KVX_NAME_CASE(kIOReturnExclusiveAccess);
        KVX_NAME_CASE(kIOReturnStillOpen);
        KVX_NAME_CASE(kIOReturnTimeout);
        KVX_NAME_CASE(kIOReturnUnderrun);
        KVX_NAME_CASE(kIOReturnOverrun);
        KVX_NAME_CASE(kIOReturnDeviceError);
        KVX_NAME_CASE(kIOReturnNoCompletion);
        KVX_NAME_CASE(kIOReturnAborted);
        KVX_NAME_CASE(kIOReturnNoBandwidth);
        KVX_NAME_CASE(kIOReturnNotResponding);
        KVX_NAME_CASE(kIOReturnNotFound);
        KVX_NAME_CASE(kIOUSBCRCErr);
        KVX_NAME_CASE(kIOUSBBitstufErr);
        KVX_NAME_CASE(kIOUSBDataToggleErr);
        KVX_NAME_CASE(kIOUSBPIDCheckErr);
        KVX_NAME_CASE(kIOUSBWrongPIDErr);
        KVX_NAME_CASE(kIOUSBReserved1Err);
        KVX_NAME_CASE(kIOUSBReserved2Err);
        KVX_NAME_CASE(kIOUSBBufferOverrunErr);
        KVX_NAME_CASE(kIOUSBBufferUnderrunErr);
        KVX_NAME_CASE(kIOUSBNotSent1Err);
        KVX_NAME_CASE(kIOUSBNotSent2Err);
        KVX_NAME_CASE(kIOUSBLinkErr);
        KVX_NAME_CASE(kIOUSBHighSpeedSplitError);
        KVX_NAME_CASE(kIOUSBLowLatencyFrameListNotPreviouslyAllocated);
        KVX_NAME_CASE(kIOUSBLowLatencyBufferNotPreviouslyAllocated);
        KVX_NAME_CASE(kIOUSBInterfaceNotFound);
        KVX_NAME_CASE(kIOUSBPipeStalled);
        KVX_NAME_CASE(kIOUSBTransactionReturned);
        KVX_NAME_CASE(kIOUSBTransactionTimeout);
        KVX_NAME_CASE(kIOUSBConfigNotFound);
        KVX_NAME_CASE(kIOUSBEndpointNotFound);
        KVX_NAME_CASE(kIOUSBNotEnoughPowerErr);
        KVX_NAME_CASE(kIOUSBNotEnoughPipesErr);
        KVX_NAME_CASE(kIOUSBNoAsyncPortErr);
        KVX_NAME_CASE(kIOUSBTooManyPipesErr);
        KVX_NAME_CASE(kIOUSBUnknownPipeErr);
    // kIOReturnError itself has no case and arrives here, so it and every unlisted code read the
    // same.
    default: return "kIOReturnError";
    }
}

// This uses the same scheme over the unsigned message types; each of the 22 message types in
// IOReturn.h has a case.
const char *strForIOMessage(IOMessage message)
{
    switch (message) {
        KVX_NAME_CASE(kIOMessageServiceIsTerminated);
        KVX_NAME_CASE(kIOMessageServiceIsSuspended);
        KVX_NAME_CASE(kIOMessageServiceIsResumed);
        KVX_NAME_CASE(kIOMessageServiceIsRequestingClose);
        KVX_NAME_CASE(kIOMessageServiceIsAttemptingOpen);
        KVX_NAME_CASE(kIOMessageServiceWasClosed);
        KVX_NAME_CASE(kIOMessageServiceBusyStateChange);
        KVX_NAME_CASE(kIOMessageServicePropertyChange);
        KVX_NAME_CASE(kIOMessageCanDevicePowerOff);
        KVX_NAME_CASE(kIOMessageDeviceWillPowerOff);
        KVX_NAME_CASE(kIOMessageDeviceWillNotPowerOff);
        KVX_NAME_CASE(kIOMessageDeviceHasPoweredOn);
        KVX_NAME_CASE(kIOMessageCanSystemPowerOff);
        KVX_NAME_CASE(kIOMessageSystemWillPowerOff);
        KVX_NAME_CASE(kIOMessageSystemWillNotPowerOff);
        KVX_NAME_CASE(kIOMessageCanSystemSleep);
        KVX_NAME_CASE(kIOMessageSystemWillSleep);
        KVX_NAME_CASE(kIOMessageSystemWillNotSleep);
        KVX_NAME_CASE(kIOMessageSystemHasPoweredOn);
        KVX_NAME_CASE(kIOMessageSystemWillRestart);
        KVX_NAME_CASE(kIOMessageSystemWillPowerOn);
        KVX_NAME_CASE(kIOMessageCopyClientID);
    // No constant of this name exists in IOReturn.h; the text is only a label for an unlisted
    // type.
    default: return "kIOMessageUnknown";
    }
}
