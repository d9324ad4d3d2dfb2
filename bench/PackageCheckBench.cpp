// The S-record check of the 60 MiB image in process, next to its floor: a memchr scan that only
// finds the line breaks of the same bytes.

#include "BenchInputs.h"

#include "printers/package/SRecord.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

const QByteArray &image()
{
    static const QByteArray bytes = BenchInputs::largeImage();
    return bytes;
}

void BM_SRecordCheck(benchmark::State &state)
{
    const QByteArray &bytes = image();
    for (auto _ : state) {
        const SRecordCheck check = checkSRecData(bytes);
        if (!check.passed())
            state.SkipWithError("the large image fails the check");
        benchmark::DoNotOptimize(check);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}
BENCHMARK(BM_SRecordCheck)->Unit(benchmark::kMillisecond);

void BM_MemchrLineBreaks(benchmark::State &state)
{
    const QByteArray &bytes = image();
    for (auto _ : state) {
        const char *p = bytes.constData();
        const char *end = p + bytes.size();
        long lines = 0;
        while (const void *hit = std::memchr(p, '\n', static_cast<size_t>(end - p))) {
            p = static_cast<const char *>(hit) + 1;
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}
BENCHMARK(BM_MemchrLineBreaks)->Unit(benchmark::kMillisecond);

}  // namespace
