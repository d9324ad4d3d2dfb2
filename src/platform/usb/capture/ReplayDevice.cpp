/*
 * Plays one printer of a capture back on the simulated bus. Each request from controlRequest,
 * bulkOut or bulkIn becomes a CaptureEvent and goes to answer(). Under m_mutex, answer() either
 * serves an idempotent read by its setup bytes, or compares the request with the next recorded
 * exchange of the current arrival and advances m_cursor. In realtime mode an answer waits as long
 * as the recorded one took. Departures are timed from the recording and run on the main queue,
 * either as a restart through the host into the next arrival or as a final unplug. The first
 * differing request stops the shared ReplayMonitor.
 */
#include "platform/usb/capture/ReplayDevice.h"

#include "platform/app/MainQueue.h"
#include "platform/usb/capture/ReplayMonitor.h"

#include <algorithm>

using std::chrono::milliseconds;

namespace {

// With "as fast as possible", a printer that restarts is away this long: enough for the program to
// hear of its leaving before it comes back, as with a real restart.
constexpr milliseconds kFastDownTime{10};
// A recorded pause is never replayed longer than this.
constexpr milliseconds kLongestPause{60000};
// How much of two differing frames a report shows, from a little before their first difference.
constexpr qsizetype kReportBytes = 48;
constexpr qsizetype kReportLeadBytes = 8;

// Turns a recorded span in seconds into a pause clamped to 0..kLongestPause: 0.25 gives 250 ms, a
// negative span gives 0, and 90 gives 60000 ms.
milliseconds secondsToMs(double seconds)
{
    const double ms = std::clamp(seconds * 1000.0, 0.0, double(kLongestPause.count()));
    return milliseconds(qint64(ms));
}

QString hexLocation(uint32_t location)
{
    // Zero-padded to eight hex digits, so 0x1a prints as 0000001a.
    return QStringLiteral("%1").arg(location, 8, 16, QLatin1Char('0'));
}

// Where two byte strings first differ; -1 when they are the same.
qsizetype firstDifference(const QByteArray &a, const QByteArray &b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (a.at(i) != b.at(i))
            return i;
    }
    // Past the common length only the sizes differ: "ab" against "abc" differs at 2.
    return a.size() == b.size() ? -1 : common;
}

// Why the request is not the recorded one (empty when it is), and where their bytes differ.
QString difference(const CaptureEvent &expected, const CaptureEvent &sent, qsizetype *at)
{
    *at = -1;
    // Kind and direction are compared first, then the setup (control) or the endpoint (bulk).
    // Bytes are compared only for OUT transfers, since an IN request carries no data and the
    // recorded bytes are its answer.
    if (expected.transferType != sent.transferType || expected.in != sent.in)
        return QStringLiteral("another kind of transfer");
    if (expected.transferType == CaptureTransferType::Control) {
        if (!(expected.setup == sent.setup))
            return QStringLiteral("another control request");
    } else if (expected.endpoint != sent.endpoint) {
        return QStringLiteral("another endpoint");
    }
    if (!sent.in) {
        *at = firstDifference(expected.data, sent.data);
        if (*at >= 0)
            return QStringLiteral("other bytes");
    }
    return QString();
}

CaptureEvent sentRequest(CaptureTransferType type, bool in, uint8_t endpoint, const QByteArray &data)
{
    CaptureEvent event;
    event.kind = CaptureEventKind::Transfer;
    event.transferType = type;
    event.in = in;
    event.endpoint = endpoint;
    event.data = data;
    return event;
}

}  // namespace

ReplayDevice::ReplayDevice(ReplayLocation script, bool realtime, std::shared_ptr<ReplayMonitor> monitor,
                           std::function<void(ReplayDevice *)> unplug)
    : m_script(std::move(script))
    , m_realtime(realtime)
    , m_monitor(std::move(monitor))
    , m_unplug(std::move(unplug))
{
}

size_t ReplayDevice::exchangesLeft() const
{
    std::lock_guard lock(m_mutex);
    size_t left = 0;
    // Sums what remains of each arrival from the current one on, taking m_cursor off the current
    // one. Arrivals of 5 and 3 exchanges with the cursor at 2 give 3 + 3 = 6. Reads answered by
    // their request are not counted.
    for (size_t i = m_arrival; i < m_script.arrivals.size(); ++i)
        left += m_script.arrivals[i].transcript.size() - (i == m_arrival ? std::min(m_cursor, m_script.arrivals[i].transcript.size()) : 0);
    return left;
}

