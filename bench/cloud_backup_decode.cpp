// Cost of reading a downloaded cloud backup (the start-up decision and the restore both do it),
// against the least work any reader of the blob must do.
//
// The blob: the backup of a new game (its save text and the 461,952-byte world block), packed and
// scrambled as an upload packs it.
//
//   BM_Limit         the limit, the plainest reader: the blob's bytes already unscrambled, one LZ4
//                    block decompression into a new buffer of the payload's size, then the save text
//                    copied into a new NUL-terminated buffer and the block into a new one, all freed.
//                    No game code.
//   BM_DecodeBackup  c_Cloud::DecodeBackup: unscramble, every size check, the decompression, the two
//                    buffers the install takes, and their release.
//
// ratio_to_limit (BM_DecodeBackup): each iteration runs the reader and the limit one after the
// other and times both, so the two see the same machine at the same moment; the ratio is the median
// of the reader's times over the median of the limit's. The target is 1.5 or below.
#include <benchmark/benchmark.h>
#include <lz4.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/c_DataFile.h"
#include "online/c_Cloud.h"
#include "save/c_CloudPayload.h"
#include "save/c_UserData.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Fixture {
    std::vector<uint8_t> blob;   // as downloaded
    std::vector<uint8_t> plain;  // the same, unscrambled
    size_t payload = 0;
    size_t xml = 0;
};
Fixture g_fixture;

bool setUp() {
    auto user = std::make_unique<c_UserData>();
    user->Init();
    int n = 0;
    std::unique_ptr<char[]> xml(user->GenerateXML(n));
    g_fixture.blob = c_CloudPayload::Pack(xml.get(), static_cast<size_t>(n), user->m_BigData, 12345);
    if (g_fixture.blob.empty()) return false;
    g_fixture.plain = g_fixture.blob;
    c_DataFile::Unscramble(g_fixture.plain.data(), g_fixture.plain.size());
    g_fixture.xml = static_cast<size_t>(n);
    g_fixture.payload = 4 + g_fixture.xml + sizeof(BigData);
    return true;
}

// The limit's work for one read; the bytes it produced (0 when something failed).
size_t limitOnce() {
    const std::vector<uint8_t>& b = g_fixture.plain;
    std::unique_ptr<char[]> payload(new char[g_fixture.payload]);
    const int got = LZ4_decompress_safe(reinterpret_cast<const char*>(b.data()) + 4, payload.get(),
                                        static_cast<int>(b.size() - 8), static_cast<int>(g_fixture.payload));
    if (got != static_cast<int>(g_fixture.payload)) return 0;
    std::unique_ptr<char[]> xml(new char[g_fixture.xml + 1]);
    std::memcpy(xml.get(), payload.get() + 4, g_fixture.xml);
    xml[g_fixture.xml] = '\0';
    auto block = std::make_unique<BigData>();
    std::memcpy(block.get(), payload.get() + 4 + g_fixture.xml, sizeof(BigData));
    benchmark::DoNotOptimize(xml.get());
    benchmark::DoNotOptimize(block.get());
    return static_cast<size_t>(got);
}

bool decodeOnce() {
    char* xml = nullptr;
    BigData* block = nullptr;
    const bool ok = c_Cloud::DecodeBackup(reinterpret_cast<const char*>(g_fixture.blob.data()),
                                          static_cast<int>(g_fixture.blob.size()), xml, block, nullptr);
    benchmark::DoNotOptimize(xml);
    delete[] xml;
    delete block;
    return ok;
}

void BM_Limit(benchmark::State& state) {
    if (limitOnce() == 0) {
        state.SkipWithError("the limit could not decompress the blob");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(limitOnce());
    state.counters["blob_bytes"] = static_cast<double>(g_fixture.blob.size());
}
BENCHMARK(BM_Limit)->Unit(benchmark::kMicrosecond);

void BM_DecodeBackup(benchmark::State& state) {
    if (!decodeOnce()) {
        state.SkipWithError("the backup did not decode");
        return;
    }
    std::vector<double> reads, limits;
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(decodeOnce());
        auto t1 = Clock::now();
        state.PauseTiming();
        benchmark::DoNotOptimize(limitOnce());
        auto t2 = Clock::now();
        state.ResumeTiming();
        reads.push_back(std::chrono::duration<double>(t1 - t0).count());
        limits.push_back(std::chrono::duration<double>(t2 - t1).count());
    }
    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double read = median(reads), limit = median(limits);
    state.counters["ratio_to_limit"] = limit > 0 ? read / limit : 0;
    state.counters["decode_us"] = read * 1e6;
    state.counters["limit_us"] = limit * 1e6;
    state.counters["blob_bytes"] = static_cast<double>(g_fixture.blob.size());
}
BENCHMARK(BM_DecodeBackup)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!setUp()) {
        std::fprintf(stderr, "cloud_backup_decode: could not pack the backup\n");
        return 1;
    }
    std::printf("cloud_backup_decode: %zu blob bytes, %zu payload bytes\n", g_fixture.blob.size(), g_fixture.payload);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
