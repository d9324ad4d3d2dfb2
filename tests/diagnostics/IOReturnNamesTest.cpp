/*
 * These tests check the two name lookups, strForIOReturn and strForIOMessage, against tables that
 * pair a 32-bit code with the name expected for it. Codes missing from the lookups must give the
 * fallback name, "kIOReturnError" for results and "kIOMessageUnknown" for messages. Every failure
 * message carries the code printed by hex, so a failing row can be found. A third test compares
 * the returned pointers, not their text, to check that the names are static.
 */
#include "platform/usb/IOReturnNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// One expected mapping; the name is compared by content with EXPECT_STREQ, so it need not be the
// same pointer the lookup returns.
struct NameCase {
    // Held as uint32_t so codes with the top bit set, such as 0xE0000001, stay plain hex literals;
    // ResultCodes casts the code to IOReturn only at the call.
    uint32_t code;
    const char *name;
};

// Every row of both tables, written out from the codes' 32-bit patterns so the tables are checked
// against the numbers rather than against the constants they are built from.
const NameCase kReturnNames[] = {
    {0x00000000, "kIOReturnSuccess"},
    {0xE0000001, "kIOReturnInvalid"},
    {0xE00002BD, "kIOReturnNoMemory"},
    {0xE00002BE, "kIOReturnNoResources"},
    {0xE00002BF, "kIOReturnIPCError"},
    {0xE00002C0, "kIOReturnNoDevice"},
    {0xE00002C1, "kIOReturnNotPrivileged"},
    {0xE00002C2, "kIOReturnBadArgument"},
    {0xE00002C3, "kIOReturnLockedRead"},
    {0xE00002C4, "kIOReturnLockedWrite"},
    {0xE00002C5, "kIOReturnExclusiveAccess"},
    {0xE00002D2, "kIOReturnStillOpen"},
    {0xE00002D6, "kIOReturnTimeout"},
    {0xE00002E7, "kIOReturnUnderrun"},
    {0xE00002E8, "kIOReturnOverrun"},
    {0xE00002E9, "kIOReturnDeviceError"},
    {0xE00002EA, "kIOReturnNoCompletion"},
    {0xE00002EB, "kIOReturnAborted"},
    {0xE00002EC, "kIOReturnNoBandwidth"},
    {0xE00002ED, "kIOReturnNotResponding"},
    {0xE00002F0, "kIOReturnNotFound"},
    {0xE0004001, "kIOUSBCRCErr"},
    {0xE0004002, "kIOUSBBitstufErr"},
    {0xE0004003, "kIOUSBDataToggleErr"},
    {0xE0004006, "kIOUSBPIDCheckErr"},
    {0xE0004007, "kIOUSBWrongPIDErr"},
    {0xE000400A, "kIOUSBReserved1Err"},
    {0xE000400B, "kIOUSBReserved2Err"},
    {0xE000400C, "kIOUSBBufferOverrunErr"},
    {0xE000400D, "kIOUSBBufferUnderrunErr"},
    {0xE000400E, "kIOUSBNotSent1Err"},
    {0xE000400F, "kIOUSBNotSent2Err"},
    {0xE0004010, "kIOUSBLinkErr"},
    {0xE000404B, "kIOUSBHighSpeedSplitError"},
    {0xE000404C, "kIOUSBLowLatencyFrameListNotPreviouslyAllocated"},
    {0xE000404D, "kIOUSBLowLatencyBufferNotPreviouslyAllocated"},
    {0xE000404E, "kIOUSBInterfaceNotFound"},
    {0xE000404F, "kIOUSBPipeStalled"},
    {0xE0004050, "kIOUSBTransactionReturned"},
    {0xE0004051, "kIOUSBTransactionTimeout"},
    {0xE0004056, "kIOUSBConfigNotFound"},
    {0xE0004057, "kIOUSBEndpointNotFound"},
    {0xE000405D, "kIOUSBNotEnoughPowerErr"},
    {0xE000405E, "kIOUSBNotEnoughPipesErr"},
    {0xE000405F, "kIOUSBNoAsyncPortErr"},
    {0xE0004060, "kIOUSBTooManyPipesErr"},
    {0xE0004061, "kIOUSBUnknownPipeErr"},
    // Not in the table: the generic error itself, positive values, neighbours of listed codes.
    {0xE00002BC, "kIOReturnError"},
    {0x00000001, "kIOReturnError"},
    {0x7FFFFFFF, "kIOReturnError"},
    {0xE00002C7, "kIOReturnError"},
    {0xE0004004, "kIOReturnError"},
    {0xE0004062, "kIOReturnError"},
    {0xFFFFFFFF, "kIOReturnError"},
};

