#pragma once

// The printer family's printer object. This file holds its creation and destruction (which carry the
// device-information dictionary across the printer's re-enumeration through the class-wide registry)
// and the USB ID sets it drives; the family's protocol work lives in files beside it and overrides the
// hooks of UsbPrinter (probeDeviceInfo, printerReply, image).

#include "platform/app/AlertPresenter.h"
#include "printers/update/KvxFirmwareUpdate.h"
#include "printers/protocol/KvxReply.h"
#include "printers/protocol/KvxStatus.h"
#include "printers/device/UsbPrinter.h"
#include "printers/update/UpdateStateMachine.h"

#include <QPointer>
#include <QVariantMap>

#include <array>
#include <atomic>
#include <functional>
#include <optional>

#include <cstdint>

class KvxUpdateOperation;
class KvxUpdateOperations;

// How one poll of the status watch went.
enum class StatusPollResult {
    Answered,       // the printer told its status (and its lifetime counter)
    Unanswered,     // no answer came: its values follow the placeholder rules; ask again later
    HeldElsewhere,  // another application holds the interface (a print job): nothing was sent
    InUse,          // this program is using the printer (an update, a probe, a command): nothing was sent
};

class KvxPrinter : public UsbPrinter {
    Q_OBJECT
    Q_PROPERTY(bool updateInProgress READ updateInProgress WRITE setUpdateInProgress NOTIFY updateInProgressChanged)
    // What the printer's answers to the information queries left in its device information.
    Q_PROPERTY(QString colorTableVersion READ colorTableVersion NOTIFY colorTableVersionChanged)
    Q_PROPERTY(QString colorTableChecksum READ colorTableChecksum NOTIFY colorTableChecksumChanged)
    Q_PROPERTY(QString lifetimeCounter READ lifetimeCounter NOTIFY lifetimeCounterChanged)
    // Whether the printer reports a unique USB serial number; setting it switches the printer over.
    Q_PROPERTY(bool usbISerial READ usbISerial WRITE setUsbISerial NOTIFY usbISerialChanged)

public:
    // initWithInterfaceInterface: reads the identity and USB strings, then restores what the registry
    // saved under the printer's keyUSBdevice (entries, manufacturer, model).
    static std::shared_ptr<KvxPrinter> create(std::shared_ptr<UsbInterface> interfaceInterface);
    // Saves manufacturer and model in the dictionary and the dictionary in the registry.
    ~KvxPrinter() override;

    // The family's vendor id, and the product ids of the models this run drives (KvxModels).
    static QSet<uint16_t> supportedVendorIDs();
    static QSet<uint16_t> supportedProductIDs();

    // True while a firmware update runs.
    bool updateInProgress() const;
    void setUpdateInProgress(bool value);

    // ---- command frames and replies (KvxPrinterProtocol.cpp) ----
    static QString stringForCommandCode(int32_t code);
    // Builds, logs and writes one frame with one bulk write, or, when `written` is given, in pieces
    // whose progress it hears (bytes of the frame written so far). Failures are presented through
    // errorWithString and the log; the caller cannot see them and goes on.
    void sendPrinterCommand(int32_t code, const QByteArray &payload = QByteArray(),
                            const std::function<void(qint64 written)> &written = {});
    // One reply from the bulk IN pipe: the body text up to its carriage return and a NUL; null when
    // a read failed or the length header was above 4096.
    QByteArray printerReply() override;
    // Presents a protocol error as a notice that blocks nothing (the command queue goes on at once).
    void errorWithString(const QString &message, int code);

    // ---- status and information (KvxPrinterQueries.cpp) ----
    static QString statusTextForCode(const QString &codeText);
    // The queries: each queues its exchange on the command queue and returns; the value is stored
    // and announced on the main thread when the reply has come.
    void queryPrinterStatus();
    void queryFirmwareVersion();
    void queryPrinterSerialNumber();
    void queryColorTableVersion();
    void queryColorTableChecksum();
    void queryLifetimeCounter();
    void queryUsbISerial();
    QString colorTableVersion() const;
    QString colorTableChecksum() const;
    QString lifetimeCounter() const;
    bool usbISerial() const;
    // The model's picture, by USB product ID: "Q30A_LSide", "KVX_TM_Series", "KVX_QX_Series" or none.
    QString image() const override;
    // The probe: the seven queries in order and a close after them, then the package check.
    void probeDeviceInfo() override;

    // The status the printer last reported, as its code and text (printerStatus() is the text).
    KvxPrinterStatus reportedStatus() const;
    // On the main thread: stores a status the printer reported, with its text under "printerStatus",
    // and announces it; when onlyIfChanged, the same status again brings neither a notice nor a line.
    void storePrinterStatus(const KvxPrinterStatus &status, bool onlyIfChanged);

