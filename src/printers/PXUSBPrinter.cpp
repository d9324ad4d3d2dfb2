/*
 * Holds one USB printer's identity strings, ownership state and device-info dictionary, and
 * announces each change as the property's Qt notify signal plus propertyChanged(name), on the main
 * thread whichever thread made the change. Setters store under m_mutex and then call announce,
 * which hops to the main queue through a weak_ptr so a printer gone before the hop emits nothing.
 * Opening and closing move m_state and m_interfaceStatus through opening, open and closed; the bus
 * interest callback reads those pairs to tell this printer's own opens from another client's and
 * sets the status text. A process-wide registry keeps DeviceInfo dictionaries by key, and probe
 * runs getDeviceCustomInfo on a detached thread that waitForProbe can wait for.
 */
#include "printers/PXUSBPrinter.h"

#include "diagnostics/LogLine.h"
#include "platform/app/MainQueue.h"
#include "platform/app/Resources.h"
#include "printers/DeviceInfoKeys.h"
#include "printers/PXPrinters.h"
#include "printers/PXUSBPrinterFormat.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QMutexLocker>

namespace {

// Printers constructed and not yet destroyed; read by liveObjectCount.
std::atomic<int> liveObjects{0};

// Example: QString() and QString("") are equal under ==, but differ here, so setting an empty text
// over a null one counts as a change and is announced.
bool sameText(const QString &a, const QString &b)
{
    // A null text and an empty text are different values.
    return a.isNull() == b.isNull() && a == b;
}

}  // namespace

void PXUSBPrinterDeleter::operator()(PXUSBPrinter *printer) const
{
    if (!printer)
        return;
    // Deletes at once on the main thread; from any other thread the delete is handed to
    // MainQueue::async, so the last owner may drop a printer on a worker thread.
    if (MainQueue::isMainThread()) {
        delete printer;
        return;
    }
    MainQueue::async([printer] { delete printer; });
}

QString PXUSBPrinter::commandQueueLabel()
{
    return QStringLiteral("com.kvx.printer-utility.printer.BULK");
}

// Every printer starts with its own empty dictionary and its own serial command queue;
// m_notifyPort may be null, which later code checks.
PXUSBPrinter::PXUSBPrinter()
    : m_notifyPort(PXPrinters::sharedNotificationPort())
    , m_deviceInfoDict(std::make_shared<DeviceInfo>())
    , m_printerCommandQueue(std::make_unique<SerialQueue>(commandQueueLabel()))
{
    ++liveObjects;
}

PXUSBPrinter::PXUSBPrinter(std::shared_ptr<UsbInterface> interfaceInterface)
    : PXUSBPrinter()
{
    // Runs after the delegating constructor has set up the dictionary and queue.
    setInterfaceInterface(std::move(interfaceInterface));
}

PXUSBPrinter::~PXUSBPrinter()
{
    // Set first so that announce and emitAnnouncement drop every notice raised by the teardown
    // below.
    m_destroying = true;
    {
        // The identity strings are cleared without any announcement.
        QMutexLocker lock(&m_mutex);
        m_raw1284DeviceID = QString();
        m_deviceID = QString();
        m_manufacturer = QString();
        m_model = QString();
        m_vendorUSB = QString();
        m_productUSB = QString();
        m_serialNumberUSB = QString();
        m_status = QString();
        m_image = QString();
    }
    // setDeviceObject(0) also drops the interest notification; it does nothing if no device object
    // was ever set.
    setInterfaceInterface(nullptr);
    setDeviceInterface(nullptr);
    setDeviceObject(0);
    // The command queue finishes the block that runs (if any) and is joined when its member goes.
    --liveObjects;
}

std::shared_ptr<PXUSBPrinter> PXUSBPrinter::create(std::shared_ptr<UsbInterface> interfaceInterface)
{
    return makeShared<PXUSBPrinter>(std::move(interfaceInterface));
}

