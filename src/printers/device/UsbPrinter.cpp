/*
 * Tracks one USB printer interface: its identity strings and USB ids, its open and ownership
 * states and the status text the list shows, all kept under m_mutex and announced on the main
 * thread through the property's notify signal and changed(). Each open or close this program makes
 * records an expected echo, so the bus's later interest notice can be told apart from another
 * client's in usbInterfaceInterestCallback, which sets the shown status. setDeviceObject registers
 * that notice and then opens and closes once as a test. Device-info dictionaries are shared
 * process-wide by key, probes run on detached threads, and command blocks run in order on a serial
 * queue.
 */
#include "printers/device/UsbPrinter.h"

#include "diagnostics/LogLine.h"
#include "platform/app/MainQueue.h"
#include "platform/app/Resources.h"
#include "printers/protocol/DeviceInfoKey.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/LogFormat.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QMutexLocker>

#include <algorithm>

namespace {

// Incremented in the constructor and decremented in the destructor, so liveObjectCount reports
// printers built and not yet destroyed.
std::atomic<int> liveObjects{0};

// QString's == finds a null and an empty text equal, so without the isNull check setStringField
// would drop a change from QString() to "" and never announce it.
bool sameText(const QString &a, const QString &b)
{
    // A null text and an empty text are different values.
    return a.isNull() == b.isNull() && a == b;
}

}  // namespace

// Destruction happens on the main thread only: a last reference dropped on another thread posts
// the delete to the main queue, and the object lives until that block runs.
void UsbPrinterDeleter::operator()(UsbPrinter *printer) const
{
    if (!printer)
        return;
    if (MainQueue::isMainThread()) {
        delete printer;
        return;
    }
    MainQueue::async([printer] { delete printer; });
}

QString UsbPrinter::commandQueueLabel()
{
    return QStringLiteral("com.kvx.printer-utility.printer.BULK");
}

// The notification port is read once here; when it is null, setDeviceObject registers no interest
// notice for this printer.
UsbPrinter::UsbPrinter()
    : m_notifyPort(PrinterRegistry::sharedNotificationPort())
    , m_deviceInfoDict(std::make_shared<DeviceInfo>())
    , m_printerCommandQueue(std::make_unique<SerialQueue>(commandQueueLabel()))
{
    ++liveObjects;
}

// Delegating to the default constructor counts the object and builds the dictionary and queue
// before the interface is set.
UsbPrinter::UsbPrinter(std::shared_ptr<UsbInterface> interfaceInterface)
    : UsbPrinter()
{
    setInterfaceInterface(std::move(interfaceInterface));
}

UsbPrinter::~UsbPrinter()
{
    // Set first so that announce and emitAnnouncement return early and no signal leaves the object
    // while it is torn down; the fields below are cleared without announcing.
    m_destroying = true;
    {
        QMutexLocker lock(&m_mutex);
        m_raw1284DeviceID = QString();
        m_deviceID = QString();
        m_manufacturer = QString();
        m_model = QString();
        m_vendorUSB = QString();
        m_productUSB = QString();
        m_serialNumberUSB = QString();
        m_usbStatus = QString();
        m_image = QString();
    }
    // setDeviceObject(0) drops the interest notification and skips the registration's test open,
    // because the service is 0.
    setInterfaceInterface(nullptr);
    setDeviceInterface(nullptr);
    setDeviceObject(0);
    // The command queue finishes the block that runs (if any) and is joined when its member goes.
    --liveObjects;
}

std::shared_ptr<UsbPrinter> UsbPrinter::create(std::shared_ptr<UsbInterface> interfaceInterface)
{
    // Shared ownership is required: announce, storeDeviceInfoValue and asyncOnCommandQueue call
    // weak_from_this or shared_from_this.
    return makeShared<UsbPrinter>(std::move(interfaceInterface));
}

int UsbPrinter::liveObjectCount()
{
    return liveObjects.load();
}

// ---- announcements ----

void UsbPrinter::announce(PrinterField field)
{
    // Off the main thread the announcement is posted with a weak pointer, so a printer destroyed
    // before the block runs emits nothing.
    if (m_destroying.load())
        return;
    if (MainQueue::isMainThread()) {
        emitAnnouncement(field);
        return;
    }
    std::weak_ptr<UsbPrinter> weak = weak_from_this();
    MainQueue::async([weak, field] {
        if (auto printer = weak.lock())
            printer->emitAnnouncement(field);
    });
}

