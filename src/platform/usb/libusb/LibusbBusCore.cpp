#include "platform/usb/libusb/LibusbBusCore.h"

#include "diagnostics/LogLine.h"
#include "platform/usb/libusb/LibusbContext.h"
#include "platform/usb/libusb/LibusbDeviceEntry.h"
#include "platform/usb/libusb/LibusbErrors.h"
#include "platform/usb/libusb/LibusbUserClients.h"

#include <QFileInfo>
#include <QMetaObject>

#include <libusb.h>

#include <algorithm>

namespace {

// The bus opens devices unasked only to see whether it may: printers, the devices this utility
// exists for, so that a missing permission is named at once rather than at the first query.
constexpr uint8_t kPrinterInterfaceClass = 7;

}  // namespace

// An iterator of services: a queue the bus appends to. It is armed once walked to its end; the bus
// posts the callback only for an armed iterator, so a callback that stops early is not called again
// — the behaviour the printer code was designed against.
class LibusbIterator final : public UsbIterator {
public:
    using Source = std::function<std::deque<io_service_t>()>;
    explicit LibusbIterator(Source source)
        : m_source(std::move(source))
    {
        if (m_source)
            m_pending = m_source();
    }

    io_service_t next() override
    {
        std::lock_guard lock(m_mutex);
        if (m_pending.empty()) {
            m_armed = true;
            return 0;
        }
        const io_service_t service = m_pending.front();
        m_pending.pop_front();
        return service;
    }

    // New services are queued, never inserted into a walk in progress, so a walk stays valid.
    bool isValid() const override { return true; }

    void reset() override
    {
        std::deque<io_service_t> fresh = m_source ? m_source() : std::deque<io_service_t>{};
        std::lock_guard lock(m_mutex);
        if (m_source)
            m_pending = std::move(fresh);
    }

    // True when the caller should post the callback.
    bool push(io_service_t service)
    {
        std::lock_guard lock(m_mutex);
        m_pending.push_back(service);
        const bool post = m_armed;
        m_armed = false;
        return post;
    }

private:
    const Source m_source;
    std::mutex m_mutex;
    std::deque<io_service_t> m_pending;
    bool m_armed = false;
};

namespace {

class LibusbInterestHandle final : public UsbNotification {
public:
    LibusbInterestHandle(std::weak_ptr<LibusbBusCore> core, uint64_t id)
        : m_core(std::move(core))
        , m_id(id)
    {
    }
    ~LibusbInterestHandle() override
    {
        if (auto core = m_core.lock())
            core->removeInterest(m_id);
    }

private:
    std::weak_ptr<LibusbBusCore> m_core;
    uint64_t m_id;
};

}  // namespace

LibusbBusCore::LibusbBusCore(QObject *deliveryContext)
    : m_deliveryContext(deliveryContext)
{
}

LibusbBusCore::~LibusbBusCore()
{
    shutdown();
}

void LibusbBusCore::start()
{
    QString failure;
    m_context = LibusbContext::create(&failure);
    if (!m_context) {
        const QString reason = QStringLiteral("No USB bus is available: %1.").arg(failure);
        logLine(LogLevel::Warn, reason);
        std::lock_guard lock(m_mutex);
        m_unavailableReason = reason;
        return;
    }

    // The sink runs inside libusb's event handling; stopHotplug() in shutdown() waits for it, so
    // `this` outlives every call.
    QString hotplugFailure;
    if (!m_context->startHotplug([this](libusb_device *device, bool arrived) { takeHotplugEvent(device, arrived); },
                                 &hotplugFailure)) {
        logLine(LogLevel::Warn, QStringLiteral("USB arrivals and removals are not watched (%1): printers attached "
                                               "later are seen after a restart.")
                                    .arg(hotplugFailure));
    }

    // What is attached now is taken in before returning, so that the first walk of a matching
    // iterator reports it. Hot-plug may report some of these again; arrive() ignores repeats.
    libusb_device **list = nullptr;
    const ssize_t count = libusb_get_device_list(m_context->get(), &list);
    for (ssize_t i = 0; i < count; ++i)
        arrive(DeviceRef(libusb_ref_device(list[i]), libusb_unref_device), kPermissionAttempts - 1);
    if (count >= 0)
        libusb_free_device_list(list, 1);
    if (count <= 0 && !QFileInfo::exists(QStringLiteral("/sys/bus/usb"))) {
        const QString reason = QStringLiteral("No USB bus is available on this computer.");
        logLine(LogLevel::Info, reason);
        std::lock_guard lock(m_mutex);
        m_unavailableReason = reason;
    }

    m_worker = std::thread([this] { workerLoop(); });
}