std::shared_ptr<PXUSBPrinter> PXUSBPrinter::createWithDeviceObject(io_service_t service)
{
    // Created without an interface; setDeviceObject then registers for notices and runs the test
    // open and close.
    auto printer = makeShared<PXUSBPrinter>();
    printer->setDeviceObject(service);
    return printer;
}

int PXUSBPrinter::liveObjectCount()
{
    return liveObjects.load();
}

// ---- announcements ----

void PXUSBPrinter::announce(const char *propertyName)
{
    // Notices during destruction and null names are dropped.
    if (m_destroying.load() || !propertyName)
        return;
    if (MainQueue::isMainThread()) {
        emitAnnouncement(propertyName);
        return;
    }
    // The queued block holds only a weak pointer, so it neither keeps the printer alive nor
    // touches it once gone; propertyName must outlive the hop, as the string literals passed here
    // do.
    std::weak_ptr<PXUSBPrinter> weak = weak_from_this();
    MainQueue::async([weak, propertyName] {
        if (auto printer = weak.lock())
            printer->emitAnnouncement(propertyName);
    });
}

void PXUSBPrinter::emitAnnouncement(const char *propertyName)
{
    if (m_destroying.load())
        return;
    // Looks up the Q_PROPERTY of that name and, if it has a NOTIFY signal, invokes it directly; a
    // name with no such property still reaches propertyChanged below.
    const int index = metaObject()->indexOfProperty(propertyName);
    if (index >= 0) {
        const QMetaMethod notifier = metaObject()->property(index).notifySignal();
        if (notifier.isValid())
            notifier.invoke(this, Qt::DirectConnection);
    }
    emit propertyChanged(QString::fromLatin1(propertyName));
}

// ---- identity ----

QString PXUSBPrinter::stringField(QString PXUSBPrinter::*field) const
{
    // Reads the QString member chosen by the pointer-to-member under m_mutex and returns it by
    // value.
    QMutexLocker lock(&m_mutex);
    return this->*field;
}

void PXUSBPrinter::setStringField(QString PXUSBPrinter::*field, const QString &value, const char *propertyName)
{
    {
        QMutexLocker lock(&m_mutex);
        // An unchanged value returns without announcing; the announcement runs after the lock is
        // released, since announce may emit at once and slots may read the printer back through
        // m_mutex.
        if (sameText(this->*field, value))
            return;
        this->*field = value;
    }
    announce(propertyName);
}

QString PXUSBPrinter::raw1284DeviceID() const { return stringField(&PXUSBPrinter::m_raw1284DeviceID); }
void PXUSBPrinter::setRaw1284DeviceID(const QString &value) { setStringField(&PXUSBPrinter::m_raw1284DeviceID, value, "raw1284DeviceID"); }
QString PXUSBPrinter::deviceID() const { return stringField(&PXUSBPrinter::m_deviceID); }
void PXUSBPrinter::setDeviceID(const QString &value) { setStringField(&PXUSBPrinter::m_deviceID, value, "deviceID"); }
QString PXUSBPrinter::manufacturer() const { return stringField(&PXUSBPrinter::m_manufacturer); }
void PXUSBPrinter::setManufacturer(const QString &value) { setStringField(&PXUSBPrinter::m_manufacturer, value, "manufacturer"); }
QString PXUSBPrinter::model() const { return stringField(&PXUSBPrinter::m_model); }
void PXUSBPrinter::setModel(const QString &value) { setStringField(&PXUSBPrinter::m_model, value, "model"); }
QString PXUSBPrinter::vendorUSB() const { return stringField(&PXUSBPrinter::m_vendorUSB); }
void PXUSBPrinter::setVendorUSB(const QString &value) { setStringField(&PXUSBPrinter::m_vendorUSB, value, "vendorUSB"); }
QString PXUSBPrinter::productUSB() const { return stringField(&PXUSBPrinter::m_productUSB); }
void PXUSBPrinter::setProductUSB(const QString &value) { setStringField(&PXUSBPrinter::m_productUSB, value, "productUSB"); }
QString PXUSBPrinter::serialNumberUSB() const { return stringField(&PXUSBPrinter::m_serialNumberUSB); }
void PXUSBPrinter::setSerialNumberUSB(const QString &value) { setStringField(&PXUSBPrinter::m_serialNumberUSB, value, "serialNumberUSB"); }
QString PXUSBPrinter::status() const { return stringField(&PXUSBPrinter::m_status); }
void PXUSBPrinter::setStatus(const QString &value) { setStringField(&PXUSBPrinter::m_status, value, "status"); }
QString PXUSBPrinter::statusString() const { return stringField(&PXUSBPrinter::m_printerStatusString); }
void PXUSBPrinter::setStatusString(const QString &value) { setStringField(&PXUSBPrinter::m_printerStatusString, value, "statusString"); }
QString PXUSBPrinter::image() const { return stringField(&PXUSBPrinter::m_image); }
void PXUSBPrinter::setImage(const QString &value) { setStringField(&PXUSBPrinter::m_image, value, "image"); }

