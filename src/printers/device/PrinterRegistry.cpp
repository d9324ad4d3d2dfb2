#include "printers/device/PrinterRegistry.h"

#include "deviceid/DeviceID.h"
#include "diagnostics/LogLine.h"
#include "printers/update/KvxUpdateOperations.h"
#include "printers/device/PrinterListModel.h"
#include "printers/device/LogFormat.h"
#include "printers/device/KvxPrinter.h"

#include <QPointer>

#include <atomic>

namespace {

constexpr uint8_t kPrinterInterfaceClass = 7;
constexpr uint8_t kPrinterInterfaceSubClass = 1;

// Resets of one walk before it is given up: a bus whose registry changes on every step would
// otherwise keep the main thread in the walk for ever.
constexpr int kMaxIteratorResets = 1000;

std::atomic<UsbBus *> sharedPort{nullptr};

// Walks the iterator to its end. When the registry changed during the walk the iterator turns invalid;
// it is then reset and walked again from its start, so services already seen come again.
template <class Visit>
void walkIterator(UsbIterator &iterator, Visit visit)
{
    int resets = 0;
    for (;;) {
        if (!iterator.isValid()) {
            if (++resets > kMaxIteratorResets) {
                logLine(LogLevel::Warn, QStringLiteral("the USB registry keeps changing; stopped walking its services"));
                return;
            }
            iterator.reset();
        }
        const io_service_t service = iterator.next();
        if (service == 0)
            return;
        visit(service);
    }
}

}  // namespace

// ---- the shared notification port ----

UsbBus *PrinterRegistry::sharedNotificationPort()
{
    UsbBus *bus = sharedPort.load();
    if (!bus)
        logLine(LogLevel::Debug, QStringLiteral("failed to add a runloop source for device notifications"));
    return bus;
}

void PrinterRegistry::setSharedNotificationPort(UsbBus *bus)
{
    sharedPort.store(bus);
}

void PrinterRegistry::destroySharedNotificationPort()
{
    sharedPort.store(nullptr);
}

// ---- life ----

PrinterRegistry::PrinterRegistry(UsbBus &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_controller(new PrinterListModel(this))
    , m_selectionModel(new QItemSelectionModel(m_controller, this))
    , m_updateOperations(new KvxUpdateOperations(this))
{
    setSharedNotificationPort(&bus);
    m_notifyPort = sharedNotificationPort();

    // The selection stays on its printer while rows come and go, and is never left empty while there
    // are printers.
    connect(m_controller, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int) { keepSelectionAfterRemoval(first); });
    // A printer restarting for its update keeps its row until it is back.
    m_controller->followUpdates(m_updateOperations);

    getPrintingDevices();
}

PrinterRegistry::~PrinterRegistry()
{
    shutdown();
}

void PrinterRegistry::shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    // An update under way is left where it is: the journal keeps it, and a later run resumes it.
    m_updateOperations->abandonAll();
    const QList<std::shared_ptr<KvxPrinter>> removed = m_controller->removeAll();
    if (!removed.isEmpty())
        emit printersChanged();
    for (const auto &printer : removed)
        emit printerRemoved(printer.get());
    m_printerIterator.reset();
    m_removedIterator.reset();
    if (sharedPort.load() == m_notifyPort)
        destroySharedNotificationPort();
    m_notifyPort = nullptr;
}

// ---- arming ----

void PrinterRegistry::getPrintingDevices()
{
    if (!m_notifyPort)
        return;
    QPointer<PrinterRegistry> guard(this);

    std::shared_ptr<UsbIterator> iterator;
    IOReturn result = m_notifyPort->addMatchingNotification(
        UsbNotificationKind::Matched, kPrinterInterfaceClass, kPrinterInterfaceSubClass,
        [guard](UsbIterator &) {
            // A walk under way takes these arrivals too.
            if (guard && !guard->m_arrivalsPending)
                guard->continueArrivals();
        },
        &iterator);
    m_printerIterator = iterator;
    // Walking the iterator once arms it and adds the printers already attached.
    if (result == kIOReturnSuccess && iterator)
        newPrinterCallback(*iterator);

    iterator.reset();
    result = m_notifyPort->addMatchingNotification(
        UsbNotificationKind::Terminated, kPrinterInterfaceClass, kPrinterInterfaceSubClass,
        [guard](UsbIterator &removals) {
            if (guard)
                guard->deviceRemovedCallback(removals);
        },
        &iterator);
    m_removedIterator = iterator;
    if (result == kIOReturnSuccess && iterator)
        deviceRemovedCallback(*iterator);
}