size_t ReplayDevice::exchangesLeftInArrival() const
{
    std::lock_guard lock(m_mutex);
    if (m_arrival >= m_script.arrivals.size())
        return 0;
    const size_t recorded = m_script.arrivals[m_arrival].transcript.size();
    return recorded - std::min(m_cursor, recorded);
}

SimDeviceDescription ReplayDevice::description() const
{
    std::lock_guard lock(m_mutex);
    return m_script.arrivals.at(m_arrival).description;
}

void ReplayDevice::setHost(SimDeviceHost *host)
{
    std::lock_guard lock(m_mutex);
    m_host = host;
}

void ReplayDevice::detached()
{
    {
        std::lock_guard lock(m_mutex);
        m_present = false;
    }
    // Notified after the lock is released; a realtime pause in takeAsLong ends at once because its
    // predicate sees the device gone.
    m_changed.notify_all();
}

void ReplayDevice::attached()
{
    bool leaveAtOnce = false;
    bool cameBackTooOften = false;
    size_t arrival = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_everAttached) {
            // Back from a restart (ours, or a re-enumeration the program asked for): the next arrival.
            if (m_arrival + 1 < m_script.arrivals.size()) {
                ++m_arrival;
                m_cursor = 0;
                m_readsAnswered.clear();
            } else {
                // There is no further arrival, so the replay is stopped below, after the lock is
                // released, because stop() runs handlers.
                cameBackTooOften = true;
            }
        }
        m_everAttached = true;
        m_present = true;
        m_leaving = false;
        const ReplayArrival &current = m_script.arrivals[m_arrival];
        // Leaving is otherwise started by answering an arrival's last exchange, so an arrival that
        // departs with an empty transcript is made to leave here.
        leaveAtOnce = current.departs && current.transcript.empty() && !cameBackTooOften;
        arrival = m_arrival;
    }
    if (cameBackTooOften) {
        m_monitor->stop({QStringLiteral("USB replay stopped: the printer at location %1 came back onto the bus "
                                        "more often than in the capture")
                             .arg(hexLocation(m_script.location))});
    }
    if (leaveAtOnce) {
        const ReplayArrival &current = m_script.arrivals[arrival];
        // It stays as long as it was present in the capture: arrived at 5.0 s and departed at 7.5
        // s gives 2500 ms, or no wait at all without realtime.
        scheduleLeave(arrival, m_realtime ? secondsToMs(current.departureTime - current.time) : milliseconds(0));
    }
}

void ReplayDevice::scheduleLeave(size_t arrival, milliseconds delay)
{
    // Held weakly, so a device destroyed before the timer fires is left alone. The arrival index
    // lets leave() ignore a timer meant for an arrival already over.
    std::weak_ptr<ReplayDevice> weak = weak_from_this();
    MainQueue::asyncAfter(delay, [weak, arrival] {
        if (const auto device = weak.lock())
            device->leave(arrival);
    });
}

void ReplayDevice::leave(size_t arrival)
{
    SimDeviceHost *host = nullptr;
    milliseconds downTime{0};
    bool again = false;
    {
        std::lock_guard lock(m_mutex);
        // Acts only for the arrival the call was meant for, while it is on the bus, and only once.
        if (m_arrival != arrival || !m_present || m_leaving)
            return;
        m_leaving = true;
        host = m_host;
        again = arrival + 1 < m_script.arrivals.size();
        if (again) {
            const ReplayArrival &now = m_script.arrivals[arrival];
            const ReplayArrival &next = m_script.arrivals[arrival + 1];
            // The down time is the recorded gap: a departure at 12.0 s and the next arrival at
            // 15.5 s give 3500 ms.
            downTime = m_realtime ? secondsToMs(next.time - now.departureTime) : kFastDownTime;
        }
    }
    if (again) {
        // The host calls detached() and setHost(nullptr) before it returns: no lock of ours is held.
        if (host)
            host->deviceRequestsRestart(this, std::max(downTime, kFastDownTime));
        return;
    }
    // Unplugged for good: the bus is the main thread's to change.
    std::weak_ptr<ReplayDevice> weak = weak_from_this();
    MainQueue::async([weak] {
        if (const auto device = weak.lock())
            device->m_unplug(device.get());
    });
}

