// Cost of writing and reading the whole save, against the least any save of the same row must cost.
//
// The state: a new game with 30 % of the explored cells set, 20 map pins, counts in every table.
// The save folder is a fresh folder next to the build (a real disk, not a memory file system).
//
//   BM_SaveLimit      the limit: one connection, journal_mode=WAL and synchronous=FULL, one
//                     transaction replacing row 1 with two ready blobs of the save's sizes (the
//                     scrambled text and the 461,952-byte block), the journal folded back
//                     (wal_checkpoint(TRUNCATE)), close. No XML, no scramble, no checks.
//   BM_SaveUserData   c_UserData::SaveUserData(): the validity check, the XML, the scramble, the
//                     same SQLite work plus the table check.
//   BM_LoadLimit      the limit of the load: one connection, the two blobs read and copied out,
//                     the same pragmas and checkpoint, close.
//   BM_LoadUserData   c_UserData::LoadUserData() on an object fresh from Init: the read, the
//                     unscramble, the XML, the load repairs and the range repairs.
//   BM_OwnWorkSave    CPU time of our own part of a save: the validity check, GenerateXML and the
//                     scramble (what BM_SaveUserData adds to the limit besides the table check).
//   BM_OwnWorkLoad    CPU time of our own part of a load: unscramble, ParseXML, the repairs.
//
// ratio_to_limit: main() takes the median wall time of each limit before the benchmarks run; each
// save and load benchmark divides its own median per-call wall time by its limit. share_of_save:
// the own-work CPU time over the median wall time of a save.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/c_DataFile.h"
#include "platform/FileUtils.h"
#include "save/c_UserData.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string g_dir;
std::unique_ptr<c_UserData> g_user;
std::vector<uint8_t> g_dataBlob;  // a scrambled text of the save's length, and its seed
double g_saveLimit = 0, g_loadLimit = 0, g_saveMedian = 0;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double threadCpu() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void setUp() {
    g_dir = std::filesystem::current_path().string() + "/bench-save-folder";
    std::filesystem::remove_all(g_dir);
    std::filesystem::create_directories(g_dir);
    vx::FileUtils::instance().setAssetRoot(VANTOR_SOURCE_DIR "/tests/data/save/assets");
    vx::FileUtils::instance().setWritablePath(g_dir);
    g_user = std::make_unique<c_UserData>();
    c_UserData& u = *g_user;
    u.Init();
    g_UserData = &u;
    u.IntroCompleted = true;
    std::mt19937 random(7);
    BigData& b = u.m_BigData;
    for (auto& row : b.m_DiscoveredMaps)
        for (uint8_t& cell : row) cell = random() % 10 < 3;
    for (uint8_t& cell : b.m_DiscoveredMainMap) cell = random() % 10 < 3;
    for (int i = 0; i < BigData::kObjects; ++i) {
        b.m_NbCreated[i] = static_cast<int16_t>(random() % 50);
        b.m_NbGathered[i] = static_cast<int16_t>(random() % 500);
        b.m_NbInventory[i] = static_cast<int16_t>(random() % 30) - 1;
    }
    for (int i = 0; i < BigData::kSpawns; ++i) b.m_SpawnObjects[i] = {uint8_t(i % 180), uint8_t(i / 180), 1, 0, 300};
    for (int i = 0; i < 20; ++i) u.MiniMapPins.push_back({i * 3, i * 2, i % 5, "pin number " + std::to_string(i)});
    int n = 0;
    std::unique_ptr<char[]> xml(u.GenerateXML(n));
    g_dataBlob.assign(xml.get(), xml.get() + n);
    for (int i = 0; i < 4; ++i) g_dataBlob.push_back(static_cast<uint8_t>(1234 >> (8 * i)));
    c_DataFile::Scramble(g_dataBlob.data(), static_cast<size_t>(n), 1234);
    u.SaveUserData();  // the file exists, as after any first start
}

void exec(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

void saveLimit() {
    sqlite3* db = nullptr;
    sqlite3_open_v2((g_dir + "/save.db").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db, "PRAGMA synchronous=FULL");
    exec(db, "BEGIN IMMEDIATE");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "REPLACE into UserData (id,data,bigdata,date) values(1,?,?,DateTime('now'));", -1, &st,
                       nullptr);
    sqlite3_bind_blob(st, 1, g_dataBlob.data(), static_cast<int>(g_dataBlob.size()), SQLITE_STATIC);
    sqlite3_bind_blob(st, 2, &g_user->m_BigData, static_cast<int>(sizeof(BigData)), SQLITE_STATIC);
    if (sqlite3_step(st) != SQLITE_DONE) std::fprintf(stderr, "the limit's write failed\n");
    sqlite3_finalize(st);
    exec(db, "COMMIT");
    exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_close(db);
}

