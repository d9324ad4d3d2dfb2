/*
 * Wraps a UsbBus so that what the printer code does through it can be written to a capture, while
 * every result passes back unchanged. Each iterator, plug-in and user-client the wrapped bus hands
 * out is wrapped in turn and holds the shared RecorderCore and the service it came from. Iterators
 * report matched and terminated services to the core. Interfaces and devices look up their target,
 * time the call and write a Transfer or Operation event. Property getters are forwarded
 * unrecorded. A capture can be set or cleared at any time; without one, the core still tracks
 * services and keeps idempotent read answers.
 */
#include "platform/usb/capture/RecordingBus.h"

#include "platform/usb/capture/CaptureWriter.h"
#include "platform/usb/capture/RecorderCore.h"

#include <QElapsedTimer>

#include <cstring>

namespace {

// Nanoseconds to milliseconds as a double: 1,500,000 ns gives 1.5.
double elapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Fills only the fields shared by every transfer; callers set the type, direction, data and
// result.
CaptureEvent transferEvent(uint32_t arrival, double time)
{
    CaptureEvent event;
    event.kind = CaptureEventKind::Transfer;
    event.device = arrival;
    event.time = time;
    return event;
}

CaptureEvent operationEvent(uint32_t arrival, double time, const char *operation, IOReturn result)
{
    CaptureEvent event;
    event.kind = CaptureEventKind::Operation;
    event.device = arrival;
    event.time = time;
    event.operation = QString::fromLatin1(operation);
    event.result = result;
    return event;
}

// Runs an operation (open, close, reset, re-enumerate) and records it with its result when a capture
// is written and the operation's printer is known to it.
template <typename Call>
IOReturn recordOperation(const std::shared_ptr<CaptureWriter> &writer, uint32_t arrival, const char *name, Call call)
{
    // The start time is taken before the call, so the event sits where the operation began. The
    // call runs whether or not it is recorded, and arrival 0 (printer not known to the capture)
    // writes nothing.
    const double start = writer ? writer->now() : 0;
    const IOReturn result = call();
    if (writer && arrival)
        writer->write(operationEvent(arrival, start, name, result));
    return result;
}

CaptureSetup setupOf(const UsbDevRequest &request)
{
    return CaptureSetup{request.bmRequestType, request.bRequest, request.wValue, request.wIndex, request.wLength};
}

// Whether a read is idempotent is decided by CaptureEvent, so a throwaway control-transfer event
// is built just to ask it.
bool isIdempotentRead(const CaptureSetup &setup)
{
    CaptureEvent probe;
    probe.kind = CaptureEventKind::Transfer;
    probe.transferType = CaptureTransferType::Control;
    probe.in = setup.isIn();
    probe.setup = setup;
    return probe.isIdempotentRead();
}

// A control request through either user-client, recorded when a writer is given.
IOReturn recordControl(RecorderCore &core, io_service_t service, bool isDeviceService,
                       const std::shared_ptr<CaptureWriter> &writer, uint32_t arrival, UsbDevRequest &request,
                       const std::function<IOReturn(UsbDevRequest &)> &call)
{
    // Data sent OUT is copied before the call at wLength bytes; data received IN is copied after
    // it.
    const CaptureSetup setup = setupOf(request);
    QByteArray sent;
    if (!setup.isIn() && request.pData && request.wLength)
        sent = QByteArray(static_cast<const char *>(request.pData), request.wLength);
    const double start = writer ? writer->now() : 0;
    QElapsedTimer timer;
    timer.start();
    const IOReturn result = call(request);
    const double duration = elapsedMs(timer);

    QByteArray received;
    if (setup.isIn() && request.pData)
        received = QByteArray(static_cast<const char *>(request.pData),
                              qsizetype(std::min<uint32_t>(request.wLenDone, request.wLength)));
    // Noted even with no writer, so that a capture begun later can still write the answer in its
    // arrival line; failed requests are not kept.
    if (result == kIOReturnSuccess && isIdempotentRead(setup))
        core.noteRead(service, isDeviceService, setup, received);
    if (writer && arrival) {
        CaptureEvent event = transferEvent(arrival, start);
        event.transferType = CaptureTransferType::Control;
        event.in = setup.isIn();
        event.setup = setup;
        event.data = setup.isIn() ? received : sent;
        event.result = result;
        event.durationMs = duration;
        writer->write(event);
    }
    return result;
}

// Only open, close, pipe transfers and control requests are recorded; descriptor getters go
// straight to the wrapped interface.
class RecordingInterface final : public UsbInterface {
public:
    RecordingInterface(std::shared_ptr<RecorderCore> core, io_service_t service, std::shared_ptr<UsbInterface> inner)
        : m_core(std::move(core)), m_service(service), m_inner(std::move(inner))
    {
    }

