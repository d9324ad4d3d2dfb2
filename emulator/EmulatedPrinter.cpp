/*
 * Emulates one USB printer-class device for a simulated host. It answers standard and
 * printer-class control requests and takes bulk-out data through a frame assembler, paced at the
 * configured transfer rate. It queues replies that bulkIn hands out once their ready time has
 * passed. All state is guarded by m_mutex, and calls out to the host, observer or programming
 * thread are made with it released. attached and detached bump a bus generation that every wait
 * compares against, so work begun before a power cycle is dropped. Two helper threads run against
 * the same state: a timeline thread that applies scripted steps and passes busy changes to the
 * host, and a programmer thread that finishes a firmware image after the flash time and asks for a
 * restart.
 */
#include "emulator/EmulatedPrinter.h"

#include "emulator/UsbDescriptors.h"

#include <QJsonDocument>

namespace {

// String descriptor indices. The serial-number index is advertised only while the iSerial setting
// that was in force at power-on allows it.
constexpr uint8_t kManufacturerIndex = 1;
constexpr uint8_t kProductIndex = 2;
constexpr uint8_t kSerialNumberIndex = 3;

// Standard requests.
constexpr uint8_t kGetStatus = 0;
constexpr uint8_t kGetDescriptor = 6;
constexpr uint8_t kGetConfiguration = 8;
constexpr uint8_t kSetConfiguration = 9;
constexpr uint8_t kSetInterface = 11;
// Printer-class requests.
constexpr uint8_t kGetDeviceId = 0;
constexpr uint8_t kGetPortStatus = 1;
constexpr uint8_t kSoftReset = 2;

// A control read returns at most wLength bytes, so a 40-byte descriptor read with wLength 8 yields
// its first 8 bytes.
QByteArray limited(const QByteArray &bytes, uint16_t length)
{
    return bytes.left(length);
}

} // namespace

// Values that setters and frames can change are copied out of the setup here. m_setup itself keeps
// the identity, timeline and restart time. The iSerial setting and the value presented in the
// descriptors start out equal.
EmulatedPrinter::EmulatedPrinter(const EmulatedPrinterSetup &setup, std::chrono::steady_clock::time_point traceStart)
    : m_setup(setup),
      m_traceStart(traceStart),
      m_normalStatus(setup.status),
      m_firmwareVersion(setup.firmwareVersion),
      m_lifetime(setup.lifetimeCounter),
      m_counterA(120),
      m_counterB(45),
      m_counterM(30),
      m_mediaRemaining(700),
      m_colorTableVersion(setup.colorTableVersion),
      m_colorTableChecksum(setup.colorTableChecksum),
      m_iSerialSetting(setup.usbISerial),
      m_iSerialPresented(setup.usbISerial),
      m_deviceId(setup.deviceId)
{
    // A printer that starts in update mode behaves from its first request on as if it were waiting
    // for a firmware image.
    m_mode = setup.startsInUpdateMode ? Mode::Update : Mode::Normal;
    m_transferRate = setup.transferRate;
    m_flashTime = setup.flashTime;
}

// m_destroying is set under the lock and both condition variables are woken, so the timeline
// thread, the programmer thread and any transfer waiting in receiveAtTransferRate all return
// before they are joined. The programmer is joined under m_programmerMutex so that
// startProgramming cannot start a new run at the same time.
EmulatedPrinter::~EmulatedPrinter()
{
    {
        std::lock_guard lock(m_mutex);
        m_destroying = true;
    }
    m_busChanged.notify_all();
    m_timelineWake.notify_all();
    if (m_timeline.joinable())
        m_timeline.join();
    std::lock_guard programmer(m_programmerMutex);
    if (m_programmer.joinable())
        m_programmer.join();
}

// Each printer gets the same traceStart, so times in the traces of different printers share one
// origin.
std::vector<std::shared_ptr<EmulatedPrinter>> EmulatedPrinter::createAll(const SimSetup &setup,
                                                                         std::chrono::steady_clock::time_point traceStart)
{
    std::vector<std::shared_ptr<EmulatedPrinter>> printers;
    for (const auto &printerSetup : setup.printers())
        printers.push_back(std::make_shared<EmulatedPrinter>(printerSetup, traceStart));
    return printers;
}

