// The pure parts of the backend: location ids, the time-out of one transfer, the error table.

#include "platform/usb/libusb/LibusbErrors.h"
#include "platform/usb/libusb/LibusbLocation.h"
#include "platform/usb/libusb/LibusbRetiredServices.h"
#include "platform/usb/libusb/LibusbTransfer.h"

#include <libusb.h>

#include <gtest/gtest.h>

#include <vector>

TEST(LibusbLocation, BusInTheTopByteThenOneNibblePerPort)
{
    struct Case {
        uint8_t bus;
        std::vector<uint8_t> ports;
        uint32_t location;
        const char *path;
    } cases[] = {
        {0x14, {2}, 0x14200000, "20-2"},
        {1, {2, 3}, 0x01230000, "1-2.3"},
        {3, {}, 0x03000000, "3"},                                   // a root hub
        {1, {1, 2, 3, 4, 5, 6}, 0x01123456, "1-1.2.3.4.5.6"},
        {1, {1, 2, 3, 4, 5, 6, 7}, 0x01123456, "1-1.2.3.4.5.6.7"},  // a seventh tier does not fit
        {2, {16, 1}, 0x02F10000, "2-16.1"},                         // a port beyond 15 saturates
    };
    for (const Case &c : cases) {
        EXPECT_EQ(usbLocationId(c.bus, c.ports.data(), int(c.ports.size())), c.location) << c.path;
        EXPECT_EQ(usbPortPathText(c.bus, c.ports.data(), int(c.ports.size())), QString::fromLatin1(c.path));
    }
}

TEST(LibusbTransferTimeout, TheSmallerLimitForShortTransfersTheNoDataLimitPerSpanForLongOnes)
{
    struct Case {
        uint32_t noData, completion, bytes, expected;
    } cases[] = {
        {0, 0, 100, 0},                           // no limit at all
        {500, 0, 100, 500},
        {0, 700, 100, 700},
        {500, 5000, 8, 500},                      // a reply read: the smaller one, exactly
        {5000, 120, 8, 120},
        {500, 0, 3 * 64 * 1024, 1500},            // no-data limit per 64 KiB carried
        {500, 0, 3 * 64 * 1024 + 1, 2000},
        {500, 1200, 3 * 64 * 1024, 1200},         // still capped by the completion limit
        {500, 500, 0, 500},                       // a zero-length packet
        {UINT32_MAX, 0, UINT32_MAX, UINT32_MAX},  // no overflow
    };
    for (const Case &c : cases)
        EXPECT_EQ(libusbTransferTimeout(c.noData, c.completion, c.bytes), c.expected)
            << c.noData << "/" << c.completion << " for " << c.bytes << " bytes";
}

// A control transfer's whole-transfer limit on libusb never falls below the floor, whatever short
// no-data limit the caller asked for; no limit stays no limit.
TEST(LibusbTransferTimeout, ControlTransfersGetAFloor)
{
    struct Case {
        uint32_t noData, completion, bytes, expected;
    } cases[] = {
        {1, 0, 255, kControlTransferTimeoutFloor},   // a string descriptor read
        {0, 1, 0, kControlTransferTimeoutFloor},
        {1, 5000, 4096, kControlTransferTimeoutFloor},
        {0, 0, 4096, 0},                             // no limit at all
        {5000, 0, 8, 5000},                          // longer limits stay as asked
        {kControlTransferTimeoutFloor, 0, 8, kControlTransferTimeoutFloor},
    };
    for (const Case &c : cases)
        EXPECT_EQ(libusbControlTransferTimeout(c.noData, c.completion, c.bytes), c.expected)
            << c.noData << "/" << c.completion << " for " << c.bytes << " bytes";
}

// Every replug retires new service ids; the record keeps only the latest, oldest going first.
TEST(LibusbRetiredServices, KeepsTheLatestServicesOnly)
{
    LibusbRetiredServices retired;
    const io_service_t total = io_service_t(LibusbRetiredServices::kKept) * 3;
    for (io_service_t service = 1; service <= total; ++service)
        retired.add(service, service % 2 == 0);

    EXPECT_EQ(retired.size(), LibusbRetiredServices::kKept);
    const io_service_t oldestKept = total - io_service_t(LibusbRetiredServices::kKept) + 1;
    EXPECT_FALSE(retired.contains(1));
    EXPECT_FALSE(retired.contains(oldestKept - 1));
    EXPECT_EQ(retired.find(oldestKept), std::optional<bool>(oldestKept % 2 == 0));
    EXPECT_EQ(retired.find(total), std::optional<bool>(true));
    EXPECT_EQ(retired.find(total + 1), std::nullopt);
}

TEST(LibusbErrors, EveryLibusbResultHasANamedIOReturn)
{
    struct Case {
        int libusb;
        IOReturn expected;
    } errors[] = {
        {LIBUSB_SUCCESS, kIOReturnSuccess},
        {LIBUSB_ERROR_TIMEOUT, kIOReturnTimeout},
        {LIBUSB_ERROR_PIPE, kIOUSBPipeStalled},
        {LIBUSB_ERROR_NO_DEVICE, kIOReturnNoDevice},
        {LIBUSB_ERROR_BUSY, kIOReturnExclusiveAccess},
        {LIBUSB_ERROR_ACCESS, kIOReturnNotPrivileged},
        {LIBUSB_ERROR_OVERFLOW, kIOReturnOverrun},
        {LIBUSB_ERROR_IO, kIOReturnDeviceError},
        {LIBUSB_ERROR_INVALID_PARAM, kIOReturnBadArgument},
        {LIBUSB_ERROR_NOT_FOUND, kIOReturnNotFound},
        {LIBUSB_ERROR_INTERRUPTED, kIOReturnAborted},
        {LIBUSB_ERROR_NO_MEM, kIOReturnNoMemory},
        {LIBUSB_ERROR_NOT_SUPPORTED, kIOReturnError},
        {LIBUSB_ERROR_OTHER, kIOReturnError},
    };
    for (const Case &c : errors)
        EXPECT_EQ(ioReturnForLibusbError(c.libusb), c.expected) << libusb_error_name(c.libusb);

    Case statuses[] = {
        {LIBUSB_TRANSFER_COMPLETED, kIOReturnSuccess},   {LIBUSB_TRANSFER_TIMED_OUT, kIOReturnTimeout},
        {LIBUSB_TRANSFER_STALL, kIOUSBPipeStalled},      {LIBUSB_TRANSFER_NO_DEVICE, kIOReturnNoDevice},
        {LIBUSB_TRANSFER_OVERFLOW, kIOReturnOverrun},    {LIBUSB_TRANSFER_CANCELLED, kIOReturnAborted},
        {LIBUSB_TRANSFER_ERROR, kIOReturnDeviceError},
    };
    for (const Case &c : statuses)
        EXPECT_EQ(ioReturnForTransferStatus(c.libusb), c.expected) << c.libusb;
}

TEST(LibusbErrors, PermissionAdviceNamesTheRuleAndTheGroup)
{
    const QString advice = usbPermissionAdvice();
    EXPECT_TRUE(advice.contains(QStringLiteral("60-kvx-printer-utility.rules")));
    EXPECT_TRUE(advice.contains(QStringLiteral("'lp' group")));
}
