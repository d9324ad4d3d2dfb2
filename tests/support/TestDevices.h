#pragma once

// Small device models and helpers for the bus tests (the simulated bus and libusb over umockdev).

#include "platform/usb/UsbBus.h"
#include "platform/usb/sim/SimDevice.h"

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

// A printer-class device that echoes what it is sent on bulk OUT back on bulk IN. Its GET_DEVICE_ID
// answer ignores wLength (a sloppy device), so the bus's own wLength bound is what the tests see.
// Sending "RESTART" makes it restart itself through its host, from inside the transfer.
class EchoDevice : public SimDevice {
public:
    static constexpr uint8_t kOut = 0x01;
    static constexpr uint8_t kIn = 0x82;

    explicit EchoDevice(uint16_t productId = 0x0005);
    EchoDevice(uint16_t productId, std::vector<SimInterface> interfaces);

    static SimInterface printerInterface(uint8_t number = 0, uint8_t subClass = 1);
    static QByteArray deviceIdReply();  // big-endian length prefix and the ID text

    SimDeviceDescription description() const override;
    IOReturn controlRequest(const SimSetupPacket &setup, QByteArray *data) override;
    IOReturn bulkOut(uint8_t endpoint, const QByteArray &data) override;
    IOReturn bulkIn(uint8_t endpoint, uint32_t maxLength, std::chrono::milliseconds timeout,
                    QByteArray *data) override;
    void setHost(SimDeviceHost *host) override;
    void detached() override;
    void attached() override;

    std::atomic<int> attachedCount{0};
    std::atomic<int> detachedCount{0};
    std::atomic<int> hostSetCount{0};
    std::atomic<int> hostClearedCount{0};
    std::atomic<int> waitingReaders{0};
    std::atomic<int> softResets{0};
    std::atomic<int> bulkOutCount{0};
    std::atomic<int> controlCount{0};

    std::chrono::milliseconds lastInTimeout() const;
    QByteArray lastControlOut() const;
    std::vector<QByteArray> received() const;

private:
    const uint16_t m_productId;
    const std::vector<SimInterface> m_interfaces;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    SimDeviceHost *m_host = nullptr;
    bool m_onBus = false;
    std::deque<QByteArray> m_pending;
    std::vector<QByteArray> m_received;
    std::chrono::milliseconds m_lastInTimeout{-1};
    QByteArray m_lastControlOut;
};

// Records interest notices with the thread they arrived on.
struct InterestRecord {
    io_service_t service = 0;
    IOMessage message = 0;
    bool onMainThread = false;
};

class InterestRecorder {
public:
    UsbBus::InterestCallback callback();
    std::vector<InterestRecord> records() const;
    std::vector<IOMessage> messages() const;
    size_t count() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<InterestRecord> m_records;
};

bool onMainThread();

// Walks an iterator the way the printer registry does: before each step, an invalid iterator is reset
// and walked from its start again.
std::vector<io_service_t> walk(UsbIterator &iterator);

// The interface (or device) user-client of a service, or null.
std::shared_ptr<UsbInterface> interfaceFor(UsbBus &bus, io_service_t service);
std::shared_ptr<UsbDevice> deviceFor(UsbBus &bus, io_service_t service);