QString PXUSBPrinter::imagePath() const
{
    const QString name = image();
    // No picture name gives a null path without a resource lookup.
    return name.isEmpty() ? QString() : Resources::imagePath(name);
}

uint32_t PXUSBPrinter::locationID() const
{
    QMutexLocker lock(&m_mutex);
    return m_locationID;
}

uint16_t PXUSBPrinter::vendorID() const
{
    QMutexLocker lock(&m_mutex);
    return m_idVendor;
}

uint16_t PXUSBPrinter::productID() const
{
    QMutexLocker lock(&m_mutex);
    return m_idProduct;
}

QString PXUSBPrinter::idLocation() const
{
    return PXFormat::hex(locationID());
}

QString PXUSBPrinter::idVendor() const
{
    // Vendor and product are decimal text here, while idLocation and keyUSBdevice use hex.
    return QString::number(vendorID());
}

QString PXUSBPrinter::idProduct() const
{
    return QString::number(productID());
}

QString PXUSBPrinter::keyUSBdevice() const
{
    uint16_t vendor, product;
    uint32_t location;
    {
        // All three are read under one lock so the key comes from one consistent snapshot.
        QMutexLocker lock(&m_mutex);
        vendor = m_idVendor;
        product = m_idProduct;
        location = m_locationID;
    }
    // Vendor, product and location in hex, with the widths 4, 4 and 8 passed to PXFormat::hex,
    // joined with no separator.
    return PXFormat::hex(vendor, 4, true) + PXFormat::hex(product, 4, true) + PXFormat::hex(location, 8, true);
}

QString PXUSBPrinter::descriptionUTF8() const
{
    QString manufacturer, model, serial;
    {
        QMutexLocker lock(&m_mutex);
        manufacturer = m_manufacturer;
        model = m_model;
        serial = m_serialNumberUSB;
    }
    // Each part goes through PXFormat::orNull, separated by single spaces.
    return PXFormat::orNull(manufacturer) + QLatin1Char(' ') + PXFormat::orNull(model) + QLatin1Char(' ')
           + PXFormat::orNull(serial);
}

QString PXUSBPrinter::printerStatus() const
{
    // Read from the device-info dictionary, not from the status field that setStatus writes.
    return m_deviceInfoDict->string(MOBREL_PXPrinterStatus);
}

QString PXUSBPrinter::firmwareVersion() const
{
    return m_deviceInfoDict->string(MOBREL_PXPrinterFirmwareVersion);
}

QString PXUSBPrinter::printerSerialNumber() const
{
    return m_deviceInfoDict->string(MOBREL_PXPrinterSerialNumber);
}

// ---- dictionary and registry ----