void UsbPrinter::emitAnnouncement(PrinterField field)
{
    if (m_destroying.load())
        return;
    // The field's property name selects its notify signal, which is invoked directly so bindings
    // to that property refresh; with no such property or signal only changed(field) is emitted.
    const int index = metaObject()->indexOfProperty(propertyName(field));
    if (index >= 0) {
        const QMetaMethod notifier = metaObject()->property(index).notifySignal();
        if (notifier.isValid())
            notifier.invoke(this, Qt::DirectConnection);
    }
    emit changed(field);
}

// ---- identity ----

QString UsbPrinter::stringField(QString UsbPrinter::*field) const
{
    // Returns a copy taken under the lock, so a reader on another thread never sees a half-written
    // string.
    QMutexLocker lock(&m_mutex);
    return this->*field;
}

// The compare and store happen under the lock, the announcement after it is released, so slots
// reached from the announcement run without the mutex held; an unchanged value announces nothing.
void UsbPrinter::setStringField(QString UsbPrinter::*field, const QString &value, PrinterField changedField)
{
    {
        QMutexLocker lock(&m_mutex);
        if (sameText(this->*field, value))
            return;
        this->*field = value;
    }
    announce(changedField);
}

QString UsbPrinter::raw1284DeviceID() const { return stringField(&UsbPrinter::m_raw1284DeviceID); }
void UsbPrinter::setRaw1284DeviceID(const QString &value) { setStringField(&UsbPrinter::m_raw1284DeviceID, value, PrinterField::Raw1284DeviceId); }
QString UsbPrinter::deviceID() const { return stringField(&UsbPrinter::m_deviceID); }
void UsbPrinter::setDeviceID(const QString &value) { setStringField(&UsbPrinter::m_deviceID, value, PrinterField::DeviceId); }
QString UsbPrinter::manufacturer() const { return stringField(&UsbPrinter::m_manufacturer); }
void UsbPrinter::setManufacturer(const QString &value) { setStringField(&UsbPrinter::m_manufacturer, value, PrinterField::Manufacturer); }
QString UsbPrinter::model() const { return stringField(&UsbPrinter::m_model); }
void UsbPrinter::setModel(const QString &value) { setStringField(&UsbPrinter::m_model, value, PrinterField::Model); }
QString UsbPrinter::vendorUSB() const { return stringField(&UsbPrinter::m_vendorUSB); }
void UsbPrinter::setVendorUSB(const QString &value) { setStringField(&UsbPrinter::m_vendorUSB, value, PrinterField::VendorUsb); }
QString UsbPrinter::productUSB() const { return stringField(&UsbPrinter::m_productUSB); }
void UsbPrinter::setProductUSB(const QString &value) { setStringField(&UsbPrinter::m_productUSB, value, PrinterField::ProductUsb); }
QString UsbPrinter::serialNumberUSB() const { return stringField(&UsbPrinter::m_serialNumberUSB); }
void UsbPrinter::setSerialNumberUSB(const QString &value) { setStringField(&UsbPrinter::m_serialNumberUSB, value, PrinterField::SerialNumberUsb); }
QString UsbPrinter::usbStatus() const { return stringField(&UsbPrinter::m_usbStatus); }

// The stored status stays in English and is translated only for display; isHeldElsewhere compares
// the stored English texts, so setters must keep storing them untranslated.
QString UsbPrinter::displayUsbStatus(const QString &usbStatus)
{
    // The interface states this program sets; kIOMessage names and anything else stay as they are.
    static constexpr const char *kShown[] = {
        //: the printer's USB interface is present and not open
        QT_TRANSLATE_NOOP("UsbPrinter", "Available"),
        //: the printer's USB interface is open
        QT_TRANSLATE_NOOP("UsbPrinter", "Open"),
        //: this program waits to open the printer's USB interface, which another application holds
        QT_TRANSLATE_NOOP("UsbPrinter", "Waiting for USB"),
        //: another application is opening the printer's USB interface
        QT_TRANSLATE_NOOP("UsbPrinter", "Busy"),
        QT_TRANSLATE_NOOP("UsbPrinter", "Updating firmware ..."),
        QT_TRANSLATE_NOOP("UsbPrinter", "Uploading firmware"),
        QT_TRANSLATE_NOOP("UsbPrinter", "Updating color tables"),
    };
    // A text matches only exactly; a kIOMessage name set by the interest callback matches none and
    // is returned unchanged.
    for (const char *text : kShown) {
        if (usbStatus == QLatin1String(text))
            return tr(text);
    }
    return usbStatus;
}
void UsbPrinter::setUsbStatus(const QString &value) { setStringField(&UsbPrinter::m_usbStatus, value, PrinterField::UsbStatus); }
QString UsbPrinter::statusNote() const { return stringField(&UsbPrinter::m_statusNote); }
void UsbPrinter::setStatusNote(const QString &value) { setStringField(&UsbPrinter::m_statusNote, value, PrinterField::StatusNote); }
QString UsbPrinter::image() const { return stringField(&UsbPrinter::m_image); }
void UsbPrinter::setImage(const QString &value) { setStringField(&UsbPrinter::m_image, value, PrinterField::Image); }

