#pragma once

// One attached USB printer interface: its identity, the ownership state of the interface with the
// status text the printer list shows, its device-information dictionary, its serial command queue and
// its USB transfers (UsbPrinterTransport.cpp).
//
// Ownership and threads. Objects are created on the main thread and always held by std::shared_ptr
// whose deleter hands the delete to the main thread (UsbPrinterDeleter), so destruction — which
// saves the dictionary in the class-wide registry — never races the window. Work for a printer (the
// probe thread, command-queue blocks) holds a strong reference while it runs.
// The object is used from the main thread (creation, interest notices, the user's requests), the
// probe thread and the command queue. Every field is guarded by the object's own mutex; no lock is
// held while calling out (USB, log sinks, signals). Property change signals are emitted on the main
// thread, after the store.

#include "platform/app/SerialQueue.h"
#include "platform/usb/UsbBus.h"
#include "printers/device/DeviceInfo.h"
#include "printers/device/PrinterField.h"

#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// Values of state() and interfaceStatus().
enum UsbInterfaceState : qint64 {
    UsbStateNone = 0,     // never opened
    UsbStateClosed = 1,   // interface closed by this object
    UsbStateOpen = 2,     // interface open and held by this object
    UsbStateOpening = 4,  // open requested; after a failed open, waiting for the interface to be free
    UsbStateProbed = 8,   // (state only) the registration's test open/close is done; the next
                            // IsAttemptingOpen notice is its echo
};

class UsbPrinter;

// Hands the delete of a printer to the main thread when the last reference goes elsewhere.
struct UsbPrinterDeleter {
    void operator()(UsbPrinter *printer) const;
};

