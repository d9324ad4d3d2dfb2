#pragma once

// A USB bus for the real libusb code path in tests: device models (SimDevice) are put into a
// umockdev testbed — sysfs entries, udev events and device nodes — and the usbdevfs ioctls libusb
// sends to those nodes are answered by the models. libusb, and the backend above it, cannot tell
// this from a kernel.
//
// The test program must run under umockdev-wrapper (the preload that redirects /sys, /dev, udev and
// the device nodes' ioctls into the testbed). Ioctls are answered on umockdev's own thread; a bulk
// IN waits for the model on a thread per device, so a slow model never stalls the other devices.
//
// What the bridge can also play: another program holding an interface (its claims fail with EBUSY
// and the kernel reports the "usbfs" driver), and a kernel driver bound to an interface (detached and
// re-attached through USBDEVFS_IOCTL like the real usblp).

#include "platform/usb/sim/SimDevice.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

typedef struct _UMockdevTestbed UMockdevTestbed;

class UsbdevfsBridge final : public SimDeviceHost {
public:
    UsbdevfsBridge();
    ~UsbdevfsBridge() override;

    UsbdevfsBridge(const UsbdevfsBridge &) = delete;
    UsbdevfsBridge &operator=(const UsbdevfsBridge &) = delete;

    // Whether the umockdev preload is active (the program runs under umockdev-wrapper).
    static bool inMockEnvironment();

    // Plugs the device in at a bus and port path ("2", or "1.3" behind a hub that is attached first).
    // Returns false (with a message on stderr) when the testbed refused it.
    bool attach(SimDevice *device, uint8_t bus, const QString &ports);
    // Adds a plain hub at the port path, so that devices behind it get their full port path.
    bool attachHub(uint8_t bus, const QString &ports);
    // Unplugs it: transfers in flight end as on a real disconnect.
    void detach(SimDevice *device);
    bool isAttached(SimDevice *device) const;
    // The device node path of the attached device ("/dev/bus/usb/001/002"), empty when not attached.
    QString deviceNode(SimDevice *device) const;

    // Grants or takes away read and write permission on the device's node.
    bool setDeviceNodeAccessible(SimDevice *device, bool accessible);
    // Grants or takes away access to the directory of a bus's device nodes (made if need be), so that
    // a device plugged in meanwhile arrives with a node nobody without the override may open.
    bool setBusNodesAccessible(uint8_t bus, bool accessible);

    // Another program claims (or lets go of) the interface.
    void setHeldByAnotherProgram(SimDevice *device, uint8_t interfaceNumber, bool held);
    // A kernel driver ("usblp") is bound to the interface; an empty name unbinds it. Like the kernel,
    // the bridge binds it again when the device comes back from a restart, even if it was detached.
    void setKernelDriver(SimDevice *device, uint8_t interfaceNumber, const QString &driver);
    QString kernelDriver(SimDevice *device, uint8_t interfaceNumber) const;
    // Whether some handle of this process has claimed the interface through usbfs.
    bool isClaimed(SimDevice *device, uint8_t interfaceNumber) const;
    // USBDEVFS_RESET requests the device has seen.
    int resetCount(SimDevice *device) const;
    // URBs submitted and not yet reaped, over every device (0 once every transfer has ended).
    int urbsInFlight() const;

    void deviceRequestsRestart(SimDevice *device, std::chrono::milliseconds downTime) override;

    struct Slot;

private:
    Slot *slotFor(SimDevice *device) const;
    bool addToTestbed(Slot *slot);
    void removeFromTestbed(Slot *slot);
    bool chmodNode(Slot *slot, bool accessible);
    void restartLoop();

    UMockdevTestbed *m_testbed = nullptr;
    mutable std::mutex m_mutex;  // the slots list and the testbed calls
    std::vector<std::unique_ptr<Slot>> m_slots;  // kept until the end: umockdev may still call a detached one
    int m_nextDevnum = 2;

    struct Restart {
        SimDevice *device;
        std::chrono::steady_clock::time_point due;
        bool leave;  // true: leave now; false: come back
    };
    std::mutex m_restartMutex;
    std::condition_variable m_restartChanged;
    std::vector<Restart> m_restarts;
    bool m_stopping = false;
    std::thread m_restartThread;
};
