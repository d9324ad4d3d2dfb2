#pragma once

// An emulated printer of the family on the simulated bus. It presents the family's USB identity and
// printer-class interface, answers GET_DEVICE_ID, reads the bulk OUT transfers as strictly checked
// command frames (one frame per transfer, or a long one over consecutive transfers: FrameAssembler), answers queries with a length header and a CR-terminated body (two bulk IN transfers),
// and keeps the state a host can change: counters, the USB iSerial setting (reported at once, presented
// on the USB descriptors only from the next power-on), color tables, and the firmware, which it
// replaces across two restarts (FW_UPDFLASH_REWRITE → update mode "FU00001" → FW_UPDFLASH_PROGRAM with
// an S-record image → normal mode with the image's version).
//
// Update mode lasts until a good image has been received and programmed, as with a real boot loader:
// a power loss, an unplug or any other departure from the bus during the image transfer or while the
// image is being programmed (flash time) brings the printer back in update mode with its old firmware.
// A setup may also start it in update mode (mode=update).
//
// Timing: with a transfer rate, every bulk OUT transfer takes bytes / rate to arrive; the host's write
// returns only then (paced against the steady clock, so long transfers keep the rate exactly). With a
// flash time, the printer stays on the bus programming the image that long before it restarts; a
// programming thread of the printer's own waits for that and then asks the host for the restart.
//
// Timeline: a setup's timeline (SimSetup.h) is run by a thread of the printer's own, started at its
// first arrival (attached()) and woken by a deadline, by the printer's return to the bus, or by its
// destruction. Status and lifetime steps change what the printer answers from their time on (a frame
// that arrives then sees them, whenever the thread gets to run); busy steps are handed to the host
// (deviceHeldByOtherClient) in order: at their time while the printer is on the bus, else when it is
// back. Restarts neither restart nor pause the timeline.
//
// It is a test instrument and stricter than a real printer: every departure from the protocol is
// recorded as a violation and the offending frame is not acted upon. Thread-safe: one mutex guards all
// state and is never held while calling the host.

#include "emulator/FrameAssembler.h"
#include "emulator/FrameParser.h"
#include "emulator/FrameTrace.h"
#include "emulator/SimSetup.h"
#include "platform/usb/sim/SimDevice.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Faults a test can make the next replies show.
enum class ReplyFault {
    NoReply,           // the query gets no answer: the host's header read times out
    HeaderOnly,        // the length header comes, the body never does
    MalformedHeader,   // the header "NOTDIGIT" and no body
    OversizedHeader,   // the header "00004097" (beyond what a host accepts) and no body
    NoCarriageReturn,  // the body comes without its terminating CR
    ShortHeader,       // a 4-digit header ("0005") instead of 8 digits, then the body
};

struct EmulatedPrinterViolation {
    quint64 frameSequence = 0;   // the frame it concerns (see the trace), 0 for a control request
    ViolationKind kind = ViolationKind::BadPayload;
    QString command;             // command text as far as it could be read
    QString detail;
};

struct ColorTableRecord {
    QString version;             // the version written just before the table
    qsizetype size = 0;
    QString checksum;            // "%04X" of 0xFFFF minus the byte sum of this table
};