// The caller holds m_mutex. The description has one configuration, value 1, and one interface with
// a bulk-out and a bulk-in endpoint.
SimDeviceDescription EmulatedPrinter::descriptionLocked() const
{
    const EmulatedModelInfo &info = emulatedModelInfo(m_setup.model);
    SimDeviceDescription device;
    device.vendorId = info.vendorId;
    device.productId = info.productId;
    device.releaseNumber = 0x0100;
    device.manufacturerStringIndex = kManufacturerIndex;
    device.productStringIndex = kProductIndex;
    // The serial-number string exists only while the setting that was in force at power-on says so.
    device.serialNumberStringIndex = m_iSerialPresented ? kSerialNumberIndex : 0;
    device.configurationValue = 1;
    SimInterface interface;
    interface.interfaceSubClass = m_setup.interfaceSubClass;
    interface.endpoints = {SimEndpoint{kBulkOutEndpoint, 2, kMaxPacketSize}, SimEndpoint{kBulkInEndpoint, 2, kMaxPacketSize}};
    device.interfaces.push_back(interface);
    return device;
}

SimDeviceDescription EmulatedPrinter::description() const
{
    std::lock_guard lock(m_mutex);
    return descriptionLocked();
}

IOReturn EmulatedPrinter::controlRequest(const SimSetupPacket &setup, QByteArray *data)
{
    std::lock_guard lock(m_mutex);
    if (!m_onBus)
        return kIOReturnNoDevice;
    // Bits 5 and 6 of bmRequestType give the request type. For example, 0xA1 & 0x60 is 0x20, a
    // class request, while 0x80 & 0x60 is 0, a standard request.
    const bool classRequest = (setup.bmRequestType & 0x60) == 0x20;
    return classRequest ? answerClassRequest(setup, data) : answerStandardRequest(setup, data);
}

// The caller holds m_mutex. Anything this code does not recognise stalls the pipe, as a device
// does for an unsupported request.
IOReturn EmulatedPrinter::answerStandardRequest(const SimSetupPacket &setup, QByteArray *data)
{
    const SimDeviceDescription device = descriptionLocked();
    if (setup.bmRequestType == 0x80 && setup.bRequest == kGetDescriptor) {
        // The high byte of wValue is the descriptor type and the low byte is its index. For
        // example, wValue 0x0302 asks for string 2, the product name.
        const int type = setup.wValue >> 8;
        const int index = setup.wValue & 0xFF;
        QByteArray descriptor;
        // Type 1 is the device descriptor, type 2 the configuration descriptor and type 3 a
        // string. String index 0 is the list of language IDs.
        if (type == 1 && index == 0) {
            descriptor = deviceDescriptorBytes(device);
        } else if (type == 2 && index == 0) {
            descriptor = configurationDescriptorBytes(device);
        } else if (type == 3 && index == 0) {
            descriptor = languageIdsDescriptorBytes(kUsbLanguageEnglishUS);
        } else if (type == 3) {
            // Strings exist in the one language the device lists.
            if (setup.wIndex != kUsbLanguageEnglishUS)
                return kIOUSBPipeStalled;
            const EmulatedModelInfo &info = emulatedModelInfo(m_setup.model);
            if (index == kManufacturerIndex)
                descriptor = stringDescriptorBytes(QLatin1String(info.manufacturer));
            else if (index == kProductIndex)
                descriptor = stringDescriptorBytes(QLatin1String(info.product));
            else if (index == kSerialNumberIndex && device.serialNumberStringIndex != 0)
                descriptor = stringDescriptorBytes(m_setup.usbSerial);
            else
                return kIOUSBPipeStalled;
        } else {
            return kIOUSBPipeStalled;
        }
        if (data)
            *data = limited(descriptor, setup.wLength);
        return kIOReturnSuccess;
    }
    if (setup.bmRequestType == 0x80 && setup.bRequest == kGetStatus) {
        if (data)
            *data = limited(QByteArray(2, '\0'), setup.wLength);
        return kIOReturnSuccess;
    }
    if (setup.bmRequestType == 0x80 && setup.bRequest == kGetConfiguration) {
        if (data)
            *data = limited(QByteArray(1, static_cast<char>(device.configurationValue)), setup.wLength);
        return kIOReturnSuccess;
    }
    // Only configuration values 0 and 1 are accepted. wValue 2 stalls.
    if (setup.bmRequestType == 0x00 && setup.bRequest == kSetConfiguration)
        return setup.wValue <= device.configurationValue ? kIOReturnSuccess : kIOUSBPipeStalled;
    // Only interface 0, alternate setting 0, exists.
    if (setup.bmRequestType == 0x01 && setup.bRequest == kSetInterface)
        return setup.wValue == 0 && setup.wIndex == 0 ? kIOReturnSuccess : kIOUSBPipeStalled;
    return kIOUSBPipeStalled;
}