// An empty image name gives a null path instead of a resource lookup.
QString UsbPrinter::imagePath() const
{
    const QString name = image();
    return name.isEmpty() ? QString() : Resources::imagePath(name);
}

uint32_t UsbPrinter::locationID() const
{
    QMutexLocker lock(&m_mutex);
    return m_locationID;
}

uint16_t UsbPrinter::vendorID() const
{
    QMutexLocker lock(&m_mutex);
    return m_idVendor;
}

uint16_t UsbPrinter::productID() const
{
    QMutexLocker lock(&m_mutex);
    return m_idProduct;
}

QString UsbPrinter::idLocation() const
{
    return LogFormat::hex(locationID());
}

QString UsbPrinter::idVendor() const
{
    return QString::number(vendorID());
}

QString UsbPrinter::idProduct() const
{
    return QString::number(productID());
}

// The three ids are read under one lock so the key never mixes values from two updates; they are
// joined as hex at widths 4, 4 and 8.
QString UsbPrinter::keyUSBdevice() const
{
    uint16_t vendor, product;
    uint32_t location;
    {
        QMutexLocker lock(&m_mutex);
        vendor = m_idVendor;
        product = m_idProduct;
        location = m_locationID;
    }
    return LogFormat::hex(vendor, 4, true) + LogFormat::hex(product, 4, true) + LogFormat::hex(location, 8, true);
}

// One lock snapshot of the three fields, each passed through LogFormat::orNull and joined by
// single spaces.
QString UsbPrinter::descriptionUTF8() const
{
    QString manufacturer, model, serial;
    {
        QMutexLocker lock(&m_mutex);
        manufacturer = m_manufacturer;
        model = m_model;
        serial = m_serialNumberUSB;
    }
    return LogFormat::orNull(manufacturer) + QLatin1Char(' ') + LogFormat::orNull(model) + QLatin1Char(' ')
           + LogFormat::orNull(serial);
}

// These read the device-info dictionary, which storeDeviceInfoValue writes on the main thread
// only.
QString UsbPrinter::printerStatus() const
{
    return m_deviceInfoDict->string(DeviceInfoKey::PrinterStatus);
}

QString UsbPrinter::firmwareVersion() const
{
    return m_deviceInfoDict->string(DeviceInfoKey::FirmwareVersion);
}

QString UsbPrinter::printerSerialNumber() const
{
    return m_deviceInfoDict->string(DeviceInfoKey::PrinterSerialNumber);
}

// ---- dictionary and registry ----

std::shared_ptr<DeviceInfo> UsbPrinter::deviceInfoDict() const
{
    return m_deviceInfoDict;
}

namespace {

// A process-wide map from key to shared dictionary with a mutex of its own, separate from each
// printer's m_mutex.
struct InstanceRegistry {
    QMutex mutex;
    QHash<QString, std::shared_ptr<DeviceInfo>> entries;
};

InstanceRegistry &instanceRegistry()
{
    // Entries live until the process ends; the registry itself is never destroyed so that a printer
    // destroyed during the process's exit can still save into it.
    static auto *registry = new InstanceRegistry;
    return *registry;
}

}  // namespace

// An unknown key gives a null pointer.
std::shared_ptr<DeviceInfo> UsbPrinter::deviceInfoForKey(const QString &key)
{
    InstanceRegistry &registry = instanceRegistry();
    QMutexLocker lock(&registry.mutex);
    return registry.entries.value(key);
}

// A null dictionary is ignored; otherwise the entry for the key is replaced unconditionally.
void UsbPrinter::setDeviceInfo(const std::shared_ptr<DeviceInfo> &info, const QString &key)
{
    if (!info)
        return;
    InstanceRegistry &registry = instanceRegistry();
    QMutexLocker lock(&registry.mutex);
    registry.entries.insert(key, info);
}

