#pragma once

// A UsbBus that passes every call through to the bus of the run (simulated or real USB) and, while a
// capture is being written, records what passes: arrivals and departures of the printers' interfaces
// as the printer code learns of them, every transfer with its bytes, result and duration, and the
// interface and device operations. The printer code cannot tell it is there.
//
// What a device presented when it arrived (identity, interfaces and endpoints, string indices) is read
// by the recorder itself through the bus it wraps, and only while a capture is written: without one,
// the recorder only notes which interfaces are present and the descriptor and device ID answers that
// pass, so a capture begun later (the window's Help menu) starts with the printers already attached.
//
// Threads: as the wrapped bus. Callbacks reach the printer code on the thread the wrapped bus uses.

#include "platform/usb/UsbBus.h"

#include <memory>

class CaptureWriter;
class RecorderCore;

class RecordingBus final : public UsbBus {
public:
    explicit RecordingBus(std::unique_ptr<UsbBus> inner);
    ~RecordingBus() override;

    RecordingBus(const RecordingBus &) = delete;
    RecordingBus &operator=(const RecordingBus &) = delete;

    UsbBus &inner() const { return *m_inner; }

    // Starts writing into the capture; the printers already present are written as arrivals first.
    // Null ends the capture (the writer closes its file when the last event was written).
    void setCapture(std::shared_ptr<CaptureWriter> writer);
    std::shared_ptr<CaptureWriter> capture() const;

    IOReturn addMatchingNotification(UsbNotificationKind kind, uint8_t interfaceClass, uint8_t interfaceSubClass,
                                     IteratorCallback callback, std::shared_ptr<UsbIterator> *iterator) override;
    IOReturn addInterestNotification(io_service_t service, InterestCallback callback,
                                     std::unique_ptr<UsbNotification> *notification) override;
    IOReturn createPlugInInterface(io_service_t service, UsbUserClientType type,
                                   std::unique_ptr<UsbPlugIn> *plugIn) override;
    QString className(io_service_t service) const override;
    bool isEqualTo(io_service_t a, io_service_t b) const override;

private:
    std::unique_ptr<UsbBus> m_inner;
    std::shared_ptr<RecorderCore> m_core;
};