void LibusbBusCore::shutdown()
{
    {
        std::lock_guard lock(m_deliveryMutex);
        m_deliveryContext = nullptr;
    }
    if (m_context)
        m_context->stopHotplug();
    {
        std::lock_guard lock(m_queueMutex);
        m_stopping = true;
    }
    m_queueChanged.notify_all();
    if (m_worker.joinable())
        m_worker.join();
    std::vector<Task> dropped;
    {
        std::lock_guard lock(m_queueMutex);
        dropped.swap(m_tasks);
    }
    dropped.clear();  // releases the device references the tasks held

    std::map<libusb_device *, std::shared_ptr<LibusbDeviceEntry>> entries;
    std::map<libusb_device *, DeviceRef> pending;
    {
        std::lock_guard lock(m_mutex);
        entries.swap(m_entries);
        pending.swap(m_pendingArrivals);
        m_services.clear();
        m_busyWatches.clear();
    }
    // User-clients that outlive the bus see their device as gone.
    for (auto &[device, entry] : entries)
        entry->markGone();
    entries.clear();
    pending.clear();
    m_context.reset();
}

QString LibusbBusCore::unavailableReason() const
{
    std::lock_guard lock(m_mutex);
    return m_unavailableReason;
}

QStringList LibusbBusCore::accessProblems() const
{
    std::lock_guard lock(m_mutex);
    QStringList problems;
    for (const auto &[service, problem] : m_accessProblems)
        problems << problem;
    return problems;
}

// ---- worker ----

void LibusbBusCore::enqueue(std::chrono::milliseconds delay, std::function<void()> run)
{
    {
        std::lock_guard lock(m_queueMutex);
        if (m_stopping)
            return;
        m_tasks.push_back(Task{std::chrono::steady_clock::now() + delay, m_taskSequence++, std::move(run)});
    }
    m_queueChanged.notify_all();
}

void LibusbBusCore::workerLoop()
{
    std::unique_lock lock(m_queueMutex);
    while (!m_stopping) {
        if (m_tasks.empty()) {
            m_queueChanged.wait(lock);
            continue;
        }
        auto first = std::min_element(m_tasks.begin(), m_tasks.end(), [](const Task &a, const Task &b) {
            return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
        });
        if (first->due > std::chrono::steady_clock::now()) {
            m_queueChanged.wait_until(lock, first->due);
            continue;
        }
        Task task = std::move(*first);
        m_tasks.erase(first);
        lock.unlock();
        task.run();
        task.run = nullptr;  // drop what it captured before taking the lock again
        lock.lock();
    }
}

void LibusbBusCore::takeHotplugEvent(libusb_device *device, bool arrived)
{
    DeviceRef reference(device, libusb_unref_device);
    enqueue(std::chrono::milliseconds(0), [this, reference, arrived] {
        if (arrived)
            arrive(reference, 0);
        else
            depart(reference);
    });
}

void LibusbBusCore::arrive(const DeviceRef &device, int attempt)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_entries.count(device.get()))
            return;
    }
    QString failure;
    std::shared_ptr<LibusbDeviceEntry> entry = LibusbDeviceEntry::inspect(m_context, device.get(), &failure);
    if (!entry) {
        logLine(LogLevel::Debug, QStringLiteral("Passing over a USB device: %1.").arg(failure));
        return;
    }

    QString accessProblem;
    if (entry->hasInterfaceOfClass(kPrinterInterfaceClass)) {
        libusb_device_handle *handle = nullptr;
        const int opened = libusb_open(device.get(), &handle);
        if (opened == LIBUSB_SUCCESS) {
            libusb_close(handle);
        } else if (opened == LIBUSB_ERROR_ACCESS) {
            if (attempt + 1 < kPermissionAttempts) {
                // Just plugged in: udev may not have given the seat user access yet. Look again shortly.
                logLine(LogLevel::Debug, QStringLiteral("No permission to open the USB printer %1 yet; trying again shortly.")
                                             .arg(entry->identityText()));
                {
                    std::lock_guard lock(m_mutex);
                    m_pendingArrivals[device.get()] = device;
                }
                enqueue(kPermissionRetryInterval, [this, raw = device.get(), attempt] {
                    DeviceRef waiting;
                    {
                        std::lock_guard lock(m_mutex);
                        auto found = m_pendingArrivals.find(raw);
                        if (found == m_pendingArrivals.end())
                            return;  // it left meanwhile
                        waiting = found->second;
                        m_pendingArrivals.erase(found);
                    }
                    arrive(waiting, attempt + 1);
                });
                return;
            }
            accessProblem = QStringLiteral("No permission to open the USB printer %1. ").arg(entry->identityText())
                            + usbPermissionAdvice();
            logLine(LogLevel::Error, accessProblem);
            entry->noteAccessProblemReported();
        }
    }
    publish(entry, accessProblem);
}