IOReturn EmulatedPrinter::answerClassRequest(const SimSetupPacket &setup, QByteArray *data)
{
    if (setup.bmRequestType == 0xA1 && setup.bRequest == kGetDeviceId) {
        // wValue is the configuration index (0), wIndex the interface (high byte) and alternate setting.
        if (setup.wValue != 0 || setup.wIndex != 0) {
            recordViolation(0, ViolationKind::BadControlRequest, QStringLiteral("GET_DEVICE_ID"),
                            QStringLiteral("wValue 0x%1, wIndex 0x%2 do not address configuration 0, interface 0")
                                .arg(setup.wValue, 4, 16, QLatin1Char('0'))
                                .arg(setup.wIndex, 4, 16, QLatin1Char('0')));
            return kIOUSBPipeStalled;
        }
        if (!m_deviceId)
            return kIOUSBPipeStalled;
        // The text is cut so that the text plus its two length bytes still fits in 16 bits. A
        // 50-byte ID gives a total of 52, sent big-endian as 0x00 0x34.
        const QByteArray text = m_deviceId->left(0xFFFF - 2);
        const int total = static_cast<int>(text.size()) + 2;  // the length counts its own two bytes
        QByteArray reply;
        reply.append(static_cast<char>((total >> 8) & 0xFF));
        reply.append(static_cast<char>(total & 0xFF));
        reply.append(text);
        if (data)
            *data = limited(reply, setup.wLength);
        return kIOReturnSuccess;
    }
    if (setup.bmRequestType == 0xA1 && setup.bRequest == kGetPortStatus) {
        if (data)
            *data = limited(QByteArray(1, static_cast<char>(0x18)), setup.wLength);  // selected, no error
        return kIOReturnSuccess;
    }
    // 0x21 addresses an interface and 0x23 the other recipient. Only the interface form has its
    // wIndex low byte checked against interface 0.
    if ((setup.bmRequestType == 0x21 || setup.bmRequestType == 0x23) && setup.bRequest == kSoftReset) {
        if (setup.bmRequestType == 0x21 && (setup.wIndex & 0xFF) != 0) {
            recordViolation(0, ViolationKind::BadControlRequest, QStringLiteral("SOFT_RESET"),
                            QStringLiteral("wIndex 0x%1 does not address interface 0").arg(setup.wIndex, 4, 16, QLatin1Char('0')));
            return kIOUSBPipeStalled;
        }
        // A soft reset flushes what the printer had buffered: replies, and a frame still arriving.
        ++m_softResets;
        m_replies.clear();
        // reset reports whether it threw away a partly assembled frame, and only that case counts
        // as a frame cut off.
        if (m_assembler.reset())
            ++m_framesCutOff;
        return kIOReturnSuccess;
    }
    return kIOUSBPipeStalled;
}

IOReturn EmulatedPrinter::bulkOut(uint8_t endpoint, const QByteArray &data)
{
    if (endpoint != kBulkOutEndpoint)
        return kIOReturnBadArgument;
    // The observer is copied under the lock and called after it is released, so an observer may
    // call back into this printer without deadlocking on m_mutex. It receives bytes 2 through 23
    // of the transfer as Latin-1 text with the whitespace trimmed.
    FrameObserver observer;
    {
        std::lock_guard lock(m_mutex);
        // A transfer that continues a frame carries no command text of its own.
        if (!m_assembler.inFrame())
            observer = m_frameObserver;
    }
    if (observer)
        observer(QString::fromLatin1(data.mid(2, 22)).trimmed());
    std::optional<RestartRequest> restart;
    bool programmingStarts = false;
    quint64 generation = 0;
    std::chrono::steady_clock::time_point programmedAt;
    {
        std::unique_lock lock(m_mutex);
        // The bus state is checked again because it may have changed while the lock was released
        // for the observer.
        if (!m_onBus)
            return kIOReturnNoDevice;
        // A transfer cut short by leaving the bus never reaches the printer's command handling.
        if (!receiveAtTransferRate(lock, data.size()))
            return kIOReturnNoDevice;
        ++m_bulkOutTransfers;
        const FrameAssembler::Step step = m_assembler.add(data);
        if (step.frame) {
            // A complete frame and a framing violation both take the next sequence number, so the
            // trace and the violation records keep the order in which frames arrived.
            handleFrame(parseFrame(*step.frame), ++m_frameSequence, &restart);
        } else if (step.violation) {
            ParsedFrame refused;
            refused.commandText = step.commandText;
            refused.violation = step.violation;
            refused.detail = step.detail;
            handleFrame(refused, ++m_frameSequence, &restart);
        }
        // Reading and clearing the flag together means that each image accepted with a flash time
        // starts exactly one programming run.
        programmingStarts = std::exchange(m_programmingToStart, false);
        generation = m_busGeneration;
        programmedAt = m_programmedAt;
    }
    m_replyReady.notify_all();
    // startProgramming may join an earlier programmer thread, which itself takes m_mutex, so it
    // runs only after the lock is released.
    if (programmingStarts)
        startProgramming(generation, programmedAt);
    // The printer acknowledges the transfer and then goes away; the host is told outside the lock.
    if (restart && restart->host)
        restart->host->deviceRequestsRestart(this, restart->downTime);
    return kIOReturnSuccess;
}

