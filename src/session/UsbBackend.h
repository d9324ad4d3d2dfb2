#pragma once

// The one place that chooses the USB backend for a run: the simulated bus with emulated printers
// (--simulate[=SETUP], demo mode and tests) or real USB.
//
// Lifetime: create the backend on the main thread before the printer registry and destroy it after the
// registry and every printer object are gone (UsbPrinter::liveObjectCount() == 0): printers hold
// user-clients and notifications of the bus.

#include "platform/usb/UsbBus.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class SimulatedBus;
class LibusbBus;
class EmulatedPrinter;
class FrameTraceFile;
class RecordingBus;
class CaptureReplay;

struct UsbBackendOptions {
    bool simulate = false;
    QString simSetup;       // the printer setup (SimSetup); empty = the default setup
    QString simTracePath;   // with simulate: append one JSON line per received frame to this file
    QString recordPath;     // write a capture of every exchange with the printers to this file
};

class UsbBackend {
public:
    ~UsbBackend();

    UsbBus &bus() const { return *m_bus; }
    bool isSimulated() const { return m_simulatedBus != nullptr; }
    // The simulated bus and its emulated printers, in setup order (null and empty with real USB).
    SimulatedBus *simulatedBus() const { return m_simulatedBus; }
    const std::vector<std::shared_ptr<EmulatedPrinter>> &emulatedPrinters() const { return m_emulatedPrinters; }

    // The demo firmware package: <prefix>/share/kvx-printer-utility/firmware/demo relative to the
    // program's <prefix>/bin (a build tree has the same layout); a null QString when there is none.
    static QString demoFirmwareDirectory();
    // The version of the libusb library this program runs with, e.g. "1.0.26.11724".
    static QString libusbVersion();

    // With real USB: why the bus cannot be used (empty when it can), and one message per attached
    // printer this user may not open. Both empty with the simulated bus.
    QString unavailableReason() const;
    QStringList accessProblems() const;
    // With the simulated bus: the models of its emulated printers that are of the family but not
    // driven in this run (their printers are on the bus and never listed), in setup order, each once.
    QStringList simulatedModelsNotDriven() const;

    // Records every exchange with the printers into a capture file from now on (the printers already
    // present first), replacing a capture under way; models are the ones this run drives, pollSeconds
    // the interval of its status watch (0: off).
    bool startCapture(const QString &path, const QStringList &models, double pollSeconds, QString *error);
    void stopCapture();
    QString capturePath() const;  // empty while nothing is recorded
    // The replay of --simulate=replay:FILE (null otherwise).
    CaptureReplay *replay() const { return m_replay.get(); }

private:
    friend std::unique_ptr<UsbBackend> createUsbBackend(const UsbBackendOptions &, QString *);
    UsbBackend() = default;
    static std::unique_ptr<UsbBackend> createBare(const UsbBackendOptions &options, QString *error);

    std::unique_ptr<UsbBus> m_bus;
    SimulatedBus *m_simulatedBus = nullptr;
    LibusbBus *m_libusbBus = nullptr;
    RecordingBus *m_recordingBus = nullptr;  // m_bus: every bus is seen through one
    std::shared_ptr<CaptureReplay> m_replay;
    QString m_replayPath;  // the capture being replayed
    std::vector<std::shared_ptr<EmulatedPrinter>> m_emulatedPrinters;
    std::shared_ptr<FrameTraceFile> m_traceFile;
};

// Builds the backend the options ask for; null with *error set when it cannot be had (a bad printer
// setup, a trace file that cannot be opened). Real USB always gives a backend: without a usable bus
// it is empty and unavailableReason() says why.
std::unique_ptr<UsbBackend> createUsbBackend(const UsbBackendOptions &options, QString *error);