// The last four rows expect the fallback: an unlisted code between two listed ones, zero, and a
// code that appears only in the result table.
const NameCase kMessageNames[] = {
    {0xE0000010, "kIOMessageServiceIsTerminated"},
    {0xE0000020, "kIOMessageServiceIsSuspended"},
    {0xE0000030, "kIOMessageServiceIsResumed"},
    {0xE0000100, "kIOMessageServiceIsRequestingClose"},
    {0xE0000101, "kIOMessageServiceIsAttemptingOpen"},
    {0xE0000110, "kIOMessageServiceWasClosed"},
    {0xE0000120, "kIOMessageServiceBusyStateChange"},
    {0xE0000130, "kIOMessageServicePropertyChange"},
    {0xE0000200, "kIOMessageCanDevicePowerOff"},
    {0xE0000210, "kIOMessageDeviceWillPowerOff"},
    {0xE0000220, "kIOMessageDeviceWillNotPowerOff"},
    {0xE0000230, "kIOMessageDeviceHasPoweredOn"},
    {0xE0000240, "kIOMessageCanSystemPowerOff"},
    {0xE0000250, "kIOMessageSystemWillPowerOff"},
    {0xE0000260, "kIOMessageSystemWillNotPowerOff"},
    {0xE0000270, "kIOMessageCanSystemSleep"},
    {0xE0000280, "kIOMessageSystemWillSleep"},
    {0xE0000290, "kIOMessageSystemWillNotSleep"},
    {0xE0000300, "kIOMessageSystemHasPoweredOn"},
    {0xE0000310, "kIOMessageSystemWillRestart"},
    {0xE0000320, "kIOMessageSystemWillPowerOn"},
    {0xE0000330, "kIOMessageCopyClientID"},
    {0xE0000040, "kIOMessageUnknown"},
    {0x00000000, "kIOMessageUnknown"},
    {0xE0000102, "kIOMessageUnknown"},
    {0xE00002BC, "kIOMessageUnknown"},
};

// Formats the code as "0x" plus eight upper-case hex digits, e.g. 0xE000404F gives "0xE000404F"
// and 0 gives "0x00000000".
std::string hex(uint32_t code)
{
    // The longest text is 10 characters plus the terminator, so 16 bytes always fit; snprintf is
    // bounded by sizeof as well.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", code);
    return text;
}

}  // namespace

TEST(IOReturnNames, ResultCodes)
{
    // EXPECT rather than ASSERT, so one bad row does not stop the loop and every mismatch is
    // reported.
    for (const NameCase &row : kReturnNames)
        EXPECT_STREQ(strForIOReturn(static_cast<IOReturn>(row.code)), row.name) << hex(row.code);
}

TEST(IOReturnNames, MessageTypes)
{
    // The message lookup takes the raw code with no cast.
    for (const NameCase &row : kMessageNames)
        EXPECT_STREQ(strForIOMessage(row.code), row.name) << hex(row.code);
}

// The names come back as the same static text every time: callers keep the pointer without copying.
TEST(IOReturnNames, TextsAreStatic)
{
    // EXPECT_EQ on two const char* compares addresses, so this passes only if repeated calls hand
    // back the very same text.
    EXPECT_EQ(strForIOReturn(kIOUSBPipeStalled), strForIOReturn(kIOUSBPipeStalled));
    // Neither code is in the message table; equal pointers mean every unknown code shares one
    // fallback string.
    EXPECT_EQ(strForIOMessage(0xE0000040u), strForIOMessage(0x12345678u));
}
