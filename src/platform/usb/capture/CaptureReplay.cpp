/*
 * Loads a capture, builds a replay script from it and puts one ReplayDevice per recorded location
 * onto a SimulatedBus. A device goes on at once, or after its first arrival's offset when
 * replaying in real time. The replay owns its devices and a monitor they share. Deferred callbacks
 * hold only a weak pointer, so they do nothing once the replay is gone. After end() clears the bus
 * pointer, plugIn and unplug do nothing.
 */
#include "platform/usb/capture/CaptureReplay.h"

#include "platform/app/MainQueue.h"
#include "platform/usb/capture/ReplayDevice.h"
#include "platform/usb/capture/ReplayMonitor.h"
#include "platform/usb/capture/ReplayScript.h"
#include "platform/usb/sim/SimulatedBus.h"

std::shared_ptr<CaptureReplay> CaptureReplay::start(const ReplaySetup &setup, SimulatedBus &bus, QString *error)
{
    QString problem;
    const std::optional<Capture> capture = readCaptureFile(setup.path, &problem);
    std::optional<ReplayScript> script;
    if (capture) {
        script = buildReplayScript(*capture, &problem);
        // Only a script-building error gets the path put in front of it here.
        if (!script)
            problem = setup.path + QStringLiteral(": ") + problem;
    }
    if (!script) {
        if (error)
            *error = QStringLiteral("cannot replay the capture ") + problem;
        return nullptr;
    }

    std::shared_ptr<CaptureReplay> replay(new CaptureReplay);
    replay->m_header = script->header;
    replay->m_monitor = std::make_shared<ReplayMonitor>();
    replay->m_bus = &bus;
    std::weak_ptr<CaptureReplay> weak = replay;
    // A replay that stopped has nothing more to say: its printers leave, so that nothing waits on them.
    replay->m_monitor->addStopHandler([weak] {
        MainQueue::async([weak] {
            if (const auto self = weak.lock()) {
                for (const auto &device : self->m_devices)
                    self->unplug(device.get());
            }
        });
    });
    for (ReplayLocation &location : script->locations) {
        // Relies on each location having at least one arrival.
        const double firstArrival = location.arrivals.front().time;
        auto device = std::make_shared<ReplayDevice>(std::move(location), setup.realtime, replay->m_monitor,
                                                     [weak](ReplayDevice *leaving) {
                                                         if (const auto self = weak.lock())
                                                             self->unplug(leaving);
                                                     });
        replay->m_devices.push_back(device);
        // The printers present when the program began are there from the start; one plugged in later
        // comes at its time when replayed in real time.
        if (!setup.realtime || firstArrival <= script->firstTransferTime) {
            replay->plugIn(device);
        } else {
            // An arrival at 2.5 s waits 2500 ms; one at 5000 s is capped at 3600000 ms (an hour).
            const auto delay = std::chrono::milliseconds(qint64(std::min(firstArrival, 3600.0) * 1000));
            MainQueue::asyncAfter(delay, [weak, device] {
                if (const auto self = weak.lock())
                    self->plugIn(device);
            });
        }
    }
    return replay;
}

CaptureReplay::~CaptureReplay() = default;

void CaptureReplay::end()
{
    m_bus = nullptr;
    // Clears the bus first, so devices ending now cannot detach or attach anything.
    for (const auto &device : m_devices)
        device->end();
}

size_t CaptureReplay::exchangesLeft() const
{
    size_t left = 0;
    for (const auto &device : m_devices)
        left += device->exchangesLeft();
    return left;
}

bool CaptureReplay::hasExchangesLeft(uint32_t location) const
{
    // Only the first device at the location is asked; no device there gives false.
    for (const auto &device : m_devices) {
        if (device->location() == location)
            return device->exchangesLeftInArrival() > 0;
    }
    return false;
}

void CaptureReplay::plugIn(const std::shared_ptr<ReplayDevice> &device)
{
    if (m_bus)
        m_bus->attach(device, device->location());
}

void CaptureReplay::unplug(ReplayDevice *device)
{
    if (m_bus)
        m_bus->detach(device->location());
}