class UsbPrinter : public QObject, public std::enable_shared_from_this<UsbPrinter> {
    Q_OBJECT
    Q_PROPERTY(QString raw1284DeviceID READ raw1284DeviceID WRITE setRaw1284DeviceID NOTIFY raw1284DeviceIDChanged)
    Q_PROPERTY(QString deviceID READ deviceID WRITE setDeviceID NOTIFY deviceIDChanged)
    Q_PROPERTY(QString manufacturer READ manufacturer WRITE setManufacturer NOTIFY manufacturerChanged)
    Q_PROPERTY(QString model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QString vendorUSB READ vendorUSB WRITE setVendorUSB NOTIFY vendorUSBChanged)
    Q_PROPERTY(QString productUSB READ productUSB WRITE setProductUSB NOTIFY productUSBChanged)
    Q_PROPERTY(QString serialNumberUSB READ serialNumberUSB WRITE setSerialNumberUSB NOTIFY serialNumberUSBChanged)
    Q_PROPERTY(QString status READ usbStatus WRITE setUsbStatus NOTIFY statusChanged)
    Q_PROPERTY(QString statusString READ statusNote WRITE setStatusNote NOTIFY statusNoteChanged)
    Q_PROPERTY(QString image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(qint64 state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(int interfaceStatus READ interfaceStatus NOTIFY interfaceStatusChanged)
    Q_PROPERTY(bool isOwned READ isOwned WRITE setIsOwned NOTIFY isOwnedChanged)
    Q_PROPERTY(bool inFirmwareUpdate READ inFirmwareUpdate WRITE setInFirmwareUpdate NOTIFY inFirmwareUpdateChanged)
    Q_PROPERTY(QString idLocation READ idLocation NOTIFY identityChanged)
    Q_PROPERTY(QString idVendor READ idVendor NOTIFY identityChanged)
    Q_PROPERTY(QString idProduct READ idProduct NOTIFY identityChanged)
    Q_PROPERTY(QString keyUSBdevice READ keyUSBdevice NOTIFY identityChanged)
    Q_PROPERTY(QString printerStatus READ printerStatus NOTIFY printerStatusChanged)
    Q_PROPERTY(QString firmwareVersion READ firmwareVersion NOTIFY firmwareVersionChanged)
    Q_PROPERTY(QString printerSerialNumber READ printerSerialNumber NOTIFY printerSerialNumberChanged)

public:
    ~UsbPrinter() override;

    // initWithInterfaceInterface: the form the registry uses.
    static std::shared_ptr<UsbPrinter> create(std::shared_ptr<UsbInterface> interfaceInterface);

    // Printer objects alive in this process (tests and shutdown wait for the count to drop).
    static int liveObjectCount();

    // ---- identity ----
    QString raw1284DeviceID() const;
    void setRaw1284DeviceID(const QString &value);
    QString deviceID() const;
    void setDeviceID(const QString &value);
    QString manufacturer() const;
    void setManufacturer(const QString &value);
    QString model() const;
    void setModel(const QString &value);
    QString vendorUSB() const;
    void setVendorUSB(const QString &value);
    QString productUSB() const;
    void setProductUSB(const QString &value);
    QString serialNumberUSB() const;
    void setSerialNumberUSB(const QString &value);
    // Who holds the printer's USB interface, as the list shows it ("Available", "In use by …").
    QString usbStatus() const;  // in English: stored, compared, logged and written to JSON
    // An interface status as people see it (translated where it is one this program sets).
    static QString displayUsbStatus(const QString &usbStatus);
    void setUsbStatus(const QString &value);
    // A note the list may show beside the status; the update clears it.
    QString statusNote() const;
    void setStatusNote(const QString &value);
    // The picture's name among the application's images; a null QString when there is none.
    virtual QString image() const;
    void setImage(const QString &value);
    // The picture's resource path (Resources::imagePath of image()), or a null QString.
    QString imagePath() const;

    uint32_t locationID() const;
    uint16_t vendorID() const;
    uint16_t productID() const;
    QString idLocation() const;   // "%x"
    QString idVendor() const;     // "%d"
    QString idProduct() const;    // "%d"
    QString keyUSBdevice() const; // "%.4X%.4X%.8X": the class-wide registry's key
    // "manufacturer model serialNumberUSB", "(null)" for each missing one: used in every log line.
    QString descriptionUTF8() const;

    QString printerStatus() const;
    QString firmwareVersion() const;
    QString printerSerialNumber() const;

    // ---- device-information dictionary and the class-wide registry ----
    std::shared_ptr<DeviceInfo> deviceInfoDict() const;
    // The saved dictionary under a keyUSBdevice, or null.
    static std::shared_ptr<DeviceInfo> deviceInfoForKey(const QString &key);
    // Stores the dictionary itself (not a copy) under the key, replacing an older entry; a null
    // dictionary is ignored.
    static void setDeviceInfo(const std::shared_ptr<DeviceInfo> &info, const QString &key);
    // The same, unless another dictionary has taken the key over since (a newer object for the same
    // printer): returns whether it was stored.
    static bool setDeviceInfoUnlessTakenOver(const std::shared_ptr<DeviceInfo> &info, const QString &key);

    // Stores a value on the main thread and announces the field (the change signal of its property
    // plus changed). From another thread the store is queued to the main thread; a null QVariant
    // removes the entry. No field: no announcement.
    void storeDeviceInfoValue(const QString &key, const QVariant &value, std::optional<PrinterField> field);

    // ---- command queue ----
    SerialQueue &printerCommandQueue() const;
    // Queues a block on the command queue that keeps this printer alive while it waits and runs.
    void asyncOnCommandQueue(std::function<void()> block);

    // ---- interface ownership ----
    IOReturn openInterface();
    IOReturn closeInterface();
    // A job that queues commands takes a hold on the open interface before queuing them and gives it
    // back from the command queue after its last command. The interface closes with the last hold, so
    // a job queued behind another job's close never writes to a closed interface.
    bool holdInterfaceOpen();       // false when the interface cannot be opened (held elsewhere, gone)
    void releaseInterfaceHold();
    // A short look at the printer that nobody should notice (the status watch): the interface is
    // opened without touching the states, the ownership or the status text, and the notices its open
    // and close echo are not taken for another application's. Refused (kIOReturnStillOpen, nothing called)
    // while this program opens or holds the interface itself. kIOReturnExclusiveAccess: another
    // application holds it; the status then reads "Busy" and nothing waits for it to let go. An open
    // of our own made meanwhile (a probe, the user, an update) takes the interface over, and the
    // quiet close then leaves it open for its new owner.
    IOReturn openInterfaceQuietly();
    void closeInterfaceQuietly();
    bool isOwned() const;          // the isOwned field is non-zero (also when another application holds it)
    qint64 isOwnedValue() const;   // 0, 1 or -1
    // The user's request to own (non-zero) or let go of the interface; a second request toggles.
    void setIsOwned(qint64 value);
    int interfaceStatus() const;
    qint64 state() const;
    void setState(qint64 value);
    bool isInterfaceOpen() const;
    bool willOpenInterface() const;
    bool didOpenInterface() const;
    // The WasClosed notice's retry of an open that failed and waits for the interface. An open still
    // under way on another thread also shows as "opening": it is left alone, or the retry could
    // finish after that open's owner closed again and leave the interface held with nobody to let it
    // go. Should that open then fail, it retries itself, since the interface was let go meanwhile.
    void retryWaitingOpen();
    bool inFirmwareUpdate() const;
    void setInFirmwareUpdate(bool value);
    // Another application holds the interface, or this program waits for it to let go: the status
    // reads "Busy" or "Waiting for USB".
    bool isHeldElsewhere() const;

    io_service_t deviceObject() const;
    // Registers the interface's service: interest notices start and the interface is opened and closed
    // once. 0 unregisters.
    void setDeviceObject(io_service_t service);

    // The interest notice handler (called on the main thread for this printer's service).
    static void usbInterfaceInterestCallback(UsbPrinter *printer, io_service_t service, IOMessage messageType,
                                             void *messageArgument);

    // ---- hooks ----
    // Logs, then runs probeDeviceInfo on a new detached thread and returns at once.
    void probe();
    // Whether a probe thread started by probe() is still running.
    bool isProbing() const;
    // Waits until no probe thread of this printer runs; false when the time was up first.
    bool waitForProbe(std::chrono::milliseconds timeout) const;
    // Whether a probe runs or a command waits on the printer's queue. Their results reach the main
    // thread afterwards: wait for "no work pending" with waitForSettledCondition.
    bool hasPendingWork() const;
    // The family's queries; the base does nothing.
    virtual void probeDeviceInfo();
    // Reads and parses one reply; the base has none.
    virtual QByteArray printerReply();
    void updateInfo(QObject *sender = nullptr);
    void hotPlug(QObject *sender = nullptr);

    // ---- USB transport (UsbPrinterTransport.cpp) ----
    std::shared_ptr<UsbInterface> interfaceInterface() const;
    void setInterfaceInterface(std::shared_ptr<UsbInterface> interfaceInterface);
    // The device behind the interface, obtained on first use; null when it cannot be had.
    std::shared_ptr<UsbDevice> deviceInterface();
    void setDeviceInterface(std::shared_ptr<UsbDevice> deviceInterface);
    void getPipes();
    uint8_t bulkIN() const;
    uint8_t bulkOUT() const;
    bool writeToInterfaceWithData(const QByteArray &data);
    // The same bytes as consecutive bulk OUT transfers of at most pieceLength bytes each (the printer
    // reads one stream), so a long frame can tell how far it got: `written` hears the bytes sent so far
    // after each piece. Stops at the first piece that fails; a printer still attached then is
    // soft-reset, so the part of the frame it took does not swallow the next command.
    bool writeToInterfaceInPieces(const QByteArray &data, qsizetype pieceLength,
                                  const std::function<void(qint64 written)> &written);
    // One bulk write for a quiet look (the status watch): no log line, and the write status that
    // the update and the queries read is left as it is.
    IOReturn writeToInterfaceQuietly(const QByteArray &data);
    // The whole requested size (bytes that did not arrive are zero), or a null QByteArray.
    QByteArray interfaceReadDataOfSize(uint32_t size);
    IOReturn readStatus() const;
    void setReadStatus(IOReturn status);
    IOReturn writeStatus() const;
    // The string-descriptor languages the device offers; nullopt until a request succeeded.
    std::optional<QSet<uint16_t>> langIds();
    uint16_t langId();
    void setLangId(uint16_t langId);
    QString descriptorStringAtIndex(qint64 index);
    void getUSBVendorString();
    void getUSBProductString();
    void getUSBSerialNumberString();
    // The string at the index the device gives through the call; nothing when there is no device or
    // the index cannot be read (that is logged with the call's name).
    std::optional<QString> usbStringNamedByDevice(IOReturn (UsbDevice::*indexCall)(uint8_t *), const char *callName);
    bool update1284DeviceID();
    IOReturn resetUSBPrinter(bool otherRecipient);
    IOReturn resetUSBPrinter();
    IOReturn resetUSBDevice();
    IOReturn reEnumerateUSBDevice();

    // The family's ID sets; the base drives nothing.
    static QSet<uint16_t> supportedVendorIDs() { return {}; }
    static QSet<uint16_t> supportedProductIDs() { return {}; }

    // The label of every printer's command queue.
    static QString commandQueueLabel();

signals:
    void raw1284DeviceIDChanged();
    void deviceIDChanged();
    void manufacturerChanged();
    void modelChanged();
    void vendorUSBChanged();
    void productUSBChanged();
    void serialNumberUSBChanged();
    void statusChanged();
    void statusNoteChanged();
    void imageChanged();
    void stateChanged();
    void interfaceStatusChanged();
    void isOwnedChanged();
    void inFirmwareUpdateChanged();
    void identityChanged();
    void printerStatusChanged();
    void firmwareVersionChanged();
    void printerSerialNumberChanged();
    // Emitted with every announcement above: which field changed.
    void changed(PrinterField field);

protected:
    UsbPrinter();
    explicit UsbPrinter(std::shared_ptr<UsbInterface> interfaceInterface);

    // Announces a change of the field on the main thread: its property's NOTIFY signal, then
    // changed. Called after the store, never under the lock.
    void announce(PrinterField field);

    template <class Printer, class... Args>
    static std::shared_ptr<Printer> makeShared(Args &&...args)
    {
        return std::shared_ptr<Printer>(new Printer(std::forward<Args>(args)...), UsbPrinterDeleter());
    }

    // True once destruction began: nothing is announced any more.
    bool isBeingDestroyed() const { return m_destroying.load(); }

private:
    void setStringField(QString UsbPrinter::*field, const QString &value, PrinterField changedField);
    QString stringField(QString UsbPrinter::*field) const;
    void setStates(qint64 state, int interfaceStatus);
    void setIsOwnedField(qint64 value);
    void emitAnnouncement(PrinterField field);
    void readIdentity(UsbInterface &interfaceInterface);
    QString descriptorStringAtIndexWithInterface(UsbInterface &interfaceInterface, qint64 index);

    // Whose open or close a notice echoes. The bus echoes every open attempt and every close in the
    // order they were made, so the calls of this object are remembered in that order and each echo
    // takes the oldest; a notice with none waiting comes from another client.
    enum class EchoOf { AnotherClient, OwnCall, OwnOpenRefused, OwnCloseReopened, QuietLook };
    struct ExpectedEcho {
        quint64 call = 0;
        bool quiet = false;
        bool refused = false;  // the open found the interface held by another application
    };
    // Called with m_interfaceCallMutex held, before the call that echoes; returns the call's number.
    quint64 expectEcho(IOMessage messageType, bool quiet);
    // Called when the call returned: one that never reached the bus (the printer left, a close that
    // failed) echoes nothing and its entry goes; a refused open is marked as such.
    void endEcho(IOMessage messageType, quint64 call, IOReturn result);
    EchoOf takeEcho(IOMessage messageType);

    mutable QMutex m_mutex;
    // Taken around each open and close call to the interface, so that a quiet open is either taken
    // over by an open of our own or closed before one begins. Never held while announcing.
    QMutex m_interfaceCallMutex;
    // Taken around the hold count and the open or close it causes, never while calling out to the
    // main thread.
    QMutex m_holdMutex;
    int m_interfaceHolds = 0;  // guarded by m_holdMutex

    // Guarded by m_mutex.
    QString m_raw1284DeviceID;
    QString m_deviceID;
    QString m_manufacturer;
    QString m_model;
    QString m_vendorUSB;
    QString m_productUSB;
    QString m_serialNumberUSB;
    QString m_usbStatus;
    QString m_statusNote;
    QString m_image;
    std::optional<QSet<uint16_t>> m_langIds;
    qint64 m_state = UsbStateNone;
    qint64 m_isOwned = 0;
    int m_interfaceStatus = UsbStateNone;
    int m_opensUnderWay = 0;          // openInterface calls not yet done with the states
    bool m_freedDuringOpen = false;   // a WasClosed notice came while an open was under way
    bool m_quietOpen = false;         // the interface is open for a quiet look only
    std::deque<ExpectedEcho> m_attemptEchoes;  // IsAttemptingOpen notices still to come from our calls
    std::deque<ExpectedEcho> m_closeEchoes;    // WasClosed notices still to come from our closes
    quint64 m_echoCalls = 0;
    quint64 m_lastOwnOpen = 0;         // the number of the last open of ours (not a quiet look)
    bool m_lastOwnOpenFailed = false;  // ...and whether it returned a failure
    bool m_isBusy = false;
    std::shared_ptr<UsbInterface> m_iInterface;
    std::shared_ptr<UsbDevice> m_dInterface;
    std::unique_ptr<UsbNotification> m_interestNotification;
    io_service_t m_deviceObject = 0;
    uint32_t m_locationID = 0;
    uint16_t m_idVendor = 0;
    uint16_t m_idProduct = 0;
    uint16_t m_langId = 0;
    uint8_t m_bulkIN = 0;
    uint8_t m_bulkOUT = 0;
    IOReturn m_readStatus = kIOReturnSuccess;
    IOReturn m_writeStatus = kIOReturnSuccess;

    // Set once at creation, never changed.
    UsbBus *const m_notifyPort;
    const std::shared_ptr<DeviceInfo> m_deviceInfoDict;
    const std::unique_ptr<SerialQueue> m_printerCommandQueue;

    std::atomic<int> m_probesRunning{0};
    mutable std::mutex m_probeMutex;
    mutable std::condition_variable m_probeEnded;
    std::atomic<bool> m_destroying{false};
};