struct EmulatedPrinterState {
    EmulatedModel model = EmulatedModel::QX30;
    bool onBus = true;
    bool updateMode = false;
    bool restartPending = false;       // asked its host for a restart and has not come back yet
    QString status;                    // what STATUS answers now
    QString firmwareVersion;
    QString serialNumber;
    uint32_t lifetimeCounter = 0;
    uint32_t counterA = 0;
    uint32_t counterB = 0;
    uint32_t counterM = 0;
    uint32_t counterP = 0;
    uint32_t matteCounter = 0;
    uint32_t mediaRemaining = 0;
    int prints = 0;
    QString colorTableVersion;         // what TBL_RDVersion answers
    QString colorTableChecksum;        // what MNT_RDCTRLD_CHKSUM answers
    std::vector<ColorTableRecord> colorTables;  // written since the last TBL_CL
    bool usbISerialSetting = false;    // what MNT_RDUSB_ISERI_SET answers
    bool usbISerialPresented = false;  // whether the descriptors carry the serial-number string
    int powerOns = 0;                  // attached() calls
    int restartRequests = 0;           // restarts asked of the host (update steps and power cycles)
    int softResets = 0;
    int imagesAccepted = 0;            // good images received (programmed or not)
    bool programming = false;          // programming a received image (flash time), then restarts
    int programmingInterrupted = 0;    // received images lost by leaving the bus before programmed
    int transfersInterrupted = 0;      // bulk OUT transfers that never fully arrived (left the bus)
    qsizetype bytesInFlight = 0;       // bytes of bulk OUT transfers still arriving at the set rate
    qsizetype lastTransferBytes = 0;   // the last bulk OUT transfer that arrived in full
    std::chrono::nanoseconds lastTransferTime{0};  // how long it took to arrive, as the printer paced it
    QString lastImageError;            // why the last refused firmware image was refused
    int pendingReplyParts = 0;         // reply transfers waiting to be read
    quint64 framesReceived = 0;        // whole frames, however many transfers each took
    quint64 bulkOutTransfers = 0;      // bulk OUT transfers that arrived in full
    int framesCutOff = 0;              // frames whose rest never came (left the bus, soft reset)
    int timelineStepsApplied = 0;      // steps of the setup's timeline that have taken effect
};

class EmulatedPrinter : public SimDevice {
public:
    static constexpr uint8_t kBulkOutEndpoint = 0x01;
    static constexpr uint8_t kBulkInEndpoint = 0x81;
    static constexpr uint16_t kMaxPacketSize = 512;  // of both bulk endpoints (high speed)
    static constexpr size_t kMaxRecords = 4096;  // trace entries and violations kept in memory

    // traceStart: the moment the trace's times ("t") count from; the printers of one bus share the
    // bus's start (SimulatedBus::startTime()).
    explicit EmulatedPrinter(const EmulatedPrinterSetup &setup,
                             std::chrono::steady_clock::time_point traceStart = std::chrono::steady_clock::now());
    ~EmulatedPrinter() override;

    static std::vector<std::shared_ptr<EmulatedPrinter>> createAll(
        const SimSetup &setup, std::chrono::steady_clock::time_point traceStart = std::chrono::steady_clock::now());

    // The setup it was made with (never changes; location and busy are for the bus that hosts it).
    const EmulatedPrinterSetup &setup() const { return m_setup; }
    // What the trace's times count from.
    std::chrono::steady_clock::time_point traceStart() const { return m_traceStart; }

    // SimDevice
    SimDeviceDescription description() const override;
    IOReturn controlRequest(const SimSetupPacket &setup, QByteArray *data) override;
    IOReturn bulkOut(uint8_t endpoint, const QByteArray &data) override;
    IOReturn bulkIn(uint8_t endpoint, uint32_t maxLength, std::chrono::milliseconds timeout,
                    QByteArray *data) override;
    void setHost(SimDeviceHost *host) override;
    void detached() override;
    void attached() override;

    // What tests look at.
    EmulatedPrinterState state() const;
    std::vector<EmulatedPrinterViolation> violations() const;
    std::vector<FrameTraceEntry> trace() const;
    QByteArray traceAsJsonLines() const;
    // Appends one JSON line per frame to the file from now on (kvxctl --sim-trace); nullptr stops it.
    void setTraceFile(std::shared_ptr<FrameTraceFile> file);
    void clearRecords();  // forget the trace and the violations kept so far