IOReturn EmulatedPrinter::bulkIn(uint8_t endpoint, uint32_t maxLength, std::chrono::milliseconds timeout,
                                 QByteArray *data)
{
    if (endpoint != kBulkInEndpoint)
        return kIOReturnBadArgument;
    // A negative timeout is treated as zero, which makes the call a single poll.
    const auto deadline = std::chrono::steady_clock::now() + std::max(timeout, std::chrono::milliseconds(0));
    std::unique_lock lock(m_mutex);
    // The generation is captured at entry, so a detach and re-attach during the wait still returns
    // kIOReturnNoDevice, even though the printer is back on the bus.
    const quint64 generation = m_busGeneration;
    for (;;) {
        if (!m_onBus || generation != m_busGeneration)
            return kIOReturnNoDevice;
        const auto now = std::chrono::steady_clock::now();
        if (!m_replies.empty() && m_replies.front().readyAt <= now)
            break;
        if (now >= deadline)
            return kIOReturnTimeout;
        auto wakeAt = deadline;
        if (!m_replies.empty())
            wakeAt = std::min(wakeAt, m_replies.front().readyAt);
        // The wait wakes at the earlier of the deadline and the front reply's ready time. bulkOut
        // and detached also notify, for new replies or a lost bus.
        m_replyReady.wait_until(lock, wakeAt);
    }
    // The part is removed before its size is checked, so an overrun discards it. A read of 64
    // bytes with 100 waiting returns kIOReturnOverrun and loses all 100.
    ReplyPart part = std::move(m_replies.front());
    m_replies.pop_front();
    if (static_cast<qsizetype>(maxLength) < part.bytes.size()) {
        // The device would babble past the host's buffer; a printer that knows its reply sizes never does.
        recordViolation(m_frameSequence, ViolationKind::ReplyOverrun, QString(),
                        QStringLiteral("a read of %1 bytes while %2 were waiting").arg(maxLength).arg(part.bytes.size()));
        return kIOReturnOverrun;
    }
    if (data)
        *data = part.bytes;
    return kIOReturnSuccess;
}

void EmulatedPrinter::setHost(SimDeviceHost *host)
{
    {
        std::lock_guard lock(m_mutex);
        m_host = host;
    }
    // Waking the timeline thread lets a busy change that an earlier host refused go to the new
    // host.
    m_timelineWake.notify_all();
}

// Raising the generation ends every wait that captured the old one: bulkIn, a transfer in
// progress, and a programming run, which interruptImage also cancels.
void EmulatedPrinter::detached()
{
    std::unique_lock lock(m_mutex);
    m_onBus = false;
    ++m_busGeneration;
    m_replies.clear();
    interruptImage();
    // A frame whose rest never came is lost with the power.
    if (m_assembler.reset())
        ++m_framesCutOff;
    m_replyReady.notify_all();
    m_busChanged.notify_all();
    // A restart the programming thread is asking of the host, or a busy change the timeline is handing
    // to it, ends before the host may go away (the host calls this before it lets go of the printer).
    // From inside such a call there is nothing to wait for.
    const std::thread::id self = std::this_thread::get_id();
    // The wait is skipped for a thread that is itself the one calling the host, because that
    // thread would otherwise wait on itself forever.
    m_busChanged.wait(lock, [&] {
        return (self == m_programmerThread || !m_programmerCallsHost)
               && (self == m_timelineThread || !m_timelineCallsHost);
    });
}

