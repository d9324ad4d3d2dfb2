#pragma once

// Shared pieces of the printer tests: a small scripted USB device for odd devices, and
// a fixture that runs a simulated bus as the process's notification port.

#include "platform/usb/sim/SimDevice.h"
#include "platform/usb/sim/SimulatedBus.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QStringList>

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "printers/device/PrinterRegistry.h"

#include "support/LogCapture.h"

// A USB string descriptor holding the text (UTF-16LE), with its length and type bytes.
QByteArray stringDescriptor(const QString &text);
// String descriptor 0 listing the language ids.
QByteArray languageDescriptor(std::initializer_list<uint16_t> languages);

// A device that answers from a script: descriptors, languages and strings as raw bytes, a device ID
// (or a stall), bulk IN data queued by the test. It records the control requests it saw.
class ScriptedDevice : public SimDevice {
public:
    struct Script {
        uint16_t vendorId = 0x4B58;
        uint16_t productId = 0x0030;
        uint16_t releaseNumber = 0x0100;
        uint8_t interfaceSubClass = 1;
        uint8_t configurationValue = 1;
        uint8_t manufacturerIndex = 0;
        uint8_t productIndex = 0;
        uint8_t serialNumberIndex = 0;
        QByteArray languages = languageDescriptor({0x0409});  // empty: the request stalls
        QHash<uint8_t, QByteArray> strings;                     // raw descriptors by index
        std::optional<QByteArray> deviceIdReply;                // the whole reply; nullopt: stall
        std::vector<SimEndpoint> endpoints = {{0x01, 2, 512}, {0x81, 2, 512}};
    };

    explicit ScriptedDevice(Script script);

    // The reply of GET_DEVICE_ID for a text: a big-endian length counting itself, then the text.
    static QByteArray deviceIdReplyFor(const QByteArray &text);

    SimDeviceDescription description() const override;
    IOReturn controlRequest(const SimSetupPacket &setup, QByteArray *data) override;
    IOReturn bulkOut(uint8_t endpoint, const QByteArray &data) override;
    IOReturn bulkIn(uint8_t endpoint, uint32_t maxLength, std::chrono::milliseconds timeout, QByteArray *data) override;
    void setHost(SimDeviceHost *host) override;
    void detached() override;

    void queueBulkIn(const QByteArray &data);
    QList<QByteArray> bulkOutData() const;
    QList<SimSetupPacket> controlRequests() const;
    // Control requests asking for a string descriptor (any index but 0).
    int stringRequestCount() const;

private:
    const Script m_script;
    mutable std::mutex m_mutex;
    std::condition_variable m_dataReady;
    std::deque<QByteArray> m_bulkIn;
    QList<QByteArray> m_bulkOut;
    QList<SimSetupPacket> m_requests;
    bool m_detached = false;
};

// A simulated bus installed as the process's notification port for the test, torn down in order:
// the registry, then every printer object, then the bus.
class PrinterBusTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A location no other test of this process used (the class-wide registry outlives each test).
    static uint32_t freshLocation();

    // Attaches the device at a fresh location; returns the location.
    uint32_t attach(std::shared_ptr<SimDevice> device);
    // The interface user-client of the first interface at the location.
    std::shared_ptr<UsbInterface> interfaceAt(uint32_t location) const;
    io_service_t interfaceServiceAt(uint32_t location) const;
    // Runs the event loop until every posted notice so far was delivered.
    static void flushMainQueue();

    void startRegistry();

    std::unique_ptr<SimulatedBus> bus;
    std::unique_ptr<PrinterRegistry> registry;
    LogCapture logs;
};