// Stores only when the key has no entry or already holds this same dictionary; if another object
// owns the key, nothing changes and false comes back. Example: entry A, info B gives false; entry
// A, info A gives true.
bool UsbPrinter::setDeviceInfoUnlessTakenOver(const std::shared_ptr<DeviceInfo> &info, const QString &key)
{
    if (!info)
        return false;
    InstanceRegistry &registry = instanceRegistry();
    QMutexLocker lock(&registry.mutex);
    const std::shared_ptr<DeviceInfo> current = registry.entries.value(key);
    if (current && current != info)
        return false;
    registry.entries.insert(key, info);
    return true;
}

// Off the main thread the call reposts itself, so the dictionary is written from the main thread
// only; the weak pointer drops the write if the printer is gone by then.
void UsbPrinter::storeDeviceInfoValue(const QString &key, const QVariant &value, std::optional<PrinterField> field)
{
    if (!MainQueue::isMainThread()) {
        std::weak_ptr<UsbPrinter> weak = weak_from_this();
        MainQueue::async([weak, key, value, field] {
            if (auto printer = weak.lock())
                printer->storeDeviceInfoValue(key, value, field);
        });
        return;
    }
    // An invalid QVariant removes the key rather than storing an empty value.
    if (value.isValid())
        m_deviceInfoDict->setValue(key, value);
    else
        m_deviceInfoDict->remove(key);
    if (field)
        announce(*field);
}

// ---- command queue ----

SerialQueue &UsbPrinter::printerCommandQueue() const
{
    return *m_printerCommandQueue;
}

// The block captures a strong reference, so the printer stays alive until its block has run on the
// queue.
void UsbPrinter::asyncOnCommandQueue(std::function<void()> block)
{
    auto self = shared_from_this();
    m_printerCommandQueue->async([self, block = std::move(block)] { block(); });
}

// ---- interface ownership ----

void UsbPrinter::setStates(qint64 state, int interfaceStatus)
{
    // Both states are compared and stored under one lock, and each is announced only if it
    // changed.
    bool stateChanged, statusChanged;
    {
        QMutexLocker lock(&m_mutex);
        stateChanged = m_state != state;
        statusChanged = m_interfaceStatus != interfaceStatus;
        m_state = state;
        m_interfaceStatus = interfaceStatus;
    }
    if (stateChanged)
        announce(PrinterField::State);
    if (statusChanged)
        announce(PrinterField::InterfaceStatus);
}

void UsbPrinter::setIsOwnedField(qint64 value)
{
    {
        QMutexLocker lock(&m_mutex);
        m_isOwned = value;
    }
    // Announced on every store, also when the value stays: the window re-reads the ownership.
    announce(PrinterField::IsOwned);
}

// Marks both states Opening, opens the interface exclusively under m_interfaceCallMutex with its
// echo recorded, then on success moves to Open, takes the pipes and sets ownership 1; a refusal
// leaves Opening and sets ownership -1.
IOReturn UsbPrinter::openInterface()
{
    {
        QMutexLocker lock(&m_mutex);
        // Counted before the states change, so a retryWaitingOpen arriving meanwhile records
        // m_freedDuringOpen rather than starting a second open.
        ++m_opensUnderWay;
    }
    setStates(UsbStateOpening, UsbStateOpening);
    const std::shared_ptr<UsbInterface> interface = interfaceInterface();
    // Without an interface the result is kIOReturnNoDevice: both states stay Opening and the
    // ownership is not touched.
    IOReturn result = kIOReturnNoDevice;
    if (interface) {
        QMutexLocker call(&m_interfaceCallMutex);
        {
            // A quiet look holding the interface now: this open takes it over (the open through the
            // same client succeeds), and the look leaves it open when it ends.
            QMutexLocker lock(&m_mutex);
            m_quietOpen = false;
        }
        const quint64 echo = expectEcho(kIOMessageServiceIsAttemptingOpen, false);
        result = interface->openSeize();
        endEcho(kIOMessageServiceIsAttemptingOpen, echo, result);
    }
    // The states are final before this open stops counting as under way: "opening" with no open
    // under way is then exactly an open that failed and waits.
    if (result == kIOReturnSuccess)
        setStates(UsbStateOpen, UsbStateOpen);
    bool retry = false;
    {
        QMutexLocker lock(&m_mutex);
        if (--m_opensUnderWay == 0)
            retry = std::exchange(m_freedDuringOpen, false) && result != kIOReturnSuccess;
    }
    if (retry) {
        std::weak_ptr<UsbPrinter> weak = weak_from_this();
        // The retry runs later on the main thread, and only if the printer still exists.
        MainQueue::async([weak] {
            if (auto printer = weak.lock())
                printer->retryWaitingOpen();
        });
    }
    if (result == kIOReturnExclusiveAccess) {
        logLine(LogLevel::Debug2, QStringLiteral("Another app has the printer USB interface open for exclusive access."));
        logLine(LogLevel::Debug2, QStringLiteral("Waiting for USB interface on device ") + LogFormat::hex(deviceObject(), 8)
                                      + QStringLiteral(" to be closed..."));
        logLine(LogLevel::Debug2, QStringLiteral("The printer is busy."));
        // Both states stay "opening": the retry comes with the next WasClosed notice.
        setIsOwnedField(-1);
    } else if (result == kIOReturnSuccess) {
        setIsOwnedField(1);
        logLine(LogLevel::Info, QStringLiteral("The ") + descriptionUTF8() + QStringLiteral(" is open."));
        getPipes();
    }
    return result;
}