    IOReturn interfaceClass(uint8_t *out) override { return m_inner->interfaceClass(out); }
    IOReturn interfaceSubClass(uint8_t *out) override { return m_inner->interfaceSubClass(out); }
    IOReturn interfaceProtocol(uint8_t *out) override { return m_inner->interfaceProtocol(out); }
    IOReturn deviceVendor(uint16_t *out) override { return m_inner->deviceVendor(out); }
    IOReturn deviceProduct(uint16_t *out) override { return m_inner->deviceProduct(out); }
    IOReturn deviceReleaseNumber(uint16_t *out) override { return m_inner->deviceReleaseNumber(out); }
    IOReturn locationID(uint32_t *out) override { return m_inner->locationID(out); }
    IOReturn configurationValue(uint8_t *out) override { return m_inner->configurationValue(out); }
    IOReturn interfaceNumber(uint8_t *out) override { return m_inner->interfaceNumber(out); }
    IOReturn alternateSetting(uint8_t *out) override { return m_inner->alternateSetting(out); }
    IOReturn device(io_service_t *out) override { return m_inner->device(out); }
    IOReturn numEndpoints(uint8_t *out) override { return m_inner->numEndpoints(out); }
    IOReturn pipeProperties(uint8_t pipeRef, UsbPipeProperties *out) override
    {
        return m_inner->pipeProperties(pipeRef, out);
    }

    // Recorded under the operation name "open".
    IOReturn openSeize() override { return operation("open", [&] { return m_inner->openSeize(); }); }
    IOReturn close() override { return operation("close", [&] { return m_inner->close(); }); }

    IOReturn writePipe(uint8_t pipeRef, const void *buf, uint32_t size, uint32_t noDataTimeout,
                       uint32_t completionTimeout) override
    {
        RecorderCore::Target target;
        // The target is looked up before the call, so learning an interface that has not been
        // announced yet happens ahead of the transfer it records.
        const auto writer = m_core->interfaceTarget(m_service, pipeRef, &target);
        const double start = writer ? writer->now() : 0;
        QElapsedTimer timer;
        timer.start();
        const IOReturn result = m_inner->writePipe(pipeRef, buf, size, noDataTimeout, completionTimeout);
        if (writer && target.arrival) {
            CaptureEvent event = transferEvent(target.arrival, start);
            event.transferType = CaptureTransferType::Bulk;
            event.endpoint = target.endpoint;
            event.in = false;
            if (buf && size)
                event.data = QByteArray(static_cast<const char *>(buf), qsizetype(size));
            event.result = result;
            event.durationMs = elapsedMs(timer);
            writer->write(event);
        }
        return result;
    }

    IOReturn readPipe(uint8_t pipeRef, void *buf, uint32_t *size, uint32_t noDataTimeout,
                      uint32_t completionTimeout) override
    {
        RecorderCore::Target target;
        const auto writer = m_core->interfaceTarget(m_service, pipeRef, &target);
        // Saved before the call, which may change *size to the count actually read. The event's
        // length is what was asked for, and its data is at most min(*size, asked) bytes: asking 64
        // and getting 20 records 20.
        const uint32_t asked = size ? *size : 0;
        const double start = writer ? writer->now() : 0;
        QElapsedTimer timer;
        timer.start();
        const IOReturn result = m_inner->readPipe(pipeRef, buf, size, noDataTimeout, completionTimeout);
        if (writer && target.arrival) {
            CaptureEvent event = transferEvent(target.arrival, start);
            event.transferType = CaptureTransferType::Bulk;
            event.endpoint = target.endpoint;
            event.in = true;
            event.length = asked;
            if (buf && size && *size)
                event.data = QByteArray(static_cast<const char *>(buf), qsizetype(std::min(*size, asked)));
            event.result = result;
            event.durationMs = elapsedMs(timer);
            writer->write(event);
        }
        return result;
    }

