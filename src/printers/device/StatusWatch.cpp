#include "printers/device/StatusWatch.h"

#include "diagnostics/LogLine.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/update/KvxUpdateOperation.h"
#include "printers/update/KvxUpdateOperations.h"

#include <QPointer>

#include <algorithm>
#include <limits>

namespace {

using std::chrono::milliseconds;

milliseconds scaled(milliseconds interval, double factor)
{
    return milliseconds(qint64(double(interval.count()) * factor));
}

}  // namespace

StatusWatch::StatusWatch(PrinterRegistry &registry, QObject *parent)
    : QObject(parent)
    , m_registry(registry)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &StatusWatch::onTimer);
    connect(&registry, &PrinterRegistry::printerAdded, this, &StatusWatch::added);
    connect(&registry, &PrinterRegistry::printerRemoved, this, &StatusWatch::removed);
    for (const auto &printer : registry.printers())
        added(printer.get());
}

StatusWatch::~StatusWatch() = default;

double StatusWatch::phaseOf(quint64 n)
{
    // The binary digits of n mirrored behind the point: each new printer halves the largest gap.
    double phase = 0;
    double weight = 0.5;
    for (; n != 0; n >>= 1, weight /= 2) {
        if (n & 1)
            phase += weight;
    }
    return phase;
}

milliseconds StatusWatch::pauseAfter(milliseconds interval, int misses)
{
    const milliseconds longest = std::max(kLongestPause, interval);
    milliseconds pause = interval;
    for (int i = 0; i < misses && pause < longest; ++i)
        pause *= 2;
    return std::min(pause, longest);
}

void StatusWatch::setInterval(milliseconds interval)
{
    if (interval.count() < 0)
        interval = milliseconds(0);
    if (interval.count() > 0 && interval < kShortestInterval)
        interval = kShortestInterval;
    if (interval == m_interval)
        return;
    m_interval = interval;
    // Every printer takes its turns at its phase of the new interval, beginning one interval from now.
    const Clock::time_point now = Clock::now();
    for (Turn &turn : m_turns)
        turn.due = now + m_interval + scaled(m_interval, turn.phase);
    arm();
}

void StatusWatch::setPollGate(std::function<bool(const KvxPrinter &)> gate)
{
    m_gate = std::move(gate);
}

void StatusWatch::added(KvxPrinter *printer)
{
    if (m_turns.contains(printer))
        return;
    static quint64 nextId = 0;
    Turn turn;
    turn.id = ++nextId;
    turn.phase = phaseOf(m_listed++);
    // The arrival's probe has just read everything: the first turn comes an interval later.
    turn.due = Clock::now() + m_interval + scaled(m_interval, turn.phase);
    m_turns.insert(printer, turn);
    arm();
}

void StatusWatch::removed(KvxPrinter *printer)
{
    // A poll of it still under way ends unheard (its turn is gone).
    m_turns.remove(printer);
    arm();
}

bool StatusWatch::mayPoll(const KvxPrinter &printer) const
{
    if (m_gate && !m_gate(printer))
        return false;
    if (printer.isInUse() || printer.isHeldElsewhere() || printer.reportedStatus().isUpdateMode())
        return false;
    // An update of this printer that runs while the object of its restart is not bound yet.
    const std::shared_ptr<KvxUpdateOperation> update = m_registry.updateOperations().operationFor(printer);
    return !(update && update->isRunning());
}

void StatusWatch::onTimer()
{
    if (m_interval.count() == 0)
        return;
    const Clock::time_point now = Clock::now();
    // A timer may fire a little early; a turn that close to its time is taken now.
    const Clock::time_point horizon = now + milliseconds(2);
    for (auto it = m_turns.begin(); it != m_turns.end(); ++it) {
        Turn &turn = it.value();
        if (turn.due > horizon)
            continue;
        const bool ask = !turn.underWay && mayPoll(*it.key());
        turn.due += m_interval;
        // Fallen behind (the computer slept, the main thread was held up): the next turn is an
        // interval from now, not a burst of the turns missed.
        if (turn.due <= now)
            turn.due = now + m_interval;
        if (ask)
            poll(it.key(), turn);
    }
    arm();
}

void StatusWatch::poll(KvxPrinter *printer, Turn &turn)
{
    turn.underWay = true;
    QPointer<StatusWatch> watch(this);
    const quint64 id = turn.id;
    printer->pollStatus([watch, printer, id](StatusPollResult result) {
        if (watch)
            watch->pollEnded(printer, id, result);
    });
}

void StatusWatch::pollEnded(KvxPrinter *printer, quint64 id, StatusPollResult result)
{
    const auto found = m_turns.find(printer);
    if (found == m_turns.end() || found->id != id)
        return;  // it left the list meanwhile
    Turn &turn = found.value();
    turn.underWay = false;
    if (result == StatusPollResult::Answered) {
        if (turn.misses > 0)
            logLine(LogLevel::Info, printer->descriptionUTF8() + QStringLiteral(" answers its status queries again"));
        turn.misses = 0;
    } else if (result == StatusPollResult::Unanswered) {
        ++turn.misses;
        const milliseconds pause = pauseAfter(m_interval, turn.misses);
        turn.due = Clock::now() + pause;
        if (turn.misses == 1) {
            logLine(LogLevel::Info, printer->descriptionUTF8()
                                        + QStringLiteral(" did not answer its status query; it is asked again after "
                                                         "pauses that double, up to %1 s")
                                              .arg(pauseAfter(m_interval, 64).count() / 1000));
        }
    }
    emit pollFinished(printer, result);
    arm();
}

void StatusWatch::arm()
{
    if (m_interval.count() == 0 || m_turns.isEmpty()) {
        m_timer.stop();
        return;
    }
    Clock::time_point next = Clock::time_point::max();
    for (const Turn &turn : std::as_const(m_turns))
        next = std::min(next, turn.due);
    const auto wait = std::chrono::duration_cast<milliseconds>(next - Clock::now());
    m_timer.start(int(std::clamp<qint64>(wait.count(), 0, std::numeric_limits<int>::max())));
}
