#pragma once

// One printer of a capture played back on the simulated bus: it presents what the printer presented
// at each of its arrivals, answers each request with the recorded answer when it is the recorded
// request (in order), and leaves and comes back where the printer did. Descriptor and device ID reads
// are answered by their request, as they only ask. A request other than the recorded one stops the
// whole replay (ReplayMonitor) with a report of the first differing frame; from then on every request
// is answered "not responding".

#include "platform/usb/capture/ReplayScript.h"
#include "platform/usb/sim/SimDevice.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class ReplayMonitor;

class ReplayDevice final : public SimDevice, public std::enable_shared_from_this<ReplayDevice> {
public:
    // unplug: makes the device leave the bus for good (its last recorded departure), called on the
    // main thread.
    ReplayDevice(ReplayLocation script, bool realtime, std::shared_ptr<ReplayMonitor> monitor,
                 std::function<void(ReplayDevice *)> unplug);

    uint32_t location() const { return m_script.location; }
    // Recorded exchanges not yet asked for, over every arrival.
    size_t exchangesLeft() const;
    // Those of the arrival on the bus now (or the one it comes back as).
    size_t exchangesLeftInArrival() const;
    // The run is ending: a realtime pause under way ends now, and no later answer waits.
    void end();

    SimDeviceDescription description() const override;
    IOReturn controlRequest(const SimSetupPacket &setup, QByteArray *data) override;
    IOReturn bulkOut(uint8_t endpoint, const QByteArray &data) override;
    IOReturn bulkIn(uint8_t endpoint, uint32_t maxLength, std::chrono::milliseconds timeout,
                    QByteArray *data) override;
    void setHost(SimDeviceHost *host) override;
    void detached() override;
    void attached() override;

private:
    IOReturn answer(const CaptureEvent &request, std::chrono::milliseconds timeout, QByteArray *reply);
    IOReturn answerRead(std::unique_lock<std::mutex> &lock, const CaptureEvent &request,
                        std::chrono::milliseconds timeout, QByteArray *reply);
    IOReturn mismatch(std::unique_lock<std::mutex> &lock, const CaptureEvent *expected, const CaptureEvent &sent,
                      const QString &why);
    // Waits as the recorded exchange took (realtime only), ending early when the device leaves or the
    // run ends; never on the main thread, whose events (a signal, a time-out) must not wait for it.
    void takeAsLong(std::unique_lock<std::mutex> &lock, const CaptureEvent &recorded, std::chrono::milliseconds bound);
    void scheduleLeave(size_t arrival, std::chrono::milliseconds delay);
    void leave(size_t arrival);

    const ReplayLocation m_script;
    const bool m_realtime;
    const std::shared_ptr<ReplayMonitor> m_monitor;
    const std::function<void(ReplayDevice *)> m_unplug;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    SimDeviceHost *m_host = nullptr;
    size_t m_arrival = 0;          // index into m_script.arrivals
    size_t m_cursor = 0;           // next exchange of the arrival's transcript
    std::map<QByteArray, size_t> m_readsAnswered;
    bool m_present = false;        // on the bus
    bool m_everAttached = false;
    bool m_leaving = false;        // the arrival's departure is under way
    bool m_ended = false;          // the run is ending: answers no longer take the recorded time
};