std::shared_ptr<DeviceInfo> PXUSBPrinter::deviceInfoDict() const
{
    // Returns the shared dictionary itself, so changes through it are seen by this printer and by
    // any registry entry holding the same pointer.
    return m_deviceInfoDict;
}

namespace {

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

std::shared_ptr<DeviceInfo> PXUSBPrinter::deviceInfoForKey(const QString &key)
{
    InstanceRegistry &registry = instanceRegistry();
    QMutexLocker lock(&registry.mutex);
    // An unknown key gives a null pointer.
    return registry.entries.value(key);
}

void PXUSBPrinter::setDeviceInfo(const std::shared_ptr<DeviceInfo> &info, const QString &key)
{
    // A null dictionary is ignored; otherwise any entry under the key is replaced.
    if (!info)
        return;
    InstanceRegistry &registry = instanceRegistry();
    QMutexLocker lock(&registry.mutex);
    registry.entries.insert(key, info);
}

bool PXUSBPrinter::setDeviceInfoUnlessTakenOver(const std::shared_ptr<DeviceInfo> &info, const QString &key)
{
    if (!info)
        return false;
    InstanceRegistry &registry = instanceRegistry();
    QMutexLocker lock(&registry.mutex);
    const std::shared_ptr<DeviceInfo> current = registry.entries.value(key);
    // Stores only when the key is free or already holds this same dictionary; a different
    // dictionary under the key returns false and is kept. Check and insert run under one lock.
    if (current && current != info)
        return false;
    registry.entries.insert(key, info);
    return true;
}

void PXUSBPrinter::storeDeviceInfoValue(const QString &key, const QVariant &value, const char *propertyName)
{
    // Off the main thread the whole store is re-posted through a weak pointer, so this method
    // changes the dictionary only on the main thread; key and value are copied into the block.
    if (!MainQueue::isMainThread()) {
        std::weak_ptr<PXUSBPrinter> weak = weak_from_this();
        MainQueue::async([weak, key, value, propertyName] {
            if (auto printer = weak.lock())
                printer->storeDeviceInfoValue(key, value, propertyName);
        });
        return;
    }
    // An invalid QVariant removes the key instead of storing an empty value.
    if (value.isValid())
        m_deviceInfoDict->setValue(key, value);
    else
        m_deviceInfoDict->remove(key);
    // A null property name stores without any announcement.
    if (propertyName)
        announce(propertyName);
}

// ---- command queue ----

SerialQueue &PXUSBPrinter::printerCommandQueue() const
{
    return *m_printerCommandQueue;
}

void PXUSBPrinter::asyncOnCommandQueue(std::function<void()> block)
{
    // The block holds a shared_ptr to the printer, keeping it alive until the queued block has
    // run.
    auto self = shared_from_this();
    m_printerCommandQueue->async([self, block = std::move(block)] { block(); });
}

// ---- interface ownership ----

void PXUSBPrinter::setStates(qint64 state, int interfaceStatus)
{
    bool stateChanged, statusChanged;
    {
        QMutexLocker lock(&m_mutex);
        // Both changes are found under one lock, then each changed value is announced once after
        // unlocking.
        stateChanged = m_state != state;
        statusChanged = m_interfaceStatus != interfaceStatus;
        m_state = state;
        m_interfaceStatus = interfaceStatus;
    }
    if (stateChanged)
        announce("state");
    if (statusChanged)
        announce("interfaceStatus");
}

void PXUSBPrinter::setIsOwnedField(qint64 value)
{
    {
        QMutexLocker lock(&m_mutex);
        m_isOwned = value;
    }
    // Announced on every store, also when the value stays: the window re-reads the ownership.
    announce("isOwned");
}

IOReturn PXUSBPrinter::openInterface()
{
    {
        QMutexLocker lock(&m_mutex);
        // Counts opens in progress; retryWaitingOpen only records a request while this is
        // non-zero.
        ++m_opensUnderWay;
    }
    setStates(PXUSBStateOpening, PXUSBStateOpening);
    const std::shared_ptr<UsbInterface> interface = interfaceInterface();
    // No interface gives kIOReturnNoDevice, which leaves both states at opening.
    const IOReturn result = interface ? interface->openSeize() : kIOReturnNoDevice;
    // The states are final before this open stops counting as under way: "opening" with no open
    // under way is then exactly an open that failed and waits.
    if (result == kIOReturnSuccess)
        setStates(PXUSBStateOpen, PXUSBStateOpen);
    bool retry = false;
    {
        QMutexLocker lock(&m_mutex);
        // Only the last of overlapping opens decides: if a retry request came in while opens ran
        // and this open failed, one retry is posted to the main queue; the flag is cleared once
        // the count reaches zero.
        if (--m_opensUnderWay == 0)
            retry = std::exchange(m_freedDuringOpen, false) && result != kIOReturnSuccess;
    }
    if (retry) {
        std::weak_ptr<PXUSBPrinter> weak = weak_from_this();
        MainQueue::async([weak] {
            if (auto printer = weak.lock())
                printer->retryWaitingOpen();
        });
    }
    if (result == kIOReturnExclusiveAccess) {
        logLine(LogLevel::Debug2, QStringLiteral("Another app has the printer USB interface open for exclusive access."));
        logLine(LogLevel::Debug2, QStringLiteral("Waiting for USB interface on device ") + PXFormat::hex(deviceObject(), 8)
                                      + QStringLiteral(" to be closed..."));
        logLine(LogLevel::Debug2, QStringLiteral("The printer is busy."));
        // Both states stay "opening": the retry comes with the next WasClosed notice.
        setIsOwnedField(-1);
    } else if (result == kIOReturnSuccess) {
        setIsOwnedField(1);
        logLine(LogLevel::Info, QStringLiteral("The ") + descriptionUTF8() + QStringLiteral(" is open."));
        // Pipes are fetched only after a successful open.
        getPipes();
    }
    return result;
}

IOReturn PXUSBPrinter::closeInterface()
{
    IOReturn result = kIOReturnSuccess;
    // Only an open interface is closed; otherwise the result stays success and only states and
    // ownership are reset.
    if (interfaceStatus() == PXUSBStateOpen) {
        const std::shared_ptr<UsbInterface> interface = interfaceInterface();
        result = interface ? interface->close() : kIOReturnNoDevice;
        if (result != kIOReturnSuccess)
            logLine(LogLevel::Debug, QStringLiteral("close interface returned error ") + PXFormat::ioReturnName(result));
        else
            logLine(LogLevel::Info, QStringLiteral("The ") + descriptionUTF8() + QStringLiteral(" was closed."));
    }
    // Both states go to closed and ownership to 0 whatever close returned.
    setStates(PXUSBStateClosed, PXUSBStateClosed);
    setIsOwnedField(0);
    return result;
}

void PXUSBPrinter::retryWaitingOpen()
{
    {
        QMutexLocker lock(&m_mutex);
        // A running open takes the request; openInterface then retries once it ends, if it failed.
        if (m_opensUnderWay > 0) {
            m_freedDuringOpen = true;
            return;
        }
        // Only a pair waiting at opening/opening retries; any other pair ignores the request.
        if (m_state != PXUSBStateOpening || m_interfaceStatus != PXUSBStateOpening)
            return;
    }
    openInterface();
}

bool PXUSBPrinter::holdInterfaceOpen()
{
    // m_holdMutex orders holds and releases, so the count and the open or close it triggers change
    // together.
    QMutexLocker lock(&m_holdMutex);
    if (state() != PXUSBStateOpen) {
        // Closed by someone else (the user letting go, an update step): earlier holds are void.
        m_interfaceHolds = 0;
        if (openInterface() != kIOReturnSuccess)
            return false;
    }
    // Example: two holds give a count of 2; the first release leaves 1 and keeps the interface
    // open, the second closes it.
    ++m_interfaceHolds;
    return true;
}

void PXUSBPrinter::releaseInterfaceHold()
{
    QMutexLocker lock(&m_holdMutex);
    // A release with no hold counted still closes the interface.
    if (m_interfaceHolds > 0 && --m_interfaceHolds > 0)
        return;
    closeInterface();
}

bool PXUSBPrinter::isOwned() const
{
    // -1 (held by another application) also counts as owned here.
    return isOwnedValue() != 0;
}

qint64 PXUSBPrinter::isOwnedValue() const
{
    QMutexLocker lock(&m_mutex);
    return m_isOwned;
}

void PXUSBPrinter::setIsOwned(qint64 value)
{
    const qint64 owned = isOwnedValue();
    // Any non-zero request while not owned opens; every other case closes, including a request to
    // own while already owned.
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

int PXUSBPrinter::interfaceStatus() const
{
    QMutexLocker lock(&m_mutex);
    return m_interfaceStatus;
}

qint64 PXUSBPrinter::state() const
{
    QMutexLocker lock(&m_mutex);
    return m_state;
}

void PXUSBPrinter::setState(qint64 value)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_state == value)
            return;
        m_state = value;
    }
    announce("state");
}

