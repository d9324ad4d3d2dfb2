/*
 * BusTest gives each test a fresh simulated bus and an echo device. attachDevice must run first:
 * until it does, location stays 0 and no interface is found. It fails the test when the bus
 * returns location 0.
 */
#pragma once

#include "support/TestDevices.h"

#include "platform/usb/sim/SimulatedBus.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <memory>

class BusTest : public ::testing::Test {
protected:
    void attachDevice()
    {
        location = bus->attach(device);
        ASSERT_NE(location, 0u);
    }
    io_service_t interfaceService() const
    {
        const auto services = bus->interfaceServices(location);
        // Returns 0 when the attached device exposes no interface service.
        return services.empty() ? 0 : services.front();
    }
    // The interface user-client of the (current) printer interface.
    std::shared_ptr<UsbInterface> interface() { return interfaceFor(*bus, interfaceService()); }

    std::unique_ptr<SimulatedBus> bus = std::make_unique<SimulatedBus>();
    std::shared_ptr<EchoDevice> device = std::make_shared<EchoDevice>();
    uint32_t location = 0;
};
