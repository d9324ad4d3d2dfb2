#pragma once

// The fixture of the libusb tests: the family's emulated printers on a umockdev testbed, and a
// LibusbBus created over it once the printers that should be there "before start" are plugged in.

#include "UsbdevfsBridge.h"

#include "emulator/EmulatedPrinter.h"
#include "emulator/SimSetup.h"

#include "platform/usb/libusb/LibusbBus.h"
#include "platform/usb/libusb/LibusbErrors.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Everything the bus told us, in the order it arrived on the main thread.
struct BusEvents {
    struct Event {
        enum Kind { Matched, Terminated, Interest } kind;
        io_service_t service;
        IOMessage message = 0;
    };
    std::vector<Event> events;

    std::vector<io_service_t> matched() const { return of(Event::Matched); }
    std::vector<io_service_t> terminated() const { return of(Event::Terminated); }
    std::vector<IOMessage> messagesFor(io_service_t service) const
    {
        std::vector<IOMessage> messages;
        for (const Event &event : events) {
            if (event.kind == Event::Interest && event.service == service)
                messages.push_back(event.message);
        }
        return messages;
    }
    bool has(io_service_t service, IOMessage message) const
    {
        for (IOMessage seen : messagesFor(service)) {
            if (seen == message)
                return true;
        }
        return false;
    }

private:
    std::vector<io_service_t> of(Event::Kind kind) const
    {
        std::vector<io_service_t> services;
        for (const Event &event : events) {
            if (event.kind == kind)
                services.push_back(event.service);
        }
        return services;
    }
};

// A command frame of the family: ESC 'P', the command text padded to 22 characters, the payload
// length in eight digits (spaces for none), the payload.
inline QByteArray commandFrame(const char *command, const QByteArray &payload = QByteArray())
{
    QByteArray frame("\x1bP");
    frame += QByteArray(command).leftJustified(22, ' ');
    frame += payload.isEmpty() ? QByteArray(8, ' ') : QByteArray::number(payload.size()).rightJustified(8, '0');
    return frame + payload;
}

class LibusbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UsbdevfsBridge::inMockEnvironment())
            << "test_libusb must run under umockdev's preload (tests/libusb/run-under-umockdev.sh)";
    }

    // An emulated printer made from a one-printer setup ("QX30", "QX10:iserial=1:usbserial=A1", …).
    EmulatedPrinter *plugIn(uint8_t busNumber, const QString &ports, const QString &setupText = QStringLiteral("QX30"))
    {
        const SimSetup setup = SimSetup::parse(setupText);
        EXPECT_TRUE(setup.isValid()) << qPrintable(setup.errorString());
        if (!setup.isValid() || setup.printers().empty())
            return nullptr;
        auto printer = std::make_shared<EmulatedPrinter>(setup.printers().front());
        m_devices.push_back(printer);
        EXPECT_TRUE(m_bridge->attach(printer.get(), busNumber, ports));
        if (printer->setup().busy)  // "busy=1": another program holds the printer from the start
            m_bridge->setHeldByAnotherProgram(printer.get(), 0, true);
        return printer.get();
    }

    // Creates the bus and arms matched and terminated notifications for printer interfaces (7/1).
    void startBus()
    {
        m_bus = std::make_unique<LibusbBus>();
        ASSERT_EQ(m_bus->addMatchingNotification(
                      UsbNotificationKind::Matched, 7, 1, [this](UsbIterator &it) { walk(it, BusEvents::Event::Matched); },
                      &m_matched),
                  kIOReturnSuccess);
        walk(*m_matched, BusEvents::Event::Matched);
        ASSERT_EQ(m_bus->addMatchingNotification(
                      UsbNotificationKind::Terminated, 7, 1,
                      [this](UsbIterator &it) { walk(it, BusEvents::Event::Terminated); }, &m_terminated),
                  kIOReturnSuccess);
        walk(*m_terminated, BusEvents::Event::Terminated);
    }

    void listen(io_service_t service)
    {
        std::unique_ptr<UsbNotification> handle;
        ASSERT_EQ(m_bus->addInterestNotification(
                      service,
                      [this](io_service_t s, IOMessage message, void *) {
                          m_events.events.push_back({BusEvents::Event::Interest, s, message});
                      },
                      &handle),
                  kIOReturnSuccess);
        m_interest.push_back(std::move(handle));
    }

    std::shared_ptr<UsbInterface> interfaceFor(io_service_t service)
    {
        std::unique_ptr<UsbPlugIn> plugIn;
        std::shared_ptr<UsbInterface> interface;
        if (m_bus->createPlugInInterface(service, UsbUserClientType::Interface, &plugIn) == kIOReturnSuccess)
            plugIn->queryInterface(&interface);
        return interface;
    }

    std::shared_ptr<UsbDevice> deviceFor(const std::shared_ptr<UsbInterface> &interface)
    {
        io_service_t service = 0;
        interface->device(&service);
        std::unique_ptr<UsbPlugIn> plugIn;
        std::shared_ptr<UsbDevice> device;
        if (m_bus->createPlugInInterface(service, UsbUserClientType::Device, &plugIn) == kIOReturnSuccess)
            plugIn->queryDevice(&device);
        return device;
    }

    // The matched service whose device sits at the location.
    io_service_t serviceAt(uint32_t location)
    {
        for (io_service_t service : m_events.matched()) {
            auto interface = interfaceFor(service);
            uint32_t found = 0;
            if (interface && interface->locationID(&found) == kIOReturnSuccess && found == location)
                return service;
        }
        return 0;
    }

    bool waitForMatched(size_t count)
    {
        return waitUntil([&] { return m_events.matched().size() >= count; }, std::chrono::seconds(10));
    }

    void walk(UsbIterator &iterator, BusEvents::Event::Kind kind)
    {
        while (io_service_t service = iterator.next())
            m_events.events.push_back({kind, service, 0});
    }

    // Members in this order: the models outlive the bridge that calls them, the bridge the bus.
    std::vector<std::shared_ptr<SimDevice>> m_devices;
    std::unique_ptr<UsbdevfsBridge> m_bridge = std::make_unique<UsbdevfsBridge>();
    std::unique_ptr<LibusbBus> m_bus;
    std::shared_ptr<UsbIterator> m_matched;
    std::shared_ptr<UsbIterator> m_terminated;
    std::vector<std::unique_ptr<UsbNotification>> m_interest;
    BusEvents m_events;
};
