#pragma once

// The services of devices that left the bus, so that a call naming one answers "no device" (the
// device went) rather than "bad argument" (never a service). Every replug retires new service ids,
// so only the most recent ones are kept: ids only grow, and a caller still holding one of the
// oldest has long heard that its device is gone.

#include "platform/usb/UsbBus.h"

#include <cstddef>
#include <map>
#include <optional>

class LibusbRetiredServices {
public:
    static constexpr std::size_t kKept = 1024;

    void add(io_service_t service, bool isInterface);
    // Whether the service was an interface; nullopt when it is not (or no longer) remembered.
    std::optional<bool> find(io_service_t service) const;
    bool contains(io_service_t service) const { return find(service).has_value(); }
    std::size_t size() const { return m_services.size(); }

private:
    std::map<io_service_t, bool> m_services;  // id → was an interface
};