    // Knobs.
    void setStatus(const QString &status);  // the status reported in normal mode, e.g. "00001"
    void setLifetimeCounter(uint32_t count);  // what MNT_RDCOUNTER_LIFE reports
    // Replaces the body of a query's reply (the CR is appended), e.g. "  1.10" for "INFO  FVER".
    void setReplyBody(const QString &commandText, const QByteArray &body);
    void clearReplyBodies();
    // The next `count` queries are answered with the fault.
    void injectReplyFault(ReplyFault fault, int count = 1);
    // The next query is answered with exactly these bulk IN transfers, whatever it asked.
    void setNextReplyParts(const QList<QByteArray> &parts);
    // The next reply to the command (e.g. "INFO  FVER") is made by the mutation: it gets the body the
    // printer would send, CR included, and returns the bulk IN transfers to queue instead (length
    // header first, if any). Several mutations for one command apply to its next replies in turn.
    using ReplyMutation = std::function<QList<QByteArray>(const QByteArray &body)>;
    void mutateNextReply(const QString &commandText, ReplyMutation mutation);
    // Called with the command text (offsets 2..23, trimmed) of every bulk OUT transfer that begins a
    // frame as it arrives (not of those that continue one), before the printer acts on it, on the host's writing thread and without the printer's lock. A
    // test arms bus faults from here; a printer detached from here never gets the frame and the
    // host's write ends with kIOReturnNoDevice, as with a cable pulled during the transfer.
    using FrameObserver = std::function<void(const QString &commandText)>;
    void setFrameObserver(FrameObserver observer);
    // Each reply transfer becomes readable only this long after the query arrived.
    void setReplyDelay(std::chrono::milliseconds delay);
    void setDeviceId(const std::optional<QByteArray> &deviceId);
    // Like switching it off and on: asks the host to take it off the bus and bring it back.
    void requestPowerCycle();
    // Bulk OUT bytes per second from now on (0: every transfer arrives at once).
    void setTransferRate(uint32_t bytesPerSecond);
    // How long programming the next received image takes before the restart.
    void setFlashTime(std::chrono::milliseconds flashTime);

private:
    enum class Mode { Normal, Update };
    struct ReplyPart {
        QByteArray bytes;
        std::chrono::steady_clock::time_point readyAt;
    };
    struct RestartRequest {
        SimDeviceHost *host = nullptr;
        std::chrono::milliseconds downTime{0};
    };

    // All below run with m_mutex held.
    void handleFrame(const ParsedFrame &frame, quint64 sequence, std::optional<RestartRequest> *restart);
    void handleWrite(const ParsedFrame &frame, quint64 sequence, std::optional<RestartRequest> *restart);
    void answerQuery(const QString &commandText);
    QByteArray replyBody(const QString &commandText) const;
    void queueReply(const QList<QByteArray> &parts);
    void recordViolation(quint64 sequence, ViolationKind kind, const QString &command, const QString &detail);
    void recordTrace(const FrameTraceEntry &entry);
    RestartRequest beginRestart(Mode mode);
    // Waits, with the lock held by `lock`, until the transfer has arrived at the set rate; false when the
    // printer left the bus (or went away) first.
    bool receiveAtTransferRate(std::unique_lock<std::mutex> &lock, qsizetype bytes);
    void acceptImage(const QString &version, std::optional<RestartRequest> *restart);
    void interruptImage();  // the printer leaves the bus: an image not yet programmed is lost
    // The programming thread: waits out the flash time, then restarts the printer into the new firmware.
    void programImage(quint64 busGeneration, std::chrono::steady_clock::time_point doneAt);
    void startProgramming(quint64 busGeneration, std::chrono::steady_clock::time_point doneAt);
    // The timeline thread: applies each step when it is due and hands busy changes to the host.
    void runTimeline();
    // Under m_mutex: the steps whose time has come take effect. The timeline thread does it at their
    // time; a frame that arrives first does it itself, so no answer is older than the timeline.
    void applyDueStepsLocked();
    bool isIdle() const;
    QString currentStatus() const;
    IOReturn answerStandardRequest(const SimSetupPacket &setup, QByteArray *data);
    IOReturn answerClassRequest(const SimSetupPacket &setup, QByteArray *data);
    SimDeviceDescription descriptionLocked() const;
    QJsonObject traceIdentity() const;

