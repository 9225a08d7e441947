// Cost of loading a packed data file, against the least work any loader must do for it.
//
// The file: about 2 MB packed (a map-like XML text of about 8 MB: rows of tiles with numbers that
// vary, so it packs about 5 to 1), written once to a temporary asset folder.
//
//   BM_Limit         the limit, the plainest loader: open, fstat, one read() of the whole packed
//                    file into a new buffer of its size, one LZ4 block decompression of those bytes
//                    into a new buffer of the text's size (a loader hands a text of its own to the
//                    caller), both freed. No engine code.
//   BM_LoadDataFile  Vantor::LoadDataFile: the whole loader (read, unscramble, checks, decompress,
//                    the NUL-terminated buffer handed to the caller), and its release.
//
// ratio_to_limit (BM_LoadDataFile): each iteration runs the loader and the limit one after the
// other and times both, so the two see the same machine at the same moment; the ratio is the
// median of the loader's times over the median of the limit's. The target is 1.3 or below.
#include <benchmark/benchmark.h>
#include <lz4.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/Vantor.h"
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

// The limit's work for one load; the bytes it read and decompressed (0 when something failed).
size_t limitOnce() {
    const int fd = ::open((g_fixture.dir + "/" + kPlainBlock).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat st {};
    ::fstat(fd, &st);
    const auto size = static_cast<size_t>(st.st_size);
    std::unique_ptr<char[]> bytes(new char[size]);
    const ssize_t got = ::read(fd, bytes.get(), size);
    ::close(fd);
    if (got != static_cast<ssize_t>(size) || size < 8) return 0;
    std::unique_ptr<char[]> text(new char[g_fixture.rawSize + 1]);
    const int n = LZ4_decompress_safe(bytes.get() + 4, text.get(), static_cast<int>(size - 8),
                                      static_cast<int>(g_fixture.rawSize));
    text[g_fixture.rawSize] = '\0';
    benchmark::DoNotOptimize(text.get());
    return n == static_cast<int>(g_fixture.rawSize) ? size + static_cast<size_t>(n) : 0;
}

void BM_Limit(benchmark::State& state) {
    if (limitOnce() == 0) {
        state.SkipWithError("the limit could not read and decompress the block");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(limitOnce());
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
    std::vector<double> loads, limits;
    for (auto _ : state) {
        auto t0 = Clock::now();
        char* text = Vantor::LoadDataFile(kName);
        benchmark::DoNotOptimize(text);
        delete[] text;
        auto t1 = Clock::now();
        state.PauseTiming();
        benchmark::DoNotOptimize(limitOnce());
        auto t2 = Clock::now();
        state.ResumeTiming();
        loads.push_back(std::chrono::duration<double>(t1 - t0).count());
        limits.push_back(std::chrono::duration<double>(t2 - t1).count());
    }
    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double load = median(loads), limit = median(limits);
    state.counters["ratio_to_limit"] = limit > 0 ? load / limit : 0;
    state.counters["load_ms"] = load * 1e3;
    state.counters["limit_ms"] = limit * 1e3;
    state.counters["packed_bytes"] = static_cast<double>(g_fixture.packedSize);
}
BENCHMARK(BM_LoadDataFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!setUp()) {
        std::fprintf(stderr, "load_data_file: could not write the packed file\n");
        return 1;
    }
    std::printf("load_data_file: %zu packed bytes, %zu text bytes\n", g_fixture.packedSize, g_fixture.rawSize);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(g_fixture.dir);
    return 0;
}
