/*
 * Keeps retired ids in an ordered map and, once more than kKept are held, drops the smallest ids
 * first; find tells whether each one was an interface.
 */
#include "platform/usb/libusb/LibusbRetiredServices.h"

void LibusbRetiredServices::add(io_service_t service, bool isInterface)
{
    m_services[service] = isInterface;
    while (m_services.size() > kKept)
        m_services.erase(m_services.begin());  // the oldest id
}

std::optional<bool> LibusbRetiredServices::find(io_service_t service) const
{
    const auto found = m_services.find(service);
    if (found == m_services.end())
        return std::nullopt;
    return found->second;
}