// close() is called only when interfaceStatus is Open; in any other state both states are still
// reset to Closed and ownership to 0, which also ends a waiting open, since retryWaitingOpen acts
// only on two Opening states.
IOReturn UsbPrinter::closeInterface()
{
    IOReturn result = kIOReturnSuccess;
    if (interfaceStatus() == UsbStateOpen) {
        const std::shared_ptr<UsbInterface> interface = interfaceInterface();
        if (interface) {
            QMutexLocker call(&m_interfaceCallMutex);
            const quint64 echo = expectEcho(kIOMessageServiceWasClosed, false);
            result = interface->close();
            endEcho(kIOMessageServiceWasClosed, echo, result);
        } else {
            result = kIOReturnNoDevice;
        }
        if (result != kIOReturnSuccess)
            logLine(LogLevel::Debug, QStringLiteral("close interface returned error ") + LogFormat::ioReturnName(result));
        else
            logLine(LogLevel::Info, QStringLiteral("The ") + descriptionUTF8() + QStringLiteral(" was closed."));
    }
    setStates(UsbStateClosed, UsbStateClosed);
    setIsOwnedField(0);
    return result;
}

// An open already under way only gets the flag, and openInterface retries after it fails; states
// other than both Opening mean the wait ended (closed or opened), so nothing happens.
void UsbPrinter::retryWaitingOpen()
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_opensUnderWay > 0) {
            m_freedDuringOpen = true;
            return;
        }
        if (m_state != UsbStateOpening || m_interfaceStatus != UsbStateOpening)
            return;
    }
    openInterface();
}

// Counts holds under m_holdMutex; the first hold opens the interface, and a failed open returns
// false without counting.
bool UsbPrinter::holdInterfaceOpen()
{
    QMutexLocker lock(&m_holdMutex);
    if (state() != UsbStateOpen) {
        // Closed by someone else (the user letting go, an update step): earlier holds are void.
        m_interfaceHolds = 0;
        if (openInterface() != kIOReturnSuccess)
            return false;
    }
    ++m_interfaceHolds;
    return true;
}

void UsbPrinter::releaseInterfaceHold()
{
    QMutexLocker lock(&m_holdMutex);
    // Example: two holds become one and return; the next release reaches 0 and closes. A release
    // with no holds closes at once.
    if (m_interfaceHolds > 0 && --m_interfaceHolds > 0)
        return;
    closeInterface();
}

// A look without taking ownership: it refuses with kIOReturnStillOpen whenever this program has or
// is getting the interface, and its echo is marked quiet so the callback ignores it.
IOReturn UsbPrinter::openInterfaceQuietly()
{
    const std::shared_ptr<UsbInterface> interface = interfaceInterface();
    if (!interface)
        return kIOReturnNoDevice;
    QMutexLocker call(&m_interfaceCallMutex);
    {
        QMutexLocker lock(&m_mutex);
        const bool ours = m_quietOpen || m_opensUnderWay > 0 || m_state == UsbStateOpen || m_state == UsbStateOpening
                          || m_interfaceStatus == UsbStateOpen || m_interfaceStatus == UsbStateOpening;
        if (ours)
            return kIOReturnStillOpen;
    }
    const quint64 echo = expectEcho(kIOMessageServiceIsAttemptingOpen, true);
    const IOReturn result = interface->openSeize();
    endEcho(kIOMessageServiceIsAttemptingOpen, echo, result);
    if (result == kIOReturnSuccess) {
        QMutexLocker lock(&m_mutex);
        m_quietOpen = true;
    } else if (result == kIOReturnExclusiveAccess) {
        // Another application (a print job) holds it: shown as today, and nothing waits for it.
        std::weak_ptr<UsbPrinter> weak = weak_from_this();
        MainQueue::async([weak] {
            // The Busy status is set on the main thread and skipped during a firmware update,
            // whose status texts stay.
            if (auto printer = weak.lock(); printer && !printer->inFirmwareUpdate())
                printer->setUsbStatus(QStringLiteral("Busy"));
        });
    }
    return result;
}

