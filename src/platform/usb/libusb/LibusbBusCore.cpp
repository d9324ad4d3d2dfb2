/*
 * Keeps the bus's record of attached USB devices and turns libusb hot-plug events into service ids
 * and notifications. Hot-plug events and timed retries are queued as tasks, and a worker thread
 * runs them one at a time in order of due time. arrive() inspects a device and retries printers it
 * may not open yet. publish() gives each device a device service and one service per interface,
 * records them under m_mutex and feeds the matching iterators. retire() takes them out, keeps them
 * as retired so later lookups answer no-device, and posts termination. start() must run before
 * use; shutdown() stops notices, hot-plug and the worker before it drops the entries.
 */
#include "platform/usb/libusb/LibusbBusCore.h"

#include "base/UserText.h"
#include "diagnostics/LogLine.h"
#include "platform/usb/UsbServiceCore.h"
#include "platform/usb/libusb/LibusbContext.h"
#include "platform/usb/libusb/LibusbDeviceEntry.h"
#include "platform/usb/libusb/LibusbErrors.h"
#include "platform/usb/libusb/LibusbUserClients.h"

#include <QFileInfo>

#include <libusb.h>

#include <algorithm>

namespace {

// The bus opens devices unasked only to see whether it may: printers, the devices this utility
// exists for, so that a missing permission is named at once rather than at the first query.
constexpr uint8_t kPrinterInterfaceClass = 7;

}  // namespace

LibusbBusCore::LibusbBusCore()
    : m_notices(std::make_shared<UsbServiceCore>())
{
}

LibusbBusCore::~LibusbBusCore()
{
    // shutdown() may already have run from LibusbBus's destructor; a second pass finds the context
    // reset and the worker joined, so it only clears empty containers.
    shutdown();
}

void LibusbBusCore::start()
{
    QString failure;
    m_context = LibusbContext::create(&failure);
    // Without a context nothing is listed and no worker thread is started, so the bus stays empty
    // and this reason is the only trace.
    if (!m_context) {
        const UserText reason =
            UserText::translated("LibusbBus", QT_TRANSLATE_NOOP("LibusbBus", "No USB bus is available: %1."))
                .arg(failure);
        logLine(LogLevel::Warn, reason.english);
        std::lock_guard lock(m_mutex);
        m_unavailableReason = reason.shown;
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
    // Each device gets its own reference before the list is freed with unref set, so the DeviceRef
    // stays valid. Passing kPermissionAttempts - 1 makes attempt + 1 equal kPermissionAttempts in
    // arrive(), so devices already attached get no permission retry.
    for (ssize_t i = 0; i < count; ++i)
        arrive(DeviceRef(libusb_ref_device(list[i]), libusb_unref_device), kPermissionAttempts - 1);
    // A negative count is a libusb error and leaves no list to free.
    if (count >= 0)
        libusb_free_device_list(list, 1);
    // The bus is reported missing only when nothing was listed and sysfs has no USB tree;
    // publish() clears the reason if a device later arrives.
    if (count <= 0 && !QFileInfo::exists(QStringLiteral("/sys/bus/usb"))) {
        const UserText reason = UserText::translated(
            "LibusbBus", QT_TRANSLATE_NOOP("LibusbBus", "No USB bus is available on this computer."));
        logLine(LogLevel::Info, reason.english);
        std::lock_guard lock(m_mutex);
        m_unavailableReason = reason.shown;
    }

    // The worker starts last, so the arrivals above ran on the calling thread; hot-plug tasks
    // queued before this point wait in m_tasks until the worker starts.
    m_worker = std::thread([this] { workerLoop(); });
}

void LibusbBusCore::shutdown()
{
    // No user callback is delivered any more, queued ones included.
    m_notices->shutDown();
    // stopHotplug() waits for the sink, so no new hot-plug task is queued after this.
    if (m_context)
        m_context->stopHotplug();
    {
        std::lock_guard lock(m_queueMutex);
        // Set under the queue lock: from now on enqueue() drops new tasks, and the worker leaves
        // its loop after the task it is running.
        m_stopping = true;
    }
    m_queueChanged.notify_all();
    if (m_worker.joinable())
        m_worker.join();
    // Tasks still queued are destroyed outside the lock; their captured DeviceRefs unref here.
    std::vector<Task> dropped;
    {
        std::lock_guard lock(m_queueMutex);
        dropped.swap(m_tasks);
    }
    dropped.clear();  // releases the device references the tasks held

    // The maps are swapped out under the lock and handled outside it, so markGone() and the unrefs
    // run without m_mutex held.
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
    // The context goes last, after the bus's own device references are released.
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
        // After shutdown has begun, a task is dropped without running.
        if (m_stopping)
            return;
        // The sequence number breaks ties, so tasks with the same due time run in the order they
        // were queued.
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
        // A linear scan picks the earliest due time, then the lowest sequence. For example, two
        // zero-delay tasks queued one after another run first-queued first.
        auto first = std::min_element(m_tasks.begin(), m_tasks.end(), [](const Task &a, const Task &b) {
            return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
        });
        if (first->due > std::chrono::steady_clock::now()) {
            // This wakes at the due time, or earlier when a task is queued, then scans again
            // because the new task may be due sooner.
            m_queueChanged.wait_until(lock, first->due);
            continue;
        }
        Task task = std::move(*first);
        m_tasks.erase(first);
        // The lock is released while a task runs, so the task can queue follow-ups (permission
        // retries, busy polls) without deadlocking.
        lock.unlock();
        task.run();
        task.run = nullptr;  // drop what it captured before taking the lock again
        lock.lock();
    }
}

