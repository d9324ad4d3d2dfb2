// A firmware image through an emulated printer set to a bulk rate: the FW_UPDFLASH_PROGRAM frame the
// update builds, written to the bulk OUT pipe of a printer in update mode. The figure is the rate the
// write achieved against the rate the printer was set to.

#include "BenchInputs.h"

#include "emulator/EmulatedPrinter.h"
#include "emulator/SimSetup.h"
#include "platform/usb/sim/SimulatedBus.h"
#include "printers/protocol/KvxCommands.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr uint32_t kRate = 1000000;  // bytes per second
constexpr uint8_t kBulkOut = 0x01;

void BM_FirmwareTransfer(benchmark::State &state)
{
    QByteArray image = BenchInputs::makeSRecordImage(5000, 32, "QX10_0130");  // about 400 KB
    image.resize((image.size() + 3) / 4 * 4, '\0');
    const KvxCommandFrame frame = buildCommandFrame(KvxCommandFlashProgram, image);
    double seconds = 0;
    double linkSeconds = 0;  // the arrival of the bytes alone, as the printer paced it
    for (auto _ : state) {
        state.PauseTiming();
        EmulatedPrinterSetup setup = EmulatedPrinterSetup::defaults(EmulatedModel::QX10, 0);
        setup.startsInUpdateMode = true;
        setup.transferRate = kRate;
        auto printer = std::make_shared<EmulatedPrinter>(setup);
        SimulatedBus bus;
        bus.attach(printer, setup.locationId);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const IOReturn result = printer->bulkOut(kBulkOut, frame.bytes);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (result != kIOReturnSuccess)
            state.SkipWithError("the emulated printer refused the frame");
        linkSeconds += std::chrono::duration<double>(printer->state().lastTransferTime).count();
        state.PauseTiming();
        bus.detach(setup.locationId);
        state.ResumeTiming();
    }
    const double achieved = static_cast<double>(frame.bytes.size()) * static_cast<double>(state.iterations()) / seconds;
    state.counters["set_rate"] = kRate;
    state.counters["achieved_rate"] = achieved;
    // What the write took beyond the arrival of its bytes: the printer's handling of the frame once it
    // is in (its image check) and the wake-up of the writing thread.
    state.counters["beyond_link_ms"] = (seconds - linkSeconds) * 1000.0 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FirmwareTransfer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