void LibusbBusCore::depart(const DeviceRef &device)
{
    std::shared_ptr<LibusbDeviceEntry> entry;
    {
        std::lock_guard lock(m_mutex);
        m_pendingArrivals.erase(device.get());
        auto found = m_entries.find(device.get());
        if (found != m_entries.end())
            entry = found->second;
    }
    if (entry)
        retire(entry);
}

void LibusbBusCore::reEnumerate(const std::weak_ptr<LibusbDeviceEntry> &weakEntry)
{
    std::shared_ptr<LibusbDeviceEntry> entry = weakEntry.lock();
    if (!entry || entry->isGone())
        return;
    DeviceRef device(libusb_ref_device(entry->device()), libusb_unref_device);
    retire(entry);
    arrive(device, 0);
}

void LibusbBusCore::requestReEnumeration(const std::shared_ptr<LibusbDeviceEntry> &entry)
{
    std::weak_ptr<LibusbDeviceEntry> weakEntry = entry;
    enqueue(std::chrono::milliseconds(0), [this, weakEntry] { reEnumerate(weakEntry); });
}

void LibusbBusCore::publish(const std::shared_ptr<LibusbDeviceEntry> &entry, const QString &accessProblem)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_entries.count(entry->device()))
            return;
        const io_service_t deviceService = m_nextService++;
        const io_service_t firstInterface = m_nextService;
        m_nextService += io_service_t(entry->interfaces().size());
        entry->assignServices(deviceService, firstInterface);
        m_entries[entry->device()] = entry;
        m_services[deviceService] = ServiceRecord{entry, false};
        for (const LibusbInterfaceInfo &info : entry->interfaces())
            m_services[info.service] = ServiceRecord{entry, true};
        if (!accessProblem.isEmpty())
            m_accessProblems[deviceService] = accessProblem;
        m_unavailableReason.clear();  // a device arrived: there is a bus after all
    }
    logLine(LogLevel::Debug, QStringLiteral("USB device %1 arrived, location id 0x%2.")
                                 .arg(entry->identityText())
                                 .arg(entry->locationId(), 8, 16, QLatin1Char('0')));
    feedIterators(UsbNotificationKind::Matched, entry);
}

void LibusbBusCore::retire(const std::shared_ptr<LibusbDeviceEntry> &entry)
{
    entry->markGone();
    {
        std::lock_guard lock(m_mutex);
        auto found = m_entries.find(entry->device());
        if (found != m_entries.end() && found->second == entry)
            m_entries.erase(found);
        m_services.erase(entry->deviceService());
        m_retiredServices.add(entry->deviceService(), false);
        for (const LibusbInterfaceInfo &info : entry->interfaces()) {
            m_services.erase(info.service);
            m_retiredServices.add(info.service, true);
            m_busyWatches.erase(info.service);
        }
        m_accessProblems.erase(entry->deviceService());
    }
    logLine(LogLevel::Debug, QStringLiteral("USB device %1 left.").arg(entry->identityText()));
    // The services hear of their end before the termination notifications go out, as on the
    // platform the printer code was written for.
    for (const LibusbInterfaceInfo &info : entry->interfaces())
        postInterest(info.service, kIOMessageServiceIsTerminated);
    postInterest(entry->deviceService(), kIOMessageServiceIsTerminated);
    feedIterators(UsbNotificationKind::Terminated, entry);
}

