/*
 * Numeric result codes and interest-notice types shared by the USB backends and the printer code,
 * as plain integer constants rather than an enum. Result codes are signed 32-bit and message types
 * are unsigned. Each identifier is also its log text through strForIOReturn and strForIOMessage,
 * so the lists there must track these.
 */
#pragma once

#include <cstdint>

// Result codes of the USB service layer. Every USB call returns one: 0 is success, the others are the
// codes the diagnostic name table knows (strForIOReturn). Values are the 32-bit patterns the printer
// code was designed against, so log lines and tests read the same on every backend.
using IOReturn = int32_t;

// This is the only zero and the only non-negative result; each failure pattern below has its top
// bit set, so as an int32_t every one is negative.
constexpr IOReturn kIOReturnSuccess = 0;
// The cast maps the unsigned pattern onto int32_t (modulo 2^32, defined since C++20).
// kIOReturnError is also the text strForIOReturn prints for any code it does not list, so a log
// line naming it may stand for an unlisted code.
constexpr IOReturn kIOReturnError = static_cast<IOReturn>(0xE00002BCu);
// From here on the codes follow the same order as the cases in strForIOReturn; a new code needs a
// case there too, or it logs as kIOReturnError.
constexpr IOReturn kIOReturnInvalid = static_cast<IOReturn>(0xE0000001u);
constexpr IOReturn kIOReturnNoMemory = static_cast<IOReturn>(0xE00002BDu);
constexpr IOReturn kIOReturnNoResources = static_cast<IOReturn>(0xE00002BEu);
constexpr IOReturn kIOReturnIPCError = static_cast<IOReturn>(0xE00002BFu);
constexpr IOReturn kIOReturnNoDevice = static_cast<IOReturn>(0xE00002C0u);
constexpr IOReturn kIOReturnNotPrivileged = static_cast<IOReturn>(0xE00002C1u);
constexpr IOReturn kIOReturnBadArgument = static_cast<IOReturn>(0xE00002C2u);
constexpr IOReturn kIOReturnLockedRead = static_cast<IOReturn>(0xE00002C3u);
constexpr IOReturn kIOReturnLockedWrite = static_cast<IOReturn>(0xE00002C4u);
constexpr IOReturn kIOReturnExclusiveAccess = static_cast<IOReturn>(0xE00002C5u);
// The values jump here, so the codes are not one contiguous range, and a range test would take in
// values that are not listed.
constexpr IOReturn kIOReturnStillOpen = static_cast<IOReturn>(0xE00002D2u);
constexpr IOReturn kIOReturnTimeout = static_cast<IOReturn>(0xE00002D6u);
constexpr IOReturn kIOReturnUnderrun = static_cast<IOReturn>(0xE00002E7u);
constexpr IOReturn kIOReturnOverrun = static_cast<IOReturn>(0xE00002E8u);
constexpr IOReturn kIOReturnDeviceError = static_cast<IOReturn>(0xE00002E9u);
constexpr IOReturn kIOReturnNoCompletion = static_cast<IOReturn>(0xE00002EAu);
constexpr IOReturn kIOReturnAborted = static_cast<IOReturn>(0xE00002EBu);
constexpr IOReturn kIOReturnNoBandwidth = static_cast<IOReturn>(0xE00002ECu);
constexpr IOReturn kIOReturnNotResponding = static_cast<IOReturn>(0xE00002EDu);
constexpr IOReturn kIOReturnNotFound = static_cast<IOReturn>(0xE00002F0u);
// USB transfer-level codes follow, in a separate block of values; as an int32_t they are negative
// just like the general ones.
constexpr IOReturn kIOUSBCRCErr = static_cast<IOReturn>(0xE0004001u);
constexpr IOReturn kIOUSBBitstufErr = static_cast<IOReturn>(0xE0004002u);
constexpr IOReturn kIOUSBDataToggleErr = static_cast<IOReturn>(0xE0004003u);
constexpr IOReturn kIOUSBPIDCheckErr = static_cast<IOReturn>(0xE0004006u);
constexpr IOReturn kIOUSBWrongPIDErr = static_cast<IOReturn>(0xE0004007u);
constexpr IOReturn kIOUSBReserved1Err = static_cast<IOReturn>(0xE000400Au);
constexpr IOReturn kIOUSBReserved2Err = static_cast<IOReturn>(0xE000400Bu);
constexpr IOReturn kIOUSBBufferOverrunErr = static_cast<IOReturn>(0xE000400Cu);
constexpr IOReturn kIOUSBBufferUnderrunErr = static_cast<IOReturn>(0xE000400Du);
constexpr IOReturn kIOUSBNotSent1Err = static_cast<IOReturn>(0xE000400Eu);
constexpr IOReturn kIOUSBNotSent2Err = static_cast<IOReturn>(0xE000400Fu);
constexpr IOReturn kIOUSBLinkErr = static_cast<IOReturn>(0xE0004010u);
// Its name breaks the Err pattern of its neighbours; since the identifier is the logged text,
// renaming it changes what log lines say.
constexpr IOReturn kIOUSBHighSpeedSplitError = static_cast<IOReturn>(0xE000404Bu);
constexpr IOReturn kIOUSBLowLatencyFrameListNotPreviouslyAllocated = static_cast<IOReturn>(0xE000404Cu);
constexpr IOReturn kIOUSBLowLatencyBufferNotPreviouslyAllocated = static_cast<IOReturn>(0xE000404Du);
constexpr IOReturn kIOUSBInterfaceNotFound = static_cast<IOReturn>(0xE000404Eu);
constexpr IOReturn kIOUSBPipeStalled = static_cast<IOReturn>(0xE000404Fu);
constexpr IOReturn kIOUSBTransactionReturned = static_cast<IOReturn>(0xE0004050u);
constexpr IOReturn kIOUSBTransactionTimeout = static_cast<IOReturn>(0xE0004051u);
constexpr IOReturn kIOUSBConfigNotFound = static_cast<IOReturn>(0xE0004056u);
constexpr IOReturn kIOUSBEndpointNotFound = static_cast<IOReturn>(0xE0004057u);
constexpr IOReturn kIOUSBNotEnoughPowerErr = static_cast<IOReturn>(0xE000405Du);
constexpr IOReturn kIOUSBNotEnoughPipesErr = static_cast<IOReturn>(0xE000405Eu);
constexpr IOReturn kIOUSBNoAsyncPortErr = static_cast<IOReturn>(0xE000405Fu);
constexpr IOReturn kIOUSBTooManyPipesErr = static_cast<IOReturn>(0xE0004060u);
// This is the last result code; strForIOReturn has a case for each one of them except
// kIOReturnError.
constexpr IOReturn kIOUSBUnknownPipeErr = static_cast<IOReturn>(0xE0004061u);

