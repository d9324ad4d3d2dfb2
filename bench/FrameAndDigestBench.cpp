// The frame of an 8 MB FW_UPDFLASH_PROGRAM payload next to one memcpy of it, and the package digest
// (HMAC-SHA1) of the 60 MiB image next to libcrypto's HMAC-SHA1 of the same bytes.

#include "BenchInputs.h"

#include "printers/protocol/KvxCommands.h"
#include "printers/package/KvxFirmwarePackage.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Both frame benchmarks use this size, so their bytes-per-second figures compare directly.
constexpr qsizetype kFramePayload = 8 * 1024 * 1024;

void BM_FrameBuild8MB(benchmark::State &state)
{
    // The payload is generated once, outside the timed loop.
    const QByteArray payload = BenchInputs::pseudoRandomBytes(kFramePayload, 8);
    for (auto _ : state) {
        const KvxCommandFrame frame = buildCommandFrame(KvxCommandFlashProgram, payload);
        // Marking the frame's bytes as used keeps the build from being optimized away.
        benchmark::DoNotOptimize(frame.bytes.constData());
    }
    // Throughput counts payload bytes only, not the frame's own bytes, to match the memcpy figure.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFramePayload);
}
BENCHMARK(BM_FrameBuild8MB)->Unit(benchmark::kMicrosecond);

void BM_Memcpy8MB(benchmark::State &state)
{
    const QByteArray payload = BenchInputs::pseudoRandomBytes(kFramePayload, 8);
    // The target is allocated once, so the loop times only the copy.
    QByteArray target(kFramePayload, '\0');
    for (auto _ : state) {
        std::memcpy(target.data(), payload.constData(), static_cast<size_t>(kFramePayload));
        benchmark::DoNotOptimize(target.data());
        // ClobberMemory makes the copied bytes count as observed, so the copy is not dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFramePayload);
}
BENCHMARK(BM_Memcpy8MB)->Unit(benchmark::kMicrosecond);

// The function-local static builds the image on first use and shares it between both digest
// benchmarks.
const QByteArray &image()
{
    static const QByteArray bytes = BenchInputs::largeImage();
    return bytes;
}

void BM_DigestProduct(benchmark::State &state)
{
    const QByteArray &bytes = image();
    for (auto _ : state)
        benchmark::DoNotOptimize(KvxFirmwarePackage::packageDigest(bytes, KvxFirmwarePackage::digestKey()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}
BENCHMARK(BM_DigestProduct)->Unit(benchmark::kMillisecond);

void BM_DigestOpenSSL(benchmark::State &state)
{
    const QByteArray &bytes = image();
    // The OpenSSL benchmark takes the key once, outside the loop.
    const QByteArray key = KvxFirmwarePackage::digestKey();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state) {
        // One-shot HMAC with SHA-1 writes the digest and its length into the buffers declared
        // above.
        HMAC(EVP_sha1(), key.constData(), static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char *>(bytes.constData()), static_cast<size_t>(bytes.size()), digest, &length);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}
BENCHMARK(BM_DigestOpenSSL)->Unit(benchmark::kMillisecond);

}  // namespace