void UsbPrinter::closeInterfaceQuietly()
{
    const std::shared_ptr<UsbInterface> interface = interfaceInterface();
    QMutexLocker call(&m_interfaceCallMutex);
    {
        QMutexLocker lock(&m_mutex);
        // Clearing the flag under the lock means only one of two racing closes calls close().
        if (!std::exchange(m_quietOpen, false))
            return;  // taken over by an open of our own, whose owner closes it
    }
    const quint64 echo = expectEcho(kIOMessageServiceWasClosed, true);
    // With no interface, no call is made; the recorded echo is then dropped by endEcho because the
    // result is not success.
    const IOReturn result = interface ? interface->close() : kIOReturnNoDevice;
    endEcho(kIOMessageServiceWasClosed, echo, result);
    if (result != kIOReturnSuccess) {
        logLine(LogLevel::Debug, QStringLiteral("close interface returned error ") + LogFormat::ioReturnName(result));
    }
}

// Call numbers rise by one per call under m_mutex; opens and closes queue in separate deques, and
// a non-quiet open also becomes the last own open with its failure mark cleared.
quint64 UsbPrinter::expectEcho(IOMessage messageType, bool quiet)
{
    QMutexLocker lock(&m_mutex);
    const quint64 call = ++m_echoCalls;
    const bool open = messageType == kIOMessageServiceIsAttemptingOpen;
    (open ? m_attemptEchoes : m_closeEchoes).push_back({call, quiet});
    if (open && !quiet) {
        m_lastOwnOpen = call;
        m_lastOwnOpenFailed = false;
    }
    return call;
}

// Records how the call ended: an open that found no device and a close that failed expect no
// notice, so their entries go; an open refused with kIOReturnExclusiveAccess still gets a notice
// and is marked refused.
void UsbPrinter::endEcho(IOMessage messageType, quint64 call, IOReturn result)
{
    const bool open = messageType == kIOMessageServiceIsAttemptingOpen;
    QMutexLocker lock(&m_mutex);
    // Only the latest own open sets the failure mark that takeEcho reads for OwnCloseReopened.
    if (open && call == m_lastOwnOpen)
        m_lastOwnOpenFailed = result != kIOReturnSuccess;
    std::deque<ExpectedEcho> &echoes = open ? m_attemptEchoes : m_closeEchoes;
    const auto entry = std::ranges::find(echoes, call, &ExpectedEcho::call);
    if (entry == echoes.end())
        return;  // already heard
    if (open ? result == kIOReturnNoDevice : result != kIOReturnSuccess)
        echoes.erase(entry);
    else
        entry->refused = result == kIOReturnExclusiveAccess;
}

// Each notice consumes the oldest expected entry of its kind in first-in order; an empty deque or
// another message type counts as another client.
UsbPrinter::EchoOf UsbPrinter::takeEcho(IOMessage messageType)
{
    QMutexLocker lock(&m_mutex);
    std::deque<ExpectedEcho> *echoes = messageType == kIOMessageServiceIsAttemptingOpen ? &m_attemptEchoes
                                       : messageType == kIOMessageServiceWasClosed      ? &m_closeEchoes
                                                                                        : nullptr;
    if (!echoes || echoes->empty())
        return EchoOf::AnotherClient;
    const ExpectedEcho echo = echoes->front();
    echoes->pop_front();
    if (echo.quiet)
        return EchoOf::QuietLook;
    if (echo.refused)
        return EchoOf::OwnOpenRefused;
    // A close of ours followed by an open of ours that did not fail (or has not returned yet): the
    // interface is ours again, whatever the states say at this moment.
    if (echoes == &m_closeEchoes && m_lastOwnOpen > echo.call && !m_lastOwnOpenFailed)
        return EchoOf::OwnCloseReopened;
    return EchoOf::OwnCall;
}

bool UsbPrinter::isOwned() const
{
    return isOwnedValue() != 0;
}

qint64 UsbPrinter::isOwnedValue() const
{
    QMutexLocker lock(&m_mutex);
    return m_isOwned;
}

