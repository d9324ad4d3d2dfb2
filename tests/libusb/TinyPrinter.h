#pragma once

// A small printer-class device model for the libusb tests: fixed identity and strings, an IEEE 1284
// device ID, and an echo protocol on its bulk pipes (each frame written is answered with an 8-byte
// header carrying the reply length, then the reply). It can also misbehave on purpose: never
// answer, answer more than was asked for, or stall a request.

#include "platform/usb/sim/SimDevice.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <condition_variable>
#include <mutex>

class TinyPrinter final : public SimDevice {
public:
    struct Setup {
        uint16_t vendorId = 0x4B58;
        uint16_t productId = 0x0030;
        QString manufacturer = QStringLiteral("KVX");
        QString product = QStringLiteral("QX30");
        QString serial = QStringLiteral("TP0001");
        QList<uint16_t> languages{0x0409};
        QByteArray deviceId = "MFG:KVX;MDL:QX30;CMD:KVX;CLS:PRINTER;";
        uint8_t interfaceSubClass = 1;
        uint16_t maxPacketSize = 512;
    };

    explicit TinyPrinter(Setup setup);
    TinyPrinter();

    SimDeviceDescription description() const override;
    IOReturn controlRequest(const SimSetupPacket &setup, QByteArray *data) override;
    IOReturn bulkOut(uint8_t endpoint, const QByteArray &data) override;
    IOReturn bulkIn(uint8_t endpoint, uint32_t maxLength, std::chrono::milliseconds timeout,
                    QByteArray *data) override;
    void setHost(SimDeviceHost *host) override;
    void detached() override;
    void attached() override;

    // Misbehaviour on purpose.
    void setSilent(bool silent);           // frames get no reply
    void setOversizedReplies(bool on);     // the next reply is sent whole, ignoring the read's length
    // Restarts through its host: leaves the bus and comes back after downTime.
    void restart(std::chrono::milliseconds downTime);

    // What arrived on the bulk OUT pipe, one entry per transfer, and all of it in one piece.
    QList<QByteArray> transfersReceived() const;
    QByteArray bytesReceived() const;
    int softResets() const;
    int attachCount() const;

private:
    QByteArray stringDescriptor(uint8_t index, uint16_t language) const;

    const Setup m_setup;
    mutable std::mutex m_mutex;
    std::condition_variable m_replyReady;
    SimDeviceHost *m_host = nullptr;
    QList<QByteArray> m_transfers;
    QByteArray m_received;
    QByteArray m_pendingReply;
    bool m_silent = false;
    bool m_oversized = false;
    bool m_onBus = false;
    int m_softResets = 0;
    int m_attachCount = 0;
};