void EmulatedPrinter::attached()
{
    bool timelineStarts = false;
    {
        std::lock_guard lock(m_mutex);
        m_onBus = true;
        m_replies.clear();
        // Transfers after a power-on do not queue behind ones that were on the link before it.
        m_linkFreeAt = {};
        ++m_powerOns;
        // A restart requested before this power-on takes effect now, with the mode and any new
        // firmware version that were set for it.
        if (m_restartPending) {
            m_mode = m_modeAfterRestart;
            if (!m_firmwareAfterRestart.isNull())
                m_firmwareVersion = m_firmwareAfterRestart;
            m_firmwareAfterRestart.clear();
            m_restartPending = false;
        }
        // The USB iSerial setting reaches the descriptors only when the printer starts up.
        m_iSerialPresented = m_iSerialSetting;
        // The timeline counts from the first arrival; restarts leave it running.
        if (!m_timelineStarted && !m_setup.timeline.empty()) {
            m_timelineStarted = true;
            m_timelineStart = std::chrono::steady_clock::now();
            timelineStarts = true;
        }
    }
    // Back on the bus: a busy change kept meanwhile goes to the host now.
    m_timelineWake.notify_all();
    if (timelineStarts)
        m_timeline = std::thread(&EmulatedPrinter::runTimeline, this);
}

// The caller holds m_mutex and must hand the returned request to the host only after releasing it.
// The restart itself is applied by attached.
EmulatedPrinter::RestartRequest EmulatedPrinter::beginRestart(Mode mode)
{
    m_restartPending = true;
    m_modeAfterRestart = mode;
    ++m_restartRequests;
    return RestartRequest{m_host, m_setup.restartTime};
}

void EmulatedPrinter::requestPowerCycle()
{
    RestartRequest request;
    {
        std::lock_guard lock(m_mutex);
        interruptImage();
        // When a restart is already pending, its planned mode is kept. Otherwise the printer comes
        // back in its current mode.
        request = beginRestart(m_restartPending ? m_modeAfterRestart : m_mode);
    }
    if (request.host)
        request.host->deviceRequestsRestart(this, request.downTime);
}

// Returns a copy taken under the lock. Timeline steps that are already due are folded into the
// copy without changing the printer. A due status counts only in normal mode, and busy changes do
// not show here.
EmulatedPrinterState EmulatedPrinter::state() const
{
    std::lock_guard lock(m_mutex);
    EmulatedPrinterState state;
    state.model = m_setup.model;
    state.onBus = m_onBus;
    state.updateMode = m_mode == Mode::Update;
    state.restartPending = m_restartPending;
    state.status = currentStatus();
    state.firmwareVersion = m_firmwareVersion;
    state.serialNumber = m_setup.serialNumber;
    state.lifetimeCounter = m_lifetime;
    state.counterA = m_counterA;
    state.counterB = m_counterB;
    state.counterM = m_counterM;
    state.counterP = m_counterP;
    state.matteCounter = m_matteCounter;
    state.mediaRemaining = m_mediaRemaining;
    state.prints = m_prints;
    state.colorTableVersion = m_colorTableVersion;
    state.colorTableChecksum = m_colorTableChecksum;
    state.colorTables = m_colorTables;
    state.usbISerialSetting = m_iSerialSetting;
    state.usbISerialPresented = m_iSerialPresented;
    state.powerOns = m_powerOns;
    state.restartRequests = m_restartRequests;
    state.softResets = m_softResets;
    state.imagesAccepted = m_imagesAccepted;
    state.programming = m_programming;
    state.programmingInterrupted = m_programmingInterrupted;
    state.transfersInterrupted = m_transfersInterrupted;
    state.bytesInFlight = m_bytesInFlight;
    state.lastTransferBytes = m_lastTransferBytes;
    state.lastTransferTime = m_lastTransferTime;
    state.lastImageError = m_lastImageError;
    state.pendingReplyParts = static_cast<int>(m_replies.size());
    state.framesReceived = m_frameSequence;
    state.bulkOutTransfers = m_bulkOutTransfers;
    state.framesCutOff = m_framesCutOff;
    state.timelineStepsApplied = m_timelineStepsApplied;
    // Steps already due that the timeline thread has not got to are the printer's state all the same.
    const std::vector<EmulatedPrinterStep> &steps = m_setup.timeline;
    const auto now = std::chrono::steady_clock::now();
    for (size_t i = m_timelineNext; m_timelineStarted && i < steps.size() && now >= m_timelineStart + steps[i].at; ++i) {
        if (steps[i].status && m_mode == Mode::Normal)
            state.status = *steps[i].status;
        if (steps[i].lifetimeCounter)
            state.lifetimeCounter = *steps[i].lifetimeCounter;
        ++state.timelineStepsApplied;
    }
    return state;
}