// Any nonzero request while not owned opens; every other request closes, including a request for 0
// when nothing is owned, which just resets the states.
void UsbPrinter::setIsOwned(qint64 value)
{
    const qint64 owned = isOwnedValue();
    if (value != 0 && owned == 0) {
        openInterface();
        return;
    }
    // Asking for a printer that another application holds: after closing, show it busy again.
    const bool heldElsewhere = value == 1 && owned == -1;
    closeInterface();
    if (heldElsewhere)
        usbInterfaceInterestCallback(this, deviceObject(), kIOMessageServiceIsAttemptingOpen, nullptr);
}

int UsbPrinter::interfaceStatus() const
{
    QMutexLocker lock(&m_mutex);
    return m_interfaceStatus;
}

qint64 UsbPrinter::state() const
{
    QMutexLocker lock(&m_mutex);
    return m_state;
}

void UsbPrinter::setState(qint64 value)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_state == value)
            return;
        m_state = value;
    }
    announce(PrinterField::State);
}

// Open means both states Open; both Opening means an open that failed and waits for a close
// notice.
bool UsbPrinter::isInterfaceOpen() const
{
    QMutexLocker lock(&m_mutex);
    return m_state == UsbStateOpen && m_interfaceStatus == UsbStateOpen;
}

bool UsbPrinter::willOpenInterface() const
{
    QMutexLocker lock(&m_mutex);
    return m_state == UsbStateOpening && m_interfaceStatus == UsbStateOpening;
}

bool UsbPrinter::didOpenInterface() const
{
    QMutexLocker lock(&m_mutex);
    return m_state == UsbStateOpening && m_interfaceStatus == UsbStateOpen;
}

// The firmware-update flag is stored in m_isBusy.
bool UsbPrinter::inFirmwareUpdate() const
{
    QMutexLocker lock(&m_mutex);
    return m_isBusy;
}

void UsbPrinter::setInFirmwareUpdate(bool value)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_isBusy == value)
            return;
        m_isBusy = value;
    }
    announce(PrinterField::InFirmwareUpdate);
}

// Compares the stored English texts, not the translated ones from displayUsbStatus.
bool UsbPrinter::isHeldElsewhere() const
{
    const QString status = usbStatus();
    return status == QLatin1String("Busy") || status == QLatin1String("Waiting for USB");
}

io_service_t UsbPrinter::deviceObject() const
{
    QMutexLocker lock(&m_mutex);
    return m_deviceObject;
}

// The same service does nothing: no new notice registration and no test open. The old notification
// is taken out under the lock and dropped outside it.
void UsbPrinter::setDeviceObject(io_service_t service)
{
    std::unique_ptr<UsbNotification> oldNotification;
    {
        QMutexLocker lock(&m_mutex);
        if (service == m_deviceObject)
            return;
        oldNotification = std::move(m_interestNotification);
    }
    // Dropping the handle stops its notices (outside the lock: the bus may take its own).
    oldNotification.reset();

    if (service != 0) {
        const QString className = m_notifyPort ? m_notifyPort->className(service) : QString();
        logLine(LogLevel::Debug2, QStringLiteral("setting new ") + LogFormat::orNull(className)
                                      + QStringLiteral(" class IOService object"));
        if (m_notifyPort) {
            std::weak_ptr<UsbPrinter> weak = weak_from_this();
            std::unique_ptr<UsbNotification> notification;
            // The callback holds a weak pointer, so a notice arriving after the printer is gone is
            // ignored.
            m_notifyPort->addInterestNotification(
                service,
                [weak](io_service_t notifiedService, IOMessage messageType, void *argument) {
                    if (auto printer = weak.lock())
                        usbInterfaceInterestCallback(printer.get(), notifiedService, messageType, argument);
                },
                &notification);
            QMutexLocker lock(&m_mutex);
            m_interestNotification = std::move(notification);
        }
        // The registration's test: the echo of this open arrives later as an IsAttemptingOpen notice,
        // which the Probed mark tells apart from another client's attempt.
        const IOReturn openResult = openInterface();
        closeInterface();
        // A refused test open leaves the states Closed rather than Probed, so its echo comes back
        // as OwnOpenRefused and the printer shows Busy; otherwise Probed marks the pending echo of
        // the test open.
        if (openResult != kIOReturnExclusiveAccess)
            setState(UsbStateProbed);
    }

    // Stored only at the end, so during the test open deviceObject() still gives the previous
    // service, for example in openInterface's log line.
    QMutexLocker lock(&m_mutex);
    m_deviceObject = service;
}