// ---- arrival ----

void PrinterRegistry::newPrinterCallback(UsbIterator &iterator)
{
    walkIterator(iterator, [this](io_service_t service) { arrivalOfService(service); });
}

void PrinterRegistry::continueArrivals()
{
    m_arrivalsPending = false;
    if (m_shutDown || !m_printerIterator)
        return;
    // One printer, then the rest of the walk in the next turn. The iterator is armed again only at
    // the end of its walk, so printers that arrive meanwhile join this walk.
    const std::shared_ptr<UsbIterator> iterator = m_printerIterator;
    if (!iterator->isValid()) {
        if (++m_arrivalWalkResets > kMaxIteratorResets) {
            logLine(LogLevel::Warn, QStringLiteral("the USB registry keeps changing; stopped walking its services"));
            m_arrivalWalkResets = 0;
            return;
        }
        iterator->reset();
    }
    const io_service_t service = iterator->next();
    if (service == 0) {
        m_arrivalWalkResets = 0;
        return;
    }
    arrivalOfService(service);
    m_arrivalsPending = true;
    QPointer<PrinterRegistry> guard(this);
    QMetaObject::invokeMethod(
        this,
        [guard] {
            if (guard && guard->m_arrivalsPending)
                guard->continueArrivals();
        },
        Qt::QueuedConnection);
}

void PrinterRegistry::finishPendingArrivals()
{
    // A printer reported as arrived is added before any removal reported after it is looked at.
    if (!m_arrivalsPending || !m_printerIterator)
        return;
    m_arrivalsPending = false;
    m_arrivalWalkResets = 0;
    newPrinterCallback(*m_printerIterator);
}

void PrinterRegistry::arrivalOfService(io_service_t service)
{
    std::unique_ptr<UsbPlugIn> plugIn;
    IOReturn result = m_bus.createPlugInInterface(service, UsbUserClientType::Interface, &plugIn);
    if (result != kIOReturnSuccess)
        logRawLine(QStringLiteral("ERROR: IOCreatePlugInInterfaceForService() returned [") + LogFormat::decimal(result)
                   + QLatin1Char(']'));
    std::shared_ptr<UsbInterface> interface;
    if (plugIn) {
        result = plugIn->queryInterface(&interface);
        plugIn.reset();
    }
    if (!interface) {
        logRawLine(QStringLiteral("ERROR: QueryInterface() returned [") + LogFormat::decimal(result) + QLatin1Char(']'));
        return;
    }

    uint8_t interfaceClass = 0, interfaceSubClass = 0;
    uint16_t vendor = 0, product = 0;
    const auto failed = [](const char *call, IOReturn code) {
        logLine(LogLevel::Error, QLatin1String(call) + QStringLiteral(" returned [") + LogFormat::decimal(code)
                                     + QLatin1Char(']'));
    };
    if ((result = interface->interfaceClass(&interfaceClass)) != kIOReturnSuccess)
        return failed("GetInterfaceClass()", result);
    if ((result = interface->interfaceSubClass(&interfaceSubClass)) != kIOReturnSuccess)
        return failed("GetInterfaceSubClass()", result);
    if ((result = interface->deviceVendor(&vendor)) != kIOReturnSuccess)
        return failed("GetDeviceVendor()", result);
    if ((result = interface->deviceProduct(&product)) != kIOReturnSuccess)
        return failed("GetDeviceProduct()", result);

    if (interfaceClass == kPrinterInterfaceClass && interfaceSubClass == kPrinterInterfaceSubClass
        && KvxPrinter::supportedVendorIDs().contains(vendor)
        && KvxPrinter::supportedProductIDs().contains(product)) {
        buildPrinter(interface, service);
    } else if (interfaceClass == kPrinterInterfaceClass && interfaceSubClass != kPrinterInterfaceSubClass) {
        logLine(LogLevel::Debug2, QStringLiteral("Found a device that is a printer by class, but not by subclass; subClass=")
                                      + QString::number(interfaceSubClass));
    }
    // A printer of another maker or model is passed over without a word.
}