void ReplayDevice::takeAsLong(std::unique_lock<std::mutex> &lock, const CaptureEvent &recorded, milliseconds bound)
{
    if (!m_realtime || m_ended || MainQueue::isMainThread())
        return;
    // durationMs goes through seconds so that secondsToMs clamps it. A positive bound (the
    // request's timeout) caps it: 800 ms recorded with a 500 ms timeout waits 500 ms.
    milliseconds pause = secondsToMs(recorded.durationMs / 1000.0);
    if (bound.count() > 0)
        pause = std::min(pause, bound);
    if (pause.count() > 0)
        m_changed.wait_for(lock, pause, [this] { return !m_present || m_ended; });
}

void ReplayDevice::end()
{
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
    }
    m_changed.notify_all();
}

IOReturn ReplayDevice::mismatch(std::unique_lock<std::mutex> &lock, const CaptureEvent *expected,
                                const CaptureEvent &sent, const QString &why)
{
    const ReplayArrival &arrival = m_script.arrivals[m_arrival];
    QStringList report;
    if (!expected) {
        report << QStringLiteral("USB replay stopped: the printer at location %1 (device %2 of the capture) was sent "
                                 "a request the capture does not have (%3)")
                      .arg(hexLocation(m_script.location))
                      .arg(arrival.number)
                      .arg(why);
        report << QStringLiteral("  sent:     %1: %2").arg(describeTransfer(sent), boundedHex(sent.data, 0, kReportBytes));
    } else {
        qsizetype at = -1;
        difference(*expected, sent, &at);
        // The excerpt starts kReportLeadBytes before the difference: a difference at byte 20 is
        // shown from byte 12, one at byte 5 from byte 0.
        const qsizetype from = at > kReportLeadBytes ? at - kReportLeadBytes : 0;
        report << QStringLiteral("USB replay stopped at line %1 of the capture: the printer at location %2 (device %3) "
                                 "was sent %4 than recorded")
                      .arg(expected->line)
                      .arg(hexLocation(m_script.location))
                      .arg(arrival.number)
                      .arg(why);
        report << QStringLiteral("  recorded: %1: %2")
                      .arg(describeTransfer(*expected), boundedHex(expected->in ? QByteArray() : expected->data, from, kReportBytes));
        report << QStringLiteral("  sent:     %1: %2")
                      .arg(describeTransfer(sent), boundedHex(sent.in ? QByteArray() : sent.data, from, kReportBytes));
        if (at >= 0)
            report << QStringLiteral("  the first difference is at byte %1").arg(at);
    }
    // Released so the handlers that stop() runs are not called with m_mutex held. m_script is
    // const, so the arrival reference stays usable.
    lock.unlock();
    m_monitor->stop(report);
    // Every later request sees isStopped() in answer() and gets this same result.
    return kIOReturnNotResponding;
}

IOReturn ReplayDevice::answerRead(std::unique_lock<std::mutex> &lock, const CaptureEvent &request,
                                  milliseconds timeout, QByteArray *reply)
{
    const ReplayArrival &arrival = m_script.arrivals[m_arrival];
    const QByteArray key = request.setup.toBytes();
    if (const auto recorded = arrival.reads.find(key); recorded != arrival.reads.end()) {
        size_t &answered = m_readsAnswered[key];
        // Recorded answers are replayed in order, and the last one repeats once they run out: with
        // two recorded, reads one, two and three get answers 0, 1 and 1.
        const CaptureEvent &event = recorded->second[std::min(answered, recorded->second.size() - 1)];
        ++answered;
        takeAsLong(lock, event, timeout);
        *reply = event.data;
        return event.result;
    }
    // Otherwise an answer noted with the arrival serves it, at once and as a success.
    if (const auto known = arrival.asRead.find(key); known != arrival.asRead.end()) {
        *reply = known->second;
        return kIOReturnSuccess;
    }
    return mismatch(lock, nullptr, request, QStringLiteral("a read it never answered"));
}

