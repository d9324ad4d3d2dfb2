/*
 * Checks that LibusbBus, over the emulated usbdevfs bridge, finds an attached TinyPrinter, opens
 * its interface, exchanges a frame and reports later hot-plug arrivals and removals through its
 * notification callbacks.
 */
#include "TinyPrinter.h"
#include "UsbdevfsBridge.h"

#include "platform/usb/libusb/LibusbBus.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

TEST(LibusbSmoke, SeesAPrinter)
{
    TinyPrinter printer;
    TinyPrinter second;
    UsbdevfsBridge bridge;
    ASSERT_TRUE(UsbdevfsBridge::inMockEnvironment());
    ASSERT_TRUE(bridge.attach(&printer, 1, "1"));
    LibusbBus bus;
    EXPECT_EQ(bus.unavailableReason(), QString());
    std::vector<io_service_t> seen;
    std::shared_ptr<UsbIterator> it;
    // The returned iterator lists printers already attached and is walked by hand below; the
    // callback collects later arrivals such as the second printer.
    ASSERT_EQ(bus.addMatchingNotification(UsbNotificationKind::Matched, 7, 1, [&](UsbIterator &i) {
        while (io_service_t s = i.next()) seen.push_back(s);
    }, &it), kIOReturnSuccess);
    while (io_service_t s = it->next()) seen.push_back(s);
    ASSERT_EQ(seen.size(), 1u);
    std::unique_ptr<UsbPlugIn> plugIn;
    ASSERT_EQ(bus.createPlugInInterface(seen[0], UsbUserClientType::Interface, &plugIn), kIOReturnSuccess);
    std::shared_ptr<UsbInterface> interface;
    ASSERT_EQ(plugIn->queryInterface(&interface), kIOReturnSuccess);
    uint32_t location = 0;
    interface->locationID(&location);
    // 0x01100000 is bus 1, port 1, where the printer was attached.
    EXPECT_EQ(location, 0x01100000u);
    ASSERT_EQ(interface->openSeize(), kIOReturnSuccess);
    const QByteArray frame = "hello";
    ASSERT_EQ(interface->writePipe(1, frame.constData(), frame.size(), 500, 500), kIOReturnSuccess);
    char header[8];
    uint32_t size = 8;
    // TinyPrinter answers each write with an 8-byte header starting RPLY, so asking for 8 bytes
    // reads exactly that header.
    ASSERT_EQ(interface->readPipe(2, header, &size, 1000, 1000), kIOReturnSuccess);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(QByteArray(header, 4), QByteArray("RPLY"));
    EXPECT_EQ(interface->close(), kIOReturnSuccess);

    ASSERT_TRUE(bridge.attach(&second, 1, "2"));
    EXPECT_TRUE(waitUntil([&] { return seen.size() == 2; }, std::chrono::seconds(5)));
    std::vector<io_service_t> gone;
    std::shared_ptr<UsbIterator> term;
    // Armed before the detach, so the first printer's removal reaches the callback.
    bus.addMatchingNotification(UsbNotificationKind::Terminated, 7, 1, [&](UsbIterator &i) {
        while (io_service_t s = i.next()) gone.push_back(s);
    }, &term);
    while (io_service_t s = term->next()) gone.push_back(s);
    bridge.detach(&printer);
    EXPECT_TRUE(waitUntil([&] { return gone.size() == 1; }, std::chrono::seconds(5)));
}