// Static, so setIsOwned can replay a notice directly with the printer passed in.
void UsbPrinter::usbInterfaceInterestCallback(UsbPrinter *printer, io_service_t service, IOMessage messageType,
                                                void *messageArgument)
{
    if (!printer)
        return;
    logLine(LogLevel::Debug2, printer->descriptionUTF8() + QLatin1Char(' ') + LogFormat::ioMessageName(messageType)
                                  + QStringLiteral("; arg = ") + LogFormat::pointer(messageArgument));
    // The echoes of a quiet look change nothing: it was never seen as open.
    const EchoOf echoOf = printer->takeEcho(messageType);
    if (echoOf == EchoOf::QuietLook)
        return;
    const bool updating = printer->inFirmwareUpdate();
    switch (messageType) {
    case kIOMessageServiceIsTerminated:
        logLine(LogLevel::Debug, printer->descriptionUTF8() + QStringLiteral(" (device ") + LogFormat::hex(service, 8)
                                     + QStringLiteral(") was removed"));
        break;
    case kIOMessageServiceWasClosed:
        // While the device-info dictionary is empty a close notice changes nothing.
        if (printer->deviceInfoDict()->isEmpty())
            break;
        // Another client closing lets a waiting open try again.
        if (printer->willOpenInterface())
            printer->retryWaitingOpen();
        else if (echoOf == EchoOf::OwnCloseReopened)
            break;  // the late echo of a close of ours, opened again since: the next close tells
        else if (!updating)
            printer->setUsbStatus(QStringLiteral("Available"));
        break;
    case kIOMessageServiceIsAttemptingOpen:
        if (printer->didOpenInterface()) {
            if (!updating)
                printer->setUsbStatus(QStringLiteral("Open"));
            printer->setState(UsbStateOpen);
        } else if (printer->willOpenInterface()) {
            if (!updating)
                printer->setUsbStatus(QStringLiteral("Waiting for USB"));
        } else if (printer->isInterfaceOpen()) {
            if (!updating)
                printer->setUsbStatus(QStringLiteral("Open"));
        } else if (echoOf == EchoOf::AnotherClient || echoOf == EchoOf::OwnOpenRefused) {
            // Another client is trying to open the interface, or has it and refused ours.
            if (!updating)
                printer->setUsbStatus(QStringLiteral("Busy"));
        } else if (printer->state() == UsbStateProbed) {
            // The echo of the registration's own test open.
            printer->setState(UsbStateClosed);
        }
        // Else the late echo of an open of ours that has closed again: nothing to show.
        break;
    // Busy-state changes are ignored; any other message is stored under its name as the status and
    // displayed unchanged.
    case kIOMessageServiceBusyStateChange:
        break;
    default:
        printer->setUsbStatus(LogFormat::ioMessageName(messageType));
        break;
    }
}

// ---- hooks ----

void UsbPrinter::probe()
{
    // The count rises before the thread starts, so isProbing is true at once; the thread's strong
    // reference keeps the printer alive until the probe ends.
    logLine(LogLevel::Info, QStringLiteral("running probe on ") + descriptionUTF8());
    auto self = shared_from_this();
    ++m_probesRunning;
    detachNewThread([self] {
        self->probeDeviceInfo();
        {
            // Decremented under m_probeMutex before the notify, so waitForProbe cannot check its
            // predicate between the two steps and miss the wakeup.
            std::lock_guard lock(self->m_probeMutex);
            --self->m_probesRunning;
        }
        self->m_probeEnded.notify_all();
    });
}

bool UsbPrinter::isProbing() const
{
    return m_probesRunning.load() > 0;
}

// A zero timeout polls whether the command queue has drained, without waiting for it.
bool UsbPrinter::hasPendingWork() const
{
    return isProbing() || !m_printerCommandQueue->waitUntilDrained(std::chrono::milliseconds(0));
}

// True once no probe runs, false if the timeout passes first; with no probe running it returns at
// once.
bool UsbPrinter::waitForProbe(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_probeMutex);
    return m_probeEnded.wait_for(lock, timeout, [this] { return m_probesRunning.load() == 0; });
}

void UsbPrinter::probeDeviceInfo()
{
}

QByteArray UsbPrinter::printerReply()
{
    return QByteArray();
}

// The argument is ignored; this only starts a probe on its own thread.
void UsbPrinter::updateInfo(QObject *)
{
    probe();
}

void UsbPrinter::hotPlug(QObject *)
{
    reEnumerateUSBDevice();
}
