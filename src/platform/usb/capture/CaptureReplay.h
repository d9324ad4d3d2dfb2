#pragma once

// A capture played back as the printers of a simulated bus (--simulate=replay:FILE[:realtime]).
// "replay:FILE" answers as fast as the program asks; "replay:FILE:realtime" takes as long as the
// printers took (each exchange, each restart), up to a minute per pause.
//
// Main thread: created with the bus, before the printer registry, and ended before the bus goes.

#include "platform/usb/capture/CaptureFormat.h"
#include "platform/usb/capture/ReplaySetup.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>

class ReplayDevice;
class ReplayMonitor;
class SimulatedBus;

class CaptureReplay : public std::enable_shared_from_this<CaptureReplay> {
public:
    // Reads the capture and plugs its printers into the bus. Null with *error set when the capture
    // cannot be read or replayed.
    static std::shared_ptr<CaptureReplay> start(const ReplaySetup &setup, SimulatedBus &bus, QString *error);
    ~CaptureReplay();

    const CaptureHeader &header() const { return m_header; }
    const std::shared_ptr<ReplayMonitor> &monitor() const { return m_monitor; }
    // Recorded exchanges the program has not asked for yet.
    size_t exchangesLeft() const;
    // Whether the printer at the location has recorded exchanges left in its present arrival.
    bool hasExchangesLeft(uint32_t location) const;
    // The run is ending: nothing more is plugged in or out, and no answer waits its recorded time any
    // more (work that still asks ends at once).
    void end();

private:
    CaptureReplay() = default;
    void unplug(ReplayDevice *device);
    void plugIn(const std::shared_ptr<ReplayDevice> &device);

    CaptureHeader m_header;
    std::shared_ptr<ReplayMonitor> m_monitor;
    std::vector<std::shared_ptr<ReplayDevice>> m_devices;
    SimulatedBus *m_bus = nullptr;  // main thread only
};
