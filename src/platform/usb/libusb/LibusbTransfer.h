#pragma once

// Timed transfers on an open libusb handle, with the two time-outs of the service layer.
//
// The platform the printer code was written for gives every pipe call two limits: a no-data
// time-out (fail when no data has moved for that long) and a completion time-out (fail when the
// whole call has not finished by then); 0 means no limit. libusb has one time-out per transfer and
// reports progress only when the transfer ends, so the no-data limit is approximated: a call is one
// transfer, allowed the no-data time-out for every kNoDataSpanBytes it carries (a pipe moves far more
// than that within any sensible no-data limit), and capped by the completion time-out. A short
// transfer — every control request, every reply read, most frames — is therefore bounded by the
// smaller of the two, exactly; a device that stops taking a long frame fails later than the no-data
// limit alone would say, but still within the completion limit.
//
// A call is never cut into several transfers: a device sees a write as one transfer whatever its
// size (libusb splits it into URBs itself where the kernel needs that), so a frame larger than any
// one URB still arrives as the one frame it is.
//
// Each transfer is waited for on the caller's thread (which helps handle libusb's events), and is
// cancelled when `abandoned` reports a reason — the device left, or the interface is being closed —
// so a device that vanishes mid-transfer ends the call with that error instead of a hang.

#include "platform/usb/IOReturn.h"
#include "platform/usb/UsbBus.h"

#include <libusb.h>

#include <cstdint>
#include <functional>

inline constexpr uint32_t kNoDataSpanBytes = 64 * 1024;
// The most a control transfer may move on Linux (usbfs).
inline constexpr uint16_t kControlTransferLimit = 4096;

// kIOReturnSuccess while the transfer may go on, else the result to end it with.
using AbandonCheck = std::function<IOReturn()>;

// One bulk call on the endpoint (address with direction bit). *done receives the bytes moved, also
// on failure. A stall is cleared before returning, because this layer offers no separate call to
// clear it and the pipe would stay halted otherwise.
IOReturn libusbBulkCall(libusb_context *context, libusb_device_handle *handle, uint8_t endpoint, uint8_t *buffer,
                        uint32_t size, uint32_t noDataTimeout, uint32_t completionTimeout,
                        const AbandonCheck &abandoned, uint32_t *done);

// One control request; fills request.wLenDone.
IOReturn libusbControlCall(libusb_context *context, libusb_device_handle *handle, UsbDevRequest &request, const AbandonCheck &abandoned);

// The time-out libusb gets for a transfer of `bytes` (0 = no limit). Exposed for tests.
uint32_t libusbTransferTimeout(uint32_t noDataTimeout, uint32_t completionTimeout, uint32_t bytes);

// The least time-out a control transfer gets on libusb. The callers' no-data time-outs (1 ms for the
// string descriptors) bound the wait for the first data; libusb bounds the whole transfer with its
// time-out, and a real full-speed device needs several milliseconds for setup, data and status.
inline constexpr uint32_t kControlTransferTimeoutFloor = 50;
// libusbTransferTimeout for a control transfer, raised to the floor (0 = no limit stays).
uint32_t libusbControlTransferTimeout(uint32_t noDataTimeout, uint32_t completionTimeout, uint32_t bytes);
