#pragma once

// Talking to an emulated printer the way a host does, through its SimDevice methods only.

#include "emulator/EmulatedPrinter.h"
#include "emulator/FrameParser.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

namespace emutest {

using namespace std::chrono_literals;

inline EmulatedPrinterSetup printerSetup(const QString &text)
{
    const SimSetup setup = SimSetup::parse(text);
    if (!setup.isValid() || setup.printers().empty())
        qFatal("bad printer setup in a test: %s", qPrintable(setup.errorString()));
    return setup.printers().front();
}

struct Reply {
    IOReturn headerResult = kIOReturnError;
    QByteArray header;
    IOReturn bodyResult = kIOReturnError;
    QByteArray body;
};

// Reads one reply as a host does: the 8-byte length header, then a body of that length.
inline Reply readReply(EmulatedPrinter &printer, std::chrono::milliseconds timeout = 2000ms)
{
    Reply reply;
    reply.headerResult = printer.bulkIn(EmulatedPrinter::kBulkInEndpoint, 8, timeout, &reply.header);
    if (reply.headerResult != kIOReturnSuccess)
        return reply;
    const uint32_t length = reply.header.trimmed().toUInt();
    reply.bodyResult = printer.bulkIn(EmulatedPrinter::kBulkInEndpoint, length, timeout, &reply.body);
    return reply;
}

inline IOReturn send(EmulatedPrinter &printer, const QString &command, const QByteArray &payload = {})
{
    return printer.bulkOut(EmulatedPrinter::kBulkOutEndpoint, buildFrame(command, payload));
}

// The reply text of a query without its CR, or "<no reply>".
inline QByteArray ask(EmulatedPrinter &printer, const QString &command, std::chrono::milliseconds timeout = 2000ms)
{
    send(printer, command);
    const Reply reply = readReply(printer, timeout);
    if (reply.bodyResult != kIOReturnSuccess || !reply.body.endsWith('\r'))
        return QByteArrayLiteral("<no reply>");
    return reply.body.chopped(1);
}

inline QByteArray paddedTo4(QByteArray bytes)
{
    while (bytes.size() % 4 != 0)
        bytes.append('\0');
    return bytes;
}

inline QByteArray demoFile(const QString &name)
{
    QFile file(QStringLiteral(KVX_SOURCE_DIR "/firmware/demo/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline std::vector<ViolationKind> violationKinds(const EmulatedPrinter &printer)
{
    std::vector<ViolationKind> kinds;
    for (const auto &violation : printer.violations())
        kinds.push_back(violation.kind);
    return kinds;
}

// A host that records restart requests and busy changes; onRestart runs inside the request (to take
// the device off the bus at once, as a bus may), onHoldChange inside the change.
class FakeHost : public SimDeviceHost {
public:
    struct Request {
        SimDevice *device;
        std::chrono::milliseconds downTime;
    };
    struct HoldChange {
        SimDevice *device;
        bool held;
        std::chrono::steady_clock::time_point at;
    };

    bool deviceHeldByOtherClient(SimDevice *device, bool held) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_holdChanges.push_back(HoldChange{device, held, std::chrono::steady_clock::now()});
        }
        if (onHoldChange)
            onHoldChange(device);
        return true;
    }

    std::vector<HoldChange> holdChanges() const
    {
        std::lock_guard lock(m_mutex);
        return m_holdChanges;
    }

    std::function<void(SimDevice *)> onHoldChange;

    void deviceRequestsRestart(SimDevice *device, std::chrono::milliseconds downTime) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(Request{device, downTime});
        }
        if (onRestart)
            onRestart(device);
    }

    std::vector<Request> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

    std::function<void(SimDevice *)> onRestart;

private:
    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
    std::vector<HoldChange> m_holdChanges;
};

// What a bus does for a restart: off the bus, then back (the restart's down time is not waited for).
inline void completeRestart(SimDevice &device)
{
    device.detached();
    device.attached();
}

} // namespace emutest