bool PXUSBPrinter::isInterfaceOpen() const
{
    QMutexLocker lock(&m_mutex);
    // Open means both values open; willOpenInterface and didOpenInterface test the opening/opening
    // and opening/open pairs.
    return m_state == PXUSBStateOpen && m_interfaceStatus == PXUSBStateOpen;
}

bool PXUSBPrinter::willOpenInterface() const
{
    QMutexLocker lock(&m_mutex);
    return m_state == PXUSBStateOpening && m_interfaceStatus == PXUSBStateOpening;
}

bool PXUSBPrinter::didOpenInterface() const
{
    QMutexLocker lock(&m_mutex);
    return m_state == PXUSBStateOpening && m_interfaceStatus == PXUSBStateOpen;
}

bool PXUSBPrinter::inFirmwareUpdate() const
{
    QMutexLocker lock(&m_mutex);
    return m_isBusy;
}

void PXUSBPrinter::setInFirmwareUpdate(bool value)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_isBusy == value)
            return;
        m_isBusy = value;
    }
    announce("inFirmwareUpdate");
}

io_service_t PXUSBPrinter::deviceObject() const
{
    QMutexLocker lock(&m_mutex);
    return m_deviceObject;
}

void PXUSBPrinter::setDeviceObject(io_service_t service)
{
    std::unique_ptr<UsbNotification> oldNotification;
    {
        QMutexLocker lock(&m_mutex);
        // Setting the same object again does nothing, so no new registration or test open runs.
        if (service == m_deviceObject)
            return;
        oldNotification = std::move(m_interestNotification);
    }
    // Dropping the handle stops its notices (outside the lock: the bus may take its own).
    oldNotification.reset();

    if (service != 0) {
        // With no notification port there is no class name and no interest notices.
        const QString className = m_notifyPort ? m_notifyPort->className(service) : QString();
        logLine(LogLevel::Debug2, QStringLiteral("setting new ") + PXFormat::orNull(className)
                                      + QStringLiteral(" class IOService object"));
        if (m_notifyPort) {
            std::weak_ptr<PXUSBPrinter> weak = weak_from_this();
            std::unique_ptr<UsbNotification> notification;
            m_notifyPort->addInterestNotification(
                service,
                [weak](io_service_t notifiedService, IOMessage messageType, void *argument) {
                    // A weak pointer again: notices for a printer already gone are dropped.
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
        // After an exclusive-access result closeInterface leaves state closed rather than Probed,
        // so a later IsAttemptingOpen notice reads as another client's attempt.
        if (openResult != kIOReturnExclusiveAccess)
            setState(PXUSBStateProbed);
    }

    // Stored only after the test open, so deviceObject() during that test still gives the previous
    // object.
    QMutexLocker lock(&m_mutex);
    m_deviceObject = service;
}

void PXUSBPrinter::usbInterfaceInterestCallback(PXUSBPrinter *printer, io_service_t service, IOMessage messageType,
                                                void *messageArgument)
{
    if (!printer)
        return;
    logLine(LogLevel::Debug2, printer->descriptionUTF8() + QLatin1Char(' ') + PXFormat::ioMessageName(messageType)
                                  + QStringLiteral("; arg = ") + PXFormat::pointer(messageArgument));
    // During a firmware update the status text is left alone, but state changes still happen.
    const bool updating = printer->inFirmwareUpdate();
    switch (messageType) {
    case kIOMessageServiceIsTerminated:
        logLine(LogLevel::Debug, printer->descriptionUTF8() + QStringLiteral(" (device ") + PXFormat::hex(service, 8)
                                     + QStringLiteral(") was removed"));
        break;
    case kIOMessageServiceWasClosed:
        // A WasClosed notice is ignored while the dictionary is empty.
        if (printer->deviceInfoDict()->isEmpty())
            break;
        // A waiting open retries; otherwise the status becomes Available.
        if (printer->willOpenInterface())
            printer->retryWaitingOpen();
        else if (!updating)
            printer->setStatus(QStringLiteral("Available"));
        break;
    case kIOMessageServiceIsAttemptingOpen:
        if (printer->didOpenInterface()) {
            if (!updating)
                printer->setStatus(QStringLiteral("Open"));
            printer->setState(PXUSBStateOpen);
        } else if (printer->willOpenInterface()) {
            if (!updating)
                printer->setStatus(QStringLiteral("Waiting for USB"));
        } else if (printer->isInterfaceOpen()) {
            if (!updating)
                printer->setStatus(QStringLiteral("Open"));
        } else if (printer->state() != PXUSBStateProbed) {
            // Another client is trying to open the interface.
            if (!updating)
                printer->setStatus(QStringLiteral("Busy"));
        } else {
            // The echo of the registration's own test open.
            printer->setState(PXUSBStateClosed);
        }
        break;
    case kIOMessageServiceBusyStateChange:
        break;
    default:
        // Any other message shows its name as the status text.
        printer->setStatus(PXFormat::ioMessageName(messageType));
        break;
    }
}

// ---- hooks ----

void PXUSBPrinter::probe()
{
    logLine(LogLevel::Info, QStringLiteral("running probe on ") + descriptionUTF8());
    auto self = shared_from_this();
    // Counted before the thread starts so isProbing is true at once; the thread's shared_ptr keeps
    // the printer alive until the probe ends.
    ++m_probesRunning;
    detachNewThread([self] {
        self->getDeviceCustomInfo();
        {
            // The decrement is made under m_probeMutex so a waiter cannot check the count and then
            // miss the notify.
            std::lock_guard lock(self->m_probeMutex);
            --self->m_probesRunning;
        }
        self->m_probeEnded.notify_all();
    });
}

bool PXUSBPrinter::isProbing() const
{
    return m_probesRunning.load() > 0;
}

bool PXUSBPrinter::waitForProbe(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_probeMutex);
    // True as soon as no probe runs, at once if none was started; false when the timeout passes
    // first.
    return m_probeEnded.wait_for(lock, timeout, [this] { return m_probesRunning.load() == 0; });
}

void PXUSBPrinter::getDeviceCustomInfo()
{
}

QByteArray PXUSBPrinter::printerReply()
{
    return QByteArray();
}

void PXUSBPrinter::updateInfo(QObject *)
{
    // Updating the information runs another probe.
    probe();
}

void PXUSBPrinter::hotPlug(QObject *)
{
    reEnumerateUSBDevice();
}