    IOReturn controlRequest(uint8_t pipeRef, UsbDevRequest &request) override
    {
        RecorderCore::Target target;
        // Pipe 0 is passed so that no endpoint is recorded; pipeRef goes only to the wrapped call.
        const auto writer = m_core->interfaceTarget(m_service, 0, &target);
        return recordControl(*m_core, m_service, false, writer, target.arrival, request,
                             [&](UsbDevRequest &r) { return m_inner->controlRequest(pipeRef, r); });
    }

private:
    template <typename Call>
    IOReturn operation(const char *name, Call call)
    {
        RecorderCore::Target target;
        const auto writer = m_core->interfaceTarget(m_service, 0, &target);
        return recordOperation(writer, target.arrival, name, call);
    }

    std::shared_ptr<RecorderCore> m_core;
    io_service_t m_service;
    std::shared_ptr<UsbInterface> m_inner;
};

// Every recorded call goes through deviceTarget, so device operations and requests are written
// only for an arrival already announced.
class RecordingDevice final : public UsbDevice {
public:
    RecordingDevice(std::shared_ptr<RecorderCore> core, io_service_t service, std::shared_ptr<UsbDevice> inner)
        : m_core(std::move(core)), m_service(service), m_inner(std::move(inner))
    {
    }

    IOReturn open() override { return operation("device-open", [&] { return m_inner->open(); }); }
    IOReturn close() override { return operation("device-close", [&] { return m_inner->close(); }); }
    IOReturn resetDevice() override { return operation("reset", [&] { return m_inner->resetDevice(); }); }
    IOReturn reEnumerate(uint32_t options) override
    {
        return operation("reenumerate", [&] { return m_inner->reEnumerate(options); });
    }
    IOReturn manufacturerStringIndex(uint8_t *out) override { return m_inner->manufacturerStringIndex(out); }
    IOReturn productStringIndex(uint8_t *out) override { return m_inner->productStringIndex(out); }
    IOReturn serialNumberStringIndex(uint8_t *out) override { return m_inner->serialNumberStringIndex(out); }
    IOReturn deviceRequest(UsbDevRequest &request) override
    {
        RecorderCore::Target target;
        const auto writer = m_core->deviceTarget(m_service, &target);
        return recordControl(*m_core, m_service, true, writer, target.arrival, request,
                             [&](UsbDevRequest &r) { return m_inner->deviceRequest(r); });
    }

private:
    template <typename Call>
    IOReturn operation(const char *name, Call call)
    {
        RecorderCore::Target target;
        const auto writer = m_core->deviceTarget(m_service, &target);
        return recordOperation(writer, target.arrival, name, call);
    }

    std::shared_ptr<RecorderCore> m_core;
    io_service_t m_service;
    std::shared_ptr<UsbDevice> m_inner;
};

// Each query result is wrapped with the service the plug-in was made for. The wrapped result code
// is returned even when no object came back.
class RecordingPlugIn final : public UsbPlugIn {
public:
    RecordingPlugIn(std::shared_ptr<RecorderCore> core, io_service_t service, std::unique_ptr<UsbPlugIn> inner)
        : m_core(std::move(core)), m_service(service), m_inner(std::move(inner))
    {
    }

    IOReturn queryInterface(std::shared_ptr<UsbInterface> *out) override
    {
        std::shared_ptr<UsbInterface> inner;
        const IOReturn result = m_inner->queryInterface(&inner);
        if (out)
            *out = inner ? std::make_shared<RecordingInterface>(m_core, m_service, std::move(inner)) : nullptr;
        return result;
    }

    IOReturn queryDevice(std::shared_ptr<UsbDevice> *out) override
    {
        std::shared_ptr<UsbDevice> inner;
        const IOReturn result = m_inner->queryDevice(&inner);
        if (out)
            *out = inner ? std::make_shared<RecordingDevice>(m_core, m_service, std::move(inner)) : nullptr;
        return result;
    }

private:
    std::shared_ptr<RecorderCore> m_core;
    io_service_t m_service;
    std::unique_ptr<UsbPlugIn> m_inner;
};

// The iterator the printer code walks: the wrapped bus's own, with every service it hands out noted.
class RecordingIterator final : public UsbIterator {
public:
    RecordingIterator(std::shared_ptr<RecorderCore> core, UsbNotificationKind kind, std::shared_ptr<UsbIterator> inner)
        : m_core(std::move(core)), m_kind(kind), m_inner(std::move(inner))
    {
    }

