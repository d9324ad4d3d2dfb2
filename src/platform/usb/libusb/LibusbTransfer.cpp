#include "platform/usb/libusb/LibusbTransfer.h"

#include "diagnostics/LogLine.h"
#include "platform/usb/libusb/LibusbErrors.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Completion {
    std::atomic<bool> done{false};
    int completedFlag = 0;  // read by libusb's own event handling to return early
};

void LIBUSB_CALL transferFinished(libusb_transfer *transfer)
{
    auto *completion = static_cast<Completion *>(transfer->user_data);
    completion->completedFlag = 1;
    completion->done.store(true, std::memory_order_release);
}

struct TransferEnd {
    IOReturn result = kIOReturnSuccess;  // of submitting; the transfer's own status is in transfer->status
    IOReturn abandonedWith = kIOReturnSuccess;
};

// Submits one prepared transfer and waits until libusb hands it back. The transfer (and the buffer
// it points at) must stay valid until then, so the wait only ends with libusb's callback: a time-out
// or an abandonment cancels the transfer and goes on waiting for its (quick) return.
TransferEnd runTransfer(libusb_context *context, libusb_transfer *transfer, uint32_t timeoutMs,
                        const AbandonCheck &abandoned)
{
    TransferEnd end;
    Completion completion;
    transfer->user_data = &completion;
    transfer->callback = transferFinished;
    transfer->timeout = timeoutMs;

    const int submitted = libusb_submit_transfer(transfer);
    if (submitted != LIBUSB_SUCCESS) {
        end.result = ioReturnForLibusbError(submitted);
        return end;
    }

    // libusb enforces the time-out itself; ours is a backstop should its timer never fire.
    const auto started = Clock::now();
    const auto backstop = std::chrono::milliseconds(timeoutMs) + std::chrono::seconds(2);
    bool cancelled = false;
    bool warned = false;
    while (!completion.done.load(std::memory_order_acquire)) {
        if (!cancelled) {
            end.abandonedWith = abandoned ? abandoned() : kIOReturnSuccess;
            if (end.abandonedWith != kIOReturnSuccess || (timeoutMs != 0 && Clock::now() - started > backstop)) {
                libusb_cancel_transfer(transfer);
                cancelled = true;
            }
        } else if (!warned && Clock::now() - started > backstop + std::chrono::seconds(5)) {
            logLine(LogLevel::Warn, QStringLiteral("A cancelled USB transfer has not come back yet; still waiting."));
            warned = true;
        }
        timeval interval{0, 50 * 1000};
        libusb_handle_events_timeout_completed(context, &interval, &completion.completedFlag);
    }
    return end;
}

IOReturn statusResult(int status, const TransferEnd &end)
{
    if (status == LIBUSB_TRANSFER_CANCELLED && end.abandonedWith != kIOReturnSuccess)
        return end.abandonedWith;
    return ioReturnForTransferStatus(status);
}

}  // namespace

uint32_t libusbTransferTimeout(uint32_t noDataTimeout, uint32_t completionTimeout, uint32_t bytes)
{
    uint64_t noData = 0;
    if (noDataTimeout != 0) {
        const uint64_t spans = std::max<uint64_t>(1, (uint64_t(bytes) + kNoDataSpanBytes - 1) / kNoDataSpanBytes);
        noData = std::min<uint64_t>(uint64_t(noDataTimeout) * spans, UINT32_MAX);
    }
    if (noData == 0)
        return completionTimeout;
    if (completionTimeout == 0)
        return uint32_t(noData);
    return uint32_t(std::min<uint64_t>(noData, completionTimeout));
}

uint32_t libusbControlTransferTimeout(uint32_t noDataTimeout, uint32_t completionTimeout, uint32_t bytes)
{
    const uint32_t timeout = libusbTransferTimeout(noDataTimeout, completionTimeout, bytes);
    return timeout == 0 ? 0 : std::max(timeout, kControlTransferTimeoutFloor);
}

IOReturn libusbBulkCall(libusb_context *context, libusb_device_handle *handle, uint8_t endpoint, uint8_t *buffer,
                        uint32_t size, uint32_t noDataTimeout, uint32_t completionTimeout,
                        const AbandonCheck &abandoned, uint32_t *done)
{
    *done = 0;
    libusb_transfer *transfer = libusb_alloc_transfer(0);
    if (!transfer)
        return kIOReturnNoMemory;
    libusb_fill_bulk_transfer(transfer, handle, endpoint, buffer, int(size), nullptr, nullptr, 0);
    const TransferEnd end = runTransfer(context, transfer, libusbTransferTimeout(noDataTimeout, completionTimeout, size),
                                        abandoned);
    *done = uint32_t(std::max(transfer->actual_length, 0));
    const int status = transfer->status;
    libusb_free_transfer(transfer);
    if (end.result != kIOReturnSuccess)
        return end.result;
    if (status == LIBUSB_TRANSFER_STALL)
        libusb_clear_halt(handle, endpoint);
    return statusResult(status, end);
}

IOReturn libusbControlCall(libusb_context *context, libusb_device_handle *handle, UsbDevRequest &request,
                           const AbandonCheck &abandoned)
{
    request.wLenDone = 0;
    const bool in = request.bmRequestType & LIBUSB_ENDPOINT_IN;
    if (request.wLength != 0 && !request.pData)
        return kIOReturnBadArgument;
    // Linux moves at most one page in a control transfer and refuses longer ones outright. Reading
    // requests ask for more than they expect (GET_DEVICE_ID asks for 65535), so a longer read asks
    // for one page instead; a longer write cannot be shortened and is refused.
    uint16_t length = request.wLength;
    if (length > kControlTransferLimit) {
        if (!in)
            return kIOReturnBadArgument;
        length = kControlTransferLimit;
    }

    std::vector<unsigned char> buffer(LIBUSB_CONTROL_SETUP_SIZE + length);
    libusb_fill_control_setup(buffer.data(), request.bmRequestType, request.bRequest, request.wValue,
                              request.wIndex, length);
    if (!in && length != 0)
        std::memcpy(buffer.data() + LIBUSB_CONTROL_SETUP_SIZE, request.pData, length);

    libusb_transfer *transfer = libusb_alloc_transfer(0);
    if (!transfer)
        return kIOReturnNoMemory;
    libusb_fill_control_transfer(transfer, handle, buffer.data(), nullptr, nullptr, 0);
    const TransferEnd end = runTransfer(
        context, transfer, libusbControlTransferTimeout(request.noDataTimeout, request.completionTimeout, length),
        abandoned);
    const int status = transfer->status;
    const uint32_t moved = uint32_t(std::max(transfer->actual_length, 0));
    libusb_free_transfer(transfer);
    if (end.result != kIOReturnSuccess)
        return end.result;

    request.wLenDone = std::min<uint32_t>(moved, length);
    if (in && request.wLenDone != 0)
        std::memcpy(request.pData, buffer.data() + LIBUSB_CONTROL_SETUP_SIZE, request.wLenDone);
    return statusResult(status, end);
}