// Message types of interest notices (strForIOMessage names them).
using IOMessage = uint32_t;

// Message types are unsigned, need no cast and never go through strForIOReturn. An interest
// callback gets one as its messageType, and any type not listed here is named kIOMessageUnknown.
constexpr IOMessage kIOMessageServiceIsTerminated = 0xE0000010u;
constexpr IOMessage kIOMessageServiceIsSuspended = 0xE0000020u;
constexpr IOMessage kIOMessageServiceIsResumed = 0xE0000030u;
constexpr IOMessage kIOMessageServiceIsRequestingClose = 0xE0000100u;
constexpr IOMessage kIOMessageServiceIsAttemptingOpen = 0xE0000101u;
constexpr IOMessage kIOMessageServiceWasClosed = 0xE0000110u;
constexpr IOMessage kIOMessageServiceBusyStateChange = 0xE0000120u;
constexpr IOMessage kIOMessageServicePropertyChange = 0xE0000130u;
constexpr IOMessage kIOMessageCanDevicePowerOff = 0xE0000200u;
constexpr IOMessage kIOMessageDeviceWillPowerOff = 0xE0000210u;
constexpr IOMessage kIOMessageDeviceWillNotPowerOff = 0xE0000220u;
constexpr IOMessage kIOMessageDeviceHasPoweredOn = 0xE0000230u;
constexpr IOMessage kIOMessageCanSystemPowerOff = 0xE0000240u;
constexpr IOMessage kIOMessageSystemWillPowerOff = 0xE0000250u;
constexpr IOMessage kIOMessageSystemWillNotPowerOff = 0xE0000260u;
constexpr IOMessage kIOMessageCanSystemSleep = 0xE0000270u;
constexpr IOMessage kIOMessageSystemWillSleep = 0xE0000280u;
constexpr IOMessage kIOMessageSystemWillNotSleep = 0xE0000290u;
constexpr IOMessage kIOMessageSystemHasPoweredOn = 0xE0000300u;
constexpr IOMessage kIOMessageSystemWillRestart = 0xE0000310u;
constexpr IOMessage kIOMessageSystemWillPowerOn = 0xE0000320u;
constexpr IOMessage kIOMessageCopyClientID = 0xE0000330u;
