#pragma once

// The state of a simulated bus: the devices on it, the registry of services, the notifications, and
// the operations that the user-clients (interface, device, plug-in) call. Shared between the
// SimulatedBus facade and the user-clients it hands out, so a client that outlives the bus keeps
// answering (with kIOReturnNoDevice) instead of touching freed state.
//
// Notifications, their iterators and delivery on the bus's thread are the shared UsbServiceCore's;
// this file keeps the devices, the registry of services and the operations.
//
// Locking: one mutex guards everything here. It is never held while calling into a SimDevice or an
// owner's callback. Notices are handed to the service core while it is held, so that they come out
// in the order of the state changes they describe (the core only queues them; it calls nothing).
// The service core's, the iterators' and the fault store's own locks may be taken under it, never the
// other way round.

#include "platform/usb/UsbBus.h"
#include "platform/usb/UsbServiceBus.h"
#include "platform/usb/sim/SimDevice.h"
#include "platform/usb/sim/SimOperation.h"
#include "platform/usb/sim/SimOtherClientWait.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

class SimFaults;
class UsbServiceCore;

class SimBusCore final : public SimDeviceHost, public UsbServiceBackend, public std::enable_shared_from_this<SimBusCore> {
public:
    // Made on the thread whose event loop delivers every callback.
    SimBusCore();
    ~SimBusCore() override;

    // The bus goes away: every device leaves (pending reads end), no callback is delivered any more and
    // every later operation answers kIOReturnNoDevice. Called on the bus's thread.
    void shutDown();

    SimFaults &faults() { return *m_faults; }

    // Devices on the bus.
    uint32_t attach(std::shared_ptr<SimDevice> device, uint32_t location);
    bool detach(uint32_t location);
    bool restart(uint32_t location, std::chrono::milliseconds downTime);
    void deviceRequestsRestart(SimDevice *device, std::chrono::milliseconds downTime) override;
    void setReEnumerateDownTime(std::chrono::milliseconds downTime);

    bool isAttached(uint32_t location) const;
    std::vector<uint32_t> attachedLocations() const;
    io_service_t deviceService(uint32_t location) const;
    std::vector<io_service_t> interfaceServices(uint32_t location) const;
    std::shared_ptr<SimDevice> deviceAt(uint32_t location) const;
    IOReturn holdByOtherClient(uint32_t location, bool held);
    IOReturn holdServiceByOtherClient(io_service_t service, bool held);
    IOReturn holdByOtherClientWhenFree(uint32_t location);
    IOReturn holdServiceByOtherClientWhenFree(io_service_t service);
    bool deviceHeldByOtherClient(SimDevice *device, bool held) override;
    std::vector<SimOtherClientWait> otherClientWaits(uint32_t location) const;

    // The bus-level operations of UsbBus.
    IOReturn addMatchingNotification(UsbNotificationKind kind, uint8_t interfaceClass,
                                     uint8_t interfaceSubClass, UsbBus::IteratorCallback callback,
                                     std::shared_ptr<UsbIterator> *iterator) override;
    IOReturn addInterestNotification(io_service_t service, UsbBus::InterestCallback callback,
                                     std::unique_ptr<UsbNotification> *notification) override;
    IOReturn createPlugInInterface(io_service_t service, UsbUserClientType type,
                                   std::unique_ptr<UsbPlugIn> *plugIn) override;
    QString className(io_service_t service) const override;

    // What the user-clients call. `client` identifies the user-client (its address) for opens.
    IOReturn checkOperation(io_service_t service, SimOperation op);
    IOReturn queryClient(io_service_t service, SimOperation op);
    IOReturn readIdentity(io_service_t service, SimOperation op, uint32_t *out);
    IOReturn open(io_service_t service, const void *client, SimOperation op);
    IOReturn close(io_service_t service, const void *client, SimOperation op);
    void releaseClient(io_service_t service, const void *client);
    IOReturn numEndpoints(io_service_t service, uint8_t *out);
    IOReturn pipeProperties(io_service_t service, uint8_t pipeRef, UsbPipeProperties *out);
    IOReturn writePipe(io_service_t service, const void *client, uint8_t pipeRef, const void *buf,
                       uint32_t size, uint32_t noDataTimeout, uint32_t completionTimeout);
    IOReturn readPipe(io_service_t service, const void *client, uint8_t pipeRef, void *buf, uint32_t *size,
                      uint32_t noDataTimeout, uint32_t completionTimeout);
    IOReturn controlRequest(io_service_t service, SimOperation op, uint8_t pipeRef, UsbDevRequest &request);
    IOReturn resetDevice(io_service_t service, const void *client);
    IOReturn reEnumerate(io_service_t service, const void *client);

private:
    struct Entry;

