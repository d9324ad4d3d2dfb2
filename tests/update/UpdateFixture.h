#pragma once

// The firmware update on the simulated bus: an emulated printer behind a thin wrapper that notes the
// journal's stage for the printer at the moment each frame reaches it, the printer registry with its
// result sheets, the demo package and a recording alert presenter.

#include "emulator/EmulatedPrinter.h"
#include "platform/app/AlertPresenter.h"
#include "platform/usb/sim/SimulatedBus.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/KvxPrinter.h"
#include "printers/update/UpdateResultSheets.h"

#include <QMutex>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

struct ObservedFrame {
    QString commandText;
    qsizetype length = 0;   // the whole frame, as its header announces it, however many transfers it takes
    int transfers = 1;      // the bulk OUT transfers of it that arrived
    QString journalStage;   // the printer's journal entry's stage when the frame began (empty: none)
};

// Forwards to an emulated printer; notes each bulk OUT frame with the journal's stage for the key. A
// frame that goes on over several transfers is one frame here, as it is for the printer.
class ObservedPrinter : public SimDevice, private SimDeviceHost {
public:
    explicit ObservedPrinter(std::shared_ptr<EmulatedPrinter> inner) : m_inner(std::move(inner)) {}

    void setKey(const QString &key);
    QList<ObservedFrame> frames() const;
    QStringList commandTexts() const;
    EmulatedPrinter &emulated() { return *m_inner; }
    // The next frame of that command is cut off as by a pulled cable: noted, and the transfer that
    // would take it past `afterBytes` of the frame is never delivered and fails with kIOReturnNoDevice
    // (0: its first). The test then detaches the printer.
    void cutOffNext(const QString &command, qsizetype afterBytes = 0);
    bool wasCutOff() const;
    // The frame of that command after `skip` others of it fails with the code without reaching the
    // printer; with kIOReturnSuccess the write seems to succeed but the printer never gets it.
    void failWrite(const QString &command, IOReturn code, int skip = 0);
    // The restart that follows the next frame of that command lasts until the test ends it; set it
    // before the frame can be sent.
    void holdRestartAfter(const QString &command);
    bool restartHeld() const;

    SimDeviceDescription description() const override { return m_inner->description(); }
    IOReturn controlRequest(const SimSetupPacket &setup, QByteArray *data) override
    {
        return m_inner->controlRequest(setup, data);
    }
    IOReturn bulkOut(uint8_t endpoint, const QByteArray &data) override;
    IOReturn bulkIn(uint8_t endpoint, uint32_t maxLength, std::chrono::milliseconds timeout, QByteArray *data) override
    {
        return m_inner->bulkIn(endpoint, maxLength, timeout, data);
    }
    void setHost(SimDeviceHost *host) override;
    void detached() override;
    void attached() override { m_inner->attached(); }

private:
    void deviceRequestsRestart(SimDevice *device, std::chrono::milliseconds downTime) override;

    const std::shared_ptr<EmulatedPrinter> m_inner;
    mutable QMutex m_mutex;
    SimDeviceHost *m_host = nullptr;
    QString m_key;
    QList<ObservedFrame> m_frames;
    QString m_cutOffCommand;
    qsizetype m_cutOffAfter = 0;
    qsizetype m_frameRemaining = 0;  // bytes of the frame under way still to come
    bool m_cuttingThisFrame = false;
    QString m_failCommand;
    IOReturn m_failCode = kIOReturnSuccess;
    int m_failSkip = 0;
    bool m_cutOff = false;
    QString m_lastCommand;
    QString m_holdRestartCommand;
    bool m_restartHeld = false;
};

class UpdateTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A new registry on the bus, with bounds short enough for tests.
    void startRegistry();

    // Attaches an emulated printer made from a one-printer setup (e.g. "QX10:restart_ms=50") at a
    // fresh location and waits until the registry lists it with its probe's answers stored.
    std::shared_ptr<ObservedPrinter> attachPrinter(const QString &setupText);
    // The listed printer at the location, or null.
    std::shared_ptr<KvxPrinter> printerAt(uint32_t location) const;
    std::shared_ptr<KvxPrinter> printer() const { return printerAt(location); }
    // The sheets shown so far (protocol error notices left out).
    QList<RecordingAlertPresenter::Shown> sheets() const;
    bool waitForSheets(int count);
    QString key() const;
    // Waits until no update thread of any listed printer runs.
    bool waitForUpdateThreads();

    std::unique_ptr<SimulatedBus> bus;
    std::unique_ptr<PrinterRegistry> registry;
    std::unique_ptr<UpdateResultSheets> resultSheets;
    std::shared_ptr<RecordingAlertPresenter> presenter;
    uint32_t location = 0;
};