std::vector<EmulatedPrinterViolation> EmulatedPrinter::violations() const
{
    std::lock_guard lock(m_mutex);
    return {m_violations.begin(), m_violations.end()};
}

std::vector<FrameTraceEntry> EmulatedPrinter::trace() const
{
    std::lock_guard lock(m_mutex);
    return {m_trace.begin(), m_trace.end()};
}

// The location is written as 8 lowercase hex digits padded with zeros, so 0x1a becomes "0000001a".
QJsonObject EmulatedPrinter::traceIdentity() const
{
    QJsonObject printer;
    printer.insert(QStringLiteral("model"), QLatin1String(emulatedModelInfo(m_setup.model).name));
    printer.insert(QStringLiteral("location"), QStringLiteral("%1").arg(m_setup.locationId, 8, 16, QLatin1Char('0')));
    printer.insert(QStringLiteral("serial"), m_setup.serialNumber);
    return printer;
}

QByteArray EmulatedPrinter::traceAsJsonLines() const
{
    const std::vector<FrameTraceEntry> entries = trace();
    const QJsonObject printer = traceIdentity();
    QByteArray lines;
    for (const auto &entry : entries)
        lines += QJsonDocument(frameTraceJson(entry, printer)).toJson(QJsonDocument::Compact) + '\n';
    return lines;
}

void EmulatedPrinter::setTraceFile(std::shared_ptr<FrameTraceFile> file)
{
    std::lock_guard lock(m_mutex);
    m_traceFile = std::move(file);
}

// Only the stored records are cleared. Counters such as m_violationsRecorded and m_frameSequence
// keep counting.
void EmulatedPrinter::clearRecords()
{
    std::lock_guard lock(m_mutex);
    m_trace.clear();
    m_violations.clear();
}

void EmulatedPrinter::setStatus(const QString &status)
{
    std::lock_guard lock(m_mutex);
    // Applying the due steps first consumes any step whose time has already come, so that step
    // cannot overwrite the value set here later.
    applyDueStepsLocked();  // a step already due never overrides what is set after it
    m_normalStatus = status;
}

void EmulatedPrinter::setLifetimeCounter(uint32_t count)
{
    std::lock_guard lock(m_mutex);
    applyDueStepsLocked();
    m_lifetime = count;
}

void EmulatedPrinter::setReplyBody(const QString &commandText, const QByteArray &body)
{
    std::lock_guard lock(m_mutex);
    // Insert replaces any body already stored for the same command text.
    m_replyBodies.insert(commandText, body);
}

void EmulatedPrinter::clearReplyBodies()
{
    std::lock_guard lock(m_mutex);
    m_replyBodies.clear();
}

void EmulatedPrinter::injectReplyFault(ReplyFault fault, int count)
{
    std::lock_guard lock(m_mutex);
    // Each call appends count copies of the fault. A count of zero or less adds none.
    for (int i = 0; i < count; ++i)
        m_replyFaults.push_back(fault);
}

void EmulatedPrinter::setNextReplyParts(const QList<QByteArray> &parts)
{
    std::lock_guard lock(m_mutex);
    m_nextReplyParts = parts;
}

void EmulatedPrinter::mutateNextReply(const QString &commandText, ReplyMutation mutation)
{
    std::lock_guard lock(m_mutex);
    // Mutations queue per command text, so several calls for one command line up behind each
    // other.
    m_replyMutations[commandText].push_back(std::move(mutation));
}

void EmulatedPrinter::setFrameObserver(FrameObserver observer)
{
    std::lock_guard lock(m_mutex);
    m_frameObserver = std::move(observer);
}

void EmulatedPrinter::setReplyDelay(std::chrono::milliseconds delay)
{
    std::lock_guard lock(m_mutex);
    m_replyDelay = delay;
}

void EmulatedPrinter::setTransferRate(uint32_t bytesPerSecond)
{
    std::lock_guard lock(m_mutex);
    m_transferRate = bytesPerSecond;
}