void PrinterRegistry::buildPrinter(const std::shared_ptr<UsbInterface> &interface, io_service_t service)
{
    std::shared_ptr<KvxPrinter> printer = KvxPrinter::create(interface);

    // One request; a failure is not retried and stands as "no device ID".
    QString deviceID;
    readDeviceId(interface.get(), &deviceID);
    if (deviceID.isNull())
        deviceID = QString::fromLatin1(kNullDeviceIDText);
    printer->setRaw1284DeviceID(deviceID);

    // May make up a device ID from the USB descriptors, or add a serial-number field.
    pseudoDeviceId(interface.get(), &deviceID);
    printer->setDeviceID(deviceID);

    QString manufacturer, model;
    decodeDeviceIDCreate(deviceID, nullptr, nullptr, &manufacturer, &model);
    // Values restored from the class-wide registry stay.
    if (printer->manufacturer().isNull())
        printer->setManufacturer(manufacturer);
    if (printer->model().isNull())
        printer->setModel(model);

    printer->setDeviceObject(service);
    addPrinter(printer);
    setSelectionIndex(0);
}

void PrinterRegistry::addPrinter(std::shared_ptr<KvxPrinter> printer)
{
    if (!printer)
        return;
    // The probe starts before the printer is in the list.
    printer->probe();
    // A printer that comes back from a restart of a firmware update is handed to its update, which
    // runs the resume step once the probe's answers are stored.
    m_updateOperations->printerArrived(printer);
    KvxPrinter *raw = printer.get();
    m_controller->appendPrinter(std::move(printer));
    emit printersChanged();
    emit printerAdded(raw);

    if (m_tableView.selectedRow && m_tableView.selectRow && m_tableView.selectedRow() == 0)
        m_tableView.selectRow(0);
}

// ---- termination ----

void PrinterRegistry::deviceRemovedCallback(UsbIterator &iterator)
{
    finishPendingArrivals();
    walkIterator(iterator, [this](io_service_t service) { removedDeviceObject(service); });
}

void PrinterRegistry::removedDeviceObject(io_service_t service)
{
    logLine(LogLevel::Info, QStringLiteral("a printer object was removed ... checking for matching device"));
    const QList<std::shared_ptr<KvxPrinter>> list = m_controller->printers();
    for (int row = 0; row < list.size(); ++row) {
        if (!m_bus.isEqualTo(list.at(row)->deviceObject(), service))
            continue;
        logLine(LogLevel::Info, QStringLiteral("removing ") + list.at(row)->descriptionUTF8());
        // Keep the object alive through the signals; the last reference goes at the end of this scope
        // (or later, on the main thread, when work for the printer still holds one).
        // The list's row of the printer (rows held for restarting printers are not in printers()).
        const int listRow = m_controller->rowOfPrinter(list.at(row).get());
        const std::shared_ptr<KvxPrinter> removed = m_controller->removePrinterAt(listRow);
        emit printersChanged();
        m_updateOperations->printerRemoved(removed.get());
        emit printerRemoved(removed.get());
        return;
    }
    logLine(LogLevel::Info, QStringLiteral("failed to match a printer object for device ") + LogFormat::hex(service));
}

// ---- list and selection ----

QList<std::shared_ptr<KvxPrinter>> PrinterRegistry::printers() const
{
    return m_controller->printers();
}

std::shared_ptr<KvxPrinter> PrinterRegistry::printerForKey(const QString &keyUSBdevice) const
{
    for (const std::shared_ptr<KvxPrinter> &printer : m_controller->printers()) {
        if (printer && printer->keyUSBdevice() == keyUSBdevice)
            return printer;
    }
    return nullptr;
}

PrinterListModel *PrinterRegistry::controller() const
{
    return m_controller;
}

QItemSelectionModel *PrinterRegistry::selectionModel() const
{
    return m_selectionModel;
}

void PrinterRegistry::setSelectionIndex(int row)
{
    if (row < 0 || row >= m_controller->rowCount())
        return;
    m_selectionModel->setCurrentIndex(m_controller->index(row, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

std::shared_ptr<KvxPrinter> PrinterRegistry::selectedPrinter() const
{
    const QModelIndexList rows = m_selectionModel->selectedRows();
    if (rows.isEmpty())
        return nullptr;
    return m_controller->printerAt(rows.first().row());
}

void PrinterRegistry::keepSelectionAfterRemoval(int removedRow)
{
    const int count = m_controller->rowCount();
    if (count == 0 || m_selectionModel->hasSelection())
        return;
    setSelectionIndex(std::min(removedRow, count - 1));
}

void PrinterRegistry::setTableView(PrinterTableView tableView)
{
    m_tableView = std::move(tableView);
}