void loadLimit(std::vector<uint8_t>& data, std::vector<uint8_t>& big) {
    sqlite3* db = nullptr;
    sqlite3_open_v2((g_dir + "/save.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    for (const char* sql : {"SELECT data FROM UserData;", "SELECT bigdata FROM UserData;"}) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) {
            auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(st, 0));
            std::vector<uint8_t>& out = sql[7] == 'd' ? data : big;
            out.assign(p, p + sqlite3_column_bytes(st, 0));
        }
        sqlite3_finalize(st);
    }
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db, "PRAGMA synchronous=FULL");
    exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_close(db);
}

template <typename F>
double medianOf(int runs, F f) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        auto t0 = Clock::now();
        f();
        t.push_back(seconds(Clock::now() - t0));
    }
    return median(t);
}

void BM_SaveLimit(benchmark::State& state) {
    std::vector<double> t;
    for (auto _ : state) {
        auto t0 = Clock::now();
        saveLimit();
        t.push_back(seconds(Clock::now() - t0));
    }
    state.counters["median_ms"] = median(t) * 1e3;
}

void BM_SaveUserData(benchmark::State& state) {
    std::vector<double> t;
    for (auto _ : state) {
        auto t0 = Clock::now();
        g_user->SaveUserData();
        t.push_back(seconds(Clock::now() - t0));
    }
    g_saveMedian = median(t);
    state.counters["median_ms"] = g_saveMedian * 1e3;
    state.counters["ratio_to_limit"] = g_saveMedian / g_saveLimit;
}

void BM_LoadLimit(benchmark::State& state) {
    std::vector<uint8_t> data, big;
    std::vector<double> t;
    for (auto _ : state) {
        auto t0 = Clock::now();
        loadLimit(data, big);
        t.push_back(seconds(Clock::now() - t0));
    }
    state.counters["median_ms"] = median(t) * 1e3;
}

void BM_LoadUserData(benchmark::State& state) {
    std::vector<double> t;
    for (auto _ : state) {
        state.PauseTiming();
        auto u = std::make_unique<c_UserData>();
        u->Init();
        state.ResumeTiming();
        auto t0 = Clock::now();
        u->LoadUserData();
        t.push_back(seconds(Clock::now() - t0));
        benchmark::DoNotOptimize(u->Coin);
    }
    const double m = median(t);
    state.counters["median_ms"] = m * 1e3;
    state.counters["ratio_to_limit"] = m / g_loadLimit;
}

void BM_OwnWorkSave(benchmark::State& state) {
    std::vector<double> cpu;
    for (auto _ : state) {
        const double c0 = threadCpu();
        bool valid = g_user->ValidUserData(g_user.get());
        int n = 0;
        std::unique_ptr<char[]> xml(g_user->GenerateXML(n));
        std::vector<uint8_t> blob(xml.get(), xml.get() + n);
        blob.resize(blob.size() + 4);
        c_DataFile::Scramble(blob.data(), static_cast<size_t>(n), 4321);
        benchmark::DoNotOptimize(valid);
        benchmark::DoNotOptimize(blob.data());
        cpu.push_back(threadCpu() - c0);
    }
    const double m = median(cpu);
    state.counters["cpu_us"] = m * 1e6;
    if (g_saveMedian > 0) state.counters["share_of_save"] = m / g_saveMedian;
}

void BM_OwnWorkLoad(benchmark::State& state) {
    std::vector<double> cpu;
    for (auto _ : state) {
        state.PauseTiming();
        auto u = std::make_unique<c_UserData>();
        u->Init();
        std::vector<uint8_t> blob = g_dataBlob;
        state.ResumeTiming();
        const double c0 = threadCpu();
        c_DataFile::Unscramble(blob.data(), blob.size());
        u->ParseXML(reinterpret_cast<const char*>(blob.data()), static_cast<int>(blob.size() - 4));
        std::memcpy(&u->m_BigData, &g_user->m_BigData, sizeof(BigData));
        u->RepairLoadedState(true);
        cpu.push_back(threadCpu() - c0);
        benchmark::DoNotOptimize(u->Coin);
    }
    state.counters["cpu_us"] = median(cpu) * 1e6;
}

BENCHMARK(BM_SaveLimit)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveUserData)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadLimit)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadUserData)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OwnWorkSave)->Iterations(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OwnWorkLoad)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setUp();
    for (int i = 0; i < 5; ++i) saveLimit();  // warm the file and the caches
    std::vector<uint8_t> data, big;
    g_saveLimit = medianOf(41, saveLimit);
    g_loadLimit = medianOf(41, [&] { loadLimit(data, big); });
    std::printf("limits: save %.3f ms, load %.3f ms\n", g_saveLimit * 1e3, g_loadLimit * 1e3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_UserData = nullptr;
    g_user.reset();
    std::filesystem::remove_all(g_dir);
    return 0;
}