    // A 0 service ends the walk and is not reported; every other one is reported with the
    // iterator's notification kind.
    io_service_t next() override
    {
        const io_service_t service = m_inner->next();
        if (service)
            m_core->sawService(m_kind, service);
        return service;
    }
    bool isValid() const override { return m_inner->isValid(); }
    // After a reset the walk hands out services again; sawService ignores repeated matched ones.
    void reset() override { m_inner->reset(); }

private:
    std::shared_ptr<RecorderCore> m_core;
    UsbNotificationKind m_kind;
    std::shared_ptr<UsbIterator> m_inner;
};

}  // namespace

RecordingBus::RecordingBus(std::unique_ptr<UsbBus> inner)
    : m_inner(std::move(inner))
    , m_core(std::make_shared<RecorderCore>(m_inner.get()))
{
}

// Clears the capture first so that nothing more is written. forgetBus then stops wrappers that
// outlive this bus, which hold the core by shared pointer, from describing through it, and only
// then is the wrapped bus released.
RecordingBus::~RecordingBus()
{
    m_core->setCapture(nullptr);
    m_core->forgetBus();
    m_inner.reset();
}

void RecordingBus::setCapture(std::shared_ptr<CaptureWriter> writer)
{
    m_core->setCapture(std::move(writer));
}

std::shared_ptr<CaptureWriter> RecordingBus::capture() const
{
    return m_core->capture();
}

// The weak-pointer box is made before the wrapped call because the callback must exist before the
// recording iterator does; it is filled afterwards. A callback that runs while the box is empty or
// expired does nothing.
IOReturn RecordingBus::addMatchingNotification(UsbNotificationKind kind, uint8_t interfaceClass,
                                               uint8_t interfaceSubClass, IteratorCallback callback,
                                               std::shared_ptr<UsbIterator> *iterator)
{
    // The callback reaches the printer code with our iterator. It holds it weakly: the printer code
    // owns the iterator, and the iterator (through the wrapped one) the callback.
    auto ours = std::make_shared<std::weak_ptr<RecordingIterator>>();
    IteratorCallback wrapped = [ours, callback](UsbIterator &) {
        if (const auto iterator = ours->lock())
            callback(*iterator);
    };
    std::shared_ptr<UsbIterator> inner;
    const IOReturn result =
        m_inner->addMatchingNotification(kind, interfaceClass, interfaceSubClass, std::move(wrapped), &inner);
    // With no wrapped iterator, the caller's iterator is cleared and the wrapped bus's result is
    // returned.
    if (!inner) {
        if (iterator)
            iterator->reset();
        return result;
    }
    auto recording = std::make_shared<RecordingIterator>(m_core, kind, std::move(inner));
    *ours = recording;
    if (iterator)
        *iterator = std::move(recording);
    return result;
}

// Passed through unwrapped: terminations reach the core only through the recording iterators.
IOReturn RecordingBus::addInterestNotification(io_service_t service, InterestCallback callback,
                                               std::unique_ptr<UsbNotification> *notification)
{
    return m_inner->addInterestNotification(service, std::move(callback), notification);
}

// Every plug-in the printer code gets is wrapped. describe calls m_inner directly, so it does not
// come back through here.
IOReturn RecordingBus::createPlugInInterface(io_service_t service, UsbUserClientType type,
                                             std::unique_ptr<UsbPlugIn> *plugIn)
{
    std::unique_ptr<UsbPlugIn> inner;
    const IOReturn result = m_inner->createPlugInInterface(service, type, &inner);
    if (plugIn)
        *plugIn = inner ? std::make_unique<RecordingPlugIn>(m_core, service, std::move(inner)) : nullptr;
    return result;
}

// Forwarded without recording.
QString RecordingBus::className(io_service_t service) const
{
    return m_inner->className(service);
}

bool RecordingBus::isEqualTo(io_service_t a, io_service_t b) const
{
    return m_inner->isEqualTo(a, b);
}
