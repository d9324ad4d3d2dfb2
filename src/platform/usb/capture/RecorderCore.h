#pragma once

// The state behind a RecordingBus, shared with the user-clients and iterators it hands out: which
// arrivals the printer code has seen, what each presented, and the capture being written (if any).
// Guarded by its own lock, never held while the wrapped bus is called or a line is written.

#include "platform/usb/UsbBus.h"
#include "platform/usb/capture/CaptureFormat.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>

class CaptureWriter;

class RecorderCore {
public:
    explicit RecorderCore(UsbBus *inner) : m_inner(inner) {}

    void forgetBus();  // the wrapped bus is going away
    void setCapture(std::shared_ptr<CaptureWriter> writer);
    std::shared_ptr<CaptureWriter> capture() const;

    // The printer code was handed this interface service by a matched or terminated notification.
    void sawService(UsbNotificationKind kind, io_service_t interfaceService);

    // What a transfer or operation is recorded under: the arrival and, for bulk pipes, the endpoint.
    struct Target {
        uint32_t arrival = 0;  // 0: not known (nothing is recorded)
        uint8_t endpoint = 0;
    };
    // The capture being written and the target; the writer is null while nothing is recorded.
    std::shared_ptr<CaptureWriter> interfaceTarget(io_service_t interfaceService, uint8_t pipeRef, Target *target);
    std::shared_ptr<CaptureWriter> deviceTarget(io_service_t deviceService, Target *target);

    // A descriptor or device ID answer that passed, kept for a capture begun later.
    void noteRead(io_service_t service, bool isDeviceService, const CaptureSetup &setup, const QByteArray &data);

private:
    struct Arrival {
        uint32_t number = 0;
        io_service_t deviceService = 0;
        CaptureDevice device;
        std::map<io_service_t, size_t> interfaces;  // live interface services → index in device.interfaces
        std::map<QByteArray, QByteArray> asRead;    // setup bytes → answer
        bool announced = false;                     // written to the current capture
        bool departed = false;
    };

    // Reads what the interface's device presents, through the wrapped bus; false when it is gone.
    bool describe(io_service_t interfaceService, CaptureDevice *device, CaptureInterface *interface,
                  io_service_t *deviceService) const;
    // Makes the arrival of an interface known (describing it) and writes it when a capture runs.
    std::shared_ptr<Arrival> learn(io_service_t interfaceService, const std::shared_ptr<CaptureWriter> &writer);
    CaptureEvent arrivalEventLocked(const Arrival &arrival, double time) const;

    UsbBus *m_inner;
    mutable std::mutex m_mutex;
    std::shared_ptr<CaptureWriter> m_writer;
    std::set<io_service_t> m_present;                                 // interfaces seen and not terminated
    std::map<io_service_t, std::shared_ptr<Arrival>> m_byInterface;   // described interfaces
    std::map<io_service_t, std::shared_ptr<Arrival>> m_byDevice;
    uint32_t m_nextArrival = 1;
    std::map<io_service_t, std::map<QByteArray, QByteArray>> m_pendingReads;  // reads before a description
};
