// The probe and the main thread, on the simulated bus with emulated QX30 printers.
//
// Probe: from the registry's start on a bus that already holds 64 printers to every printer's values
// stored (its probe thread ended, its command queue drained, what it queued on the main thread run).
// At 0 latency all of that time is the program's own; at 125 µs per transfer every control and bulk
// transfer first waits its turn on the one bus and then 125 µs, as transfers share a real bus, and
// the figure is compared with that emulated device time (transfers × 125 µs).
//
// Main thread: the longest gap between the ticks of a 1 ms timer on the main thread while 32
// printers arrive at once on a running registry.

#include "emulator/EmulatedPrinter.h"
#include "emulator/SimSetup.h"
#include "platform/app/MainQueue.h"
#include "platform/usb/sim/SimulatedBus.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/KvxPrinter.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// One emulated bus. Transfers are served one after another, each taking the latency, as a host
// controller serves the transfers queued for it: a transfer takes the next free slot on the bus's
// timeline and its caller waits until that slot ends. The bus is idle only while no transfer is
// waiting, so what lengthens the probe beyond transfers × latency is the program's own time (or the
// machine's scheduling of its threads), not the hand-over from one waiting thread to the next.
class BusTiming {
public:
    explicit BusTiming(std::chrono::microseconds latency) : m_latency(latency) {}

    void transfer()
    {
        m_transfers.fetch_add(1, std::memory_order_relaxed);
        if (m_latency.count() == 0)
            return;
        timespec until{};
        {
            std::lock_guard lock(m_mutex);
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            const int64_t nowNs = int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
            m_freeAtNs = std::max(m_freeAtNs, nowNs) + int64_t(m_latency.count()) * 1000;
            until.tv_sec = static_cast<time_t>(m_freeAtNs / 1000000000);
            until.tv_nsec = static_cast<long>(m_freeAtNs % 1000000000);
        }
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
        }
    }
    long transfers() const { return m_transfers.load(); }

private:
    const std::chrono::microseconds m_latency;
    std::mutex m_mutex;
    int64_t m_freeAtNs = 0;  // when the last transfer given a slot ends
    std::atomic<long> m_transfers{0};
};

// An emulated printer whose transfers take their time on the bus.
class TimedDevice : public SimDevice {
public:
    TimedDevice(std::shared_ptr<SimDevice> device, BusTiming &timing) : m_device(std::move(device)), m_timing(timing) {}

    SimDeviceDescription description() const override { return m_device->description(); }
    IOReturn controlRequest(const SimSetupPacket &setup, QByteArray *data) override
    {
        m_timing.transfer();
        return m_device->controlRequest(setup, data);
    }
    IOReturn bulkOut(uint8_t endpoint, const QByteArray &data) override
    {
        m_timing.transfer();
        return m_device->bulkOut(endpoint, data);
    }
    IOReturn bulkIn(uint8_t endpoint, uint32_t maxLength, std::chrono::milliseconds timeout, QByteArray *data) override
    {
        m_timing.transfer();
        return m_device->bulkIn(endpoint, maxLength, timeout, data);
    }
    void setHost(SimDeviceHost *host) override { m_device->setHost(host); }
    void detached() override { m_device->detached(); }
    void attached() override { m_device->attached(); }

private:
    const std::shared_ptr<SimDevice> m_device;
    BusTiming &m_timing;
};

// Each run's printers are new to the process's registry of device information.
uint32_t freshLocation()
{
    static std::atomic<uint32_t> next{0x50000000};
    return next.fetch_add(0x00010000) + 0x00010000;
}

std::shared_ptr<SimDevice> timedPrinter(int index, BusTiming &timing)
{
    const EmulatedPrinterSetup setup = EmulatedPrinterSetup::defaults(EmulatedModel::QX30, index);
    return std::make_shared<TimedDevice>(std::make_shared<EmulatedPrinter>(setup), timing);
}

// The longest gap between two ticks of the main thread's timer, and the main thread's own CPU time
// within it: a gap much longer than its CPU time is the machine's scheduling (other load on a shared
// machine), not work of the program's.
struct Stall {
    qint64 wallNs = 0;
    qint64 cpuNs = 0;
    void add(const Stall &other)
    {
        if (other.wallNs > wallNs)
            *this = other;
    }
};

qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Runs the main thread's event loop with a 1 ms tick until done() holds; returns the longest gap
// between two ticks (or from the start to the first tick).
Stall runUntil(const std::function<bool()> &done, qint64 timeoutMs = 60000)
{
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 lastCpu = threadCpuNs();
    Stall longest;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        longest.add({now - last, cpu - lastCpu});
        last = now;
        lastCpu = cpu;
        if (done() || now / 1000000 > timeoutMs)
            loop.quit();
    });
    tick.start();
    loop.exec();
    return longest;
}

// Every printer's probe has settled and what it queued on the main thread ran.
bool probesSettled(const PrinterRegistry &registry, int expected)
{
    const auto printers = registry.printers();
    if (printers.size() != expected)
        return false;
    for (const auto &printer : printers) {
        if (printer->isProbing() || !printer->printerCommandQueue().waitUntilDrained(std::chrono::milliseconds(0)))
            return false;
    }
    return true;
}

void waitForProbes(const PrinterRegistry &registry, int expected, Stall *longestStall = nullptr)
{
    Stall stall;
    for (;;) {
        stall.add(runUntil([&] { return probesSettled(registry, expected); }));
        auto flushed = std::make_shared<std::atomic<bool>>(false);
        MainQueue::async([flushed] { flushed->store(true); });
        stall.add(runUntil([&] { return flushed->load(); }));
        if (probesSettled(registry, expected))
            break;
    }
    if (longestStall)
        *longestStall = stall;
}

void tearDown(std::unique_ptr<PrinterRegistry> &registry, std::unique_ptr<SimulatedBus> &bus)
{
    registry->shutdown();
    registry.reset();
    runUntil([] { return UsbPrinter::liveObjectCount() == 0; });
    PrinterRegistry::destroySharedNotificationPort();
    bus.reset();
}

void preciseSleeps()
{
    // Sleeps of the emulated bus end on time rather than up to 50 µs late.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

void BM_Probe64(benchmark::State &state)
{
    preciseSleeps();
    constexpr int kPrinters = 64;
    const std::chrono::microseconds latency(state.range(0));
    long transfers = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BusTiming timing(latency);
        auto bus = std::make_unique<SimulatedBus>();
        for (int i = 0; i < kPrinters; ++i)
            bus->attach(timedPrinter(i, timing), freshLocation());
        state.ResumeTiming();
        auto registry = std::make_unique<PrinterRegistry>(*bus);
        waitForProbes(*registry, kPrinters);
        state.PauseTiming();
        transfers = timing.transfers();
        tearDown(registry, bus);
        state.ResumeTiming();
    }
    state.counters["printers"] = kPrinters;
    state.counters["transfers"] = static_cast<double>(transfers);
    state.counters["device_ms"] = static_cast<double>(transfers) * static_cast<double>(latency.count()) / 1000.0;
}
BENCHMARK(BM_Probe64)->Arg(0)->Arg(125)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_MainThreadStall32(benchmark::State &state)
{
    constexpr int kPrinters = 32;
    Stall worst;
    for (auto _ : state) {
        BusTiming timing(std::chrono::microseconds(0));
        auto bus = std::make_unique<SimulatedBus>();
        auto registry = std::make_unique<PrinterRegistry>(*bus);
        waitForProbes(*registry, 0);
        std::vector<std::shared_ptr<SimDevice>> printers;
        for (int i = 0; i < kPrinters; ++i)
            printers.push_back(timedPrinter(i, timing));
        // The printers arrive from the bus's side, not from the main thread.
        std::thread arrivals([&] {
            for (const auto &printer : printers)
                bus->attach(printer, freshLocation());
        });
        Stall stall;
        waitForProbes(*registry, kPrinters, &stall);
        arrivals.join();
        worst.add(stall);
        tearDown(registry, bus);
    }
    state.counters["longest_stall_ms"] = static_cast<double>(worst.wallNs) / 1e6;
    state.counters["longest_stall_cpu_ms"] = static_cast<double>(worst.cpuNs) / 1e6;
}
BENCHMARK(BM_MainThreadStall32)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
