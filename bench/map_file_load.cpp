// Cost of loading the shipped main map file (180 x 180 cells) through the data-file loader, packed
// and plain, against one plain read of the plain file.
//
// The files are the build's own tolm_maps/mainmap.data and its packed twin mainmap.datac, copied to
// two temporary asset folders: one with both (the loader takes the packed one) and one with the
// plain file alone.
//
//   BM_PlainRead   the baseline: the plain file read whole into a buffer with one stream read.
//   BM_LoadPacked  c_DataFile::Load with the packed file there (read, unscramble, decompress).
//   BM_LoadPlain   c_DataFile::Load with only the plain file.
//   .../cold       the same with the files dropped from the system's file cache before every load
//                  and every plain read (untimed), as on the first load after a start: then each
//                  byte comes from the disk, and the plain file has eight and a half times as many.
//
// ratio_to_plain_read (the loads): each iteration runs the load and the plain read one after the
// other and times both; the ratio is the median of the load's times over the median of the read's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/c_DataFile.h"
#include "platform/FileUtils.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kMap = "tolm_scenes/tolm_maps/mainmap.data";
std::string g_packedRoot, g_plainRoot;
size_t g_plainBytes = 0, g_packedBytes = 0;

bool setUp() {
    const fs::path src = fs::path(VANTOR_ASSET_DIR) / kMap;
    const fs::path base = fs::temp_directory_path() / ("vantor_bench_map_" + std::to_string(::getpid()));
    g_packedRoot = (base / "packed").string();
    g_plainRoot = (base / "plain").string();
    std::error_code ec;
    for (const std::string& root : {g_packedRoot, g_plainRoot}) {
        fs::create_directories(fs::path(root) / "tolm_scenes/tolm_maps", ec);
        fs::copy_file(src, fs::path(root) / kMap, fs::copy_options::overwrite_existing, ec);
        if (ec) return false;
    }
    fs::copy_file(src.string() + "c", fs::path(g_packedRoot) / (std::string(kMap) + "c"),
                  fs::copy_options::overwrite_existing, ec);
    if (ec) return false;
    g_plainBytes = fs::file_size(src);
    g_packedBytes = fs::file_size(src.string() + "c");
    return true;
}

// Drops a file's pages from the system's file cache, so that the next read comes from the disk.
void evict(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}
void evictAll() {
    for (const std::string& root : {g_packedRoot, g_plainRoot}) {
        evict(fs::path(root) / kMap);
        evict(fs::path(root) / (std::string(kMap) + "c"));
    }
}

size_t plainRead(std::vector<char>& buf) {
    std::ifstream in(fs::path(g_plainRoot) / kMap, std::ios::binary);
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    return static_cast<size_t>(in.gcount());
}

void BM_PlainRead(benchmark::State& state) {
    std::vector<char> buf(g_plainBytes);
    for (auto _ : state) benchmark::DoNotOptimize(plainRead(buf));
    state.counters["bytes"] = static_cast<double>(g_plainBytes);
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

void load(benchmark::State& state, const std::string& root, size_t fileBytes, bool cold) {
    vx::FileUtils::instance().setAssetRoot(root);
    {
        size_t length = 0;
        char* text = c_DataFile::Load(kMap, &length);
        delete[] text;
        if (length != g_plainBytes) {
            state.SkipWithError("the map did not load whole");
            return;
        }
    }
    std::vector<char> buf(g_plainBytes);
    std::vector<double> loads, reads;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            evictAll();
            state.ResumeTiming();
        }
        auto t0 = Clock::now();
        char* text = c_DataFile::Load(kMap);
        benchmark::DoNotOptimize(text);
        delete[] text;
        auto t1 = Clock::now();
        state.PauseTiming();
        if (cold) evictAll();
        const auto t15 = Clock::now();
        benchmark::DoNotOptimize(plainRead(buf));
        auto t2 = Clock::now();
        state.ResumeTiming();
        loads.push_back(std::chrono::duration<double>(t1 - t0).count());
        reads.push_back(std::chrono::duration<double>(t2 - t15).count());
    }
    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double l = median(loads), r = median(reads);
    state.counters["ratio_to_plain_read"] = r > 0 ? l / r : 0;
    state.counters["load_ms"] = l * 1e3;
    state.counters["plain_read_ms"] = r * 1e3;
    state.counters["file_bytes"] = static_cast<double>(fileBytes);
}

void BM_LoadPacked(benchmark::State& state) { load(state, g_packedRoot, g_packedBytes, state.range(0) != 0); }
BENCHMARK(BM_LoadPacked)->Unit(benchmark::kMillisecond)->ArgName("cold")->Arg(0)->Arg(1);

void BM_LoadPlain(benchmark::State& state) { load(state, g_plainRoot, g_plainBytes, state.range(0) != 0); }
BENCHMARK(BM_LoadPlain)->Unit(benchmark::kMillisecond)->ArgName("cold")->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
    if (!setUp()) {
        std::fprintf(stderr, "map_file_load: the build's main map files are missing (build the assets first)\n");
        return 1;
    }
    std::printf("map_file_load: %zu bytes plain, %zu packed\n", g_plainBytes, g_packedBytes);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(fs::path(g_packedRoot).parent_path());
    return 0;
}