void EmulatedPrinter::setFlashTime(std::chrono::milliseconds flashTime)
{
    std::lock_guard lock(m_mutex);
    // A negative flash time is clamped to zero. With zero, an accepted image restarts the printer
    // immediately instead of being programmed on a thread.
    m_flashTime = std::max(flashTime, std::chrono::milliseconds(0));
}

void EmulatedPrinter::setDeviceId(const std::optional<QByteArray> &deviceId)
{
    std::lock_guard lock(m_mutex);
    m_deviceId = deviceId;
}

// The caller holds m_mutex. Only the newest kMaxRecords violations are kept, while
// m_violationsRecorded still counts the ones that were dropped.
void EmulatedPrinter::recordViolation(quint64 sequence, ViolationKind kind, const QString &command, const QString &detail)
{
    m_violations.push_back(EmulatedPrinterViolation{sequence, kind, command, detail});
    ++m_violationsRecorded;
    if (m_violations.size() > kMaxRecords)
        m_violations.pop_front();
}

// The caller holds m_mutex. The in-memory trace is capped at kMaxRecords entries in the same way
// as the violations.
void EmulatedPrinter::recordTrace(const FrameTraceEntry &entry)
{
    FrameTraceEntry timed = entry;
    const auto takeTime = [&] { timed.time = std::chrono::steady_clock::now() - m_traceStart; };
    // Written while the lock is held so that the lines of one printer keep the order of its frames; the
    // time is taken under the file's lock too, so a file shared by several printers never goes back in time.
    if (m_traceFile) {
        m_traceFile->append([&] {
            takeTime();
            return frameTraceJson(timed, traceIdentity());
        });
    } else {
        takeTime();
    }
    m_trace.push_back(timed);
    if (m_trace.size() > kMaxRecords)
        m_trace.pop_front();
}

// The caller holds m_mutex through lock, which is released while the bytes are on the link. The
// call returns false if the printer is destroyed, leaves the bus or changes generation before the
// transfer arrives. A transfer rate of 0 means no pacing.
bool EmulatedPrinter::receiveAtTransferRate(std::unique_lock<std::mutex> &lock, qsizetype bytes)
{
    const auto started = std::chrono::steady_clock::now();
    if (m_transferRate > 0 && bytes > 0) {
        // The link carries one transfer after the other: this one starts when those before it have
        // arrived. Its end is fixed here, from the steady clock, so a late wake-up never adds to the time
        // a transfer takes nor carries over to the next one.
        const std::chrono::nanoseconds duration((static_cast<qint64>(bytes) * 1000000000 + m_transferRate - 1)
                                                / m_transferRate);
        const auto arrivesAt = std::max(started, m_linkFreeAt) + duration;
        m_linkFreeAt = arrivesAt;
        m_bytesInFlight += bytes;
        const quint64 generation = m_busGeneration;
        const bool cut = m_busChanged.wait_until(lock, arrivesAt, [&] {
            return m_destroying || !m_onBus || generation != m_busGeneration;
        });
        // m_bytesInFlight reports the bytes still on the link to state() while the lock is
        // released during the wait.
        m_bytesInFlight -= bytes;
        if (cut) {
            ++m_transfersInterrupted;
            return false;
        }
    }
    m_lastTransferBytes = bytes;
    m_lastTransferTime = std::chrono::steady_clock::now() - started;
    return true;
}

// The caller holds m_mutex. With a flash time, the restart is left to the programming thread,
// which bulkOut starts through m_programmingToStart. Without one, the new version is kept for the
// next power-on and a restart is requested straight away.
void EmulatedPrinter::acceptImage(const QString &version, std::optional<RestartRequest> *restart)
{
    ++m_imagesAccepted;
    m_lastImageError.clear();
    if (m_flashTime.count() > 0) {
        // Programming takes its time on the bus; the printer restarts when it is done (programImage).
        m_programming = true;
        m_programmingToStart = true;
        m_programmedVersion = version;
        m_programmedAt = std::chrono::steady_clock::now() + m_flashTime;
        return;
    }
    m_firmwareAfterRestart = version;
    *restart = beginRestart(Mode::Normal);
}

// The caller holds m_mutex.
void EmulatedPrinter::interruptImage()
{
    if (!m_programming)
        return;
    // Gone from the bus before the image was programmed: the loader keeps the old firmware and waits
    // for an image again when it comes back.
    m_programming = false;
    m_programmingToStart = false;
    m_programmedVersion.clear();
    ++m_programmingInterrupted;
}