    // One registry entry: a device or one of its interfaces. Fields other than the constant ones are
    // guarded by m_mutex.
    struct Service {
        io_service_t id = 0;
        bool isInterface = false;
        uint32_t location = 0;
        io_service_t deviceService = 0;
        size_t interfaceIndex = 0;
        std::shared_ptr<const SimDeviceDescription> description;
        std::shared_ptr<SimDevice> device;
        bool alive = true;
        const void *owner = nullptr;  // the user-client that holds it open
        bool heldByOther = false;     // "another application" holds it
        bool otherWaiting = false;    // "another application" takes it when the owner closes it

        const SimInterface *interface() const
        {
            return isInterface ? &description->interfaces[interfaceIndex] : nullptr;
        }
    };

    struct Entry {
        enum class State { Attaching, Attached, Down, Gone };
        std::shared_ptr<SimDevice> device;
        uint32_t location = 0;
        State state = State::Attaching;
        uint64_t epoch = 0;                 // bumped on every leave; a stale return is dropped
        std::vector<io_service_t> services; // the device first, then its interfaces
        // What the device asked for its interfaces (deviceHeldByOtherClient) while it was not on the
        // bus: applied when it arrives.
        std::optional<bool> heldByOtherOnArrival;
    };

    enum class OtherClientHold { Release, Take, TakeWhenFree };

    // The waits of holdByOtherClientWhenFree at one location (kept across restarts), and the count of
    // bulk OUT transfers there since the first, which each wait takes its share of.
    struct OtherClientWaitRecord {
        SimOtherClientWait wait;
        uint64_t transfersAtAsk = 0;
        std::optional<uint64_t> transfersAtEnd;
    };
    struct OtherClientLog {
        uint64_t bulkOutTransfers = 0;
        std::deque<OtherClientWaitRecord> waits;
    };
    static constexpr std::size_t kOtherClientWaitsKept = 256;  // per location

    // What an operation found out about its service before calling out.
    struct Target {
        std::shared_ptr<Service> service;
        std::shared_ptr<SimDevice> device;
        uint32_t location = 0;
    };

    IOReturn lookUp(io_service_t id, Target *target) const;  // kIOReturnNoDevice / kIOReturnBadArgument
    IOReturn injectedFailureOrLatency(const Target &target, SimOperation op);
    // Latency against a transfer's bound: kIOReturnTimeout when the latency eats the whole bound.
    IOReturn transferLatency(const Target &target, SimOperation op, std::optional<std::chrono::milliseconds> *bound);
    // Under m_mutex: whether the client holds the service open (kIOReturnNoDevice once it left).
    IOReturn ownedByLocked(const Service &service, const void *client) const;
    bool waitWhileAlive(const Service &service, std::chrono::milliseconds duration);

    void bringUp(const std::shared_ptr<Entry> &entry);
    // Under m_mutex: the entry's services leave the registry with their notices.
    void tearDownLocked(Entry &entry);
    bool leave(uint32_t location, bool toReturn, std::chrono::milliseconds downTime);
    void scheduleReturn(const std::shared_ptr<Entry> &entry, uint64_t epoch, std::chrono::milliseconds downTime);
    void finishReturn(const std::shared_ptr<Entry> &entry, uint64_t epoch);
    uint32_t freeLocationLocked() const;

    void postIteratorsLocked(UsbNotificationKind kind, const Service &service);

    // Under m_mutex: another application takes, waits for, or lets go of the service, with its notices.
    IOReturn holdServiceLocked(Service &service, OtherClientHold hold);
    IOReturn holdEntryLocked(const Entry &entry, OtherClientHold hold);
    IOReturn holdLocationLocked(uint32_t location, OtherClientHold hold);
    // Under m_mutex: our user-client closed the service; another application waiting for it takes it.
    void grantWaitingOtherLocked(Service &service);
    // Under m_mutex: the wait on the service ends (granted, or given up).
    void endOtherClientWaitLocked(const Service &service, bool granted);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;  // a service died, a device finished leaving, or the bus shut down
    // Devices whose detached() and setHost(nullptr) are still running after their entry left: the
    // same device is not brought up again (plugged in by another thread) until they have returned.
    std::vector<const SimDevice *> m_leavingDevices;
    const std::shared_ptr<UsbServiceCore> m_notices;  // made on the bus's thread, which it delivers on
    bool m_shutDown = false;
    const std::shared_ptr<SimFaults> m_faults;

    std::map<uint32_t, std::shared_ptr<Entry>> m_entries;  // by location
    std::unordered_map<io_service_t, std::shared_ptr<Service>> m_services;
    // The services of devices that left, oldest first. A call naming one answers "no device" rather
    // than "bad argument"; every replug retires new ids, so only the most recent are kept (as the
    // libusb bus does), else a bus that sees months of replugs would keep every one of them.
    static constexpr std::size_t kRetiredServicesKept = 1024;
    std::deque<io_service_t> m_retiredServices;
    io_service_t m_nextServiceId = 0x1001;
    std::map<uint32_t, OtherClientLog> m_otherClientLogs;  // by location
    std::chrono::milliseconds m_reEnumerateDownTime{50};
};