IOReturn ReplayDevice::answer(const CaptureEvent &request, milliseconds timeout, QByteArray *reply)
{
    std::unique_lock lock(m_mutex);
    // Checked before presence, so that after a stop every request is answered "not responding".
    if (m_monitor->isStopped())
        return kIOReturnNotResponding;
    if (!m_present || m_leaving)
        return kIOReturnNoDevice;
    // Reads never move m_cursor, so they may come in any number and order around the transcript.
    if (request.isIdempotentRead())
        return answerRead(lock, request, timeout, reply);

    const ReplayArrival &arrival = m_script.arrivals[m_arrival];
    if (m_cursor >= arrival.transcript.size()) {
        if (arrival.departs)
            return kIOReturnNoDevice;  // it is on its way out
        return mismatch(lock, nullptr, request, QStringLiteral("it ends before this request"));
    }
    const CaptureEvent &expected = arrival.transcript[m_cursor];
    qsizetype at = -1;
    if (const QString why = difference(expected, request, &at); !why.isEmpty())
        return mismatch(lock, &expected, request, why);
    // The cursor, arrival index and last-exchange flag are settled before takeAsLong releases the
    // lock, since an attached() during the wait may change m_arrival.
    ++m_cursor;
    const size_t arrivalIndex = m_arrival;
    const bool lastBeforeLeaving = arrival.departs && m_cursor == arrival.transcript.size();
    takeAsLong(lock, expected, timeout);
    *reply = expected.data;
    IOReturn result = expected.result;
    // A recorded bulk overrun is replayed as one byte more than asked: with length 64 and 10
    // recorded bytes, 55 zero bytes are appended, giving 65.
    if (result == kIOReturnOverrun && request.transferType == CaptureTransferType::Bulk) {
        // The bus reports an overrun when the device sends more than was asked for.
        if (reply->size() <= qsizetype(request.length))
            reply->append(QByteArray(qsizetype(request.length) + 1 - reply->size(), '\0'));
        result = kIOReturnSuccess;
    }
    // Unlocked first, because leave() takes m_mutex itself.
    lock.unlock();

    if (lastBeforeLeaving) {
        // The departure is timed from the end of the last exchange: begun at 10.0 s, 200 ms long,
        // with a departure at 10.5 s, gives 300 ms.
        const double lastEnd = expected.time + expected.durationMs / 1000.0;
        const milliseconds delay = m_realtime ? secondsToMs(arrival.departureTime - lastEnd) : milliseconds(0);
        if (delay.count() == 0)
            leave(arrivalIndex);  // as a printer that restarts on a command: it took the command
        else
            scheduleLeave(arrivalIndex, delay);
    }
    return result;
}

IOReturn ReplayDevice::controlRequest(const SimSetupPacket &setup, QByteArray *data)
{
    // Bit 0x80 of bmRequestType set means IN, which carries no data; an OUT request sends *data,
    // or nothing when data is null.
    CaptureEvent request = sentRequest(CaptureTransferType::Control, setup.bmRequestType & 0x80, 0,
                                       (setup.bmRequestType & 0x80) ? QByteArray() : (data ? *data : QByteArray()));
    request.setup = CaptureSetup{setup.bmRequestType, setup.bRequest, setup.wValue, setup.wIndex, setup.wLength};
    QByteArray reply;
    const IOReturn result = answer(request, milliseconds(0), &reply);
    if (data && request.in)
        *data = reply.left(setup.wLength);
    return result;
}

IOReturn ReplayDevice::bulkOut(uint8_t endpoint, const QByteArray &data)
{
    QByteArray reply;
    // The reply of an OUT transfer is not used; only the result is returned.
    return answer(sentRequest(CaptureTransferType::Bulk, false, endpoint, data), milliseconds(0), &reply);
}

IOReturn ReplayDevice::bulkIn(uint8_t endpoint, uint32_t maxLength, milliseconds timeout, QByteArray *data)
{
    CaptureEvent request = sentRequest(CaptureTransferType::Bulk, true, endpoint, QByteArray());
    // Kept so that a recorded overrun can be replayed as one byte beyond it.
    request.length = maxLength;
    QByteArray reply;
    const IOReturn result = answer(request, timeout, &reply);
    if (data)
        *data = reply;
    return result;
}