void LibusbBusCore::takeHotplugEvent(libusb_device *device, bool arrived)
{
    // No libusb_ref_device here, unlike start(): the DeviceRef takes over a reference that must
    // come with the event.
    DeviceRef reference(device, libusb_unref_device);
    // Arrival and departure run on the worker in the order the events came, not inside libusb's
    // event handling.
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
        // Hot-plug may report a device that start() already took in; it is ignored here.
        if (m_entries.count(device.get()))
            return;
    }
    QString failure;
    // A device that cannot be inspected is logged at debug level and never published, so its
    // departure is ignored as well.
    std::shared_ptr<LibusbDeviceEntry> entry = LibusbDeviceEntry::inspect(m_context, device.get(), &failure);
    if (!entry) {
        logLine(LogLevel::Debug, QStringLiteral("Passing over a USB device: %1.").arg(failure));
        return;
    }

    QString accessProblem;
    if (entry->hasInterfaceOfClass(kPrinterInterfaceClass)) {
        libusb_device_handle *handle = nullptr;
        const int opened = libusb_open(device.get(), &handle);
        // The handle is opened only to test permission and is closed at once.
        if (opened == LIBUSB_SUCCESS) {
            libusb_close(handle);
        } else if (opened == LIBUSB_ERROR_ACCESS) {
            // Example: a hot-plugged printer starts at attempt 0 and is retried at 1, 2 and onward
            // until attempt + 1 reaches kPermissionAttempts; then it is published with an access
            // problem.
            if (attempt + 1 < kPermissionAttempts) {
                // Just plugged in: udev may not have given the seat user access yet. Look again shortly.
                logLine(LogLevel::Debug, QStringLiteral("No permission to open the USB printer %1 yet; trying again shortly.")
                                             .arg(entry->identityText()));
                {
                    std::lock_guard lock(m_mutex);
                    // The pending map holds the reference, so depart() can cancel the retry by
                    // erasing the entry.
                    m_pendingArrivals[device.get()] = device;
                }
                // The task captures only the raw pointer and looks it up in the pending map, so a
                // device that departed meanwhile ends the chain.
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
            // On the last attempt the printer is still published, with the problem attached. Open
            // errors other than access publish it with no problem.
            const UserText problem =
                UserText::translated("LibusbBus",
                                     QT_TRANSLATE_NOOP("LibusbBus", "No permission to open the USB printer %1. %2"))
                    .arg(UserText::verbatim(entry->identityText()),
                         UserText{usbPermissionAdvice(), shownUsbPermissionAdvice()});
            accessProblem = problem.shown;
            logLine(LogLevel::Error, problem.english);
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
        // This cancels any pending permission retry for the device.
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
    // The entry may have been retired, or freed, between the request and this task.
    if (!entry || entry->isGone())
        return;
    // The bus takes its own reference before retire(), so the libusb_device stays valid for
    // arrive().
    DeviceRef device(libusb_ref_device(entry->device()), libusb_unref_device);
    retire(entry);
    // retire() erased the entry, so arrive() inspects the device afresh and publishes new service
    // ids for it.
    arrive(device, 0);
}

void LibusbBusCore::requestReEnumeration(const std::shared_ptr<LibusbDeviceEntry> &entry)
{
    // The task holds the entry weakly, so a queued request does not keep a retired entry alive.
    std::weak_ptr<LibusbDeviceEntry> weakEntry = entry;
    enqueue(std::chrono::milliseconds(0), [this, weakEntry] { reEnumerate(weakEntry); });
}

void LibusbBusCore::publish(const std::shared_ptr<LibusbDeviceEntry> &entry, const QString &accessProblem)
{
    {
        std::lock_guard lock(m_mutex);
        // The entry is checked again under the lock that inserts it, so a device is published at
        // most once.
        if (m_entries.count(entry->device()))
            return;
        // A block of one id plus one per interface is reserved. With m_nextService at 10 and two
        // interfaces: device 10, interfaces from 11, next 13. m_nextService only grows here, so
        // ids are not reused.
        const io_service_t deviceService = m_nextService++;
        const io_service_t firstInterface = m_nextService;
        m_nextService += io_service_t(entry->interfaces().size());
        entry->assignServices(deviceService, firstInterface);
        m_entries[entry->device()] = entry;
        m_services[deviceService] = ServiceRecord{entry, false};
        for (const LibusbInterfaceInfo &info : entry->interfaces())
            m_services[info.service] = ServiceRecord{entry, true};
        // The problem is keyed by the device service and is erased in retire().
        if (!accessProblem.isEmpty())
            m_accessProblems[deviceService] = accessProblem;
        m_unavailableReason.clear();  // a device arrived: there is a bus after all
    }
    logLine(LogLevel::Debug, QStringLiteral("USB device %1 arrived, location id 0x%2.")
                                 .arg(entry->identityText())
                                 .arg(entry->locationId(), 8, 16, QLatin1Char('0')));
    // Iterators are fed after the lock is released.
    feedIterators(UsbNotificationKind::Matched, entry);
}

void LibusbBusCore::retire(const std::shared_ptr<LibusbDeviceEntry> &entry)
{
    entry->markGone();
    {
        std::lock_guard lock(m_mutex);
        auto found = m_entries.find(entry->device());
        // The entry is erased only if the map still holds this very entry, so a newer entry for
        // the same libusb_device stays.
        if (found != m_entries.end() && found->second == entry)
            m_entries.erase(found);
        m_services.erase(entry->deviceService());
        // Retired ids keep their kind, so later lookups answer kIOReturnNoDevice and className()
        // still names them.
        m_retiredServices.add(entry->deviceService(), false);
        for (const LibusbInterfaceInfo &info : entry->interfaces()) {
            m_services.erase(info.service);
            m_retiredServices.add(info.service, true);
            // Any busy watch on these interfaces ends; its next poll finds no record and stops.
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
    // Only interface services are fed; device services never reach the iterators, just as
    // currentMatches() skips them.
    for (const LibusbInterfaceInfo &info : entry->interfaces())
        m_notices->interfaceChanged(kind, info.service, info.interfaceClass, info.interfaceSubClass);
}

std::vector<io_service_t> LibusbBusCore::currentMatches(uint8_t interfaceClass, uint8_t interfaceSubClass) const
{
    std::vector<io_service_t> matches;
    std::lock_guard lock(m_mutex);
    for (const auto &[service, record] : m_services) {
        // Only interface services match, and both class and subclass must be equal.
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
        // There is no watch for a service that is not live, and at most one poll chain per
        // service.
        if (!m_services.count(service) || m_busyWatches.count(service))
            return;
        m_busyWatches[service] = BusyWatch{entry, interfaceNumber, service};
    }
    enqueue(kBusyWatchInterval, [this, service] { pollBusyWatch(service); });
}

void LibusbBusCore::pollBusyWatch(io_service_t service)
{
    // The watch is copied under the lock; opening and claiming happen outside it.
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
    if (!entry || entry->isGone() || entry->isInterfaceReserved(watch.interfaceNumber) || !m_notices->hasInterest(service)) {
        stopWatching();
        return;
    }

    bool free = false;
    libusb_device_handle *handle = nullptr;
    // If our own open fails, the interface counts as still busy and is polled again.
    if (libusb_open(entry->device(), &handle) == LIBUSB_SUCCESS) {
        // An active kernel driver means the other program has let go; our own open detaches that
        // driver.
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
        // The watch is removed before WasClosed is posted, so the notice goes out once.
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
    // The lambda gives the services that already match when the notification is added.
    return m_notices->addMatchingNotification(
        kind, interfaceClass, interfaceSubClass, std::move(callback),
        [this, interfaceClass, interfaceSubClass] { return currentMatches(interfaceClass, interfaceSubClass); }, {},
        iterator);
}

IOReturn LibusbBusCore::addInterestNotification(io_service_t service, UsbBus::InterestCallback callback,
                                                std::unique_ptr<UsbNotification> *notification)
{
    // A missing out-pointer or callback is refused before any lookup.
    if (!notification || !callback)
        return kIOReturnBadArgument;
    // Under the lock: a service that is live here hears of its end (retire() posts after taking it out).
    std::lock_guard lock(m_mutex);
    // A service that was retired answers kIOReturnNoDevice; an id that was never issued answers
    // kIOReturnBadArgument.
    if (!m_services.count(service))
        return m_retiredServices.contains(service) ? kIOReturnNoDevice : kIOReturnBadArgument;
    return m_notices->addInterestNotification(service, std::move(callback), notification);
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
    // The requested client type must match the kind of service; a mismatch gives
    // kIOReturnBadArgument.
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
    // Live services are looked up first, then retired ones; an id found in neither gives an empty
    // name.
    if (auto live = m_services.find(service); live != m_services.end())
        isInterface = live->second.isInterface;
    else if (const std::optional<bool> retired = m_retiredServices.find(service))
        isInterface = *retired;
    else
        return QString();
    return isInterface ? QStringLiteral("IOUSBInterface") : QStringLiteral("IOUSBDevice");
}

// ---- notices ----

void LibusbBusCore::postInterest(io_service_t service, IOMessage message)
{
    // Delivery goes through UsbServiceCore, which stops delivering once shutdown() has called
    // shutDown() on it.
    m_notices->postInterest(service, message);
}