void LibusbBusCore::feedIterators(UsbNotificationKind kind, const std::shared_ptr<LibusbDeviceEntry> &entry)
{
    struct Target {
        uint64_t id;
        uint8_t interfaceClass;
        uint8_t interfaceSubClass;
        std::shared_ptr<LibusbIterator> iterator;
    };
    std::vector<Target> targets;
    {
        std::lock_guard lock(m_mutex);
        for (auto record = m_matching.begin(); record != m_matching.end();) {
            std::shared_ptr<LibusbIterator> iterator = record->second.iterator.lock();
            if (!iterator) {
                record = m_matching.erase(record);  // its owner let go of it
                continue;
            }
            if (record->second.kind == kind)
                targets.push_back({record->first, record->second.interfaceClass, record->second.interfaceSubClass,
                                   std::move(iterator)});
            ++record;
        }
    }
    for (const Target &target : targets) {
        bool post = false;
        for (const LibusbInterfaceInfo &info : entry->interfaces()) {
            if (info.interfaceClass == target.interfaceClass && info.interfaceSubClass == target.interfaceSubClass)
                post = target.iterator->push(info.service) || post;
        }
        if (post) {
            const uint64_t id = target.id;
            postToMain([weak = weak_from_this(), id] {
                if (auto core = weak.lock())
                    core->deliverIterator(id);
            });
        }
    }
}

std::deque<io_service_t> LibusbBusCore::currentMatches(uint8_t interfaceClass, uint8_t interfaceSubClass) const
{
    std::deque<io_service_t> matches;
    std::lock_guard lock(m_mutex);
    for (const auto &[service, record] : m_services) {
        if (!record.isInterface)
            continue;
        const LibusbInterfaceInfo *info = record.entry->interfaceForService(service);
        if (info && info->interfaceClass == interfaceClass && info->interfaceSubClass == interfaceSubClass)
            matches.push_back(service);
    }
    return matches;
}

// ---- busy watch ----

void LibusbBusCore::watchBusyInterface(const std::shared_ptr<LibusbDeviceEntry> &entry, uint8_t interfaceNumber,
                                       io_service_t service)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_services.count(service) || m_busyWatches.count(service))
            return;
        m_busyWatches[service] = BusyWatch{entry, interfaceNumber, service};
    }
    enqueue(kBusyWatchInterval, [this, service] { pollBusyWatch(service); });
}

void LibusbBusCore::pollBusyWatch(io_service_t service)
{
    BusyWatch watch;
    {
        std::lock_guard lock(m_mutex);
        auto found = m_busyWatches.find(service);
        if (found == m_busyWatches.end())
            return;
        watch = found->second;
    }
    std::shared_ptr<LibusbDeviceEntry> entry = watch.entry.lock();
    const auto stopWatching = [&] {
        std::lock_guard lock(m_mutex);
        m_busyWatches.erase(service);
    };
    // Watch only while an open waits: nobody listening, or one of ours holding it now, ends it.
    if (!entry || entry->isGone() || entry->isInterfaceReserved(watch.interfaceNumber) || !hasListeners(service)) {
        stopWatching();
        return;
    }

    bool free = false;
    libusb_device_handle *handle = nullptr;
    if (libusb_open(entry->device(), &handle) == LIBUSB_SUCCESS) {
        if (libusb_kernel_driver_active(handle, watch.interfaceNumber) == 1) {
            free = true;  // the other program gave it back to its kernel driver, which an open takes over
        } else if (libusb_claim_interface(handle, watch.interfaceNumber) == LIBUSB_SUCCESS) {
            libusb_release_interface(handle, watch.interfaceNumber);
            free = true;
        }
        libusb_close(handle);
    }
    if (free) {
        stopWatching();
        postInterest(service, kIOMessageServiceWasClosed);
        return;
    }
    enqueue(kBusyWatchInterval, [this, service] { pollBusyWatch(service); });
}

// ---- notifications ----

IOReturn LibusbBusCore::addMatchingNotification(UsbNotificationKind kind, uint8_t interfaceClass,
                                                uint8_t interfaceSubClass, UsbBus::IteratorCallback callback,
                                                std::shared_ptr<UsbIterator> *iterator)
{
    if (!iterator || !callback)
        return kIOReturnBadArgument;
    LibusbIterator::Source source;
    if (kind == UsbNotificationKind::Matched) {
        source = [weak = weak_from_this(), interfaceClass, interfaceSubClass] {
            auto core = weak.lock();
            return core ? core->currentMatches(interfaceClass, interfaceSubClass) : std::deque<io_service_t>{};
        };
    }
    auto created = std::make_shared<LibusbIterator>(std::move(source));
    {
        std::lock_guard lock(m_mutex);
        m_matching[m_nextRecord++] = MatchingRecord{kind, interfaceClass, interfaceSubClass, std::move(callback), created};
    }
    *iterator = created;
    return kIOReturnSuccess;
}