    // ---- the status watch's poll (KvxPrinterStatusPoll.cpp) ----
    // Whether this program is using the printer now: an update drives it, a probe runs, commands wait
    // on its queue, or the interface is open or being opened.
    bool isInUse() const;
    // Asks the printer for its status and lifetime counter on the command queue, with the interface
    // open for those two exchanges only and unnoticed (openInterfaceQuietly), and without log lines
    // unless a value changes. Only a value that changed is stored and announced. `done` hears on the
    // main thread how it went; it is not called when the printer left before the poll's turn came.
    void pollStatus(std::function<void(StatusPollResult)> done);

    // ---- firmware package (KvxPrinterFirmware.cpp) ----
    // Reads the model's package into the device information; false when the model has none.
    bool verifyFirmwareArchive();
    // All three package files were read: an update must not start without them.
    bool firmwarePackageComplete() const;
    QByteArray firmwareBlobForKey(const QString &name) const;
    QByteArray firmwareBlob() const;
    QString newFirmwareVersion() const;
    QByteArray cwd300Version() const;
    QByteArray cwd600Version() const;
    QByteArray cwd300Blob() const;
    QByteArray cwd600Blob() const;
    static QString verifyBlob(const QByteArray &data);
    static bool verifySRecData(const QByteArray &data);
    static QByteArray paddedData(const QByteArray &data);
    static uint16_t checksumForData(const QByteArray &data);

    // ---- maintenance (KvxPrinterMaintenance.cpp) ----
    // Clears counter A, B or M; any other letter sends nothing. Opens the interface for the write
    // (the busy alert when it cannot) and closes it after. True when the write was queued; `done`
    // then hears on the main thread whether the printer took the write.
    bool resetCounter(char letter, std::function<void(bool written)> done = {});
    void resetCounterA();
    void resetCounterB();
    void resetCounterM();
    // Queues the write of the USB serial setting.
    void writeUsbISerial(bool on);
    // The usbISerial setter: switches when the value differs from the stored flag.
    void setUsbISerial(bool on);
    // Writes the setting, reads the flag back, closes the interface, then considers the power-cycle
    // alert and deletes the model's print queues. The busy alert when the printer cannot be opened;
    // false then, and nothing is sent.
    bool enableUSBSerial(QObject *sender = nullptr);
    bool disableUSBSerial(QObject *sender = nullptr);
    // The switch as the setter makes it, for a caller that tells the user how it went: false when the
    // flag already reads so or the printer cannot be opened; otherwise `done` hears on the main thread
    // whether the printer took the write (before its flag is read back).
    bool switchUsbISerial(bool on, std::function<void(bool written)> done);
    void deleteExistingPrinterQueues();
    // The print-queue clean-ups this printer began and ended, and whether one of them left queues
    // behind: a caller that waits for a switch tells the switch from the clean-up that follows it.
    unsigned printQueueCleanupsStarted() const { return m_printQueueCleanupsStarted.load(); }
    unsigned printQueueCleanupsEnded() const { return m_printQueueCleanupsEnded.load(); }
    bool printQueueCleanupFailed() const { return m_printQueueCleanupFailed.load(); }
    void showPowerCycleAlert();
    void showPrinterBusyAlert();

    // ---- firmware and color-table update (KvxPrinterUpdate.cpp) ----
    // The user's command: the warning sheet; its second button starts the update. The sheet names the
    // printer; askedAgainBecause, when given, says first why the user is asked again (a resume that
    // found the printer on its old firmware).
    void updateFirmware(QObject *sender = nullptr, const QString &askedAgainBecause = QString());
    // The warning sheet was answered: only its second button starts the update.
    void onUpdateWarningAnswered(int button);
    // Begins the confirmed update: an operation of the registry's updates takes over from here.
    void updateFirmwareAndColorTables();
    // An update's worker is driving this object now.
    bool isUpdateRunning() const;
    // The registry's updates, which this printer's update belongs to (set when it is listed).
    void setUpdateOperations(KvxUpdateOperations *operations);
    // The update driving this object now, or null.
    std::shared_ptr<KvxUpdateOperation> updateOperation() const;

