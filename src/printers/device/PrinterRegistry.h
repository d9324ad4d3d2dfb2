#pragma once

// The printer registry: watches the USB bus for printer-class interfaces (class 7, subclass 1),
// creates one printer object of the family for each matching interface, keeps them in arrival order in
// the observable printer list, and drops them when their interface is terminated.
//
// Threads: created, used and destroyed on the main thread; the bus delivers its callbacks there.
// printers() may be read from any thread.
//
// The window connects to it through the list model (controller()), its selection model and a small
// table-view hook (setTableView) that reads and sets the view's selected row.

#include "platform/usb/UsbBus.h"
#include "printers/update/KvxUpdateOperations.h"

#include <QItemSelectionModel>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class KvxUpdateOperations;
class PrinterListModel;
class KvxPrinter;

// What the registry needs of the window's table view. Either function may be empty (no view yet).
struct PrinterTableView {
    std::function<int()> selectedRow;            // -1 when no row is selected
    std::function<void(int row)> selectRow;      // select this row alone
};

class PrinterRegistry : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool updateInProgress READ updateInProgress CONSTANT)

public:
    // Uses the bus as the process's shared notification port and arms both notifications; the walk of
    // the arrival iterator adds every printer already attached.
    explicit PrinterRegistry(UsbBus &bus, QObject *parent = nullptr);
    // Shuts down if that has not happened yet.
    ~PrinterRegistry() override;

    // The one notification port (the USB bus) of the process, shared by the registry and every printer
    // object; null (with a DEBUG line) while there is none.
    static UsbBus *sharedNotificationPort();
    static void setSharedNotificationPort(UsbBus *bus);
    static void destroySharedNotificationPort();

    // Arms the matched and terminated notifications and walks both iterators once.
    void getPrintingDevices();

    // Probes the printer and appends it to the list.
    void addPrinter(std::shared_ptr<KvxPrinter> printer);
    // Removes the printer holding that service, if any.
    void removedDeviceObject(io_service_t service);

    // A snapshot of the list, in arrival order.
    QList<std::shared_ptr<KvxPrinter>> printers() const;
    // The listed printer with this keyUSBdevice, or null (away, restarting).
    std::shared_ptr<KvxPrinter> printerForKey(const QString &keyUSBdevice) const;

    // The printer list and its selection (the window's array controller).
    PrinterListModel *controller() const;
    QItemSelectionModel *selectionModel() const;
    // Selects one row of the list (the controller's setSelectionIndex:).
    void setSelectionIndex(int row);
    // The selected printer, or null.
    std::shared_ptr<KvxPrinter> selectedPrinter() const;

    void setTableView(PrinterTableView tableView);

    bool updateInProgress() const { return false; }

    // The firmware updates of the listed printers: one operation per printer, kept across its
    // restarts; the journal; interrupted updates found at start.
    KvxUpdateOperations &updateOperations() const { return *m_updateOperations; }

    // The end of the run: empties the list, stops both notifications, destroys the shared port.
    void shutdown();

signals:
    // The list changed (after the change).
    void printersChanged();
    void printerAdded(KvxPrinter *printer);
    // Emitted after the printer left the list; the object is still alive during the signal.
    void printerRemoved(KvxPrinter *printer);

private:
    void newPrinterCallback(UsbIterator &iterator);
    void deviceRemovedCallback(UsbIterator &iterator);
    void arrivalOfService(io_service_t service);
    // Arrivals reported while running take one printer per turn of the event loop, so that many
    // printers plugged in at once (a hub) never hold the main thread for long.
    void continueArrivals();
    void finishPendingArrivals();
    void buildPrinter(const std::shared_ptr<UsbInterface> &interface, io_service_t service);
    void keepSelectionAfterRemoval(int removedRow);

    UsbBus &m_bus;
    UsbBus *m_notifyPort = nullptr;
    std::shared_ptr<UsbIterator> m_printerIterator;
    std::shared_ptr<UsbIterator> m_removedIterator;
    PrinterListModel *m_controller = nullptr;
    QItemSelectionModel *m_selectionModel = nullptr;
    PrinterTableView m_tableView;
    KvxUpdateOperations *m_updateOperations = nullptr;
    bool m_shutDown = false;
    bool m_arrivalsPending = false;  // a walk of the arrival iterator is under way, one printer a turn
    int m_arrivalWalkResets = 0;     // resets of that walk, which gives up after too many
};