IOReturn LibusbBusCore::addInterestNotification(io_service_t service, UsbBus::InterestCallback callback,
                                                std::unique_ptr<UsbNotification> *notification)
{
    if (!notification || !callback)
        return kIOReturnBadArgument;
    uint64_t id = 0;
    {
        std::lock_guard lock(m_mutex);
        if (!m_services.count(service))
            return m_retiredServices.contains(service) ? kIOReturnNoDevice : kIOReturnBadArgument;
        id = m_nextRecord++;
        m_interest[id] = InterestRecord{service, std::move(callback)};
    }
    *notification = std::make_unique<LibusbInterestHandle>(weak_from_this(), id);
    return kIOReturnSuccess;
}

void LibusbBusCore::removeInterest(uint64_t id)
{
    std::lock_guard lock(m_mutex);
    m_interest.erase(id);
}

IOReturn LibusbBusCore::createPlugInInterface(io_service_t service, UsbUserClientType type,
                                              std::unique_ptr<UsbPlugIn> *plugIn)
{
    if (!plugIn)
        return kIOReturnBadArgument;
    ServiceRecord record;
    {
        std::lock_guard lock(m_mutex);
        auto found = m_services.find(service);
        if (found == m_services.end())
            return m_retiredServices.contains(service) ? kIOReturnNoDevice : kIOReturnBadArgument;
        record = found->second;
    }
    if (type == UsbUserClientType::Interface && record.isInterface) {
        const LibusbInterfaceInfo *info = record.entry->interfaceForService(service);
        *plugIn = std::make_unique<LibusbPlugIn>(
            std::shared_ptr<UsbInterface>(std::make_shared<LibusbInterfaceClient>(weak_from_this(), record.entry, *info)));
        return kIOReturnSuccess;
    }
    if (type == UsbUserClientType::Device && !record.isInterface) {
        *plugIn = std::make_unique<LibusbPlugIn>(
            std::shared_ptr<UsbDevice>(std::make_shared<LibusbDeviceClient>(weak_from_this(), record.entry)));
        return kIOReturnSuccess;
    }
    return kIOReturnBadArgument;
}

QString LibusbBusCore::className(io_service_t service) const
{
    std::lock_guard lock(m_mutex);
    bool isInterface = false;
    if (auto live = m_services.find(service); live != m_services.end())
        isInterface = live->second.isInterface;
    else if (const std::optional<bool> retired = m_retiredServices.find(service))
        isInterface = *retired;
    else
        return QString();
    return isInterface ? QStringLiteral("IOUSBInterface") : QStringLiteral("IOUSBDevice");
}

// ---- delivery on the bus's thread ----

void LibusbBusCore::postToMain(std::function<void()> work)
{
    std::lock_guard lock(m_deliveryMutex);
    if (m_deliveryContext)
        QMetaObject::invokeMethod(m_deliveryContext, std::move(work), Qt::QueuedConnection);
}

void LibusbBusCore::postInterest(io_service_t service, IOMessage message)
{
    postToMain([weak = weak_from_this(), service, message] {
        if (auto core = weak.lock())
            core->deliverInterest(service, message);
    });
}

void LibusbBusCore::deliverIterator(uint64_t id)
{
    UsbBus::IteratorCallback callback;
    std::shared_ptr<LibusbIterator> iterator;
    {
        std::lock_guard lock(m_mutex);
        auto found = m_matching.find(id);
        if (found == m_matching.end())
            return;
        iterator = found->second.iterator.lock();
        if (!iterator) {
            m_matching.erase(found);
            return;
        }
        callback = found->second.callback;
    }
    callback(*iterator);
}

void LibusbBusCore::deliverInterest(io_service_t service, IOMessage message)
{
    std::vector<uint64_t> ids;
    {
        std::lock_guard lock(m_mutex);
        for (const auto &[id, record] : m_interest) {
            if (record.service == service)
                ids.push_back(id);
        }
    }
    for (uint64_t id : ids) {
        UsbBus::InterestCallback callback;
        {
            // A callback may drop another's notification: look each one up again.
            std::lock_guard lock(m_mutex);
            auto found = m_interest.find(id);
            if (found == m_interest.end())
                continue;
            callback = found->second.callback;
        }
        callback(service, message, nullptr);
    }
}

bool LibusbBusCore::hasListeners(io_service_t service) const
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_interest.begin(), m_interest.end(),
                       [&](const auto &record) { return record.second.service == service; });
}