    const EmulatedPrinterSetup m_setup;
    const std::chrono::steady_clock::time_point m_traceStart;

    mutable std::mutex m_mutex;
    std::condition_variable m_replyReady;
    std::condition_variable m_busChanged;  // left the bus, programming ended, or the printer goes away
    SimDeviceHost *m_host = nullptr;
    bool m_onBus = true;
    quint64 m_busGeneration = 0;
    Mode m_mode = Mode::Normal;
    bool m_restartPending = false;
    Mode m_modeAfterRestart = Mode::Normal;
    QString m_firmwareAfterRestart;
    QString m_normalStatus;
    QString m_firmwareVersion;
    uint32_t m_lifetime = 0;
    uint32_t m_counterA = 0;
    uint32_t m_counterB = 0;
    uint32_t m_counterM = 0;
    uint32_t m_counterP = 0;
    uint32_t m_matteCounter = 0;
    uint32_t m_mediaRemaining = 0;
    int m_prints = 0;
    QString m_colorTableVersion;
    QString m_colorTableChecksum;
    uint32_t m_colorTableByteSum = 0;
    bool m_tableVersionWritten = false;
    std::vector<ColorTableRecord> m_colorTables;
    bool m_iSerialSetting = false;
    bool m_iSerialPresented = false;
    std::optional<QByteArray> m_deviceId;
    int m_powerOns = 0;
    int m_restartRequests = 0;
    int m_softResets = 0;
    int m_imagesAccepted = 0;
    int m_programmingInterrupted = 0;
    int m_transfersInterrupted = 0;
    QString m_lastImageError;
    uint32_t m_transferRate = 0;
    std::chrono::milliseconds m_flashTime{0};
    std::chrono::steady_clock::time_point m_linkFreeAt;  // when the transfers under way have all arrived
    qsizetype m_bytesInFlight = 0;
    qsizetype m_lastTransferBytes = 0;
    std::chrono::nanoseconds m_lastTransferTime{0};
    // Programming a received image: the version it brings, until when, and the thread that waits for it.
    bool m_programming = false;
    bool m_programmingToStart = false;
    QString m_programmedVersion;
    std::chrono::steady_clock::time_point m_programmedAt;
    bool m_programmerCallsHost = false;
    std::thread::id m_programmerThread;
    bool m_destroying = false;
    std::mutex m_programmerMutex;  // guards m_programmer; never taken with m_mutex held
    std::thread m_programmer;
    // The timeline: its start (the first arrival), how far it got, the busy changes not yet handed to
    // a host (in order), and its thread (made once, in attached(); joined on destruction).
    bool m_timelineStarted = false;
    std::chrono::steady_clock::time_point m_timelineStart;
    size_t m_timelineNext = 0;
    int m_timelineStepsApplied = 0;
    std::deque<bool> m_otherClientChanges;
    bool m_timelineCallsHost = false;
    std::thread::id m_timelineThread;
    std::condition_variable m_timelineWake;  // back on the bus, a new host, or the printer goes away
    std::thread m_timeline;
    std::deque<ReplyPart> m_replies;
    QHash<QString, QByteArray> m_replyBodies;
    std::deque<ReplyFault> m_replyFaults;
    std::optional<QList<QByteArray>> m_nextReplyParts;
    QHash<QString, std::deque<ReplyMutation>> m_replyMutations;
    FrameObserver m_frameObserver;
    std::chrono::milliseconds m_replyDelay{0};
    quint64 m_frameSequence = 0;
    quint64 m_bulkOutTransfers = 0;
    int m_framesCutOff = 0;
    FrameAssembler m_assembler{kMaxPacketSize};
    std::deque<FrameTraceEntry> m_trace;
    std::deque<EmulatedPrinterViolation> m_violations;
    quint64 m_violationsRecorded = 0;  // ever, including those no longer kept
    std::shared_ptr<FrameTraceFile> m_traceFile;
};
