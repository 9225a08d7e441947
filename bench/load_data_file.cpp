// Cost of loading a packed data file, against the least work any loader must do for it.
//
// The file: about 2 MB packed (a map-like XML text of about 8 MB: rows of tiles with numbers that
// vary, so it packs about 5 to 1), written once to a temporary asset folder.
//
//   BM_Limit         the limit: one read of the packed file through the engine's file access and
//                    one LZ4 block decompression of the same bytes into a buffer of the text's size.
//   BM_LoadDataFile  Vantor::LoadDataFile: the whole loader (read, unscramble, checks, decompress,
//                    the NUL-terminated buffer handed to the caller), and its release.
//
// ratio_to_limit: main() times the limit once before the benchmarks run (median of several rounds)
// and BM_LoadDataFile divides its own time per load by that figure, so the ratio holds even when
// BM_Limit is filtered out. The target is 1.3 or below.
#include <benchmark/benchmark.h>
#include <lz4.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

#include "core/Vantor.h"
#include "core/c_DataFile.h"
#include "platform/FileUtils.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kName = "tolm_scenes/bench.data";
// The same packed file with its bytes unscrambled, for the limit: scrambled bytes would make the
// decompression stop at once, and the limit must pay for the whole block.
constexpr const char* kPlainBlock = "tolm_scenes/plainblock.datac";
constexpr size_t kTargetPacked = 2u << 20;

struct Fixture {
    std::string dir;
    size_t rawSize = 0;
    size_t packedSize = 0;
};
Fixture g_fixture;
double g_limitSeconds = 0;

// A text shaped like a map file: one element per tile with a few varying numbers.
std::string makeText(size_t approxBytes) {
    std::string t = "<root>\n<tiles>\n";
    uint32_t x = 12345;
    auto next = [&] {
        x = x * 1103515245u + 12345u;
        return (x >> 16) & 0x7fff;
    };
    char line[160];
    for (int i = 0; t.size() < approxBytes; ++i) {
        int n = std::snprintf(line, sizeof line,
                              "<tile x=\"%d\" y=\"%d\" name=\"tile_%u\" block=\"%u\" layer2=\"%u\" obj=\"%u\"/>\n",
                              i % 180, i / 180, next() % 600, next() % 7, next() % 3000, next() % 1000);
        t.append(line, static_cast<size_t>(n));
    }
    t += "</tiles>\n</root>\n";
    return t;
}

bool setUp() {
    namespace fs = std::filesystem;
    g_fixture.dir = (fs::temp_directory_path() / ("vantor_bench_ldf_" + std::to_string(::getpid()))).string();
    fs::create_directories(g_fixture.dir + "/tolm_scenes");
    // Grow the text until its packed form reaches the target size.
    size_t raw = 8u << 20;
    std::vector<uint8_t> packed;
    std::string text;
    for (int round = 0; round < 6; ++round) {
        text = makeText(raw);
        packed = c_DataFile::Pack(text.data(), text.size(), 171);
        if (packed.size() >= kTargetPacked) break;
        raw = raw * kTargetPacked / std::max<size_t>(packed.size(), 1) + 4096;
    }
    if (packed.empty()) return false;
    g_fixture.rawSize = text.size();
    g_fixture.packedSize = packed.size();
    vx::FileUtils& files = vx::FileUtils::instance();
    files.setAssetRoot(g_fixture.dir);
    if (!files.writeDataToFile(packed, g_fixture.dir + "/" + kName + "c")) return false;
    c_DataFile::Unscramble(packed.data(), packed.size());
    return files.writeDataToFile(packed, g_fixture.dir + "/" + kPlainBlock);
}

// The limit's work for one load.
size_t limitOnce(std::vector<char>& out) {
    std::vector<uint8_t> bytes = vx::FileUtils::instance().getDataFromFile(kPlainBlock);
    const int got = LZ4_decompress_safe(reinterpret_cast<const char*>(bytes.data() + 4), out.data(),
                                        static_cast<int>(bytes.size() - 8), static_cast<int>(out.size()));
    return bytes.size() + static_cast<size_t>(got);
}

double timeLimit() {
    std::vector<char> out(g_fixture.rawSize);
    std::vector<double> rounds;
    for (int r = 0; r < 9; ++r) {
        auto t0 = Clock::now();
        constexpr int kLoads = 5;
        size_t sink = 0;
        for (int i = 0; i < kLoads; ++i) sink += limitOnce(out);
        benchmark::DoNotOptimize(sink);
        rounds.push_back(std::chrono::duration<double>(Clock::now() - t0).count() / kLoads);
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
}

void BM_Limit(benchmark::State& state) {
    std::vector<char> out(g_fixture.rawSize);
    for (auto _ : state) benchmark::DoNotOptimize(limitOnce(out));
    state.counters["packed_bytes"] = static_cast<double>(g_fixture.packedSize);
    state.counters["text_bytes"] = static_cast<double>(g_fixture.rawSize);
}
BENCHMARK(BM_Limit)->Unit(benchmark::kMillisecond);

void BM_LoadDataFile(benchmark::State& state) {
    {
        char* text = Vantor::LoadDataFile(kName);
        const bool whole = std::strlen(text) == g_fixture.rawSize;
        delete[] text;
        if (!whole) {
            state.SkipWithError("the packed file did not load whole");
            return;
        }
    }
    auto t0 = Clock::now();
    for (auto _ : state) {
        char* text = Vantor::LoadDataFile(kName);
        benchmark::DoNotOptimize(text);
        delete[] text;
    }
    const double perLoad = std::chrono::duration<double>(Clock::now() - t0).count() / static_cast<double>(state.iterations());
    state.counters["ratio_to_limit"] = g_limitSeconds > 0 ? perLoad / g_limitSeconds : 0;
    state.counters["packed_bytes"] = static_cast<double>(g_fixture.packedSize);
}
BENCHMARK(BM_LoadDataFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!setUp()) {
        std::fprintf(stderr, "load_data_file: could not write the packed file\n");
        return 1;
    }
    g_limitSeconds = timeLimit();
    std::printf("limit: %.3f ms per load (%zu packed bytes, %zu text bytes)\n", g_limitSeconds * 1e3,
                g_fixture.packedSize, g_fixture.rawSize);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(g_fixture.dir);
    return 0;
}