void EmulatedPrinter::startProgramming(quint64 busGeneration, std::chrono::steady_clock::time_point doneAt)
{
    std::lock_guard programmer(m_programmerMutex);
    // A run before this one has ended or is ending: it never waits for this mutex.
    if (m_programmer.joinable())
        m_programmer.join();
    // The thread receives the generation and the finish time taken under the lock in bulkOut, so a
    // power cycle in between makes the run end without programming.
    m_programmer = std::thread(&EmulatedPrinter::programImage, this, busGeneration, doneAt);
}

void EmulatedPrinter::programImage(quint64 busGeneration, std::chrono::steady_clock::time_point doneAt)
{
    RestartRequest request;
    {
        std::unique_lock lock(m_mutex);
        m_programmerThread = std::this_thread::get_id();
        // The run is abandoned if the printer is destroyed, if interruptImage clears
        // m_programming, or if the bus generation changes before doneAt.
        const bool cut = m_busChanged.wait_until(lock, doneAt, [&] {
            return m_destroying || !m_programming || busGeneration != m_busGeneration;
        });
        if (cut)
            return;
        m_programming = false;
        m_firmwareAfterRestart = m_programmedVersion;
        m_programmedVersion.clear();
        request = beginRestart(Mode::Normal);
        // Setting this makes detached wait until the host call below has returned before the host
        // may let go of the printer.
        m_programmerCallsHost = request.host != nullptr;
    }
    if (!request.host)
        return;
    request.host->deviceRequestsRestart(this, request.downTime);
    {
        std::lock_guard lock(m_mutex);
        m_programmerCallsHost = false;
    }
    m_busChanged.notify_all();
}

// The caller holds m_mutex. Steps apply in table order, and the loop stops at the first step that
// is not yet due, so a step never applies before the ones listed ahead of it. Busy changes are
// queued for the timeline thread, which hands them to the host.
void EmulatedPrinter::applyDueStepsLocked()
{
    if (!m_timelineStarted)
        return;
    const std::vector<EmulatedPrinterStep> &steps = m_setup.timeline;
    const auto now = std::chrono::steady_clock::now();
    bool busyChanged = false;
    while (m_timelineNext < steps.size() && now >= m_timelineStart + steps[m_timelineNext].at) {
        const EmulatedPrinterStep &step = steps[m_timelineNext++];
        if (step.status)
            m_normalStatus = *step.status;
        if (step.lifetimeCounter)
            m_lifetime = *step.lifetimeCounter;
        if (step.busy) {
            m_otherClientChanges.push_back(*step.busy);
            busyChanged = true;
        }
        ++m_timelineStepsApplied;
    }
    if (busyChanged)
        m_timelineWake.notify_all();
}

void EmulatedPrinter::runTimeline()
{
    const std::vector<EmulatedPrinterStep> &steps = m_setup.timeline;
    // A host that did not know the printer (it left that bus for good meanwhile) is not asked again
    // before the printer has left and come back.
    std::optional<quint64> refusedOnGeneration;
    std::unique_lock lock(m_mutex);
    m_timelineThread = std::this_thread::get_id();
    while (!m_destroying) {
        applyDueStepsLocked();
        // A busy change goes to the host only while the printer is on a bus with a host, and not
        // again on a generation whose host already refused it.
        if (!m_otherClientChanges.empty() && m_host && m_onBus && refusedOnGeneration != m_busGeneration) {
            const bool held = m_otherClientChanges.front();
            m_otherClientChanges.pop_front();
            SimDeviceHost *host = m_host;
            const quint64 generation = m_busGeneration;
            m_timelineCallsHost = true;
            // The host is called without the lock. m_timelineCallsHost makes detached wait until
            // this call has returned.
            lock.unlock();
            const bool taken = host->deviceHeldByOtherClient(this, held);
            lock.lock();
            m_timelineCallsHost = false;
            if (!taken) {
                // Kept, in its place, for the printer's next host.
                refusedOnGeneration = generation;
                m_otherClientChanges.push_front(held);
            }
            m_busChanged.notify_all();
            continue;
        }
        if (m_timelineNext < steps.size())
            m_timelineWake.wait_until(lock, m_timelineStart + steps[m_timelineNext].at);
        else if (!m_otherClientChanges.empty())
            m_timelineWake.wait(lock);  // until the printer is back on a bus
        else
            return;
    }
}