    // The update's verbs, run by its operation on its worker thread. Each reports what happened as the
    // state machine's event and what the printer said in the facts.
    // The package as checked now (complete, image passing its S-record check); nullopt otherwise.
    std::optional<KvxFirmwareUpdate::Package> updatePackage();
    // What this object's stored answers say (mode, Idle, versions).
    void readUpdateFacts(UpdateFacts &facts) const;
    // For an object made after a restart: waits for its probe, then makes sure the printer itself told
    // its status and, running its firmware, its firmware version. False when it left meanwhile.
    bool probeAtInit(UpdateFacts &facts);
    // One status refresh: StatusAnswered (facts.idle: it reports the code's text, for "00000" from
    // real digits that read 0), StatusUnanswered, or PrinterLeft.
    UpdateEvent waitForPrinterStatusCode(const QString &code, UpdateFacts &facts);
    // Stage 1: the printer shows "Updating firmware ..." and keeps manufacturer and model in the
    // registry for the object made after its restart; then the update-mode command, after which the
    // interface is closed.
    void prepareUpdateMode();
    UpdateEvent enterUpdateMode(UpdateFacts &facts);
    // Stage 2: the firmware image in one frame, sent in pieces whose bytes the operation reports.
    UpdateEvent uploadFirmware(const KvxFirmwareUpdate::Package &package, UpdateFacts &facts);
    // Stage 3: the table clear, then each table after its version; every write checked. Queues the
    // color-table queries after the first table.
    UpdateEvent updateColorTables(const KvxFirmwareUpdate::Package &package, UpdateFacts &facts);
    // After the last table: the color-table queries again, and the version the printer answered; the
    // interface is closed after them.
    UpdateEvent readColorTableVersion(UpdateFacts &facts);
    // The update ended, whatever its outcome: its flags are cleared and the USB status shows the
    // interface again instead of the update's last stage.
    void finishFirmwareUpdate();
    // Writes the line that names the command about to follow (1: update mode, 2: image).
    void setFirmwareUpdateStatus(int32_t value);
    bool openForUpdate();
    bool hasLeftBus() const;
    // The status code text of the last answered status query (e.g. "00000", "FU00001").
    QString statusCode() const;
    // How many times the printer has answered the query with a text (a failed or cut-off read, or
    // bytes that are no text, do not count): tells a fresh answer from a value kept from before.
    unsigned queryAnswers(KvxQuery query) const;

signals:
    void updateInProgressChanged();
    void colorTableVersionChanged();
    void colorTableChecksumChanged();
    void lifetimeCounterChanged();
    void usbISerialChanged();
    // The print queues of the model were cleaned up after a serial-number switch; on the main thread.
    void printQueueCleanupEnded(bool succeeded);

protected:
    explicit KvxPrinter(std::shared_ptr<UsbInterface> interfaceInterface);

private:
    void restoreSavedDeviceInfo();
    // Queues the family's work on the command queue. The block keeps the printer alive while it runs,
    // but not while it waits: a printer that left the list is destroyed at once (saving its
    // information for the next object with its key) and its pending exchanges are dropped.
    void queueWhileAttached(std::function<void()> block);
    void runQuery(KvxQuery query);
    // On the main thread: stores a query's value and announces it; when onlyIfChanged, a value equal
    // to the stored one brings neither a store, nor a notice, nor its log line.
    void storeQueryValue(KvxQuery query, const QString &value, bool onlyIfChanged);
    // One exchange of a poll: the query's frame and its reply, neither logged (a null reply when the
    // frame could not be written or no reply came). *left turns true when the printer left the bus.
    QByteArray exchangeQuietly(KvxQuery query, bool *left);
    // Where a reply is read from: the bulk IN pipe with the reply time-outs, named for the log.
    KvxReplySource bulkInReplySource() const;
    // Keeps the code text of a status reply (what the update's wait reads) and returns the status.
    KvxPrinterStatus keepStatusReply(const QByteArray &reply);
    bool openForMaintenance();
    bool switchUSBSerial(bool on, std::function<void(bool written)> done);

    // While an operation drives this object (KvxUpdateOperation's binding).
    void bindUpdateOperation(const std::shared_ptr<KvxUpdateOperation> &operation);
    bool updateAbandoned() const;
    void queueColorTableQueries();
    // True when the command was written to the printer.
    bool sendUpdateCommand(int32_t code, const QByteArray &payload = QByteArray(),
                           std::function<void(qint64 written)> written = {});
    bool waitForQueuedExchanges();
    // Asks the query again, a few times at the poll interval, until the printer has answered it more
    // often than `answersBefore`; false when it never did, it left the bus or the update was abandoned.
    bool askUntilAnswered(KvxQuery query, unsigned answersBefore);

    std::atomic<int> m_updateThreads{0};
    std::atomic<bool> m_updateInProgress{false};
    std::atomic<unsigned> m_printQueueCleanupsStarted{0};
    std::atomic<unsigned> m_printQueueCleanupsEnded{0};
    std::atomic<bool> m_printQueueCleanupFailed{false};
    QPointer<KvxUpdateOperations> m_updateOperations;  // main thread
    mutable QMutex m_operationMutex;
    std::shared_ptr<KvxUpdateOperation> m_operation;  // guarded by m_operationMutex
    mutable QMutex m_statusCodeMutex;
    QString m_statusCode;                         // guarded by m_statusCodeMutex
    std::array<std::atomic<unsigned>, 7> m_queryAnswers{};  // by KvxQuery

    friend class UsbPrinter;
    friend class KvxUpdateOperation;
};
