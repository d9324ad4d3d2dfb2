#pragma once

// The shared state behind LibusbBus: the libusb context, the registry of services, the armed
// notifications and the bus's worker thread. User-clients keep a weak reference to it, so they may
// outlive the bus (their calls then fail cleanly and post nothing).
//
// Threads: libusb's hot-plug callback only queues; the worker thread inspects arrivals (with the
// brief permission retry), retires departures, re-enumerates, and runs the low-rate watch of
// interfaces another program holds. Notifications and their delivery on the thread that created the
// bus are the shared UsbServiceCore's.

#include "platform/usb/UsbBus.h"
#include "platform/usb/UsbServiceBus.h"
#include "platform/usb/libusb/LibusbRetiredServices.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class LibusbContext;
class LibusbDeviceEntry;
class UsbServiceCore;
struct libusb_device;

class LibusbBusCore final : public UsbServiceBackend, public std::enable_shared_from_this<LibusbBusCore> {
public:
    // Made on the thread whose event loop delivers every callback.
    LibusbBusCore();
    ~LibusbBusCore();

    // Starts libusb, arms hot-plug and takes in the devices already attached (before returning, so
    // the first walk of a matching iterator reports them).
    void start();
    // Stops the worker and hot-plug; no user callback is posted afterwards.
    void shutdown();

    QString unavailableReason() const;
    QStringList accessProblems() const;

    IOReturn addMatchingNotification(UsbNotificationKind kind, uint8_t interfaceClass, uint8_t interfaceSubClass,
                                     UsbBus::IteratorCallback callback, std::shared_ptr<UsbIterator> *iterator) override;
    IOReturn addInterestNotification(io_service_t service, UsbBus::InterestCallback callback,
                                     std::unique_ptr<UsbNotification> *notification) override;
    IOReturn createPlugInInterface(io_service_t service, UsbUserClientType type,
                                   std::unique_ptr<UsbPlugIn> *plugIn) override;
    QString className(io_service_t service) const override;

    // For the user-clients.
    void postInterest(io_service_t service, IOMessage message);
    // An open found the interface held by another program: watch it at a low rate and post
    // kIOMessageServiceWasClosed once it is free, for as long as someone listens and nobody of ours
    // opened it meanwhile.
    void watchBusyInterface(const std::shared_ptr<LibusbDeviceEntry> &entry, uint8_t interfaceNumber,
                            io_service_t service);
    // After a successful device reset: the device leaves and returns as new services.
    void requestReEnumeration(const std::shared_ptr<LibusbDeviceEntry> &entry);

    static constexpr std::chrono::milliseconds kBusyWatchInterval{500};
    static constexpr std::chrono::milliseconds kPermissionRetryInterval{250};
    static constexpr int kPermissionAttempts = 8;

private:
    struct Task {
        std::chrono::steady_clock::time_point due;
        uint64_t sequence = 0;
        std::function<void()> run;
    };
    struct ServiceRecord {
        std::shared_ptr<LibusbDeviceEntry> entry;
        bool isInterface = false;
    };
    struct BusyWatch {
        std::weak_ptr<LibusbDeviceEntry> entry;
        uint8_t interfaceNumber = 0;
        io_service_t service = 0;
    };

    void enqueue(std::chrono::milliseconds delay, std::function<void()> run);
    void workerLoop();
    using DeviceRef = std::shared_ptr<libusb_device>;
    void takeHotplugEvent(libusb_device *device, bool arrived);  // any thread; owns the reference
    void arrive(const DeviceRef &device, int attempt);           // worker (and start)
    void depart(const DeviceRef &device);                        // worker
    void reEnumerate(const std::weak_ptr<LibusbDeviceEntry> &entry);
    void pollBusyWatch(io_service_t service);
    void publish(const std::shared_ptr<LibusbDeviceEntry> &entry, const QString &accessProblem);
    void retire(const std::shared_ptr<LibusbDeviceEntry> &entry);
    // Hands the entry's interface services to the notifications of that kind.
    void feedIterators(UsbNotificationKind kind, const std::shared_ptr<LibusbDeviceEntry> &entry);
    std::vector<io_service_t> currentMatches(uint8_t interfaceClass, uint8_t interfaceSubClass) const;

    const std::shared_ptr<UsbServiceCore> m_notices;

    std::shared_ptr<LibusbContext> m_context;

    mutable std::mutex m_mutex;
    QString m_unavailableReason;
    io_service_t m_nextService = 1;
    std::map<libusb_device *, std::shared_ptr<LibusbDeviceEntry>> m_entries;
    std::map<io_service_t, ServiceRecord> m_services;               // live services, in arrival order
    LibusbRetiredServices m_retiredServices;                        // of departed devices, the latest
    std::map<io_service_t, QString> m_accessProblems;               // by device service
    std::map<io_service_t, BusyWatch> m_busyWatches;                // by interface service
    std::map<libusb_device *, std::shared_ptr<libusb_device>> m_pendingArrivals;  // waiting for access

    std::mutex m_queueMutex;
    std::condition_variable m_queueChanged;
    std::vector<Task> m_tasks;
    uint64_t m_taskSequence = 0;
    bool m_stopping = false;
    std::thread m_worker;
};
